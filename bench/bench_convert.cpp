// The four display-time converters over every line of a 60,000-line log in
// the encoding each one reads.
#include "bench_data.h"
#include "core/document/open_file.h"
#include "core/text/converters.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

using namespace soramit;

// Convert is a template argument, not a function pointer passed at run time, so each converter
// gets its own loop and can be called directly.
template <bool (*Convert)(LineBytes&, int&)>
void RunConverter(benchmark::State& state, const std::string& encoding) {
    const auto lines = bench::SplitLines(bench::LogPath(encoding));
    std::int64_t total = 0;
    // Splitting the log and adding up its bytes happen before the timed loop; total is what one
    // pass reads.
    for (const auto& l : lines) total += static_cast<std::int64_t>(l.size());
    LineBytes buffer;
    for (auto _ : state) {
        for (const auto& l : lines) {
            // The converter may change the buffer in place, so each line is copied in afresh;
            // otherwise the second pass would convert text already converted. The copy is part of
            // the measured time. SplitLines caps a line at 1,024 bytes, and the buffer has to hold
            // that much.
            std::memcpy(buffer.data.data(), l.data(), l.size());
            buffer.size = static_cast<int>(l.size());
            // Convert takes the length by reference and may change it, so it gets a copy and not
            // buffer.size itself.
            int length = buffer.size;
            benchmark::DoNotOptimize(Convert(buffer, length));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * total);
}

void BM_EucToSjis(benchmark::State& s) { RunConverter<EucToSjis>(s, "euc"); }
void BM_JisToSjis(benchmark::State& s) { RunConverter<JisToSjis>(s, "jis"); }
void BM_PercentDecode(benchmark::State& s) { RunConverter<PercentDecode>(s, "sjis"); }
void BM_RepairSjis(benchmark::State& s) { RunConverter<RepairSjis>(s, "sjis"); }
BENCHMARK(BM_EucToSjis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JisToSjis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PercentDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepairSjis)->Unit(benchmark::kMillisecond);

// The streaming converter over every line, by its fast path and by the
// state machine alone, which the fast path must match byte for byte.
void RunLineConverter(benchmark::State& state, const std::string& encoding, DisplayCode code,
                      LineConverter::Path path) {
    const auto lines = bench::SplitLines(bench::LogPath(encoding));
    std::int64_t total = 0;
    for (const auto& l : lines) total += static_cast<std::int64_t>(l.size());
    // Room for the largest output of a piece of ReadSize bytes, allocated once. A line handed to
    // Piece must therefore not be longer than ReadSize.
    std::vector<std::uint8_t> out(LineConverter::MaxPieceOutput(ReadSize));
    LineConverter converter(code, path);
    for (auto _ : state) {
        for (const auto& l : lines) {
            // One converter serves all lines, so it is reset before each: a shift state left by an
            // escape sequence in one JIS line must not colour the next.
            converter.Reset();
            benchmark::DoNotOptimize(converter.Piece(reinterpret_cast<const std::uint8_t*>(l.data()),
                                                     static_cast<int>(l.size()), out.data()));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * total);
}

// The Fast and Exact benchmarks of an encoding read the same lines, so their rates compare
// directly.
void BM_LineConverter_Jis_Fast(benchmark::State& s) {
    RunLineConverter(s, "jis", DisplayCode::Jis, LineConverter::Path::Fast);
}
void BM_LineConverter_Jis_Exact(benchmark::State& s) {
    RunLineConverter(s, "jis", DisplayCode::Jis, LineConverter::Path::Exact);
}
void BM_LineConverter_Euc_Fast(benchmark::State& s) {
    RunLineConverter(s, "euc", DisplayCode::Euc, LineConverter::Path::Fast);
}
void BM_LineConverter_Euc_Exact(benchmark::State& s) {
    RunLineConverter(s, "euc", DisplayCode::Euc, LineConverter::Path::Exact);
}
BENCHMARK(BM_LineConverter_Jis_Fast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineConverter_Jis_Exact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineConverter_Euc_Fast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineConverter_Euc_Exact)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- whole rewrite passes ------------------------------------------------

#include "core/convert/commands.h"
#include "core/convert/rewrite.h"

namespace {

// One rewrite pass over the 60,000-line log into a work file (not flushed to
// the disk: the benchmark measures the pass, not the disk's fsync).
void Pass(benchmark::State& state, RewriteCommand command, const std::string& encoding, int displayCode,
          std::vector<DeleteEntry> entries = {}) {
    OpenFile file;
    file.SetOpenFileName(bench::LogPath(encoding));
    // Opened once ahead of the loop, so opening the log is not part of a pass.
    if (FileError err = file.ReopenFile()) throw std::runtime_error(err.text);
    std::int64_t written = 0;
    for (auto _ : state) {
        file.SetDisplayCode(static_cast<DisplayCode>(displayCode));
        // Without this a pass could be served from what the previous one left in the reader's
        // buffer.
        file.Reader().DropCache();
        // A new transform for each pass, so nothing it gathered from the last lines of one pass
        // reaches the first lines of the next. The 80 is handed over for every command, not just
        // for word wrap.
        auto transform = MakeTransform(command, 80, entries);
        WorkFile out(SystemFileSystem(), Beside{file.OpenFileName(), file.OpenFileName()});
        if (FileError err = out.Create()) throw std::runtime_error(err.text);
        if (FileError err = RunRewritePass(file, RulesFor(command).firstLine, *transform, out)) {
            throw std::runtime_error(err.text);
        }
        // The size is read before the work file is given up. Abandoning it, and not putting it in
        // the log's place, leaves the log as it was for the later passes and benchmarks that share
        // its cached path.
        written = out.Size();
        if (FileError err = out.Abandon()) throw std::runtime_error(err.text);
    }
    // The rate counts the bytes of the log read, not those written, so commands that shrink or
    // grow the text stay comparable; out_bytes gives the output of the last pass.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * file.OpenFileLength());
    state.counters["out_bytes"] = static_cast<double>(written);
}

// The entry is spelled as Shift_JIS bytes because it is matched against the "sjis" log: 83 52 is
// the first character, 83 7D the second. Typed as plain text it would take the encoding of the
// source file.
DeleteEntry PromptEntry() {
    DeleteEntry e;
    e.text = DeleteField("\x83\x52\x83\x7D\x83\x93\x83\x68");  // コマンド
    e.lineCount = 2;
    return e;
}

// The last number is cast to DisplayCode unchecked and must agree with the log's encoding: 0 goes
// with "sjis", 1 with "euc", 2 with "jis".
void BM_Pass_Japanese_Jis(benchmark::State& s) { Pass(s, RewriteCommand::Japanese, "jis", 2); }
void BM_Pass_Japanese_Euc(benchmark::State& s) { Pass(s, RewriteCommand::Japanese, "euc", 1); }
void BM_Pass_OneByteNewline(benchmark::State& s) { Pass(s, RewriteCommand::OneByteNewline, "sjis", 0); }
void BM_Pass_TwoByteNewline(benchmark::State& s) { Pass(s, RewriteCommand::TwoByteNewline, "sjis", 0); }
void BM_Pass_WordWrap80(benchmark::State& s) { Pass(s, RewriteCommand::WordWrap, "sjis", 0); }
void BM_Pass_MimeDecode(benchmark::State& s) { Pass(s, RewriteCommand::MimeDecode, "sjis", 0); }
void BM_Pass_DeleteLines(benchmark::State& s) { Pass(s, RewriteCommand::DeleteLines, "sjis", 0, {PromptEntry()}); }
void BM_Pass_BoardCleanUp(benchmark::State& s) { Pass(s, RewriteCommand::BoardCleanUp, "sjis", 0); }
BENCHMARK(BM_Pass_Japanese_Jis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pass_Japanese_Euc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pass_OneByteNewline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pass_TwoByteNewline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pass_WordWrap80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pass_MimeDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pass_DeleteLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pass_BoardCleanUp)->Unit(benchmark::kMillisecond);

}  // namespace
