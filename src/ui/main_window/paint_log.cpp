/*
 * FromEnvironment opens the named file for appending and hands the stream to a PaintLog, which
 * becomes a child of the text box and closes the stream when it is destroyed. The filter sits on
 * the viewport because a QPlainTextEdit receives its paint events there, and it passes each event
 * on.
 */
#include "ui/main_window/paint_log.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <cstdlib>
#include <ctime>

namespace soramit {

PaintLog* PaintLog::FromEnvironment(QPlainTextEdit* text) {
    const char* path = std::getenv("SORAMIT_PAINT_LOG");
    if (path == nullptr || *path == '\0') return nullptr;
    std::FILE* out = std::fopen(path, "a");
    if (out == nullptr) return nullptr;
    return new PaintLog(text, out);
}

PaintLog::PaintLog(QPlainTextEdit* text, std::FILE* out) : QObject(text), text_(text), out_(out) {
    text_->viewport()->installEventFilter(this);
}

PaintLog::~PaintLog() { std::fclose(out_); }

bool PaintLog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Paint) {
        // The paint comes after the filter: the time is taken as it starts.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Empty blocks at the end are skipped, so text ending in a newline still logs its last
        // filled line.
        QTextBlock block = text_->document()->lastBlock();
        while (block.isValid() && block.text().isEmpty()) block = block.previous();
        const QByteArray last = block.isValid() ? block.text().left(80).toUtf8() : QByteArray();
        std::fprintf(out_, "%lld %s\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + static_cast<long long>(now.tv_nsec),
                     last.constData());
        std::fflush(out_);
    }
    return QObject::eventFilter(watched, e);
}

}  // namespace soramit
