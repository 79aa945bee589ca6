/*
 * Gives dialogs a common frame, fonts and named child widgets. The font helpers build on one
 * another: DialogFont sets size and fallback, which WindowFont and FixedPitchFont reuse.
 */
#include "ui/common/dialog_setup.h"

#include "ui/common/fonts.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace soramit {

void SetUpDialog(QDialog* dialog, const char* formName, const QString& caption, bool modal) {
    dialog->setObjectName(QString::fromLatin1(formName));
    dialog->setWindowTitle(caption);
    dialog->setModal(modal);
    // Changing window flags hides a widget already on screen, so this belongs before the dialog is
    // shown.
    dialog->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

QFont DialogFont(const QString& face, double points) {
    QFont font(face);
    font.setPointSizeF(points);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont WindowFont(double points) { return DialogFont(WindowFontName, points); }

QFont FixedPitchFont(const QString& face, double points) {
    QFont font = DialogFont(face, points);
    font.setFixedPitch(true);
    return font;
}

QLabel* ControlLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Under the default AutoText, a text that looks like HTML would be rendered as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* ControlButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Buttons inside a QDialog are auto-default otherwise, and Return could press one.
    button->setAutoDefault(false);
    return button;
}

}  // namespace soramit
