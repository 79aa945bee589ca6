// How the viewer names itself to the desktop: its application and desktop
// file names and the icon of its windows.
#pragma once

#include <QIcon>

namespace soramit {

// The application id: the desktop entry is "<id>.desktop" and the icon
// installed in the icon theme carries the same name.
inline constexpr const char* AppId = "org.soramit.Soramit";

// The icon theme's icon of the program, else the icon built into the
// program (the same picture, so a viewer run from its build folder or a
// prefix the theme does not search still has it).
QIcon ApplicationIcon();

// Sets the application name, the desktop file name (which the window
// system's class and the taskbar entry follow) and the window icon.
// Called once, after the QApplication is made.
void InstallApplicationIdentity();

}  // namespace soramit
