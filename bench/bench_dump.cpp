// The binary display on its largest file (8,388,352 random bytes): the
// dump, binary display and extended binary writers, a page of the window,
// and restoration from both hex files.  Rates are of the source file's
// bytes.
#include "bench_data.h"
#include "core/dump/dump_files.h"
#include "core/dump/restore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>

namespace {

using namespace soramit;

DumpSource Source() {
    DumpSource source;
    if (FileError err = LoadDumpSource(SystemFileSystem(), bench::RandomDumpFilePath(), &source)) {
        throw std::runtime_error(err.text);
    }
    return source;
}

// The writer's text handed to a sink that only counts it, as the batch tool
// hands it to standard output.
void Writer(benchmark::State& state, DumpFileKind kind, int perLine) {
    const DumpSource source = Source();
    std::int64_t written = 0;
    const ByteSink sink = [&written](const char* bytes, std::size_t n) {
        benchmark::DoNotOptimize(bytes);
        written += static_cast<std::int64_t>(n);
        return FileError{};
    };
    for (auto _ : state) {
        written = 0;
        if (FileError err = WriteDumpText(SystemFileSystem(), source, kind, perLine, sink)) {
            throw std::runtime_error(err.text);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * source.size);
    state.counters["out_bytes"] = static_cast<double>(written);
}

void BM_Writer_Dump16(benchmark::State& s) { Writer(s, DumpFileKind::Dump, 16); }
void BM_Writer_Dump32(benchmark::State& s) { Writer(s, DumpFileKind::Dump, 32); }
void BM_Writer_Binary(benchmark::State& s) { Writer(s, DumpFileKind::Binary, 16); }
void BM_Writer_Extended(benchmark::State& s) { Writer(s, DumpFileKind::Extended, 16); }
BENCHMARK(BM_Writer_Dump16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Writer_Dump32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Writer_Binary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Writer_Extended)->Unit(benchmark::kMillisecond);

// The whole command as the window runs it: written beside the name, forced
// to the disk and renamed into place.
void BM_WriteDumpFile_Dump16(benchmark::State& state) {
    const DumpSource source = Source();
    const std::string target = source.name + ".DMP";
    for (auto _ : state) {
        if (FileError err = WriteDumpFile(SystemFileSystem(), source, DumpFileKind::Dump, 16, target)) {
            throw std::runtime_error(err.text);
        }
    }
    std::remove(target.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * source.size);
}
BENCHMARK(BM_WriteDumpFile_Dump16)->Unit(benchmark::kMillisecond);

// One page of the window at the end of the file: open, read two blocks,
// format.
void BM_PageText_512(benchmark::State& state) {
    const DumpSource source = Source();
    const DumpLayout layout{16, 512};
    const std::int32_t page = PageCount(source.blockCount, 512);
    std::string text;
    for (auto _ : state) {
        if (FileError err = PageText(SystemFileSystem(), source, page, layout, &text)) {
            throw std::runtime_error(err.text);
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 512);
}
BENCHMARK(BM_PageText_512)->Unit(benchmark::kMicrosecond);

// Restoration of the file from its binary display file (262,144 lines, four
// times the index) or its extended binary file, as the viewer runs it: the
// hex file open, every line read through ReadLine, the output made durable.
void Restore(benchmark::State& state, DumpFileKind kind) {
    const DumpSource source = Source();
    const std::string hex = source.name + "." + DumpFileExtension(kind);
    if (FileError err = WriteDumpFile(SystemFileSystem(), source, kind, 16, hex)) throw std::runtime_error(err.text);
    OpenFile file;
    file.SetOpenFileName(hex);
    if (FileError err = file.ReopenFile()) throw std::runtime_error(err.text);
    const std::string target = source.name + ".XXX";
    for (auto _ : state) {
        if (const RestoreResult r = RestoreBinaryFile(file, target)) throw std::runtime_error(r.error.text);
    }
    std::remove(target.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * source.size);
    state.counters["hex_bytes"] = static_cast<double>(file.OpenFileLength());
}
void BM_Restore_Binary(benchmark::State& s) { Restore(s, DumpFileKind::Binary); }
void BM_Restore_Extended(benchmark::State& s) { Restore(s, DumpFileKind::Extended); }
BENCHMARK(BM_Restore_Binary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore_Extended)->Unit(benchmark::kMillisecond);

}  // namespace
