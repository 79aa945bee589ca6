// The pass of the Japanese conversion on random files with long lines, read
// in random pieces and through every display code: each line, however
// long, must come out exactly as its whole conversion by the reference state
// machines (a percent escape at its end taking its digits from the bytes
// after it); the first line that fails is written as the file holds it and
// the rest of the file unconverted, with the code switched off once.  A read
// that fails must be reported.
#include "core/convert/whole_line_pass.h"
#include "memory_file_system.h"
#include "reference_converters.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace soramit {
namespace {

using fuzz::Bytes;
using fuzz::MemoryFileSystem;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "whole-line pass fault: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

std::optional<Bytes> Convert(DisplayCode code, const Bytes& held, int L) {
    switch (code) {
        case DisplayCode::Euc: return fuzz::ReferenceEuc(held, L);
        case DisplayCode::Jis: return fuzz::ReferenceJis(held, L);
        case DisplayCode::Percent: return fuzz::ReferencePercent(held, L);
        case DisplayCode::Repair: return fuzz::ReferenceRepair(held, L);
        // Not among the codes run here: the whole-line pass under UTF-8
        // refuses a line rather than switching off, and the converters'
        // fuzzer checks UTF-8 lines.
        case DisplayCode::Utf8: Fail("UTF-8 is not among the codes of this pass");
        case DisplayCode::Standard: break;
    }
    return Bytes(held.begin(), held.begin() + L);
}

struct Expected {
    std::string out;
    bool switchedOff = false;
};

// The pass by its rules: lines firstLine … as the index counts them are
// skipped, then each line up to and including its line end is converted
// whole, until one fails.
Expected Pass(const std::string& data, std::uint8_t end, DisplayCode code, std::int32_t firstLine) {
    std::size_t pos = 0;
    for (std::int32_t n = 1; n < firstLine && pos < data.size(); ++n) {
        const std::size_t m = std::min<std::size_t>(ReadSize, data.size() - pos);
        const std::size_t hit = data.find(static_cast<char>(end), pos);
        pos += (hit != std::string::npos && hit < pos + m) ? hit - pos + 1 : m;
    }
    Expected e;
    while (pos < data.size()) {
        const std::size_t hit = data.find(static_cast<char>(end), pos);
        const std::size_t lineEnd = hit == std::string::npos ? data.size() : hit + 1;
        const std::size_t heldEnd = std::min(data.size(), lineEnd + BytesAfterLine);
        const Bytes held(data.begin() + static_cast<std::ptrdiff_t>(pos),
                         data.begin() + static_cast<std::ptrdiff_t>(heldEnd));
        const std::optional<Bytes> converted = Convert(code, held, static_cast<int>(lineEnd - pos));
        if (!converted) {
            e.out.append(data, pos, std::string::npos);
            e.switchedOff = true;
            return e;
        }
        e.out.append(converted->begin(), converted->end());
        pos = lineEnd;
    }
    return e;
}

// Long lines: pieces repeated up to thousands of times, then a tail.
std::string MakeFile(FuzzedDataProvider& in) {
    std::string data;
    for (int segments = in.ConsumeIntegralInRange(0, 6); segments > 0; --segments) {
        const int repeat = 1 << std::min(in.ConsumeIntegralInRange(0, 10), in.ConsumeIntegralInRange(0, 10));
        const std::string piece = in.ConsumeRandomLengthString(40);
        for (int i = 0; i < repeat && data.size() + piece.size() <= 64 * 1024; ++i) data += piece;
    }
    return data + in.ConsumeRandomLengthString(4096);
}

const DisplayCode Codes[] = {DisplayCode::Standard, DisplayCode::Euc, DisplayCode::Jis, DisplayCode::Percent,
                             DisplayCode::Repair};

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
    const DisplayCode code = Codes[in.ConsumeIntegralInRange(0, 4)];
    const std::int32_t firstLine = in.ConsumeIntegralInRange(0, 3) == 0 ? in.ConsumeIntegralInRange(-1, 40) : 1;
    const std::size_t piece = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::size_t>(1, 5000) : 0;
    const bool failing = in.ConsumeIntegralInRange(0, 7) == 0;
    const std::string data = MakeFile(in);
    const std::int64_t failFrom =
        failing ? in.ConsumeIntegralInRange<std::int64_t>(0, static_cast<std::int64_t>(data.size())) : -1;

    // One file system and one open file for all inputs: the reader's large
    // buffer is made only once.
    static MemoryFileSystem fs;
    static OpenFile file(fs);
    fs.Clear();
    fs.Put("LOG.TXT", data);
    if (piece > 0) fs.SetReadPieces([=](std::int64_t, std::size_t) { return piece; });
    file.SetOpenFileName("LOG.TXT");
    file.SetLineEndChar(end);
    Check(!file.ReopenFile(false), "the file cannot be opened");
    fs.FailReadsFrom(failFrom);
    int switchedOff = 0;
    file.Reader().SetDisplayCodeSwitchedOff([&] { ++switchedOff; });
    file.SetDisplayCode(code);

    FileError err;
    {
        WorkFile work(fs, "WORK");
        Check(!work.Create(), "the work file cannot be made");
        err = RunWholeLinePass(file, LineNumber(firstLine), work);
        if (!err) err = work.Finish(0644);
    }
    file.Reader().SetDisplayCodeSwitchedOff(nullptr);
    file.Close();
    Check(fs.OpenHandles() == 0, "the pass left a file open");
    if (failFrom >= 0 && failFrom < static_cast<std::int64_t>(data.size())) {
        Check(static_cast<bool>(err), "a read error was not reported");
        return 0;
    }
    Check(!err, "a pass without faults failed");
    const Expected want = Pass(data, end, code, firstLine);
    Check(*fs.Contents("WORK") == want.out, "the pass wrote other bytes than converting each line whole gives");
    Check(switchedOff == (want.switchedOff ? 1 : 0), "the failed conversion was not told exactly once");
    Check(file.DisplayCode() == (want.switchedOff ? DisplayCode::Standard : code),
          "the display code after the pass is wrong");
    return 0;
}
