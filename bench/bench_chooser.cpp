// The file chooser in a folder of 10,000 files: the core's listing alone,
// the dialog built to its filled lists, and the dialog drawn.
#include "core/files/folder_listing.h"
#include "ui/common/app_state.h"
#include "ui/dialogs/file_chooser.h"

#include <benchmark/benchmark.h>
#include <QListWidget>
#include <QPixmap>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using namespace soramit;

constexpr int FileCount = 10000;

// Answers at once with Ok or with the proposed text, so no question can stop a run to wait for a
// user.
class SilentPrompter final : public Prompter {
public:
    Answer Message(const std::string&, Icon, Buttons, const std::string&) override { return Answer::Ok; }
    std::optional<std::string> Input(const std::string&, const std::string&, const std::string& initial) override {
        return initial;
    }
};

// 10,000 small files (logs and texts, names in no order) and a few
// subfolders, removed at exit.
struct Folder {
    std::string path;
    Folder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/soramit-bench-XXXXXX";
        // mkdtemp writes the chosen name over the X's in pattern itself, so path is taken from
        // pattern only after the call.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern;
        for (int i = 0; i < FileCount; ++i) {
            // 7919 shares no factor with 10,000, so n takes each value from 0 to 9,999 once, in
            // scattered order: i = 1 gives 7919, i = 2 gives 5838. Every fifth n becomes a .txt,
            // which leaves 8,000 .log files.
            const int n = (i * 7919) % FileCount;
            char name[64];
            std::snprintf(name, sizeof name, "%s-%05d.%s", n % 2 != 0 ? "Capture" : "board", n,
                          n % 5 == 0 ? "txt" : "log");
            std::ofstream(path + "/" + name) << "line\n";
        }
        for (int i = 0; i < 20; ++i) std::filesystem::create_directory(path + "/folder" + std::to_string(i));
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

// Built on the first call and shared from then on. Callers fetch it ahead of their timed loop, so
// creating the files is not measured.
const Folder& TheFolder() {
    static const Folder folder;
    return folder;
}

void BM_ListFolder_10000Files(benchmark::State& state) {
    const Folder& folder = TheFolder();
    std::size_t listed = 0;
    for (auto _ : state) {
        FolderListing listing;
        if (FileError err = ListFolder(folder.path, "*.*", &listing)) throw std::runtime_error(err.text);
        listed = listing.files.size();
    }
    state.counters["files"] = static_cast<double>(listed);
}
BENCHMARK(BM_ListFolder_10000Files)->Unit(benchmark::kMillisecond);

// The dialog opened in the folder with the file type "*.*" (every file) or
// "*.log", until its lists are filled; drawn: and painted once.
void OpenChooser(benchmark::State& state, int fileType, bool draw) {
    const Folder& folder = TheFolder();
    const std::string start = std::filesystem::current_path().string();
    // The chooser is passed no folder, so the working directory is switched before app and chooser
    // are built, and put back after the loop.
    std::filesystem::current_path(folder.path);
    SilentPrompter prompter;
    AppState app(SystemFileSystem(), prompter);
    int listed = 0;
    for (auto _ : state) {
        // app outlives the choosers, so the choice is set again for each one and every pass starts
        // from the same file type.
        app.view.FileTypeChoice = fileType;
        FileChooser chooser(app, ChooserMode::Open, [](const std::string&) { return false; });
        listed = chooser.findChild<QListWidget*>("FileSelect")->count();
        if (draw) {
            // grab renders the dialog into a pixmap without showing it, so no window has to appear
            // on a screen.
            const QPixmap drawn = chooser.grab();
            benchmark::DoNotOptimize(drawn.width());
        }
    }
    state.counters["files"] = listed;
    std::filesystem::current_path(start);
}

// File type 3 stands for "*.*" and 0 for "*.log", which the counter "files" reflects.
void BM_ChooserFilled_10000Files(benchmark::State& s) { OpenChooser(s, 3, false); }
void BM_ChooserFilled_8000Logs(benchmark::State& s) { OpenChooser(s, 0, false); }
void BM_ChooserDrawn_10000Files(benchmark::State& s) { OpenChooser(s, 3, true); }
BENCHMARK(BM_ChooserFilled_10000Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooserFilled_8000Logs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooserDrawn_10000Files)->Unit(benchmark::kMillisecond);

}  // namespace
