/*
 * Adds menus and actions to a menu bar and gives each an object name by which it can be looked up
 * later; Menu and Submenu share Named, and Check builds on Item.
 */
#include "ui/common/action_builder.h"

#include "ui/common/utf8.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace soramit {

MenuBuilder::MenuBuilder(QMenuBar* bar, const char* menuItemSuffix)
    : bar_(bar), suffix_(QString::fromLatin1(menuItemSuffix)) {}

// A QMenu and the action that opens it are separate objects, so both are named: with the suffix
// "_item", a menu "File" gets an action "File_item".
QMenu* MenuBuilder::Named(QMenu* menu, const char* name) const {
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name) + suffix_);
    return menu;
}

QMenu* MenuBuilder::Menu(const char* name, const char* caption) { return Named(bar_->addMenu(Q(caption)), name); }

QMenu* MenuBuilder::Submenu(QMenu* parent, const char* name, const char* caption) {
    return Named(parent->addMenu(Q(caption)), name);
}

QAction* MenuBuilder::Item(QMenu* menu, const char* name, const char* caption, const QKeySequence& key) {
    QAction* action = menu->addAction(Q(caption));
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    return action;
}

// The initial state is set before the action is returned, so a handler the caller connects
// afterwards does not run for it.
QAction* MenuBuilder::Check(QMenu* menu, const char* name, const char* caption, bool checked, const QKeySequence& key) {
    QAction* action = Item(menu, name, caption, key);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

void MenuBuilder::Separator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

}  // namespace soramit
