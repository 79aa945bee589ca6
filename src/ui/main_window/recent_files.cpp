#include "ui/main_window/recent_files.h"

#include "core/document/chooser_files.h"
#include "core/document/recent_files.h"
#include "core/files/folder_listing.h"
#include "core/text/ascii.h"
#include "ui/common/app_state.h"
#include "ui/common/utf8.h"
#include "ui/main_window/file_controller.h"
#include "ui/main_window/status_panel.h"

#include <QAction>
#include <QEvent>
#include <QStatusTipEvent>
#include <QWidget>

namespace soramit {

namespace {

static_assert(std::tuple_size_v<decltype(FileMenuItems::recent)> == RecentFileCount);

constexpr const char* DroppedFromList = "\n履歴から削除しました。";

// The item's caption: its number as the key, then the name as the program
// shows names; an "&" of the name stays a character.
QString Caption(std::size_t index, const std::string& path) {
    QString name = Q(UpperCaseName(NameOf(path)));
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 ").arg(index + 1) + name;
}

}  // namespace

RecentFiles::RecentFiles(AppState& app, const FileMenuItems& items, FileController& files, StatusPanel& status,
                         QWidget* window)
    : QObject(window), app_(app), items_(items), files_(files), status_(status) {
    if (!app_.settingsPath.empty()) paths_ = LoadRecentFiles(app_.fs, ListPath());
    for (std::size_t i = 0; i < items_.recent.size(); ++i) {
        connect(items_.recent[i], &QAction::triggered, this, [this, i] { Open(i); });
    }
    connect(&files_, &FileController::FileShown, this, &RecentFiles::RecordShownFile);
    window->installEventFilter(this);
    ShowItems();
}

std::string RecentFiles::ListPath() const { return RecentFilesPath(app_.settingsPath); }

void RecentFiles::RecordShownFile() {
    const std::string& name = app_.file.OpenFileName();
    const std::string path = name.starts_with('/') ? name : JoinPath(CurrentFolder(), name);
    // Shown again (after a rewrite, say): the list is as it was.
    if (!paths_.empty() && paths_.front() == path) return;
    if (!AddRecentFile(paths_, path)) return;
    changed_ = true;
    ShowItems();
}

void RecentFiles::Open(std::size_t index) {
    if (index >= paths_.size()) return;
    const std::string path = paths_[index];
    FileInfo info;
    if (app_.fs.Stat(path, &info) == 0 && !info.exists) {
        RemoveRecentFile(paths_, path);
        changed_ = true;
        ShowItems();
        app_.prompter.Message(NoSuchFileText(NameOf(path)) + DroppedFromList, Icon::Stop, Buttons::Ok);
        return;
    }
    files_.OpenDroppedFile(path);
}

// The list is a convenience: when it cannot be written the program goes
// on with it in memory, as it was before.
void RecentFiles::Store() {
    if (app_.settingsPath.empty() || !changed_) return;
    if (!SaveRecentFiles(app_.fs, ListPath(), paths_)) changed_ = false;
}

void RecentFiles::ShowItems() {
    for (std::size_t i = 0; i < items_.recent.size(); ++i) {
        QAction* item = items_.recent[i];
        const bool used = i < paths_.size();
        item->setVisible(used);
        item->setText(used ? Caption(i, paths_[i]) : QString());
        item->setStatusTip(used ? Q(DirectoryOf(paths_[i])) : QString());
    }
    items_.recentSeparator->setVisible(!paths_.empty());
}

// A menu item under the pointer sends its status description to the
// window: a recent item's folder goes into the description panel, and the
// display code comes back when the pointer leaves it.
bool RecentFiles::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        if (!tip.isEmpty()) {
            status_.ShowDescription(tip);
            folderShown_ = true;
        } else if (folderShown_) {
            status_.ShowDescription(app_.displayCode.StatusName());
            folderShown_ = false;
        }
    }
    return QObject::eventFilter(watched, e);
}

}  // namespace soramit
