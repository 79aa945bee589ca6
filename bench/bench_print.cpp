// The print layout of the 60,000-line capture log, whole, in the core: with
// line numbers and headers, and plainly with cuts and forced breaks on.
// Rates are of the file's bytes.
#include "bench_data.h"
#include "core/document/open_file.h"
#include "core/print/page_layout.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

namespace {

using namespace soramit;

void Layout(benchmark::State& state, bool lineNumbers) {
    OpenFile file;
    file.SetOpenFileName(bench::LogPath());
    if (FileError err = file.ReopenFile()) throw std::runtime_error(err.text);
    PrintLayoutOptions o;
    o.lineNumbers = lineNumbers;
    o.header = lineNumbers;
    o.pageBreaks = !lineNumbers;
    o.headerText = HeaderText("/LOG/LOG60K.LOG", 2026, 1, 2, true, true);
    o.linesPerPage = 93;
    o.columns = 104;
    std::vector<PrintRow> rows;
    std::int64_t printed = 0;
    for (auto _ : state) {
        PageLayout layout(file, o);
        while (layout.Step(rows)) printed += static_cast<std::int64_t>(rows.size());
        benchmark::DoNotOptimize(printed);
    }
    state.SetBytesProcessed(state.iterations() * file.OpenFileLength());
    state.counters["lines"] = file.LineCount();
}

void BM_PrintLayout_NumbersAndHeaders_Log60k(benchmark::State& s) { Layout(s, true); }
void BM_PrintLayout_CutsAndBreaks_Log60k(benchmark::State& s) { Layout(s, false); }
BENCHMARK(BM_PrintLayout_NumbersAndHeaders_Log60k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintLayout_CutsAndBreaks_Log60k)->Unit(benchmark::kMillisecond);

}  // namespace
