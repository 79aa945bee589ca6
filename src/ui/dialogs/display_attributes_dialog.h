// DisplayAttributesDialog, the display attributes: the page's font, size, rows and colours,
// the toolbar descriptions, the row of a found line, the backup on rewrites,
// the automatic scroll's direction and speed, and the word-wrap width.
//
// Three pages lie on one another under three tab labels; a click on a tab
// or the arrow keys on a page bring a page to the front.  The dialog works on
// the program's state alone: "了　解" stores the values in the settings
// record, the automatic scroll and the face of the page, and closes with
// Accepted; the main window then shows the page in them.  "取 消(&X)" (and
// closing the dialog) stores nothing.
#pragma once

#include "ui/common/app_state.h"

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QEvent;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QShowEvent;
class QStackedWidget;

namespace soramit {

class AttributesDisplayPage;
class AttributesScrollPage;
class AttributesSearchPage;

class DisplayAttributesDialog final : public QDialog {
    Q_OBJECT
public:
    // The four faces the page can take, in the order of the face list.
    static const std::array<QString, 4> FaceNames;

    explicit DisplayAttributesDialog(AppState& app, QWidget* parent = nullptr);

    // The size the font system grants a face asked for at `points`.
    static float GrantedSize(const QString& face, float points);

    // The size list: the size granted for each requested size, in order.
    const std::array<float, 6>& GrantedSizes() const { return granted_; }

    // Brings page 0 … 2 to the front, its tab label bold.
    void ChoosePage(int page);
    int CurrentPage() const { return page_; }

    // Command1 "了　解": stores the values and closes.
    void Store();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BuildTabs();
    void Fill();
    // The face the page has now (UTF-8 in the view state; empty: standard).
    QString CurrentFace() const;

    AppState& app_;
    bool loading_ = true;
    int page_ = 0;
    std::array<float, 6> granted_{};

    std::array<QLabel*, 3> tabLabels_{};
    QStackedWidget* stack_ = nullptr;
    std::array<QFrame*, 3> pages_{};
    // The three pages' controls; each lives on its page.
    AttributesDisplayPage* displayPage_ = nullptr;
    AttributesSearchPage* searchPage_ = nullptr;
    AttributesScrollPage* scrollPage_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace soramit
