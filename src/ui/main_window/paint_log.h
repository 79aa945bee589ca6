// For the follow benchmark: with SORAMIT_PAINT_LOG naming a file, every
// paint of the page text box appends a line to it, the monotonic clock in
// nanoseconds and the last line of text on the page, so that a logger that
// stamps its lines can tell how long a line took to reach the screen.
#pragma once

#include <QObject>

#include <cstdio>

class QPlainTextEdit;

namespace soramit {

class PaintLog final : public QObject {
    Q_OBJECT
public:
    // A log on text when the variable names a file; nullptr otherwise.
    static PaintLog* FromEnvironment(QPlainTextEdit* text);
    ~PaintLog() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    PaintLog(QPlainTextEdit* text, std::FILE* out);

    QPlainTextEdit* text_;
    std::FILE* out_;
};

}  // namespace soramit
