// The window tests' guard against a modal dialog that nobody closes.
//
// A test that makes a window run a dialog's exec() and never answers it would
// wait there until it is killed.  The watchdog looks at the modal widget
// every tenth of a second, from inside whatever event loop runs; one that is
// still the same modal widget after its patience is a failure of the running
// test, named by the widget's object name, class and title, and is then
// rejected (a dialog) or closed, so that the test goes on and ends.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace soramit::test {

class ModalWatchdog final : public QObject {
public:
    explicit ModalWatchdog(int patienceMs, QObject* parent = nullptr);
    ~ModalWatchdog() override;

    // The watchdog main() installed, if any.
    static ModalWatchdog* Installed();

    int Patience() const { return patienceMs_; }
    void SetPatience(int ms) { patienceMs_ = ms; }

private:
    void Look();

    int patienceMs_;
    QTimer timer_;
    QPointer<QWidget> watched_;
    QElapsedTimer since_;
};

}  // namespace soramit::test
