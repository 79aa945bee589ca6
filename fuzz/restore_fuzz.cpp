// Restoration of binary display (B) and extended binary (K) files.  A file
// written by the program's own writers (checked against writers made from
// the token rules) must restore to exactly the bytes it was made from,
// whatever the line-end byte of the index; a random or damaged file must
// restore to what the token rules give, or be refused, with no crash, the
// output name untouched on refusal and no work file left behind.
#include "core/dump/dump_files.h"
#include "core/dump/restore.h"
#include "core/text/converters.h"
#include "memory_file_system.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace soramit {
namespace {

using fuzz::MemoryFileSystem;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "restore fault: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

const char Digits[] = "0123456789ABCDEF";

std::string Pair(unsigned char b) { return {Digits[b >> 4], Digits[b & 15]}; }

// The binary display file: 32 bytes a line as uppercase digit pairs.
std::string BinaryText(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += Pair(static_cast<unsigned char>(bytes[i]));
        if (i % 32 == 31 || i + 1 == bytes.size()) text += "\r\n";
    }
    return text;
}

// The extended binary file, 512-byte block by block: a byte equal to the
// one before counts as a repeat, up to 15 in one "-N" token; a line ends
// after more than 64 characters, never inside a pending run.
std::string ExtendedText(const std::string& bytes) {
    std::string text;
    for (std::size_t start = 0; start < bytes.size(); start += 512) {
        const std::size_t n = std::min<std::size_t>(512, bytes.size() - start);
        std::string line;
        std::string last;
        int count = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string h = Pair(static_cast<unsigned char>(bytes[start + i]));
            if (h != last) {
                if (count > 0) line += std::string("-") + Digits[count];
                line += h;
                count = 0;
            } else if (++count == 16) {
                line += "-F" + h;
                count = 0;
            }
            if (i + 1 == n) {
                if (count > 0) line += std::string("-") + Digits[count];
                text += line + "\r\n";
                break;
            }
            last = h;
            if (count == 0 && line.size() > 64) {
                text += line + "\r\n";
                line.clear();
                last.clear();
            }
        }
    }
    return text;
}

int Hex(unsigned char b) {
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    return -1;
}

// What restoring the file gives by the token rules, read line by line as
// the index finds the lines and through the display code; none for a
// repeat before any byte.
std::optional<std::string> Restored(const std::string& file, std::uint8_t end, DisplayCode code) {
    std::string out;
    int last = -1;
    bool afterCr = false;
    for (std::size_t pos = 0; pos < file.size();) {
        const std::size_t m = std::min<std::size_t>(ReadSize, file.size() - pos);
        const std::size_t hit = file.find(static_cast<char>(end), pos);
        const std::size_t length = (hit != std::string::npos && hit < pos + m) ? hit - pos + 1 : m;
        LineBytes buffer;
        const std::size_t kept = std::min(m, length + BytesAfterLine);
        std::memcpy(buffer.data.data(), file.data() + pos, kept);
        buffer.size = static_cast<int>(kept);
        int n = static_cast<int>(length);
        if (code != DisplayCode::Standard && !ConvertForDisplay(code, buffer, n)) code = DisplayCode::Standard;
        pos += length;

        std::string t(reinterpret_cast<const char*>(buffer.data.data()), static_cast<std::size_t>(n));
        if (afterCr && !t.empty() && t[0] == '\n') t.erase(0, 1);
        afterCr = false;
        if (!t.empty() && t.back() == '\n') {
            t.pop_back();
            if (!t.empty() && t.back() == '\r') t.pop_back();
        } else if (!t.empty() && t.back() == '\r') {
            t.pop_back();
            afterCr = true;
        }
        for (std::size_t i = 0; i < t.size(); i += 2) {
            const auto a = static_cast<unsigned char>(t[i]);
            const bool hasB = i + 1 < t.size();
            const int b = hasB ? static_cast<unsigned char>(t[i + 1]) : -1;
            if (hasB && Hex(a) >= 0 && Hex(static_cast<unsigned char>(b)) >= 0) {
                last = Hex(a) * 16 + Hex(static_cast<unsigned char>(b));
                out += static_cast<char>(last);
            } else if (Hex(a) >= 0) {
                last = Hex(a);
                out += static_cast<char>(last);
            } else if (a == '-') {
                if (last < 0) return std::nullopt;
                const int count = hasB ? std::max(Hex(static_cast<unsigned char>(b)), 0) : 0;
                out.append(static_cast<std::size_t>(count), static_cast<char>(last));
            } else if (hasB && a == '\r' && b == '\n') {
                break;
            } else {
                last = 0;
                out += '\0';
            }
        }
    }
    return out;
}

// Source bytes with runs in them, so that the extended file has repeats.
std::string SourceBytes(FuzzedDataProvider& in) {
    std::string bytes;
    for (int runs = in.ConsumeIntegralInRange(0, 12); runs > 0; --runs) {
        const int repeat = in.ConsumeIntegralInRange(1, 40);
        const std::string piece = in.ConsumeRandomLengthString(8);
        for (int i = 0; i < repeat; ++i) bytes += piece;
    }
    return bytes + in.ConsumeRandomLengthString(1200);
}

// Flips, drops and inserts bytes and tokens at random places.
void Damage(std::string* text, FuzzedDataProvider& in) {
    for (int edits = in.ConsumeIntegralInRange(1, 8); edits > 0 && !text->empty(); --edits) {
        const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, text->size() - 1);
        switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0: (*text)[at] = static_cast<char>(in.ConsumeIntegral<std::uint8_t>()); break;
            case 1: text->erase(at, in.ConsumeIntegralInRange<std::size_t>(1, 70)); break;
            case 2: text->insert(at, 1, static_cast<char>(in.ConsumeIntegral<std::uint8_t>())); break;
            default: text->insert(at, in.ConsumeBool() ? "-F" : "\r\n"); break;
        }
    }
}

std::string WrittenText(MemoryFileSystem& fs, const std::string& bytes, DumpFileKind kind) {
    fs.Put("SRC", bytes);
    DumpSource source;
    Check(!LoadDumpSource(fs, "SRC", &source), "the source cannot be loaded");
    std::string text;
    const FileError err = WriteDumpText(fs, source, kind, 16, [&](const char* p, std::size_t n) {
        text.append(p, n);
        return FileError{};
    });
    Check(!err, "the writer failed");
    Check(text == (kind == DumpFileKind::Binary ? BinaryText(bytes) : ExtendedText(bytes)),
          "the writer broke the token rules");
    return text;
}

const DisplayCode Codes[] = {DisplayCode::Standard, DisplayCode::Standard, DisplayCode::Standard, DisplayCode::Euc,
                             DisplayCode::Jis,      DisplayCode::Percent,  DisplayCode::Repair};

}  // namespace
}  // namespace soramit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace soramit;
    using fuzz::MemoryFileSystem;
    FuzzedDataProvider in(data, size);
    const int mode = in.ConsumeIntegralInRange(0, 2);  // 0 as written, 1 damaged, 2 any bytes
    const DumpFileKind kind = in.ConsumeBool() ? DumpFileKind::Binary : DumpFileKind::Extended;
    const std::uint8_t end = in.ConsumeIntegralInRange(0, 3) == 0 ? CarriageReturn : LineFeed;
    const DisplayCode code = mode == 0 ? DisplayCode::Standard : Codes[in.ConsumeIntegralInRange(0, 6)];
    const bool earlierOutput = in.ConsumeBool();

    // One file system and one open file for all inputs, as the viewer opens
    // one file after another: the reader's large buffer is made only once.
    static MemoryFileSystem fs;
    static OpenFile file(fs);
    fs.Clear();
    std::string bytes;
    std::string text;
    if (mode == 2) {
        text = in.ConsumeRemainingBytesAsString();
    } else {
        bytes = SourceBytes(in);
        text = WrittenText(fs, bytes, kind);
        if (mode == 1) Damage(&text, in);
    }
    fs.Put("SRC.B", text);
    if (earlierOutput) fs.Put("OUT.XXX", "earlier");
    const auto namesBefore = fs.Names();

    file.SetOpenFileName("SRC.B");
    file.SetLineEndChar(end);
    Check(!file.ReopenFile(), "the file cannot be opened");
    file.SetDisplayCode(code);
    const RestoreResult result = RestoreBinaryFile(file, "OUT.XXX");

    Check(file.IsOpen() && fs.OpenHandles() == 1, "restoring closed the file or left a handle open");
    Check(*fs.Contents("SRC.B") == text, "restoring changed the open file");
    file.Close();
    std::set<std::string> names = namesBefore;
    const std::optional<std::string> expected = Restored(text, end, code);
    if (!expected) {
        Check(result.notBinaryDisplayFile && result.error.text == NotBinaryDisplayText,
              "a repeat before any byte was not refused");
        Check(fs.Names() == names, "a refused restoration left a file behind or removed one");
        if (earlierOutput) Check(*fs.Contents("OUT.XXX") == "earlier", "a refused restoration changed the output name");
        return 0;
    }
    Check(!result, "a restorable file was refused");
    names.insert("OUT.XXX");
    Check(fs.Names() == names, "restoring left a work file behind");
    Check(*fs.Contents("OUT.XXX") == *expected, "restored bytes differ from the token rules");
    Check(result.bytesWritten == static_cast<std::int64_t>(expected->size()), "wrong restored size");
    if (mode == 0) Check(*expected == bytes, "the round trip is not exact");
    return 0;
}
