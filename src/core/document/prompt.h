// The one seam through which the program shows message boxes and input
// boxes.  The viewer uses a Qt implementation; tests use a scripted one that
// records every prompt and returns queued answers.  All texts are UTF-8.
#pragma once

#include <optional>
#include <string>

namespace soramit {

enum class Icon { None, Information, Exclamation, Stop, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows text with an icon and buttons; returns the button pressed
    // (closing the box counts as Cancel, or No where there is no Cancel).
    virtual Answer Message(const std::string& text, Icon icon, Buttons buttons, const std::string& title = {}) = 0;
    // Asks for one line of text; nothing when the user cancels.
    virtual std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                             const std::string& initial) = 0;
};

}  // namespace soramit
