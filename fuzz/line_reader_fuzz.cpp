// The line index and the line reader of the open file on random file
// contents, read in random pieces, with a read that may fail from a random
// offset on: the index and every line read (in random order, from line
// starts and from anywhere, through every display code), every next-line
// start and every whole-file walk must be what a reader taking one
// ReadSize block per line finds.  A failed read must be reported.
#include "core/document/open_file.h"
#include "core/text/converters.h"
#include "memory_file_system.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace soramit {
namespace {

using fuzz::MemoryFileSystem;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "line reader fault: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

// Files reach past the reader's and the index's buffers; their line count is
// kept small, since every check walks every line (the index's line limit has
// a test of its own).
constexpr std::size_t MaxFileSize = 300 * 1024;
constexpr std::size_t MaxLineEnds = 4000;

// The reader that takes one ReadSize block per line.
struct Reference {
    const std::string& data;
    std::uint8_t end;

    std::size_t Block(std::size_t pos) const {
        return pos >= data.size() ? 0 : std::min<std::size_t>(ReadSize, data.size() - pos);
    }
    std::size_t LineLength(std::size_t pos) const {
        const std::size_t m = Block(pos);
        const void* hit = std::memchr(data.data() + pos, end, m);
        return hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - (data.data() + pos)) + 1 : m;
    }
    // 0-based starts of the lines, and just past the last one.
    std::vector<std::size_t> Starts() const {
        std::vector<std::size_t> starts{0};
        for (std::size_t pos = 0; pos < data.size();) starts.push_back(pos += LineLength(pos));
        return starts;
    }
};

// The reader's state after ReadLine as the reference gives it.
struct ExpectedRead {
    bool read = false;
    LineBytes buffer;
    int length = 0;
};

// Fills r as ReadLine at pos must leave the reader (r is reused, so that no
// buffer is cleared per line).
void ReadAt(const Reference& ref, std::size_t pos, DisplayCode* code, ExpectedRead* r) {
    const std::size_t m = ref.Block(pos);
    r->read = m > 0;
    if (m == 0) return;
    const std::size_t length = ref.LineLength(pos);
    const std::size_t kept = std::min(m, length + BytesAfterLine);
    std::memcpy(r->buffer.data.data(), ref.data.data() + pos, kept);
    r->buffer.size = static_cast<int>(kept);
    r->length = static_cast<int>(length);
    // A failed conversion leaves the buffer as it was (the converters'
    // own target holds them to that).
    if (*code != DisplayCode::Standard && !ConvertForDisplay(*code, r->buffer, r->length))
        *code = DisplayCode::Standard;
}

void CheckRead(LineReader& reader, const ExpectedRead& want, bool got, std::size_t pos, const Reference& ref) {
    Check(got == want.read, "ReadLine found another end of file");
    if (!got) return;
    const LineBytes& b = reader.LineBuffer();
    Check(reader.LineLength() == want.length, "wrong line length");
    Check(b.size == want.buffer.size, "wrong number of bytes held");
    Check(std::equal(b.data.begin(), b.data.begin() + b.size, want.buffer.data.begin()), "wrong line bytes");
    Check(reader.Position().Offset() == static_cast<std::int64_t>(pos + ref.Block(pos)),
          "wrong position after the read");
}

// Opens the file and checks the index: the reference's lines up to MaxLines,
// or, when a read failed, a prefix of them that ends before the failure.
bool CheckIndex(OpenFile& file, MemoryFileSystem& fs, const std::vector<std::size_t>& starts, std::int64_t failFrom,
                std::uint8_t end) {
    file.SetOpenFileName("LOG.TXT");
    file.SetLineEndChar(end);
    const FileError err = file.ReopenFile();
    const std::size_t lines = std::min<std::size_t>(starts.size() - 1, MaxLines);
    if (err) {
        Check(failFrom >= 0, "opening failed without a read error");
        Check(!file.IsOpen() && fs.OpenHandles() == 0, "a failed open left the file open");
        // The index as far as it got is a prefix of the reference.
        Handle h = -1;
        Check(fs.Open("LOG.TXT", OpenMode::Read, &h) == 0, "the file vanished");
        LineIndex index;
        Check(index.Build(fs, h, end) != 0, "the index read no longer fails");
        static_cast<void>(fs.Close(h));
        const std::int32_t n = index.LineCount();
        Check(static_cast<std::size_t>(n) <= lines, "the index has too many lines");
        for (std::int32_t k = 1; k <= n + 1; ++k) {
            Check(index.LineStart(LineNumber(k)).Offset() == static_cast<std::int64_t>(starts[k - 1]),
                  "wrong start before a read error");
        }
        Check(index.LineStart(LineNumber(n + 1)).Offset() <= failFrom, "the index went past the read error");
        return false;
    }
    Check(file.IsOpen() && file.OpenFileLength() == static_cast<std::int64_t>(fs.Contents("LOG.TXT")->size()),
          "wrong length");
    Check(file.LineCount() == static_cast<std::int32_t>(lines), "wrong line count");
    for (std::size_t k = 1; k <= lines + 1; ++k) {
        Check(file.LineStart(LineNumber(static_cast<std::int32_t>(k))).Offset() ==
                  static_cast<std::int64_t>(starts[k - 1]),
              "wrong line start");
    }
    Check(file.LineStart(LineNumber(0)) == FilePosition(1), "a line number below 1 does not give position 1");
    Check(file.LineStart(LineNumber(file.LineCount() + 7)).Offset() == static_cast<std::int64_t>(starts[lines]),
          "a number past the index does not give its end");
    return true;
}

// A whole-file walk from firstLine, skipping as the visit says, must visit
// the reference's lines and report a read error.
void CheckWalk(OpenFile& file, const Reference& ref, FuzzedDataProvider& in, std::int64_t failFrom, DisplayCode code) {
    const std::int32_t firstLine = in.ConsumeIntegralInRange<std::int32_t>(-1, 70);
    const std::uint8_t skipPattern = in.ConsumeIntegral<std::uint8_t>();
    std::size_t pos = 0;
    for (std::int32_t n = 1; n < firstLine && pos < ref.data.size(); ++n) pos += ref.LineLength(pos);
    DisplayCode refCode = code;
    file.SetDisplayCode(code);
    std::int32_t visits = 0;
    bool beforeFailure = true;
    const int error = ForEachLine(file.Reader(), LineNumber(firstLine), file.EndOfFile(), [&](const LineView& line) {
        beforeFailure = failFrom < 0 || static_cast<std::int64_t>(pos + ref.Block(pos)) <= failFrom;
        if (beforeFailure) {
            static ExpectedRead want;
            ReadAt(ref, pos, &refCode, &want);
            Check(want.read && line.length == want.length, "the walk read a wrong line");
            Check(std::equal(line.data(), line.data() + line.length, want.buffer.data.begin()),
                  "the walk read wrong bytes");
        }
        ++visits;
        const int skip = (skipPattern >> (visits % 8)) & 1 ? visits % 4 : 0;
        pos += ref.LineLength(pos);
        for (int i = 0; i < skip && pos < ref.data.size(); ++i) pos += ref.LineLength(pos);
        return visits > 100000 ? -1 : skip;
    });
    if (failFrom < 0 || failFrom >= static_cast<std::int64_t>(ref.data.size())) {
        Check(error == 0, "a walk without read errors failed");
        Check(pos >= ref.data.size() || visits > 100000, "the walk stopped early");
    } else if (beforeFailure && pos < ref.data.size()) {
        Check(error != 0, "a read error in the walk was not reported");
    }
}

// Reads in random order: line starts, any position, next-line starts, the
// buffer dropped now and then.
// switchedOff counts the calls of the reader's switched-off hook.
void CheckRandomReads(OpenFile& file, const Reference& ref, const std::vector<std::size_t>& starts,
                      FuzzedDataProvider& in, std::int64_t failFrom, DisplayCode code, const int& switchedOff) {
    file.SetDisplayCode(code);
    DisplayCode refCode = code;
    const std::size_t lines = starts.size() - 1;
    for (int ops = in.ConsumeIntegralInRange(0, 40); ops > 0 && in.remaining_bytes() > 0; --ops) {
        const int op = in.ConsumeIntegralInRange(0, 3);
        const std::size_t pos = op == 0 ? starts[std::min(in.ConsumeIntegralInRange<std::size_t>(0, lines),
                                                          std::min<std::size_t>(lines, MaxLines))]
                                        : in.ConsumeIntegralInRange<std::size_t>(0, ref.data.size() + 2);
        const bool reachable = failFrom < 0 || static_cast<std::int64_t>(pos + ref.Block(pos)) <= failFrom;
        if (op == 3) {
            file.Reader().DropCache();
            continue;
        }
        if (op == 2) {
            const FilePosition next =
                file.Reader().NextLineStart(FilePosition::FromOffset(static_cast<std::int64_t>(pos)));
            if (reachable)
                Check(next.Offset() == static_cast<std::int64_t>(pos + ref.LineLength(pos)), "wrong next-line start");
            continue;
        }
        const DisplayCode before = refCode;
        static ExpectedRead want;
        ReadAt(ref, pos, &refCode, &want);
        file.Reader().Seek(FilePosition::FromOffset(static_cast<std::int64_t>(pos)));
        const bool got = file.Reader().ReadLine();
        if (!reachable) {
            refCode = file.DisplayCode();
            continue;
        }
        CheckRead(file.Reader(), want, got, pos, ref);
        Check(file.DisplayCode() == refCode, "the display code was switched off wrongly");
        if (before != refCode) Check(switchedOff == 1, "a switched-off display code was not told");
    }
}

std::string MakeFile(FuzzedDataProvider& in, std::uint8_t end) {
    std::string data;
    std::size_t ends = 0;
    for (int segments = in.ConsumeIntegralInRange(0, 6); segments > 0; --segments) {
        // Mostly a few repeats, now and then thousands.
        const int repeat = 1 << std::min(in.ConsumeIntegralInRange(0, 11), in.ConsumeIntegralInRange(0, 11));
        const std::string piece = in.ConsumeRandomLengthString(80);
        const auto pieceEnds = static_cast<std::size_t>(std::count(piece.begin(), piece.end(), static_cast<char>(end)));
        for (int i = 0; i < repeat && data.size() + piece.size() <= MaxFileSize && ends + pieceEnds <= MaxLineEnds;
             ++i) {
            data += piece;
            ends += pieceEnds;
        }
    }
    return data + in.ConsumeRandomLengthString(4096);
}

const DisplayCode Codes[] = {DisplayCode::Standard, DisplayCode::Standard, DisplayCode::Euc,
                             DisplayCode::Jis,      DisplayCode::Percent,  DisplayCode::Repair};

}  // namespace
}  // namespace soramit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace soramit;
    using fuzz::MemoryFileSystem;
    FuzzedDataProvider in(bytes, size);
    const int endKind = in.ConsumeIntegralInRange(0, 3);
    const std::uint8_t end = endKind == 0   ? LineFeed
                             : endKind == 1 ? CarriageReturn
                                            : in.ConsumeIntegral<std::uint8_t>();
    const DisplayCode code = Codes[in.ConsumeIntegralInRange(0, 5)];
    const int pieces = in.ConsumeIntegralInRange(0, 3);
    const std::size_t pieceSize = in.ConsumeIntegralInRange<std::size_t>(1, 300000);
    const bool failing = in.ConsumeIntegralInRange(0, 7) == 0;
    const std::string data = MakeFile(in, end);
    const std::int64_t failFrom =
        failing ? in.ConsumeIntegralInRange<std::int64_t>(0, static_cast<std::int64_t>(data.size())) : -1;

    // One file system and one open file for all inputs, as the viewer opens
    // one file after another: the reader's large buffer is made only once.
    static MemoryFileSystem fs;
    static OpenFile file(fs);
    fs.Put("LOG.TXT", data);
    fs.SetReadPieces(nullptr);
    if (pieces == 1) fs.SetReadPieces([=](std::int64_t, std::size_t) { return pieceSize; });
    if (pieces == 2)
        fs.SetReadPieces(
            [=](std::int64_t at, std::size_t) { return static_cast<std::size_t>(at * 2654435761u % pieceSize) + 1; });
    fs.FailReadsFrom(failFrom);

    const Reference ref{data, end};
    const std::vector<std::size_t> starts = ref.Starts();
    if (!CheckIndex(file, fs, starts, failFrom, end)) return 0;

    int switchedOff = 0;
    file.Reader().SetDisplayCodeSwitchedOff([&] { ++switchedOff; });
    CheckRandomReads(file, ref, starts, in, failFrom, code, switchedOff);
    CheckWalk(file, ref, in, failFrom, code);
    file.Reader().SetDisplayCodeSwitchedOff(nullptr);
    file.Close();
    return 0;
}
