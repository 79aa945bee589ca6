/*
 * Works out which indexed lines the editor holds, loads their bytes and puts the edited text back.
 * The EditorRange from EditorRangeFor ties the steps together: caption, caret offset, loading and
 * saving all take it. Its line numbers mean something only against the line index they were
 * computed from, so loading and saving must use the same range and index. Text is handled as raw
 * bytes throughout.
 */
#include "core/convert/editor_range.h"

#include "core/convert/line_range.h"
#include "core/files/file_checks.h"

#include <algorithm>

namespace soramit {

EditorRange EditorRangeFor(std::int32_t current, std::int32_t before, std::int32_t after, std::int32_t lineCount) {
    const std::int64_t count = std::max<std::int32_t>(lineCount, 0);
    const std::int64_t c = std::clamp<std::int64_t>(current, 1, count + 1);
    const std::int64_t a = std::max<std::int64_t>(c - std::max<std::int32_t>(before, 0), 1);
    std::int64_t e = c + std::max<std::int32_t>(after, 0);
    if (e > count) e = count + 1;
    return {LineNumber(static_cast<std::int32_t>(c)), LineNumber(static_cast<std::int32_t>(a)),
            LineNumber(static_cast<std::int32_t>(e))};
}

// An empty range shows a last number one below the first, such as 1～0 for an empty file.
std::string EditorCaption(const EditorRange& range) {
    return "簡易エディタ <" + std::to_string(range.first.Value()) + "～" + std::to_string(range.Last().Value()) +
           "行の編集>";
}

std::int64_t CurrentLineOffset(const LineSource& lines, const EditorRange& range) {
    return lines.LineStart(range.current) - lines.LineStart(range.first);
}

FileError LoadEditorText(LineSource& lines, const std::string& name, const EditorRange& range, std::string* bytes) {
    const FilePosition from = lines.LineStart(range.first);
    // A negative difference must become 0 here, as the cast to size_t would turn it into a huge
    // length.
    const std::int64_t length = std::max<std::int64_t>(lines.LineStart(range.end) - from, 0);
    bytes->assign(static_cast<std::size_t>(length), '\0');
    std::size_t done = 0;
    // A read may return fewer bytes than asked for, so the loop goes on from what has arrived. On
    // failure the text is cleared, leaving no partial text that could be saved over the full
    // lines.
    while (done < bytes->size()) {
        std::size_t got = 0;
        if (int err =
                lines.ReadAt(from + static_cast<std::int64_t>(done), bytes->data() + done, bytes->size() - done, &got);
            err != 0) {
            bytes->clear();
            return FileError::FromErrno(err, name, "を読み込めません");
        }
        if (got == 0) {
            // The file is shorter than its index says: it was changed since.
            bytes->clear();
            return FileError::Message("「" + name + "」" + ChangedSinceRead);
        }
        done += got;
    }
    return {};
}

FileError SaveEditorText(OpenFile& file, const EditorRange& range, const std::string& bytes, bool noBackup,
                         const std::function<void()>& beforeReplace) {
    // ReplaceLineRange refuses a last line below the first, which is what an empty range has.
    // InsertBeforeLine also accepts the line after the last one.
    if (range.Empty()) return InsertBeforeLine(file, range.first, bytes, noBackup, beforeReplace);
    return ReplaceLineRange(file, range.first, range.Last(), RangeMode::ReplaceWithText, bytes, noBackup,
                            beforeReplace);
}

std::string_view UsualLineEnd(std::string_view bytes) {
    std::int64_t crlf = 0;
    std::int64_t lf = 0;
    std::int64_t cr = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++crlf;
                // Skips the LF of the pair, so that it isn't counted again as a lone LF.
                ++i;
            } else {
                ++cr;
            }
        } else if (bytes[i] == '\n') {
            ++lf;
        }
    }
    // Two CR LF and two LF give CR LF, while one CR LF, three LF and three CR give LF.
    if (lf > crlf && lf >= cr) return "\n";
    if (cr > crlf && cr > lf) return "\r";
    return "\r\n";
}

namespace {

bool HasLineEnd(std::string_view bytes) { return bytes.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string EditorLineEnd(LineSource& lines, const EditorRange& range, std::string_view loaded) {
    if (HasLineEnd(loaded) || range.first <= LineNumber(1)) return std::string(UsualLineEnd(loaded));
    // The line before the range, as the file holds it (at most one read's worth).
    const FilePosition from = lines.LineStart(range.first - 1);
    std::string before(static_cast<std::size_t>(std::clamp<std::int64_t>(lines.LineStart(range.first) - from, 0, 4096)),
                       '\0');
    std::size_t got = 0;
    // A failed read counts as a line without an end and gives CR LF; it isn't reported, since only
    // the choice of line end depends on it.
    if (lines.ReadAt(from, before.data(), before.size(), &got) != 0) got = 0;
    before.resize(got);
    return std::string(UsualLineEnd(before));
}

}  // namespace soramit
