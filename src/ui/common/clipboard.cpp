/*
 * Puts a copy on the clipboard as text and raw bytes together, and on a paste hands the bytes back
 * only while the text beside them still matches what they decode to, both sides compared through
 * Comparable.
 */
#include "ui/common/clipboard.h"

#include "ui/common/byte_text.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace soramit {

namespace {

QString Format() { return QString::fromLatin1(ShiftJisClipboardFormat); }

// A text with its line breaks as "\n" and every placeholder, and every
// U+FFFD that stands in for one, as U+FFFD.
QString Comparable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r') {
            // CR LF is taken as one break: "a\r\nb" gives "a\nb", and a CR at the very end gives
            // "\n" too.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            out.append(u'\n');
        } else if (c == ByteText::BytePlaceholder || c == ByteText::PairPlaceholder) {
            out.append(QChar(0xFFFD));
        } else {
            out.append(QChar(c));
        }
    }
    return out;
}

}  // namespace

void SetClipboardBytes(QMimeData* data, const std::string& bytes) {
    data->setData(Format(), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void PutOnClipboardWithBytes(const QString& text, const std::string& bytes) {
    auto* data = new QMimeData;
    data->setText(text);
    SetClipboardBytes(data, bytes);
    // The clipboard takes ownership of data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

std::optional<std::string> ClipboardBytes(const QMimeData* data) {
    if (data == nullptr || !data->hasText() || !data->hasFormat(Format())) return std::nullopt;
    const QByteArray raw = data->data(Format());
    std::string bytes(raw.constData(), static_cast<std::size_t>(raw.size()));
    // A real 〓 in the bytes becomes U+FFFD on both sides, so it still matches.
    if (Comparable(ByteText(bytes).Text()) != Comparable(data->text())) return std::nullopt;
    return bytes;
}

}  // namespace soramit
