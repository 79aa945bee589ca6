/*
 * A repeating timer compares the active modal widget with the one remembered from the last look. A
 * change restarts the clock, and a widget that outstays the patience is reported and dismissed.
 */
#include "support/modal_watchdog.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>

namespace soramit::test {

namespace {

ModalWatchdog* installed = nullptr;

// How often the modal widget is looked at.
constexpr int LookIntervalMs = 100;

}  // namespace

ModalWatchdog::ModalWatchdog(int patienceMs, QObject* parent) : QObject(parent), patienceMs_(patienceMs) {
    installed = this;
    connect(&timer_, &QTimer::timeout, this, &ModalWatchdog::Look);
    timer_.start(LookIntervalMs);
}

ModalWatchdog::~ModalWatchdog() {
    // A watchdog built later takes over the pointer, so the earlier one must not clear it.
    if (installed == this) installed = nullptr;
}

ModalWatchdog* ModalWatchdog::Installed() { return installed; }

void ModalWatchdog::Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != watched_) {
        watched_ = modal;
        since_.start();
        return;
    }
    if (modal == nullptr || since_.elapsed() < patienceMs_) return;
    ADD_FAILURE() << "A modal " << modal->metaObject()->className() << " was left open: object name \""
                  << modal->objectName().toStdString() << "\", title \"" << modal->windowTitle().toStdString()
                  << "\"; it is closed now";
    // Forgotten before it is dismissed: a widget that stays open gets a fresh patience instead of
    // a failure at each look.
    watched_ = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
}

}  // namespace soramit::test
