// Finding a window's menus, items and widgets by the object names they carry.
#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QString>

namespace soramit::test {

inline QAction* ActionNamed(const QObject& window, const QString& name) { return window.findChild<QAction*>(name); }

inline QMenu* MenuNamed(const QObject& window, const QString& name) { return window.findChild<QMenu*>(name); }

}  // namespace soramit::test
