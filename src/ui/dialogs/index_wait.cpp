/*
 * Runs a modal window with a progress strip until work that it does not do itself is complete or
 * the user cancels. Two callbacks are its only view of that work: a timer on the dialog's own
 * event loop asks them, moves the strip and accepts the dialog once the work is done. Run() is the
 * way in, as it alone starts that timer.
 */
#include "ui/dialogs/index_wait.h"

#include "ui/common/dialog_setup.h"
#include "ui/common/fonts.h"
#include "ui/common/utf8.h"
#include "ui/common/window_placement.h"
#include "ui/dialogs/print_progress.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace soramit {

namespace {

constexpr const char* WaitText = "索引を作成しています...";
constexpr const char* CancelCaption = "キャンセル";
constexpr int PollMilliseconds = 50;

// Positions in twips, as the print's wait window has them.
constexpr int WindowWidth = 5175;
constexpr int WindowHeight = 2505;
constexpr int Left = 360;
constexpr int StripWidth = 4455;
constexpr int ButtonWidth = 1335;

}  // namespace

IndexWait::IndexWait(std::function<int()> percent, std::function<bool()> done, QWidget* parent)
    : QDialog(parent), percent_(std::move(percent)), done_(std::move(done)) {
    SetUpDialog(this, "IndexWait", Q("Soramit"), true);
    setFixedSize(TwipsToPixels(this, WindowWidth), TwipsToPixels(this, WindowHeight));
    auto* text = ControlLabel(this, "Label1", Q(WaitText));
    text->setGeometry(TwipsToPixels(this, Left), TwipsToPixels(this, 420), TwipsToPixels(this, StripWidth),
                      TwipsToPixels(this, 480));
    strip_ = new ProgressStrip(this);
    // The strip counts in percent, so percent_() goes in unscaled: 40 fills two fifths of the
    // width.
    strip_->SetScale(100);
    strip_->setGeometry(TwipsToPixels(this, Left), TwipsToPixels(this, 1200), TwipsToPixels(this, StripWidth),
                        TwipsToPixels(this, 495));
    cancelButton_ = ControlButton(this, "Command1", Q(CancelCaption));
    cancelButton_->setGeometry(TwipsToPixels(this, (WindowWidth - ButtonWidth) / 2), TwipsToPixels(this, 1875),
                               TwipsToPixels(this, ButtonWidth), TwipsToPixels(this, 435));
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    timer_ = new QTimer(this);
    timer_->setInterval(PollMilliseconds);
    connect(timer_, &QTimer::timeout, this, &IndexWait::Poll);
}

bool IndexWait::Run() {
    if (done_()) return true;
    // Shows the progress already made, without waiting for the first tick.
    strip_->SetDone(percent_());
    timer_->start();
    const int result = exec();
    timer_->stop();
    // Accepted alone is not enough: done_() is asked once more, so true means complete at the
    // moment of return.
    return result == QDialog::Accepted && done_();
}

void IndexWait::Poll() {
    strip_->SetDone(percent_());
    if (done_()) accept();
}

}  // namespace soramit
