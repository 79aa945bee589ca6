// Placing windows on the screen the way the program's windows have always
// been placed.
#pragma once

class QWidget;

namespace soramit {

// Window geometry is stated in twips (1/1440 inch) and converted to pixels
// through the screen's logical DPI (15 twips a pixel at 96 DPI).
int TwipsToPixels(const QWidget* widget, int twips);
int PixelsToTwips(const QWidget* widget, int pixels);

// Centres the window across its screen, keeping its height on the screen.
void CentreHorizontallyOnScreen(QWidget* window);

}  // namespace soramit
