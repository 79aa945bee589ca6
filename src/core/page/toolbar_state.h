// The toolbar strip's buttons: where they are, what they say, and how a
// press, a drag and a release over them turn into a command.
//
// The strip is one picture of twelve faces; the window tracks which face the
// pointer is over, shows a pressed frame while the button is held over the
// face it went down on, and runs that face's command when the button comes
// up over it.
#pragma once

#include <string>

namespace soramit {

inline constexpr int ToolbarButtons = 12;

enum class ToolbarCommand {
    None,
    Open,
    Close,
    Print,
    Delete,
    Quit,
    Copy,
    DeleteLines,
    Search,
    SearchDown,
    SearchUp,
    Attributes,
    AutoScroll,
    Editor,
    Version,
};

struct ToolbarButtonInfo {
    const char* statusLine;    // shown in the status bar while held
    const char* floatingText;  // the floating description
    int panelLeftTwips;        // left edge of the floating description
    ToolbarCommand command;
    bool needsFile;  // the status line gets the "not open" note, the command needs a file
};

// Buttons 1 … 12, then the editor (13) and the version (14) image buttons.
const ToolbarButtonInfo& ToolbarButton(int i);
inline constexpr int EditorButton = 13;
inline constexpr int VersionButton = 14;

// Left edge in pixels of button i (1 … 12).
int ToolbarButtonLeftPixels(int i);

// The button whose hit box holds (x, y) in strip pixels, 0 for none.
int ToolbarHitTest(int x, int y);

// The status line of a held button: its text, followed by a note when the
// button needs a file and none is open.
std::string ToolbarStatusLine(int i, bool fileOpen);

class ToolbarState {
public:
    int Hover() const { return hover_; }
    int Held() const { return held_; }
    // Whether the pressed frame of the held button is drawn now.
    bool FrameShown() const { return held_ != 0 && !frameOff_; }

    // The pointer moved to (x, y).  The frame goes off when the pointer
    // leaves the held face and on again when it returns.
    void Move(int x, int y);
    // The mouse button went down: returns the held button, 0 when nothing
    // was pressed.
    int Press();
    // The mouse button came up: returns the command to run (None when the
    // pointer is no longer over the face it went down on, or when the
    // command needs a file and none is open).
    ToolbarCommand Release(bool fileOpen);

private:
    int hover_ = 0;
    int held_ = 0;
    bool frameOff_ = true;
};

}  // namespace soramit
