// The delete-line dialog: the list of registered strings, each with the
// number of lines a block that starts with it spans.
//
// The list is a working copy of the entries behind the settings record: it
// is filled from the settings file when the dialog is made and goes back to
// the file only through "登録".  The dialog holds every entry as the
// Shift-JIS bytes of its item, shown decoded in the list, with its line
// count; the layout of an item is a byte layout — the 48-byte string,
// blanks, then the line count, whose text starts at byte 49 (1-based).  A
// loaded entry also keeps the 14 spare bytes of its record, so that they go
// back as they came.
#pragma once

#include "ui/common/app_state.h"
#include "ui/common/byte_text.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollBar;
class QShowEvent;

namespace soramit {

class DeleteEntriesDialog : public QDialog {
    Q_OBJECT

public:
    // The scroll bar's range of line counts.
    static constexpr int MinLineCount = 1;
    static constexpr int MaxLineCount = 20;

    // Builds the dialog and loads the list from app.settingsPath, trimming
    // app.settings.DeleteEntryCount to the records the file holds.
    explicit DeleteEntriesDialog(AppState& app, QWidget* parent = nullptr);

    // The Shift-JIS bytes of Text1: the bytes a list click put there while
    // the text is unchanged since, otherwise the text encoded (a character
    // code page 932 cannot write becomes "?").
    std::string EntryTextBytes() const;

    // The bytes of list item `row` (empty for a row out of range).
    std::string ItemBytes(int row) const;

    // The line count an item's bytes hold: the decimal number from byte 49
    // on, leading blanks skipped; 0 when there is none.
    static std::int16_t ItemLineCount(const std::string& itemBytes);

    // The button handlers.
    void Add();       // Command1 "設定"
    void ClearAll();  // Command3 "全削除"
    void Store();     // Command4 "登録"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void LayOut();
    void Load();
    void AppendItem(const std::string& bytes, const std::string& spare, std::int16_t lineCount);
    void ShowLineCount(int count);

    void OnEntryTextChanged();
    void OnScrollValueChanged(int value);
    void OnItemClicked(QListWidgetItem* item);
    void OnItemDoubleClicked(QListWidgetItem* item);

    AppState& app_;

    // One entry of the list, row for row.
    struct ListedEntry {
        std::string bytes;  // the item as the list shows it
        std::string spare;  // the spare bytes of its record
        std::int16_t lineCount = 0;
    };
    std::vector<ListedEntry> listed_;

    // The count the scroll bar is at: what the count label shows and "設定"
    // adds.
    int lineCount_ = MinLineCount;

    // The bytes a list click put into Text1, with the text they showed as.
    ByteText entryTextSource_;

    QLabel* textCaption_ = nullptr;
    QLineEdit* entryText_ = nullptr;
    QLabel* countCaption_ = nullptr;
    QLabel* lineCountLabel_ = nullptr;
    QScrollBar* lineCountBar_ = nullptr;
    QListWidget* entryList_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* storeButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QLabel* hintLabel_ = nullptr;
};

}  // namespace soramit
