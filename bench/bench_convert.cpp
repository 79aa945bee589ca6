// The four display-time converters over every line of a 60,000-line log in
// the encoding each one reads.
#include "bench_data.h"
#include "convert/converters.h"
#include "document/open_file.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace {

using namespace soramit;

template <bool (*Convert)(LineBytes&, int&)>
void RunConverter(benchmark::State& state, const std::string& encoding) {
    const auto lines = bench::SplitLines(bench::LogPath(encoding));
    std::int64_t total = 0;
    for (const auto& l : lines) total += static_cast<std::int64_t>(l.size());
    LineBytes buffer;
    for (auto _ : state) {
        for (const auto& l : lines) {
            std::memcpy(buffer.data.data(), l.data(), l.size());
            buffer.size = static_cast<int>(l.size());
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

// A whole pass through ReadLine with the JIS display code, as the page view,
// search and rewrites read a JIS log.
void BM_ReadLinePass_Jis60k(benchmark::State& state) {
    OpenFile file;
    file.OpenFileName = bench::LogPath("jis");
    if (FileError err = file.ReopenFile()) throw std::runtime_error(err.text);
    for (auto _ : state) {
        file.DisplayCode = 2;
        file.DropCache();
        for (std::int32_t n = 1; n <= file.LineCount; ++n) {
            file.Seek(file.LineStartOffset(n));
            file.ReadLine();
        }
        benchmark::DoNotOptimize(file.LineLength);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * file.OpenFileLength);
}
BENCHMARK(BM_ReadLinePass_Jis60k)->Unit(benchmark::kMillisecond);

}  // namespace
