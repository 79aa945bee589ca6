// The page part of the binary display window: the strip above the page
// (Label1 the page shown, Label2 the page's size, Label3 the count, framed by
// Line1 and Line2, with Line3 under it), the page scroll bar HScroll1 and the
// text box Text1 that shows the current page as the core formats it.
#pragma once

// Qt's headers come first: moc reads the standard <compare> only after them.
#include <QObject>
#include <QString>

#include "core/dump/dump_format.h"

#include <cstdint>
#include <string>

class QFont;
class QLabel;
class QPlainTextEdit;
class QScrollBar;
class QWidget;

namespace soramit {

struct AppState;
class DumpSourceFile;

// The height of the strip above the text box (twips).
inline constexpr int DumpStripTwips = 315;

// The page text as the text box shows it: decoded as everywhere else,
// except that a byte of the character column without a character of its
// own (0xA0) shows a half-width placeholder ("¿") rather than the
// double-width one, so that it keeps to its one column.
QString DumpShownText(const std::string& pageBytes);

// The window's Gothic face at points.  It is fixed-pitch through its
// substitution; no style hint is given, so that a character the face lacks
// comes from a fallback face of about the same height.
QFont DumpFont(double points);

class DumpPages final : public QObject {
    Q_OBJECT
public:
    // The widgets go into client; the pages are those of file under layout.
    DumpPages(AppState& app, const DumpSourceFile& file, const DumpLayout& layout, QWidget* client);

    // The file was loaded: the scroll bar over its blocks, at page 1.
    void Start();
    // The line option was applied: the scroll bar now moves the page.
    void LineLayoutApplied();
    // The page option was applied: the strip's page size, and for a loaded
    // file the page count.  A current page above the new count falls to it.
    void PageLayoutApplied();
    // The scroll bar at the current page, which is rendered.
    void ShowCurrent();
    // The current page into Text1; a failed read is reported and leaves the
    // text box empty, the page and the commands as they were.
    void Render();
    void NextPage();
    void PreviousPage();

    QPlainTextEdit* Text() const { return text_; }
    QScrollBar* ScrollBar() const { return scrollBar_; }
    std::int32_t CurrentPage() const { return currentPage_; }

private:
    int Px(int twips) const;
    void BuildStrip();
    void BuildFrameLines();
    void BuildScrollBar();
    void BuildText();
    void OnScrollValueChanged(int value);

    AppState& app_;
    const DumpSourceFile& file_;
    const DumpLayout& layout_;
    QWidget* client_;
    // The strip above the page: the page shown, the page's size, the count.
    struct Strip {
        QLabel* pageNumber = nullptr;
        QLabel* pageSize = nullptr;
        QLabel* pageCount = nullptr;
    } strip_;
    QScrollBar* scrollBar_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    std::int32_t currentPage_ = 1;
    bool lineLayoutApplied_ = false;
    bool applying_ = false;  // a command sets the scroll bar up and renders once itself
};

}  // namespace soramit
