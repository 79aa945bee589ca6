/*
 * Feeds Shift-JIS bytes in chunks through a single encoder and puts the resulting UTF-8 into a
 * work file, or into a buffer that is overwritten when only the report is wanted. ExportUtf8 picks
 * the source: the file's own bytes under the standard display code, otherwise a spool file that
 * RunWholeLinePass fills first. A stop at an unmapped unit is not an error on this path: it shows
 * only in the report. WriteUtf8Copy therefore looks at both before it commits the target.
 */
#include "core/convert/utf8_export.h"

#include "core/convert/whole_line_pass.h"
#include "core/text/line_buffer.h"

#include <cstdio>
#include <vector>

namespace soramit {

namespace {

// The reads of the spooled Shift-JIS text: small enough that their UTF-8
// fits in one reservation of the work file.
constexpr std::size_t SpoolChunk = 16 * 1024;
static_assert(Utf8FromCp932::MaxOutput(SpoolChunk) <= WorkFile::ReserveLimit);

// Where the UTF-8 goes: the work file's buffer, or a scratch buffer that is
// thrown away when the file is only read through.
class Utf8Writer {
public:
    Utf8Writer(const Utf8ExportOptions& options, std::uint8_t lineEnd, WorkFile* work)
        : encoder_(options.unmapped, lineEnd), work_(work) {
        if (work_ == nullptr) scratch_.resize(Utf8FromCp932::MaxOutput(SpoolChunk));
    }

    // Converts n bytes (at most SpoolChunk); false when the write failed or
    // the encoder stopped.
    bool Take(const std::uint8_t* bytes, std::size_t n) {
        // Room is reserved for the longest output n bytes can give, and only the m bytes really
        // produced are committed.
        std::uint8_t* out = Room(n);
        if (out == nullptr) return false;
        const std::size_t m = encoder_.Feed(bytes, n, out);
        if (work_ != nullptr) work_->Commit(m);
        // On a stop error_ stays empty, so the callers' TakeError() hands back success and the
        // report alone tells of the stop.
        return !encoder_.Stopped();
    }
    // Must follow the last Take, once the input is exhausted. The encoder may still stop here, and
    // the result is empty all the same, so Stopped() has to be read afterwards.
    FileError Finish() {
        std::uint8_t* out = Room(0);
        if (out == nullptr) return std::move(error_);
        const std::size_t m = encoder_.Finish(out);
        if (work_ != nullptr) work_->Commit(m);
        return {};
    }
    FileError TakeError() { return std::move(error_); }
    void Report(Utf8ExportReport* report) const {
        report->unmappedCount = encoder_.UnmappedCount();
        report->first = encoder_.FirstUnmapped();
        report->stopped = encoder_.Stopped();
    }

private:
    // Returns null only when the work file refuses the reservation, with the reason left in
    // error_.
    std::uint8_t* Room(std::size_t n) {
        if (work_ == nullptr) return scratch_.data();
        return work_->Reserve(Utf8FromCp932::MaxOutput(n), &error_);
    }

    Utf8FromCp932 encoder_;
    WorkFile* work_;
    std::vector<std::uint8_t> scratch_;
    FileError error_;
};

FileError ReadError(const OpenFile& file, int err) {
    return FileError::FromErrno(err, file.OpenFileName(), "を読み込めません");
}

// Display code 0: the file's own bytes, read straight from it in chunks.
FileError CopyFileBytes(OpenFile& file, Utf8Writer& writer) {
    std::vector<std::uint8_t> chunk(SpoolChunk);
    // File positions count from 1: after a full first chunk of 16384 bytes the next read is at
    // 16385. Chunks are cut without regard to characters, so both halves of a split pair must
    // reach the same encoder.
    for (FilePosition pos(1);;) {
        std::size_t got = 0;
        if (int err = file.Reader().ReadAt(pos, chunk.data(), chunk.size(), &got); err != 0) {
            return ReadError(file, err);
        }
        if (got == 0) break;
        if (!writer.Take(chunk.data(), got)) return writer.TakeError();
        pos = pos + static_cast<std::int64_t>(got);
    }
    return writer.Finish();
}

// Any other code: the lines converted whole, as the Japanese conversion
// writes them, into a spool file, and that file's bytes.
FileError CopyConvertedBytes(OpenFile& file, const Utf8ExportOptions& options, Utf8Writer& writer) {
    FileSystem& fs = SystemFileSystem();
    WorkFile spool(fs, Unnamed{options.spoolFolder, "soramit-sjis", file.OpenFileName()});
    if (FileError err = spool.Create()) return err;
    // A line that fails to convert is no error here: the pass writes it and the rest of the file
    // unconverted, and those bytes go to the encoder as they are. Under UTF-8 the pass returns an
    // error instead, and the export ends before anything is encoded.
    if (FileError err = RunWholeLinePass(file, LineNumber(1), spool)) return spool.AbandonAfter(err);
    // The spool has to be finished before it is opened by path below, since its bytes are read
    // back through a second handle.
    if (FileError err = spool.Finish(0600)) return spool.AbandonAfter(err);
    Handle h = -1;
    if (int err = fs.Open(spool.Path(), OpenMode::Read, &h); err != 0) return ReadError(file, err);
    std::vector<std::uint8_t> chunk(SpoolChunk);
    FileError result;
    // Offsets in the spool count from 0, unlike FilePosition above. Every exit from the loop is a
    // break, so that the handle is closed below.
    for (std::int64_t at = 0;;) {
        std::size_t got = 0;
        if (int err = ReadFully(fs, h, at, chunk.data(), chunk.size(), &got); err != 0) {
            result = ReadError(file, err);
            break;
        }
        if (got == 0) {
            result = writer.Finish();
            break;
        }
        if (!writer.Take(chunk.data(), got)) {
            result = writer.TakeError();
            break;
        }
        at += static_cast<std::int64_t>(got);
    }
    CloseReadOnly(fs, h);
    return result;
}

}  // namespace

FileError ExportUtf8(OpenFile& file, const Utf8ExportOptions& options, WorkFile* work, Utf8ExportReport* report) {
    Utf8Writer writer(options, file.Reader().LineEnd(), work);
    FileError err = file.DisplayCode() == DisplayCode::Standard ? CopyFileBytes(file, writer)
                                                                : CopyConvertedBytes(file, options, writer);
    // Filled after a failure too; the counts then cover only what was encoded up to that point.
    writer.Report(report);
    return err;
}

FileError WriteUtf8Copy(OpenFile& file, const std::string& target, const Utf8ExportOptions& options,
                        Utf8ExportReport* report) {
    // Stands in when the caller wants no report, because the stop has to be seen here in either
    // case.
    Utf8ExportReport own;
    Utf8ExportReport& r = report != nullptr ? *report : own;
    OutputFile output(file.Files(), target);
    if (FileError err = output.Create()) return err;
    if (FileError err = ExportUtf8(file, options, &output.Work(), &r)) return err;
    // Returning before Commit leaves the target name as it was.
    if (r.stopped) return FileError::Message(file.OpenFileName() + ": " + DescribeUnmapped(r.first));
    return output.Commit();
}

std::string DescribeUnmapped(const Unmapped& unit) {
    char text[96];
    if (unit.count == 2) {
        std::snprintf(text, sizeof text, "0x%02X 0x%02X", unit.bytes[0], unit.bytes[1]);
    } else {
        std::snprintf(text, sizeof text, "0x%02X", unit.bytes[0]);
    }
    return "line " + std::to_string(unit.line) + ", byte " + std::to_string(unit.column) + ": " + text +
           (unit.atEnd ? " at the end of the file" : "") + " has no character in code page 932";
}

}  // namespace soramit
