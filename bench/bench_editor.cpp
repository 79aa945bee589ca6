// The simple editor on the 64 MiB file: opening it over the 60 lines from
// line 60,000, and saving them (the whole file rewritten and flushed), next
// to `cp` of the same file and a flush of the copy, in the same run.
// bench/compare_editor.sh prints the ratio.
#include "bench_data.h"
#include "ui/common/app_state.h"
#include "ui/dialogs/simple_editor.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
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

constexpr std::int32_t EditedLine = 60000;

// A copy of the 64 MiB file of its own, which the save benchmark rewrites.
std::string EditedFile() {
    static const std::string path = [] {
        const std::string p = std::filesystem::path(bench::BigFilePath()).parent_path().string() + "/EDITED.LOG";
        std::filesystem::copy_file(bench::BigFilePath(), p, std::filesystem::copy_options::overwrite_existing);
        return p;
    }();
    return path;
}

struct Opened {
    SilentPrompter prompter;
    AppState app{SystemFileSystem(), prompter};
    explicit Opened(const std::string& path) {
        app.settings = NewSettings();
        app.settings.NoBackup = TrueValue;
        app.file.SetOpenFileName(path);
        if (FileError err = app.file.ReopenFile()) throw std::runtime_error(err.text);
    }
};

// From the command to the editor shown with its text: the range, the read of
// the 60 lines, the text box filled and laid out, the caret placed.
void BM_EditorOpen_60LinesAt60000_64MiB(benchmark::State& state) {
    Opened o(bench::BigFilePath());
    const QFont font(QStringLiteral("標準明朝"), 12);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        SimpleEditor editor(o.app, LineNumber(EditedLine), font, nullptr);
        editor.show();
        QApplication::processEvents();
        bytes += editor.TextBox()->document()->characterCount();
        state.PauseTiming();
        editor.hide();
        state.ResumeTiming();
    }
    state.counters["chars"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EditorOpen_60LinesAt60000_64MiB)->Unit(benchmark::kMillisecond);

// "保存して終了" with one character typed (the file grows by a byte each time):
// the work file written in full and
// flushed, then put in the file's place.
void BM_EditorSave_60LinesAt60000_64MiB(benchmark::State& state) {
    const std::string path = EditedFile();
    const QFont font(QStringLiteral("標準明朝"), 12);
    for (auto _ : state) {
        state.PauseTiming();
        Opened o(path);
        SimpleEditor editor(o.app, LineNumber(EditedLine), font, nullptr);
        editor.show();
        QTextCursor c = editor.TextBox()->textCursor();
        c.setPosition(0);
        editor.TextBox()->setTextCursor(c);
        editor.TextBox()->insertPlainText(QStringLiteral("X"));
        state.ResumeTiming();
        editor.SaveAndClose();
        if (!editor.Saved()) {
            state.SkipWithError("not saved");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(bench::BigFilePath())));
}
BENCHMARK(BM_EditorSave_60LinesAt60000_64MiB)->Unit(benchmark::kMillisecond);

// The rival: `cp` of the same file and a flush of the copy to the disk.
void BM_CpAndFlush_64MiB(benchmark::State& state) {
    const std::string from = bench::BigFilePath();
    const std::string to = std::filesystem::path(from).parent_path().string() + "/CP_COPY.LOG";
    const std::string command = "cp -- '" + from + "' '" + to + "' && sync -- '" + to + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp failed");
            break;
        }
        state.PauseTiming();
        std::filesystem::remove(to);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(from)));
}
BENCHMARK(BM_CpAndFlush_64MiB)->Unit(benchmark::kMillisecond);

}  // namespace
