// The line search: SearchDown over every line of a 60,000-line capture log
// and of 64 MiB files of 1,000-byte lines (of one letter, and of Japanese
// text), with a text that is nowhere (so
// the pass runs to the end), exact and with case folded; and the result
// list of the log collected for a word that some hundred lines hold.
#include "bench_data.h"
#include "core/document/open_file.h"
#include "core/search/search.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

using namespace soramit;

void Open(OpenFile& file, const std::string& path) {
    file.SetOpenFileName(path);
    if (FileError err = file.ReopenFile()) throw std::runtime_error(err.text);
}

// The bytes the index covers: what a pass over every line reads.
std::int64_t Indexed(const OpenFile& file) { return file.LineStart(LineNumber(file.LineCount() + 1)).Offset(); }

void Down(benchmark::State& state, const std::string& path, const std::string& text) {
    OpenFile file;
    Open(file, path);
    const int matchCase = state.range(0) != 0 ? 0 : 1;
    for (auto _ : state) {
        file.Reader().DropCache();
        SearchState search;
        search.SearchText = text;
        search.MatchCase = matchCase;
        LineNumber cursor(1);
        SearchDown(file, search, &cursor);
        if (search.SearchResult != 0) throw std::runtime_error("the text was found");
        benchmark::DoNotOptimize(cursor);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Indexed(file));
    state.SetLabel(matchCase == 1 ? "exact" : "fold");
}

// 64 MiB of 1,000-byte lines (999 bytes and a line feed) cut from the
// sample capture's text without its line ends: long lines of Japanese text,
// where a lead byte such as 0x82 or 0x83 is in every other character.
const std::string& TextFilePath() {
    static const std::string path = [] {
        std::string text;
        for (const std::string& line :
             bench::SplitLines(std::string(SORAMIT_SOURCE_DIR) + "/samples/capture-sjis.log")) {
            for (char c : line) {
                if (c != '\r' && c != '\n') text += c;
            }
        }
        std::string bytes;
        const std::size_t size = std::size_t{64} << 20;
        bytes.reserve(size);
        for (std::size_t at = 0; bytes.size() < size; at = (at + 999) % text.size()) {
            for (std::size_t k = 0; k < 999; ++k) bytes += text[(at + k) % text.size()];
            bytes += '\n';
        }
        bytes.resize(size);
        // Beside the other generated files, removed with them at exit.
        const std::string p = bench::BigFilePath() + ".text";
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + p);
        return p;
    }();
    return path;
}

// "error" and 障害 are nowhere in the log.
void BM_SearchDown_Log60k_Ascii(benchmark::State& s) { Down(s, bench::LogPath(), "error"); }
void BM_SearchDown_Log60k_Kanji(benchmark::State& s) { Down(s, bench::LogPath(), "\x8F\xE1\x8A\x51"); }
void BM_SearchDown_64MiB(benchmark::State& s) { Down(s, bench::BigFilePath(), "error"); }
void BM_SearchDown_64MiB_Text(benchmark::State& s) { Down(s, TextFilePath(), "\x8F\xE1\x8A\x51"); }
void BM_SearchDown_64MiB_TextAscii(benchmark::State& s) { Down(s, TextFilePath(), "error"); }
BENCHMARK(BM_SearchDown_Log60k_Ascii)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDown_Log60k_Kanji)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDown_64MiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDown_64MiB_Text)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDown_64MiB_TextAscii)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 掲示板: two lines of the sample capture hold it, some 540 lines of the
// log, below the list's cap, so the collection runs to the end.
void BM_CollectResults_Log60k(benchmark::State& state) {
    OpenFile file;
    Open(file, bench::LogPath());
    std::size_t listed = 0;
    for (auto _ : state) {
        file.Reader().DropCache();
        SearchState search;
        search.SearchText = "\x8C\x66\x8E\xA6\x94\xC2";
        const CollectedResults list = CollectResults(file, search);
        if (list.Overflowed) throw std::runtime_error("the list overflowed");
        listed = list.ResultLines.size();
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Indexed(file));
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_CollectResults_Log60k)->Unit(benchmark::kMillisecond);

}  // namespace
