// The delete-line dialog: the list of registered strings, each with the
// number of lines a block that starts with it spans.
//
// The list is a working copy of the entries behind the settings record: it
// is filled from the settings file when the dialog is made and goes back to
// the file only through "登録".  Every list item is kept as its Shift-JIS
// bytes (Qt::UserRole, a QByteArray) and shown decoded; the layout of an item
// is a byte layout — the 48-byte string, blanks, then the line count, whose
// text starts at byte 49 (1-based).  A loaded item also keeps the 14 spare
// bytes of its record (ItemSpareRole), so that they go back as they came.
#pragma once

#include "ui/common/app_state.h"
#include "ui/common/byte_text.h"

#include <QByteArray>
#include <QDialog>

#include <cstdint>
#include <string>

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
    // The roles under which a list item keeps its bytes.
    static constexpr int ItemBytesRole = Qt::UserRole;
    static constexpr int ItemSpareRole = Qt::UserRole + 1;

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
    void AppendItem(const std::string& bytes, const std::string& spare);

    void OnEntryTextChanged();
    void OnScrollValueChanged(int value);
    void OnItemClicked(QListWidgetItem* item);
    void OnItemDoubleClicked(QListWidgetItem* item);

    AppState& app_;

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
