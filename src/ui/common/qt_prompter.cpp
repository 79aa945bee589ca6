#include "ui/common/qt_prompter.h"

#include "ui/common/utf8.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace soramit {

namespace {

QMessageBox::Icon ToQt(Icon icon) {
    switch (icon) {
        case Icon::Information: return QMessageBox::Information;
        case Icon::Exclamation: return QMessageBox::Warning;
        case Icon::Stop: return QMessageBox::Critical;
        case Icon::Question: return QMessageBox::Question;
        case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The window that was active when a box opened, and the widget in it that
// had the focus.  When the box closes, a window manager gives the focus to
// the box's parent (the main window) and, without one, no window has it; the
// user goes on where they were, so both are given back.
class ActiveBeforeBox {
public:
    ActiveBeforeBox() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}
    ActiveBeforeBox(const ActiveBeforeBox&) = delete;
    ActiveBeforeBox& operator=(const ActiveBeforeBox&) = delete;
    ~ActiveBeforeBox() {
        if (window_.isNull() || !window_->isVisible()) return;
        window_->activateWindow();
        if (!focus_.isNull() && focus_->window() == window_ && focus_->isVisible() && focus_->isEnabled())
            focus_->setFocus(Qt::ActiveWindowFocusReason);
    }

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

}  // namespace

Answer QtPrompter::Message(const std::string& text, Icon icon, Buttons buttons, const std::string& title) {
    const ActiveBeforeBox before;
    QMessageBox box(ToQt(icon), title.empty() ? QApplication::applicationName() : Q(title), Q(text),
                    QMessageBox::NoButton, parent_);
    switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: break;
    }
    // Closing the box is Cancel where there is one, else No (or OK for a
    // box with one button).
    if (buttons == Buttons::Ok) return Answer::Ok;
    if (buttons == Buttons::YesNo) return Answer::No;
    return Answer::Cancel;
}

std::optional<std::string> QtPrompter::Input(const std::string& prompt, const std::string& title,
                                             const std::string& initial) {
    const ActiveBeforeBox before;
    bool ok = false;
    const QString answer = QInputDialog::getText(parent_, Q(title), Q(prompt), QLineEdit::Normal, Q(initial), &ok);
    if (!ok) return std::nullopt;
    const QByteArray bytes = answer.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace soramit
