// The page view: a refresh of a 32-row page at line 60,000 of a 64 MiB
// file in each of its four ways, and start-up to the first drawn page.
#include "bench_data.h"
#include "ui/common/app_state.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/page_view.h"

#include <benchmark/benchmark.h>
#include <QPixmap>
#include <QPlainTextEdit>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace {

using namespace soramit;

class SilentPrompter final : public Prompter {
public:
    Answer Message(const std::string&, Icon, Buttons, const std::string&) override { return Answer::Ok; }
    std::optional<std::string> Input(const std::string&, const std::string&, const std::string& initial) override {
        return initial;
    }
};

// A settings file with 32 rows a page, beside the generated files.
std::string SettingsFile() {
    static const std::string path = [] {
        const std::string p = std::filesystem::path(bench::BigFilePath()).parent_path().string() + "/SORAMIT.DAT";
        SettingsRecord r = NewSettings();
        r.RowsPerPage = 32;
        if (FileError err = SaveSettings(SystemFileSystem(), p, r)) throw std::runtime_error(err.text);
        return p;
    }();
    return path;
}

void Refresh(benchmark::State& state, int way, const std::string& path = bench::BigFilePath(),
             std::int32_t top = 60000) {
    SilentPrompter prompter;
    AppState app(SystemFileSystem(), prompter);
    app.settingsPath = SettingsFile();
    MainWindow window(app);
    window.Start(path, false);
    if (way == 1) app.options.Set(ViewOption::LineNumbers, true);
    if (way == 2) app.options.Set(ViewOption::OneByteNewline, true);
    if (way == 3) app.file.SetDisplayCode(DisplayCode::Repair);
    window.Page().ShowTopLine(LineNumber(top));
    std::int64_t bytes = 0;
    for (auto _ : state) {
        window.Page().Refresh();
        bytes += static_cast<std::int64_t>(window.Page().PageBytes().Bytes().size());
    }
    state.SetBytesProcessed(bytes);
    state.counters["rows"] = window.Page().PageText()->document()->blockCount();
}

void BM_RefreshPage_Plain(benchmark::State& s) { Refresh(s, 0); }
void BM_RefreshPage_LineNumbers(benchmark::State& s) { Refresh(s, 1); }
void BM_RefreshPage_OneByteNewline(benchmark::State& s) { Refresh(s, 2); }
void BM_RefreshPage_DisplayCode(benchmark::State& s) { Refresh(s, 3); }
BENCHMARK(BM_RefreshPage_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshPage_LineNumbers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshPage_OneByteNewline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshPage_DisplayCode)->Unit(benchmark::kMicrosecond);

// A page in the middle of an everyday capture log (the sample log repeated).
void BM_RefreshPage_Plain_Log60k(benchmark::State& s) { Refresh(s, 0, bench::LogPath(), 30000); }
void BM_RefreshPage_DisplayCode_Log60k(benchmark::State& s) { Refresh(s, 3, bench::LogPath(), 30000); }
BENCHMARK(BM_RefreshPage_Plain_Log60k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshPage_DisplayCode_Log60k)->Unit(benchmark::kMicrosecond);

// From nothing to the first page drawn: the window built, the settings
// loaded, the 64 MiB file opened and indexed, the page filled and painted.
void BM_StartToFirstDrawnPage_64MiB(benchmark::State& state) {
    for (auto _ : state) {
        SilentPrompter prompter;
        AppState app(SystemFileSystem(), prompter);
        app.settingsPath = SettingsFile();
        MainWindow window(app);
        window.Start(bench::BigFilePath(), false);
        const QPixmap drawn = window.grab();
        benchmark::DoNotOptimize(drawn.width());
    }
}
BENCHMARK(BM_StartToFirstDrawnPage_64MiB)->Unit(benchmark::kMillisecond);

}  // namespace
