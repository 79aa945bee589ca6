// SearchDialog, the search dialog: the text to find, the letter-case switch, and
// search down, search up, the result list and quit.
//
// The dialog is modeless and made once; each time it is shown it takes the
// search text and the case switch from the program's search state.  It
// reaches the main window only through SearchPage.
#pragma once

#include <QDialog>
#include <QString>

#include "ui/common/app_state.h"
#include "ui/common/byte_text.h"

#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace soramit {

class SearchPage;

class SearchDialog final : public QDialog {
    Q_OBJECT
public:
    SearchDialog(AppState& app, SearchPage& page, QWidget* parent = nullptr);

    // "検索(&K)...": the search text into Text1, the dialog shown in its
    // place and brought to the front.
    void ShowWithSearchText();

    // The buttons.
    void FindDown();  // Command1 "下方向に検索(&D)"
    void FindUp();    // Command2 "上方向に検索(&U)"
    void MakeList();  // Command4 "一覧作成(&L)"
    void Quit();      // Command3 "終了(&X)"

    // Every close of the visible dialog ends here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void LayOut();
    void PlaceOnScreen();
    // Text1 as Shift-JIS bytes; none (after a message when `report`) when a
    // character of it has no Shift-JIS form.
    std::optional<std::string> SearchTextBytes(bool report) const;
    // Copies Text1 into SearchText; false when it could not.
    bool TakeText();
    // Step 2 of a search with an empty text.
    void EmptyText();
    void Find(bool down);

    AppState& app_;
    SearchPage& page_;
    // The bytes put into Text1 with the text they showed as, so that a text
    // left as it was goes back as the very same bytes.
    ByteText searchTextSource_;

    QLabel* promptLabel_ = nullptr;
    QLineEdit* searchText_ = nullptr;
    QCheckBox* matchCaseBox_ = nullptr;
    QPushButton* downButton_ = nullptr;
    QPushButton* upButton_ = nullptr;
    QPushButton* listButton_ = nullptr;
    QPushButton* quitButton_ = nullptr;
};

}  // namespace soramit
