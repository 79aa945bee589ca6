// The recent files of the ファイル menu: the last files shown, newest
// first, each item by the file's name as the program shows names, with its
// folder as the item's status description.  Choosing one opens it as a
// dropped file opens, with every check of ファイルを開く; a file that has
// gone is taken off the list, with a message.
//
// The list is kept in RECENT.TXT beside the settings file: read when the
// window is made, and written with the settings when the program ends.
#pragma once

#include <QObject>

#include "ui/main_window/main_actions.h"

#include <cstddef>
#include <string>
#include <vector>

class QWidget;

namespace soramit {

struct AppState;
class FileController;
class StatusPanel;

class RecentFiles final : public QObject {
    Q_OBJECT
public:
    // items holds the menu's recent items; window is the main window, which
    // receives their status descriptions.
    RecentFiles(AppState& app, const FileMenuItems& items, FileController& files, StatusPanel& status, QWidget* window);

    // The file shown now goes to the head of the list.
    void RecordShownFile();
    // The item at index (0: the newest) was chosen.
    void Open(std::size_t index);
    const std::vector<std::string>& Paths() const { return paths_; }
    // Writes the list when it changed since it was read.
    void Store();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::string ListPath() const;
    void ShowItems();

    AppState& app_;
    const FileMenuItems items_;
    FileController& files_;
    StatusPanel& status_;
    std::vector<std::string> paths_;
    bool changed_ = false;
    // A recent item's folder is in the description panel.
    bool folderShown_ = false;
};

}  // namespace soramit
