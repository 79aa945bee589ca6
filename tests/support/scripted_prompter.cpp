/*
 * Both prompts are recorded first, then take the front of their own queue, so messages and inputs
 * can be scripted independently.
 */
#include "support/scripted_prompter.h"

namespace soramit::test {

Answer ScriptedPrompter::Message(const std::string& text, Icon icon, Buttons buttons, const std::string& title) {
    records_.push_back({PromptRecord::Kind::Message, text, icon, buttons, title});
    // Runs before the queue is read, so the callback can still queue the answer to this very
    // message. Its reference points into records_ and holds only until that vector changes.
    if (seen_) seen_(records_.back());
    if (!answers_.empty()) {
        const Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    return (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) ? Answer::Yes : Answer::Ok;
}

std::optional<std::string> ScriptedPrompter::Input(const std::string& prompt, const std::string& title,
                                                   const std::string& initial) {
    records_.push_back({PromptRecord::Kind::Input, prompt, Icon::None, Buttons::OkCancel, title});
    if (!inputs_.empty()) {
        // A queued nullopt is handed back as it is, unlike an empty queue, which gives the initial
        // text.
        auto a = inputs_.front();
        inputs_.pop_front();
        return a;
    }
    return initial;
}

}  // namespace soramit::test
