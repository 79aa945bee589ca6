// Menus and their items, built alike in every window: each menu and item
// carries the name the program has always given it as its object name, its
// caption is UTF-8, and its shortcut works while its window is active.
#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

namespace soramit {

class MenuBuilder {
public:
    // menuItemSuffix follows a menu's name in the object name of the menu's
    // own item in the bar or in its parent menu ("_item" in the main window;
    // nothing in the binary display, whose menu items carry the menu's name).
    MenuBuilder(QMenuBar* bar, const char* menuItemSuffix);

    // A menu on the bar, and a menu inside another one.
    QMenu* Menu(const char* name, const char* caption);
    QMenu* Submenu(QMenu* parent, const char* name, const char* caption);
    // An item at the end of menu.
    QAction* Item(QMenu* menu, const char* name, const char* caption, const QKeySequence& key = {});
    // An item with a check mark, checked or not to begin with.
    QAction* Check(QMenu* menu, const char* name, const char* caption, bool checked, const QKeySequence& key = {});
    void Separator(QMenu* menu, const char* name);

private:
    QMenu* Named(QMenu* menu, const char* name) const;

    QMenuBar* bar_;
    QString suffix_;
};

}  // namespace soramit
