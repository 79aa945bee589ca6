// What every dialog of the program is made of the same way: its frame, its
// font, and the labels and buttons named for the original's controls.
#pragma once

#include <QFont>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace soramit {

// The frame of a dialog: its form name as its object name, its caption, a
// fixed size without a context-help button, modal or not.
void SetUpDialog(QDialog* dialog, const char* formName, const QString& caption, bool modal);

// A face at `points` as the dialogs use it: a fixed-pitch face preferred
// where the name is not installed.
QFont DialogFont(const QString& face, double points);

// The dialogs' own font: WindowFontName at `points`, a fixed-pitch face
// preferred where the name is not installed.
QFont WindowFont(double points);

// A face at `points`, fixed pitch, a fixed-pitch face preferred where the
// name is not installed: the page's text as a dialog shows it.
QFont FixedPitchFont(const QString& face, double points);

// A label with its control name that shows its text as plain text.
QLabel* ControlLabel(QWidget* parent, const char* name, const QString& text);

// A button with its control name that Return presses only when it is made
// the default.
QPushButton* ControlButton(QWidget* parent, const char* name, const QString& caption);

}  // namespace soramit
