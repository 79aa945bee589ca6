// A whole print of the 60,000-line capture log to a PDF through the print
// window, with line numbers and headers, as a user starts it: the seconds it
// takes, the pages, and the peak memory it adds to the viewer that shows the
// file (VmHWM after the print less VmHWM of the idle viewer).
#include "bench_data.h"
#include "ui/common/app_state.h"
#include "ui/dialogs/print_window.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/print_controller.h"

#include <benchmark/benchmark.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using namespace soramit;

class SilentPrompter final : public Prompter {
public:
    Answer Message(const std::string&, Icon, Buttons, const std::string&) override { return Answer::Ok; }
    std::optional<std::string> Input(const std::string&, const std::string&, const std::string& initial) override {
        return initial;
    }
};

// The process's peak resident set in KiB.
long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

void BM_PrintToPdf_Log60k(benchmark::State& state) {
    const std::string folder = std::filesystem::path(bench::LogPath()).parent_path().string();
    const std::string pdf = folder + "/log60k.pdf";
    ::setenv("SORAMIT_PRINT_PDF", pdf.c_str(), 1);
    SilentPrompter prompter;
    AppState app(SystemFileSystem(), prompter);
    app.settingsPath = folder + "/SORAMIT-print.DAT";
    MainWindow window(app);
    window.Start(bench::LogPath(), false);
    app.options.Set(ViewOption::LineNumbers, true);
    QApplication::processEvents();
    const long idle = PeakKiB();
    for (auto _ : state) {
        window.Actions().File().print->trigger();
        PrintWindow* print = window.Print().FindPrintWindow();
        print->findChild<QCheckBox*>("Check1_1")->setChecked(true);
        print->Print();
    }
    state.counters["peak_MiB_over_idle"] = static_cast<double>(PeakKiB() - idle) / 1024.0;
    state.counters["lines_per_page"] = window.Print().FindPrintWindow()->LinesPerPage();
    state.counters["pdf_MiB"] = static_cast<double>(std::filesystem::file_size(pdf)) / (1024.0 * 1024.0);
    std::filesystem::remove(pdf);
}
BENCHMARK(BM_PrintToPdf_Log60k)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
