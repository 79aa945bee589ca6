/*
 * Turns pointer positions and mouse button events on the toolbar strip into commands, using fixed
 * tables of button edges and texts. Move stores the face under the pointer, and Press and Release
 * take no position of their own, so a Move to the current position has to come before them. The
 * held face stays set from Press to Release, and the frame flag follows whether the pointer is
 * over it.
 */
#include "core/page/toolbar_state.h"

namespace soramit {

namespace {

constexpr int ButtonLeft[ToolbarButtons + 1] = {7, 31, 66, 90, 125, 160, 184, 218, 242, 266, 290, 314, 338};

// The index is the button number, so the order must match ButtonLeft and the constants
// EditorButton and VersionButton. Entry 0 is the empty one that ToolbarButton gives for a number
// out of range.
const ToolbarButtonInfo Buttons[] = {
    {"", "", 0, ToolbarCommand::None, false},
    {"ファイルを開く...", "ファイルを開く...", 100, ToolbarCommand::Open, false},
    {"ファイルを閉じる", "ファイルを閉じる", 500, ToolbarCommand::Close, true},
    {"印刷...", "印刷...", 1000, ToolbarCommand::Print, true},
    {"ファイルの削除", "ファイルの削除", 1500, ToolbarCommand::Delete, true},
    {"　終了", "　終了　", 2000, ToolbarCommand::Quit, false},
    {"コピー", "コピー", 2400, ToolbarCommand::Copy, true},
    {"行の削除...", "行の削除...", 2800, ToolbarCommand::DeleteLines, true},
    {"検索...", "検索...", 3400, ToolbarCommand::Search, true},
    {"下方向に検索", "下方向に検索", 3700, ToolbarCommand::SearchDown, true},
    {"上方向に検索", "上方向に検索", 4000, ToolbarCommand::SearchUp, true},
    {"　属性...", "　属性...", 4500, ToolbarCommand::Attributes, false},
    {" 自動ｽｸﾛｰﾙ", " 自動ｽｸﾛｰﾙ ", 4900, ToolbarCommand::AutoScroll, true},
    {"簡易エディタ", " 簡易エディタ ", 5400, ToolbarCommand::Editor, true},
    {"　バージョン情報", " バージョン情報 ", 5800, ToolbarCommand::Version, false},
};

}  // namespace

const ToolbarButtonInfo& ToolbarButton(int i) {
    if (i < 0 || i > VersionButton) return Buttons[0];
    return Buttons[i];
}

int ToolbarButtonLeftPixels(int i) {
    if (i < 1 || i > ToolbarButtons + 1) return 0;
    return ButtonLeft[i - 1];
}

int ToolbarHitTest(int x, int y) {
    if (!(y > 2 && y < 23)) return 0;
    for (int i = 1; i <= ToolbarButtons; ++i) {
        // Both edges count, so button 1 takes x from 7 to 29; 30 belongs to no button and 31
        // starts button 2.
        if (x >= ButtonLeft[i - 1] && x <= ButtonLeft[i - 1] + 22) return i;
    }
    return 0;
}

std::string ToolbarStatusLine(int i, bool fileOpen) {
    const ToolbarButtonInfo& b = ToolbarButton(i);
    std::string line = b.statusLine;
    // The open and close buttons never carry the note.
    if (b.needsFile && !fileOpen && b.command != ToolbarCommand::Close) {
        line += "(ﾌｧｲﾙが開かれていないため使えません)";
    }
    return line;
}

void ToolbarState::Move(int x, int y) {
    hover_ = ToolbarHitTest(x, y);
    if (held_ == 0) return;
    if (hover_ != held_ && !frameOff_) {
        frameOff_ = true;
    } else if (hover_ == held_ && frameOff_) {
        frameOff_ = false;
    }
}

int ToolbarState::Press() {
    if (hover_ == 0 || hover_ == held_) return 0;
    held_ = hover_;
    frameOff_ = false;
    return held_;
}

ToolbarCommand ToolbarState::Release(bool fileOpen) {
    const int held = held_;
    frameOff_ = true;
    held_ = 0;
    // The held face was copied before the reset above, so the state is ready for the next press
    // whichever way this returns.
    if (held == 0 || hover_ != held) return ToolbarCommand::None;
    const ToolbarButtonInfo& b = ToolbarButton(held);
    if (b.needsFile && !fileOpen) return ToolbarCommand::None;
    return b.command;
}

}  // namespace soramit
