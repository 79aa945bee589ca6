// PrintProgress, the wait window of a print: a line of text, a progress strip and
// a cancel button.  It follows a PrintJob: it is shown without being modal
// when the job's pages begin, its strip fills as the job reports the lines
// done, and it closes when they end.  A press of "取　消" (or closing the
// window) asks the job to stop, which it does before its next line.
#pragma once

#include <QDialog>
#include <QWidget>

class QPushButton;

namespace soramit {

class PrintJob;

// The strip (Picture1) filled from its left edge in proportion to the lines
// done, in dark blue.
class ProgressStrip final : public QWidget {
    Q_OBJECT
public:
    explicit ProgressStrip(QWidget* parent = nullptr);
    void SetScale(int total);
    void SetDone(int done);
    int Scale() const { return scale_; }
    int Done() const { return done_; }
    // The filled width in pixels.
    int FilledWidth() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int scale_ = 1;
    int done_ = 0;
};

class PrintProgress final : public QDialog {
    Q_OBJECT
public:
    explicit PrintProgress(QWidget* parent = nullptr);

    // Shows the progress of job's prints, and asks it to stop on a cancel.
    void Follow(PrintJob& job);

    // The progress strip's scale (lines to print) and the lines done.
    void SetScale(int total);
    void SetDone(int done);
    ProgressStrip* Strip() const { return strip_; }
    QPushButton* CancelButton() const { return cancelButton_; }

    // Shows the window centred on the screen, cancel not yet asked for.
    void ShowCentred();
    bool Cancelled() const { return cancelled_; }
    // "取　消": closes the window and asks the print to stop.
    void Cancel();
    // Closes the window at the end of the print.
    void Finish();

signals:
    void CancelRequested();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    ProgressStrip* strip_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace soramit
