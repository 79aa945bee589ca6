// The main window's view switches: what it shows besides the page (toolbar,
// ruler, status bar) and how it shows the page (line numbers, one-byte line
// ends as two).
//
// This object is where they are kept.  The menu items are bound to it — a
// click sets the switch, and the check mark follows the switch — and the
// window's parts follow it too; nothing reads a switch back from a widget.
#pragma once

#include <QObject>

#include <array>

class QAction;

namespace soramit {

enum class ViewOption { Toolbar, Ruler, StatusBar, LineNumbers, OneByteNewline };

class ViewOptions final : public QObject {
    Q_OBJECT
public:
    bool On(ViewOption option) const { return on_[Index(option)]; }
    // Sets the switch; Changed follows when that changes it.
    void Set(ViewOption option, bool on);
    void Toggle(ViewOption option) { Set(option, !On(option)); }
    // The switches of a new run: the status bar on, the rest off.
    void Reset();

signals:
    void Changed(ViewOption option, bool on);

private:
    static constexpr std::size_t Index(ViewOption option) { return static_cast<std::size_t>(option); }
    std::array<bool, 5> on_ = {false, false, true, false, false};
};

// Makes the checkable action show option and set it when triggered.
void BindAction(QAction* action, ViewOptions& options, ViewOption option);

}  // namespace soramit
