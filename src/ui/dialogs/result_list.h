// ResultList, the search result list: every line of the open file that holds
// the search text, collected once when the window opens, with a summary, the
// line number of the chosen entry, a jump to it and a copy of all entries.
//
// The entries keep the bytes of their lines (line end included); the list
// shows each one's text without its line end.
#pragma once

#include <QDialog>
#include <QString>

#include "core/files/positions.h"
#include "ui/common/app_state.h"

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace soramit {

class SearchPage;

class ResultList final : public QDialog {
    Q_OBJECT
public:
    // Builds the window and collects the list (unless the main window is
    // minimized: then the list stays empty and the window where it was
    // designed).
    ResultList(AppState& app, SearchPage& page, QWidget* parent = nullptr);

    // Shows the page of entry i and selects the search text in it (i < 0:
    // nothing).
    void JumpToResult(int i);
    void ShowSelected();     // Command2 "表示(&A)"
    void CopyToClipboard();  // Command3
    // The file's own UTF-8 text of the listed lines.
    QString Utf8SourceOfEntries();
    void SelectEntry(int i);  // a click on entry i
    // The selected entry, -1 when none is.
    int SelectedRow() const;

    const std::vector<LineNumber>& ResultLines() const { return resultLines_; }
    const std::vector<std::string>& Entries() const { return entries_; }

    // The text an entry is shown as: its line without the line end, any
    // other line-end byte inside it shown as a blank.
    static QString EntryText(const std::string& bytes);

private:
    void BuildControls();
    void LayOut();
    void Collect();
    void PlaceOnScreen();

    AppState& app_;
    SearchPage& page_;
    std::vector<LineNumber> resultLines_;
    std::vector<std::string> entries_;

    QLabel* summaryLabel_ = nullptr;
    QListWidget* entryList_ = nullptr;
    QLabel* positionCaption_ = nullptr;
    QLabel* lineNumberLabel_ = nullptr;
    QLabel* lineUnitCaption_ = nullptr;
    QPushButton* showButton_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace soramit
