/*
 * Draws a progress strip and runs the window that shows a print's progress and lets the user stop
 * it. The job drives the window through signals: its start sets the scale and shows the window,
 * its progress fills the strip and its end hides it. In the other direction one signal carries the
 * request to stop, sent at most once per showing, whichever way the user closes the window. The
 * same window serves one print after another, so each start has to reset the strip and the cancel
 * flag.
 */
#include "ui/dialogs/print_progress.h"

#include "ui/common/dialog_setup.h"
#include "ui/common/fonts.h"
#include "ui/common/utf8.h"
#include "ui/common/window_placement.h"
#include "ui/print/print_job.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace soramit {

namespace {

constexpr const char* WaitText = "しばらくお待ちください。(^o^)";
constexpr const char* CancelCaption = "取　消";
constexpr const char* ButtonFontName = "ＭＳ 明朝";

// Positions in twips.
constexpr int WindowWidth = 5175;
constexpr int WindowHeight = 2505;
constexpr int StripLeft = 360;
constexpr int StripTop = 1200;
constexpr int StripWidth = 4455;
constexpr int StripHeight = 495;

const QColor DarkBlue(0, 0, 128);

}  // namespace

ProgressStrip::ProgressStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture1"));
    // Qt fills the widget with the white window colour before paintEvent(), so that method only
    // has to draw the done part and the frame.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void ProgressStrip::SetScale(int total) {
    // At least 1, so an empty print does not lead to a division by zero. The done count starts
    // again at 0 for the new scale.
    scale_ = std::max(total, 1);
    done_ = 0;
    update();
}

void ProgressStrip::SetDone(int done) {
    const int before = FilledWidth();
    // Values outside the scale are brought to its ends, so the filled part never runs past the
    // strip. Many reports fall on the same pixel: 300 pixels for 30000 lines means 100 lines for
    // each pixel.
    done_ = std::clamp(done, 0, scale_);
    // Painted only when the filled part grows by a pixel.
    if (FilledWidth() != before) update();
}

int ProgressStrip::FilledWidth() const {
    // The product is formed in 64 bits, as width times lines could overflow an int. The division
    // rounds down: 297 pixels with 50 of 200 done gives 74.
    return static_cast<int>(static_cast<long long>(width()) * done_ / std::max(scale_, 1));
}

void ProgressStrip::paintEvent(QPaintEvent* /*e*/) {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, FilledWidth(), height()), DarkBlue);
    painter.setPen(palette().color(QPalette::Dark));
    // A one pixel pen draws a rectangle's right and bottom edges just outside its size, so it is
    // made one pixel smaller to keep the frame visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

PrintProgress::PrintProgress(QWidget* parent) : QDialog(parent) {
    // No caption: the window shows its wait text only.
    SetUpDialog(this, "CancelF", QString(), false);
    setFixedSize(TwipsToPixels(this, WindowWidth), TwipsToPixels(this, WindowHeight));

    auto* waitText = ControlLabel(this, "Label2", Q(WaitText));
    // The face as named, without the dialogs' fixed-pitch preference.
    QFont waitFont(WindowFontName);
    waitFont.setPointSizeF(12);
    waitText->setFont(waitFont);
    waitText->setGeometry(TwipsToPixels(this, 360), TwipsToPixels(this, 420), TwipsToPixels(this, StripWidth),
                          TwipsToPixels(this, 480));

    // A line left empty, under the wait text.
    auto* noteLine = ControlLabel(this, "Label1", QString());
    noteLine->setGeometry(TwipsToPixels(this, 360), TwipsToPixels(this, 900), TwipsToPixels(this, StripWidth),
                          TwipsToPixels(this, 255));

    strip_ = new ProgressStrip(this);
    strip_->setGeometry(TwipsToPixels(this, StripLeft), TwipsToPixels(this, StripTop), TwipsToPixels(this, StripWidth),
                        TwipsToPixels(this, StripHeight));

    cancelButton_ = ControlButton(this, "Command1", Q(CancelCaption));
    QFont buttonFont(Q(ButtonFontName));
    buttonFont.setPointSizeF(9.75);
    cancelButton_->setFont(buttonFont);
    cancelButton_->setGeometry(TwipsToPixels(this, (WindowWidth - 1335) / 2), TwipsToPixels(this, 1875),
                               TwipsToPixels(this, 1335), TwipsToPixels(this, 435));
    connect(cancelButton_, &QPushButton::clicked, this, &PrintProgress::Cancel);
}

// Call this once for a job: a second call would connect everything twice. Setting the scale comes
// before showing, so the window does not appear with the last print's fill.
void PrintProgress::Follow(PrintJob& job) {
    connect(&job, &PrintJob::Started, this, [this](int lineTotal) {
        SetScale(lineTotal);
        ShowCentred();
    });
    connect(&job, &PrintJob::Progress, this, &PrintProgress::SetDone);
    connect(&job, &PrintJob::Finished, this, &PrintProgress::Finish);
    connect(this, &PrintProgress::CancelRequested, &job, &PrintJob::Cancel);
}

void PrintProgress::SetScale(int total) { strip_->SetScale(total); }

void PrintProgress::SetDone(int done) { strip_->SetDone(done); }

void PrintProgress::ShowCentred() {
    // Without this reset a cancel in one print would swallow the request to stop in the next.
    cancelled_ = false;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - frameGeometry().width()) / 2,
             area.y() + (area.height() - frameGeometry().height()) / 2);
    }
    show();
    raise();
}

void PrintProgress::Cancel() {
    // The flag lets one request through; further calls only hide the window.
    if (!cancelled_) {
        cancelled_ = true;
        emit CancelRequested();
    }
    hide();
}

// Leaves the cancel flag alone, so Cancelled() still answers for this print after the window is
// gone.
void PrintProgress::Finish() { hide(); }

void PrintProgress::closeEvent(QCloseEvent* e) {
    // Closing the window while the print runs stops it, as the button does.
    if (!cancelled_) {
        cancelled_ = true;
        emit CancelRequested();
    }
    e->accept();
}

// Escape arrives here in a QDialog. Without this override it would hide the window while the print
// went on.
void PrintProgress::reject() { Cancel(); }

}  // namespace soramit
