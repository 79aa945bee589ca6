/*
 * Tests the toolbar's hit boxes, its mouse handling and its status texts. The mouse test plays
 * lists of moves, presses and releases into a fresh ToolbarState and compares the frame after each
 * step. The command comes from the release and depends on where the pointer is then and on whether
 * a file is open.
 */
#include "core/page/toolbar_state.h"

#include <gtest/gtest.h>

namespace soramit {
namespace {

int Centre(int button) { return ToolbarButtonLeftPixels(button) + 11; }

// Faces 1 and 2 start 24 pixels apart, at x 7 and 31, with a dead pixel at 30. That pitch does not
// go on: x 56 would then lie in face 3, but it hits nothing. Rows 3 to 22 count, both included.
TEST(ToolbarState, HitBoxes) {
    const std::vector<std::tuple<int, int, int>> cases = {
        {7, 12, 1},   {29, 12, 1}, {30, 12, 0}, {31, 12, 2}, {336, 12, 12}, {337, 12, 0},
        {340, 12, 0}, {10, 2, 0},  {10, 3, 1},  {10, 22, 1}, {10, 23, 0},   {56, 12, 0},
    };
    for (const auto& [x, y, button] : cases) EXPECT_EQ(ToolbarHitTest(x, y), button) << x << "," << y;
}

TEST(ToolbarState, PressDragRelease) {
    struct Step {
        char event;  // m: move to button (0 = off the strip), p: press, r: release
        int button;
        bool frame;  // frame shown afterwards
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool fileOpen;
        ToolbarCommand command;
    };
    const std::vector<Case> cases = {
        {"press and release over print",
         {{'m', 3, false}, {'p', 0, true}, {'r', 0, false}},
         true,
         ToolbarCommand::Print},
        {"drag off the strip",
         {{'m', 3, false}, {'p', 0, true}, {'m', 0, false}, {'r', 0, false}},
         true,
         ToolbarCommand::None},
        {"drag to 4 and back to 3",
         {{'m', 3, false}, {'p', 0, true}, {'m', 4, false}, {'m', 3, true}, {'r', 0, false}},
         true,
         ToolbarCommand::Print},
        {"release over another face",
         {{'m', 3, false}, {'p', 0, true}, {'m', 4, false}, {'r', 0, false}},
         true,
         ToolbarCommand::None},
        {"quit without a file", {{'m', 5, false}, {'p', 0, true}, {'r', 0, false}}, false, ToolbarCommand::Quit},
        {"attributes without a file",
         {{'m', 11, false}, {'p', 0, true}, {'r', 0, false}},
         false,
         ToolbarCommand::Attributes},
        {"close needs a file", {{'m', 2, false}, {'p', 0, true}, {'r', 0, false}}, false, ToolbarCommand::None},
        {"open without a file", {{'m', 1, false}, {'p', 0, true}, {'r', 0, false}}, false, ToolbarCommand::Open},
        {"press between faces", {{'m', 0, false}, {'p', 0, false}, {'r', 0, false}}, true, ToolbarCommand::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolbarState t;
        ToolbarCommand command = ToolbarCommand::None;
        for (const Step& s : c.steps) {
            // Button 0 stands for a point off the strip: y 40 is below the last hit row, 22, so it
            // misses whatever its x.
            if (s.event == 'm') t.Move(s.button == 0 ? 45 : Centre(s.button), s.button == 0 ? 40 : 12);
            if (s.event == 'p') t.Press();
            if (s.event == 'r') command = t.Release(c.fileOpen);
            EXPECT_EQ(t.FrameShown(), s.frame) << s.event << s.button;
        }
        EXPECT_EQ(command, c.command);
        // A release ends the hold even when it gives no command.
        EXPECT_EQ(t.Held(), 0);
    }
}

TEST(ToolbarState, StatusLines) {
    EXPECT_EQ(ToolbarStatusLine(3, true), "印刷...");
    EXPECT_EQ(ToolbarStatusLine(3, false), "印刷...(ﾌｧｲﾙが開かれていないため使えません)");
    // Close gives no command without a file, yet its text stays free of the note that print gets.
    EXPECT_EQ(ToolbarStatusLine(2, false), "ファイルを閉じる");
    EXPECT_EQ(ToolbarStatusLine(5, false), "　終了");
    EXPECT_EQ(ToolbarStatusLine(12, false), " 自動ｽｸﾛｰﾙ(ﾌｧｲﾙが開かれていないため使えません)");
    EXPECT_EQ(ToolbarStatusLine(EditorButton, false), "簡易エディタ(ﾌｧｲﾙが開かれていないため使えません)");
    EXPECT_EQ(ToolbarStatusLine(VersionButton, false), "　バージョン情報");
}

}  // namespace
}  // namespace soramit
