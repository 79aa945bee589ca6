// The main window's rewrite commands of the 変換 menu, 日本語変換 and
// 削除行設定.
#pragma once

// Qt's headers come first: moc reads the standard <compare> only after them.
#include <QObject>

#include "core/convert/commands.h"

class QWidget;

namespace soramit {

struct AppState;
class FileShower;
class PageView;

class ConversionController final : public QObject {
    Q_OBJECT
public:
    // window is the main window: the parent of the dialogs, closed when a
    // replaced file cannot be opened again.
    ConversionController(AppState& app, PageView& page, FileShower& files, QWidget* window);

    void RewriteOpenFile(RewriteCommand command);
    void CommandJapaneseConversion();
    void CommandDeleteLineList();
    // UTF-8で書き出し: a UTF-8 copy of the open file under a name picked in
    // the file chooser; bytes without a character are reported first, with
    // the choice to write U+FFFD for them.
    void CommandUtf8Copy();

private:
    AppState& app_;
    PageView& page_;
    FileShower& files_;
    QWidget* window_;
};

}  // namespace soramit
