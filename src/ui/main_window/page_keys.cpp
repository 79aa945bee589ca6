#include "ui/main_window/page_keys.h"

#include "core/page/page_navigator.h"
#include "ui/common/byte_text.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

namespace soramit {

namespace {

PageKey PageKeyOf(int key) {
    switch (key) {
        case Qt::Key_Up: return PageKey::Up;
        case Qt::Key_Down: return PageKey::Down;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_C:
        case Qt::Key_G: return PageKey::Caret;
        default: return PageKey::Other;
    }
}

}  // namespace

PageKeys::PageKeys(const PageNavigator& nav, const ByteText& page, QPlainTextEdit* text, QScrollBar* bar)
    : nav_(nav), page_(page), text_(text), bar_(bar) {
    text_->installEventFilter(this);
    // The wheel over the text moves the page as the scroll bar does.
    text_->viewport()->installEventFilter(this);
}

bool PageKeys::eventFilter(QObject* watched, QEvent* e) {
    if (watched == text_->viewport() && e->type() == QEvent::Wheel) {
        // Up and down go to the scroll bar, which steps through the file by
        // the desktop's lines a notch; sideways stays with the text box.
        const auto* wheel = static_cast<QWheelEvent*>(e);
        if (std::abs(wheel->angleDelta().y()) <= std::abs(wheel->angleDelta().x())) return false;
        if (bar_->isEnabled()) QCoreApplication::sendEvent(bar_, e);
        return true;
    }
    if (watched == text_) {
        // The menu shortcuts win over the text box's own keys (its copy would
        // not go through the program's bytes).
        if (e->type() == QEvent::ShortcutOverride) return true;
        if (e->type() == QEvent::KeyPress) return HandleKey(static_cast<QKeyEvent*>(e));
    }
    return QObject::eventFilter(watched, e);
}

bool PageKeys::HandleKey(QKeyEvent* e) {
    const KeyStep step = nav_.Key(PageKeyOf(e->key()));
    switch (step.kind) {
        case KeyStep::Kind::TextBox: return false;
        case KeyStep::Kind::Nothing: return true;
        case KeyStep::Kind::FocusScrollBar:
            // Page keys and typing act on the scroll bar from now on.
            bar_->setFocus();
            return true;
        case KeyStep::Kind::Scroll: break;
    }
    bar_->setValue(step.scrollValue);
    if (step.caretToLastRow) {
        QTextCursor cursor = text_->textCursor();
        cursor.setPosition(page_.WidgetOfByte(page_.RowStartByte(nav_.Rows() - 1)));
        text_->setTextCursor(cursor);
    }
    return true;
}

}  // namespace soramit
