#include "core/dump/restore.h"

#include "core/dump/dump_files.h"
#include "core/text/hex.h"

#include <algorithm>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace soramit {

namespace {

// Restored bytes gathered before they go to the output file.
constexpr std::size_t OutCapacity = 1024 * 1024;

}  // namespace

namespace {

#if defined(__SSE2__)
// Sixteen hexadecimal digits to the eight bytes they give; false, writing
// nothing, unless all sixteen are digits.
inline bool EightBytes(const std::uint8_t* text, char* out) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    // Digits 0-9 by their distance from '0'; letters in either case by the
    // distance of their lower-case form from 'a'.
    const __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
    const __m128i letter = _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
    if (_mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) != 0xFFFF) return false;
    const __m128i value =
        _mm_or_si128(_mm_and_si128(isDigit, digit), _mm_and_si128(isLetter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
    // Each 16-bit lane holds a pair: its first digit low, its second high.
    const __m128i high = _mm_slli_epi16(_mm_and_si128(value, _mm_set1_epi16(0x00FF)), 4);
    const __m128i bytes = _mm_or_si128(high, _mm_srli_epi16(value, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(bytes, bytes));
    return true;
}
#else
inline bool EightBytes(const std::uint8_t*, char*) { return false; }
#endif

}  // namespace

char* RestoreDecoder::Decode(const std::uint8_t* text, std::size_t n, char* out) {
    int last = last_;
    for (std::size_t i = 0; i < n; i += 2) {
        // Plain pairs eight at a time where there are eight.
        if (i + 16 <= n && EightBytes(text + i, out)) {
            out += 8;
            last = static_cast<std::uint8_t>(out[-1]);
            i += 14;
            continue;
        }
        const std::uint8_t a = text[i];
        // An odd byte at the end pairs with nothing.
        const std::uint8_t b = i + 1 < n ? text[i + 1] : 0;
        const int va = HexValue(a);
        const int vb = i + 1 < n ? HexValue(b) : -1;
        // Two digits, the usual case, take one test: -1 has the sign bit.
        if ((va | vb) >= 0) {
            last = va * 16 + vb;
            *out++ = static_cast<char>(last);
            continue;
        }
        if (va >= 0) {
            last = va;
            *out++ = static_cast<char>(last);
            continue;
        }
        if (a == '-') {
            if (last < 0) return nullptr;
            // At most 15 copies; 16 are written and the rest overwritten later.
            std::memset(out, last, 16);
            out += std::max(vb, 0);
            continue;
        }
        if (a == CarriageReturn && b == LineFeed && i + 1 < n) break;
        *out++ = 0;
        last = 0;
    }
    last_ = last;
    return out;
}

bool RestoreDecoder::DecodeLine(const std::string& text, std::string* out) {
    const std::size_t at = out->size();
    out->resize(at + Bound(text.size()));
    char* end = Decode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out->data() + at);
    if (end == nullptr) {
        out->resize(at);
        return false;
    }
    out->resize(static_cast<std::size_t>(end - out->data()));
    return true;
}

LineText PairsOfLine(const std::uint8_t* line, std::size_t length, bool afterCr) {
    const std::uint8_t* p = line;
    std::size_t n = length;
    if (afterCr && n > 0 && p[0] == LineFeed) {
        ++p;
        --n;
    }
    bool cr = false;
    if (n > 0 && p[n - 1] == LineFeed) {
        --n;
        if (n > 0 && p[n - 1] == CarriageReturn) --n;
    } else if (n > 0 && p[n - 1] == CarriageReturn) {
        --n;
        cr = true;
    }
    return {p, n, cr};
}

namespace {

RestoreResult Failed(FileError error) {
    RestoreResult result;
    result.error = std::move(error);
    return result;
}

// Decodes the lines of the pass into the output file, OutCapacity bytes at
// a time.
class RestoreWriter {
public:
    explicit RestoreWriter(OutputFile& out)
        : out_(out), buffer_(new char[OutCapacity + RestoreDecoder::Bound(ReadSize)]) {}

    // Decodes a line as the reader delivered it; false stops the pass.
    bool Take(const std::uint8_t* line, int length) {
        const LineText text = PairsOfLine(line, static_cast<std::size_t>(length), afterCr_);
        afterCr_ = text.endsWithCr;
        char* end = decoder_.Decode(text.bytes, text.length, buffer_.get() + used_);
        if (end == nullptr) {
            refused_ = true;
            return false;
        }
        used_ = static_cast<std::size_t>(end - buffer_.get());
        if (used_ >= OutCapacity) {
            writeError_ = out_.Write(buffer_.get(), used_);
            used_ = 0;
            if (writeError_) return false;
        }
        return true;
    }
    // Writes what is still gathered.
    FileError Flush() { return out_.Write(buffer_.get(), used_); }
    // A repeat came before any byte: the file is not one of ours.
    bool Refused() const { return refused_; }
    const FileError& WriteError() const { return writeError_; }

private:
    OutputFile& out_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    RestoreDecoder decoder_;
    bool afterCr_ = false;
    FileError writeError_;
    bool refused_ = false;
};

}  // namespace

RestoreResult RestoreBinaryFile(OpenFile& file, const std::string& target) {
    FileSystem& fs = file.Files();
    if (!file.IsOpen()) return Failed(FileError::Message("復元するファイルが開かれていません。"));
    if (IsSourceName(fs, target, file.OpenFileName())) return Failed(FileError::Message(SameNameText));
    OutputFile out(fs, target);
    if (FileError err = out.Create()) return Failed(err);

    RestoreWriter writer(out);
    LineReader& reader = file.Reader();
    reader.DropCache();
    int readError = 0;
    if (reader.DisplayCode() == DisplayCode::Standard) {
        // The lines as the file holds them, straight from the reader's buffer.
        for (FilePosition pos(1);;) {
            const std::uint8_t* line = nullptr;
            const int n = reader.RawLineAt(pos, &line);
            if (n == 0 || !writer.Take(line, n)) break;
            pos = pos + n;
        }
        readError = reader.LastReadError();
    } else {
        readError = ForEachLineOf(reader, LineNumber(1), file.EndOfFile(),
                                  [&](const LineView& line) { return writer.Take(line.data(), line.length) ? 0 : -1; });
    }
    if (writer.Refused()) {
        RestoreResult result = Failed(FileError::Message(NotBinaryDisplayText));
        result.notBinaryDisplayFile = true;
        return result;
    }
    if (writer.WriteError()) return Failed(writer.WriteError());
    if (readError != 0) return Failed(FileError::FromErrno(readError, file.OpenFileName(), "を読み込めません"));
    if (FileError err = writer.Flush()) return Failed(err);
    RestoreResult result;
    result.bytesWritten = out.Size();
    if (FileError err = out.Commit()) return Failed(err);
    return result;
}

}  // namespace soramit
