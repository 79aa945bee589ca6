// The keys and the wheel over the page text box: the navigator decides what
// a key does (the text box's own caret keys, a step of the scroll bar, the
// focus to the scroll bar), and the wheel moves the page as the scroll bar
// does.  The menu shortcuts win over the text box's own keys.
#pragma once

// Qt's headers come first: moc reads the standard <compare> only after them.
#include <QObject>

class QEvent;
class QKeyEvent;
class QPlainTextEdit;
class QScrollBar;

namespace soramit {

class ByteText;
class PageNavigator;

class PageKeys final : public QObject {
    Q_OBJECT
public:
    // Watches text and its viewport from now on; page is the page it shows.
    PageKeys(const PageNavigator& nav, const ByteText& page, QPlainTextEdit* text, QScrollBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool HandleKey(QKeyEvent* e);

    const PageNavigator& nav_;
    const ByteText& page_;
    QPlainTextEdit* text_;
    QScrollBar* bar_;
};

}  // namespace soramit
