// The help window: the menu bar's commands, one menu per tab, or the list
// of the program's limitations.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QShowEvent;

namespace soramit {

class HelpMenu : public QDialog {
    Q_OBJECT

public:
    // The help text choice the main window hands over.
    static constexpr int MenuMode = 1;
    static constexpr int LimitationsMode = 2;

    // The tabs, in the order of the menu bar.
    static constexpr int TabCount = 5;

    // mode 1 shows the menu descriptions (tab 0 first), mode 2 the
    // limitations; any other value is taken as 1.
    explicit HelpMenu(int mode, QWidget* parent = nullptr);

    // The description of one menu (tab 0..4), one string per line; an empty
    // list for a tab outside that range.
    static QStringList TabLines(int tab);
    // The limitation entries in the order the list shows them.
    static QStringList Limitations();

    // Puts tab `tab`'s text into Label1; what a click on Command1(tab) does.
    void ShowTab(int tab);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void LayOut();

    QPushButton* tabButtons_[TabCount] = {};
    QLabel* tabText_ = nullptr;
    QLabel* legendLabel_ = nullptr;
    QListWidget* limitationsList_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace soramit
