// Placing windows on the screen the way the program's windows have always
// been placed.
#pragma once

class QWidget;

namespace soramit {

// Centres the window across its screen, keeping its height on the screen.
void CentreHorizontallyOnScreen(QWidget* window);

}  // namespace soramit
