#include "core/dump/restore.h"

#include "core/dump/dump_files.h"

#include <array>
#include <cstring>
#include <memory>

namespace soramit {

namespace {

// Restored bytes gathered before they go to the output file.
constexpr std::size_t OutCapacity = 1024 * 1024;

struct HexValues {
    std::array<std::uint8_t, 256> value{};  // 0 … 15, or 0xFF for a byte that is no hex digit
    HexValues() {
        value.fill(0xFF);
        for (int c = 0; c < 10; ++c) value['0' + c] = static_cast<std::uint8_t>(c);
        for (int c = 0; c < 6; ++c) {
            value['A' + c] = static_cast<std::uint8_t>(10 + c);
            value['a' + c] = static_cast<std::uint8_t>(10 + c);
        }
    }
};

const HexValues& H() {
    static const HexValues values;
    return values;
}

}  // namespace

char* RestoreDecoder::Decode(const std::uint8_t* text, std::size_t n, char* out) {
    const auto& hv = H().value;
    for (std::size_t i = 0; i < n; i += 2) {
        const std::uint8_t a = text[i];
        // An odd byte at the end pairs with nothing.
        const std::uint8_t b = i + 1 < n ? text[i + 1] : 0;
        const std::uint8_t va = hv[a];
        if (va < 16) {
            const std::uint8_t vb = i + 1 < n ? hv[b] : 0xFF;
            const int byte = vb < 16 ? va * 16 + vb : va;
            *out++ = static_cast<char>(byte);
            last_ = byte;
            continue;
        }
        if (a == '-') {
            if (last_ < 0) return nullptr;
            const std::uint8_t count = i + 1 < n && hv[b] < 16 ? hv[b] : 0;
            // At most 15 copies; 16 are written and the rest overwritten later.
            std::memset(out, last_, 16);
            out += count;
            continue;
        }
        if (a == CarriageReturn && b == LineFeed && i + 1 < n) return out;
        *out++ = 0;
        last_ = 0;
    }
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

RestoreResult RestoreBinaryFile(OpenFile& file, const std::string& target) {
    RestoreResult result;
    FileSystem& fs = file.Files();
    if (!file.IsOpen()) {
        result.error = FileError::Message("復元するファイルが開かれていません。");
        return result;
    }
    if (IsSourceName(fs, target, file.OpenFileName())) {
        result.error = FileError::Message(SameNameText);
        return result;
    }
    OutputFile out(fs, target);
    if (FileError err = out.Create()) {
        result.error = err;
        return result;
    }

    std::unique_ptr<char[]> buffer(new char[OutCapacity + RestoreDecoder::Bound(ReadSize)]);
    std::size_t used = 0;
    RestoreDecoder decoder;
    bool afterCr = false;
    FileError writeError;
    bool refused = false;

    // Decodes a line as the reader delivered it.
    auto take = [&](const LineView& line) {
        const LineText text = PairsOfLine(line.data(), static_cast<std::size_t>(line.length), afterCr);
        afterCr = text.endsWithCr;
        char* end = decoder.Decode(text.bytes, text.length, buffer.get() + used);
        if (end == nullptr) {
            refused = true;
            return false;
        }
        used = static_cast<std::size_t>(end - buffer.get());
        if (used >= OutCapacity) {
            writeError = out.Write(buffer.get(), used);
            used = 0;
            if (writeError) return false;
        }
        return true;
    };

    file.Reader().DropCache();
    const int readError = ForEachLine(file.Reader(), LineNumber(1), file.EndOfFile(),
                                      [&](const LineView& line) { return take(line) ? 0 : -1; });

    if (refused) {
        result.notBinaryDisplayFile = true;
        result.error = FileError::Message(NotBinaryDisplayText);
        return result;
    }
    if (writeError) {
        result.error = writeError;
        return result;
    }
    if (readError != 0) {
        result.error = FileError::FromErrno(readError, file.OpenFileName(), "を読み込めません");
        return result;
    }
    if (FileError err = out.Write(buffer.get(), used)) {
        result.error = err;
        return result;
    }
    result.bytesWritten = out.Size();
    if (FileError err = out.Commit()) {
        result.error = err;
        result.bytesWritten = 0;
    }
    return result;
}

}  // namespace soramit
