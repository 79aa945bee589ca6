// The line index and the line reader: building the index of a capture log
// and of a 64 MiB file, and reading a page deep in the file.
#include "bench_data.h"
#include "core/document/open_file.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>

namespace {

using namespace soramit;

void Open(OpenFile& file, const std::string& path) {
    file.SetOpenFileName(path);
    if (FileError err = file.ReopenFile()) throw std::runtime_error(err.text);
}

void BuildIndex(benchmark::State& state, const std::string& path) {
    OpenFile file;
    Open(file, path);
    for (auto _ : state) {
        if (const int err = file.BuildLineIndex(); err != 0) throw std::runtime_error(std::strerror(err));
        benchmark::DoNotOptimize(file.LineCount());
    }
    // The bytes the index covers (a file past the line limit is read only
    // that far).
    const std::int64_t indexed = file.LineStart(LineNumber(file.LineCount() + 1)).Offset();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * indexed);
    state.counters["lines"] = file.LineCount();
}

// The whole of the 64 MiB file, as the batch tool indexes it, with the
// index's bytes a line.
void BM_BuildLineIndex_Whole64MiB(benchmark::State& state) {
    LineIndex index;
    OpenFile file;
    Open(file, bench::BigFilePath());
    for (auto _ : state) {
        if (const int err = index.Build(file.Files(), file.RawHandle(), LineFeed); err != 0) {
            throw std::runtime_error(std::strerror(err));
        }
        benchmark::DoNotOptimize(index.LineCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * file.OpenFileLength());
    state.counters["lines"] = index.LineCount();
    state.counters["bytes_a_line"] = static_cast<double>(index.MemoryBytes()) / index.LineCount();
}
BENCHMARK(BM_BuildLineIndex_Whole64MiB)->Unit(benchmark::kMillisecond);

void BM_BuildLineIndex_Log60k(benchmark::State& state) { BuildIndex(state, bench::LogPath()); }
BENCHMARK(BM_BuildLineIndex_Log60k)->Unit(benchmark::kMillisecond);

void BM_BuildLineIndex_64MiB(benchmark::State& state) { BuildIndex(state, bench::BigFilePath()); }
BENCHMARK(BM_BuildLineIndex_64MiB)->Unit(benchmark::kMillisecond);

// Opening as the viewer does: open, lock, index.
void BM_ReopenFile_64MiB(benchmark::State& state) {
    OpenFile file;
    for (auto _ : state) Open(file, bench::BigFilePath());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * file.OpenFileLength());
}
BENCHMARK(BM_ReopenFile_64MiB)->Unit(benchmark::kMillisecond);

// A 32-line page at line 60,000, read line by line from the file (the
// buffer is dropped first, as the page view does on every refresh).
void PageRead(benchmark::State& state, const std::string& path) {
    OpenFile file;
    Open(file, path);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        file.Reader().DropCache();
        for (std::int32_t n = 60000; n < 60032; ++n) {
            file.Reader().Seek(file.LineStart(LineNumber(n)));
            file.Reader().ReadLine();
            bytes += file.Reader().LineLength();
        }
    }
    state.SetBytesProcessed(bytes);
}
void BM_PageRead32_Line60000_Log(benchmark::State& state) { PageRead(state, bench::LogPath()); }
BENCHMARK(BM_PageRead32_Line60000_Log)->Unit(benchmark::kMicrosecond);
void BM_PageRead32_Line60000_64MiB(benchmark::State& state) { PageRead(state, bench::BigFilePath()); }
BENCHMARK(BM_PageRead32_Line60000_64MiB)->Unit(benchmark::kMicrosecond);

// Every line of the log through ReadLine, as a whole-file pass reads it:
// the file's own bytes, and a JIS log through its display code.
void ReadLinePass(benchmark::State& state, const std::string& path, int displayCode) {
    OpenFile file;
    Open(file, path);
    for (auto _ : state) {
        file.SetDisplayCode(static_cast<DisplayCode>(displayCode));
        file.Reader().DropCache();
        for (std::int32_t n = 1; n <= file.LineCount(); ++n) {
            file.Reader().Seek(file.LineStart(LineNumber(n)));
            file.Reader().ReadLine();
        }
        benchmark::DoNotOptimize(file.Reader().LineLength());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * file.OpenFileLength());
}
void BM_ReadLinePass_Log60k(benchmark::State& state) { ReadLinePass(state, bench::LogPath(), 0); }
void BM_ReadLinePass_Jis60k(benchmark::State& state) { ReadLinePass(state, bench::LogPath("jis"), 2); }
BENCHMARK(BM_ReadLinePass_Log60k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLinePass_Jis60k)->Unit(benchmark::kMillisecond);

}  // namespace
