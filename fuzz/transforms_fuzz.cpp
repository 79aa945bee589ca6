// Every line transform of the rewrite commands on random lines: no crash,
// and what each one promises.  The newline transforms change only the
// final line end; word wrap cuts only between whole characters, never
// leaves more than the width of text on a line and loses no byte; percent
// decoding and line deletion give exactly what their rules give; the board
// clean-up drops and takes back only as its markers say.  A failed write
// must stop the line and be reported.
#include "core/convert/transforms.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace soramit {
namespace {

constexpr char CR = 0x0D;
constexpr char LF = 0x0A;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "transform fault: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

// The sink of the rewrite pass, in memory: it remembers where the last
// written line started, and fails the chosen write.
class MemorySink final : public LineSink {
public:
    explicit MemorySink(int failingWrite) : failingWrite_(failingWrite) {}
    void NewLine() override { started_ = false; }
    FileError Write(const std::uint8_t* bytes, std::size_t n) override {
        Check(!failed_, "a write after a failed write");
        if (++writes_ == failingWrite_) {
            failed_ = true;
            return FileError::FromErrno(EIO, "LOG.TXT", "に書き込めません");
        }
        if (!started_) {
            lastStart_ = out_.size();
            started_ = true;
        }
        out_.append(reinterpret_cast<const char*>(bytes), n);
        return {};
    }
    FileError TakeBackLast() override {
        Check(!failed_, "a take-back after a failed write");
        out_.resize(lastStart_);
        started_ = false;
        return {};
    }
    const std::string& Out() const { return out_; }
    bool Failed() const { return failed_; }

private:
    std::string out_;
    std::size_t lastStart_ = 0;
    bool started_ = false;
    int writes_ = 0;
    int failingWrite_;
    bool failed_ = false;
};

// One line as the reader hands it over: the line and up to two bytes after it.
struct Line {
    std::string bytes;
    std::string after;
};

std::vector<Line> SplitLines(const std::string& data, char end) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < data.size()) {
        const std::size_t block = std::min<std::size_t>(ReadSize, data.size() - pos);
        const std::size_t hit = data.find(end, pos);
        const std::size_t length = (hit != std::string::npos && hit < pos + block) ? hit - pos + 1 : block;
        const std::size_t kept = std::min<std::size_t>(BytesAfterLine, block - length);
        lines.push_back({data.substr(pos, length), data.substr(pos + length, kept)});
        pos += length;
    }
    return lines;
}

bool EndsWithCrLf(const std::string& s) { return s.size() >= 2 && s[s.size() - 2] == CR && s.back() == LF; }

// A byte 0x81-0x9F or 0xE0-0xFC starts a double-byte character.
bool Lead(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The characters of s from its start: a lead byte takes the byte after it.
std::vector<std::string> Characters(const std::string& s) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t w = (Lead(s[i]) && i + 1 < s.size()) ? 2 : 1;
        chars.push_back(s.substr(i, w));
        i += w;
    }
    return chars;
}

std::string Wrapped(const std::string& line, int width) {
    const std::size_t w = static_cast<std::size_t>(std::max(width, 2));
    const std::size_t text = EndsWithCrLf(line) ? line.size() - 2 : line.size();
    std::string out;
    std::size_t written = 0;
    std::size_t at = 0;  // index into the characters
    const std::vector<std::string> chars = Characters(line);
    while (written + w < text) {
        std::string piece;
        while (piece.size() + chars[at].size() <= w) piece += chars[at++];
        Check(!piece.empty(), "word wrap made an empty piece");
        out += piece + "\r\n";
        written += piece.size();
    }
    return out + line.substr(written);
}

// The pieces that word wrap wrote for line: every one but the last holds
// at most width bytes, at least width - 1, and ends in an inserted CR LF;
// together without those CR LF they are the line.
void CheckWrapPieces(const std::string& line, const std::string& out, int width) {
    const std::size_t w = static_cast<std::size_t>(std::max(width, 2));
    const std::size_t text = EndsWithCrLf(line) ? line.size() - 2 : line.size();
    std::size_t written = 0;
    std::size_t o = 0;
    while (written + w < text) {
        const std::size_t cut = out.find("\r\n", o);
        Check(cut != std::string::npos, "a long line was not cut");
        const std::size_t piece = cut - o;
        Check(piece <= w && piece + 1 >= w, "a piece of the wrong length");
        Check(out.compare(o, piece, line, written, piece) == 0, "a piece lost or changed bytes");
        written += piece;
        o = cut + 2;
    }
    Check(out.compare(o, std::string::npos, line, written, std::string::npos) == 0, "the rest of the line changed");
    // The cuts fall between characters counted from the line start.
    std::size_t boundary = 0;
    for (std::size_t i = 0; i < written;) i += (Lead(line[i]) && i + 1 < line.size()) ? 2 : 1, boundary = i;
    Check(boundary == written, "word wrap split a double-byte character");
}

int Hex(unsigned char b) {
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    return -1;
}

std::string PercentDecoded(const Line& line) {
    const std::string held = line.bytes + line.after;
    std::string out;
    for (std::size_t i = 0; i < line.bytes.size();) {
        if (held[i] != '%') {
            out += held[i++];
            continue;
        }
        int value = 0;
        for (std::size_t j = i + 1; j <= i + 2 && j < held.size() && Hex(held[j]) >= 0; ++j) {
            value = value * 16 + Hex(held[j]);
        }
        out += static_cast<char>(value);
        i += 3;
    }
    return out;
}

// How many lines after this one a matching entry drops, or -1 when no entry
// matches: the line's first characters must equal the string's characters.
int DeletedBlock(const std::vector<DeleteEntry>& entries, const std::string& line) {
    const std::vector<std::string> lineChars = Characters(line);
    for (const DeleteEntry& e : entries) {
        const std::vector<std::string> want = Characters(e.Match());
        if (want.empty() || want.size() > lineChars.size()) continue;
        if (std::equal(want.begin(), want.end(), lineChars.begin())) return e.lineCount > 1 ? e.lineCount - 1 : 0;
    }
    return -1;
}

struct Marker {
    std::string text;
    int dropAfter;
    bool takeBack;
    bool separator;
};

const std::vector<Marker>& Markers() {
    static const std::vector<Marker> markers = {
        {"##\x93\xFC\x97\xCD\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7\x81\x42", 6, true, true},  // ##入力エラーです。
        {"\x93\x6F\x98\x5E\x8F\x87\x82\xC9\x82\xDD\x82\xE9\x82\xC6\x82\xAB\x82\xCD", 1, true,
         true},  // 登録順にみるときは
        {"\x93\xC7\x82\xDD\x82\xBD\x82\xA2\x8D\x80\x96\xDA\x82\xCC\x94\xD4\x8D\x86", 5, true,
         true},  // 読みたい項目の番号
        {"\x81\x9C\x81\x9C\x81\x40\x89\xEF\x88\xF5\x83\x7B\x81\x5B\x83\x68\x81\x40", 5, true,
         false},  // ●●　会員ボード　
        {"\x81\x9C\x81\x9C\x81\x9C\x82\x6C\x82\x74\x82\x65\x82\x65\x82\x68\x82\x6D", 3, false,
         true},  // ●●●ＭＵＦＦＩＮ
        {"\x81\x9C\x81\x9C  \x89\xEF\x88\xF5\x82\xC6\x83\x51\x83\x58\x83\x67", 3, false, false},  // ●●  会員とゲスト
    };
    return markers;
}

const Marker* BoardMarker(const std::string& line) {
    std::string key = line.substr(0, 18);
    if (line.compare(0, 19, "## \x93\xFC\x97\xCD\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7\x81\x42") == 0) {
        key = Markers()[0].text;
    }
    for (const Marker& m : Markers()) {
        if (key == m.text) return &m;
    }
    return nullptr;
}

// What the pass writes for the lines, by the rules of each transform; the
// same sink model takes the writes, so take-backs act alike.
std::string Expected(int kind, int width, const std::vector<DeleteEntry>& entries, const std::vector<Line>& lines) {
    MemorySink sink(0);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        sink.NewLine();
        const std::string& s = lines[n].bytes;
        auto put = [&](const std::string& bytes) {
            static_cast<void>(sink.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        };
        switch (kind) {
            case 0:
            case 7: put(s); break;
            case 1: put(EndsWithCrLf(s) ? s.substr(0, s.size() - 2) + "\n" : s); break;
            case 2: put(!s.empty() && s.back() == LF ? s.substr(0, s.size() - 1) + "\r\n" : s); break;
            case 3: put(Wrapped(s, width)); break;
            case 4: put(PercentDecoded(lines[n])); break;
            case 5:
                if (const int drop = DeletedBlock(entries, s); drop >= 0) {
                    n += static_cast<std::size_t>(drop);
                } else {
                    put(s);
                }
                break;
            case 6:
                if (const Marker* m = BoardMarker(s)) {
                    if (m->takeBack) static_cast<void>(sink.TakeBackLast());
                    put(m->separator ? BoardSeparator() : std::string());
                    n += static_cast<std::size_t>(m->dropAfter);
                } else {
                    put(s);
                }
                break;
        }
    }
    return sink.Out();
}

std::unique_ptr<LineTransform> MakeTransform(int kind, int width, const std::vector<DeleteEntry>& entries) {
    switch (kind) {
        case 0: return std::make_unique<CopyTransform>();
        case 1: return std::make_unique<OneByteNewlineTransform>();
        case 2: return std::make_unique<TwoByteNewlineTransform>();
        case 3: return std::make_unique<WordWrapTransform>(width);
        case 4: return std::make_unique<PercentDecodeTransform>();
        case 5: return std::make_unique<DeleteLinesTransform>(entries);
        case 6: return std::make_unique<BoardCleanUpTransform>();
        default: return std::make_unique<ConvertedLinesTransform>();
    }
}

}  // namespace
}  // namespace soramit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace soramit;
    FuzzedDataProvider in(data, size);
    const int kind = in.ConsumeIntegralInRange(0, 7);
    // Any width: the settings keep it within 2..256, and a smaller one
    // counts as 2.
    const int width = in.ConsumeIntegralInRange(-4, 300);
    const char end = in.ConsumeBool() ? CR : LF;
    const int failingWrite = in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 40) : 0;
    std::vector<DeleteEntry> entries;
    if (kind == 5) {
        for (int k = in.ConsumeIntegralInRange(0, 4); k > 0; --k) {
            DeleteEntry e;
            e.text = DeleteField(in.ConsumeRandomLengthString(60));
            e.lineCount = in.ConsumeIntegral<std::int16_t>();
            entries.push_back(e);
        }
    }
    const std::vector<Line> lines = SplitLines(in.ConsumeRemainingBytesAsString(), end);

    // The pass: each line handed over with the bytes after it, the lines a
    // transform skips left out.
    std::unique_ptr<LineTransform> transform = MakeTransform(kind, width, entries);
    MemorySink sink(failingWrite);
    std::vector<std::string> written;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        LineBytes buffer;
        const std::string held = lines[n].bytes + lines[n].after;
        std::memcpy(buffer.data.data(), held.data(), held.size());
        buffer.size = static_cast<int>(held.size());
        sink.NewLine();
        const std::size_t before = sink.Out().size();
        FileError error;
        const int skip = transform->Transform(LineView{buffer, static_cast<int>(lines[n].bytes.size())}, sink, &error);
        Check(static_cast<bool>(error) == sink.Failed(), "a write failure was not reported, or one was invented");
        if (error) return 0;
        Check(skip >= 0 && (kind == 5 || kind == 6 || skip == 0) && (kind != 6 || skip <= 6), "a skip out of range");
        Check(transform->WritesConvertedLines() == (kind == 7), "the wrong transform asks for whole converted lines");
        if (kind == 3) CheckWrapPieces(lines[n].bytes, sink.Out().substr(before), width);
        n += static_cast<std::size_t>(skip);
    }
    Check(sink.Out() == Expected(kind, width, entries, lines), "the pass wrote other bytes than the rules give");
    return 0;
}
