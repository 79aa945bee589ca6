// A Prompter for tests: records every prompt and answers from a queue.
#pragma once

#include "core/document/prompt.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace soramit::test {

struct PromptRecord {
    enum class Kind { Message, Input } kind = Kind::Message;
    std::string text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    std::string title;
};

class ScriptedPrompter final : public Prompter {
public:
    // Answers given in order; when the queue is empty a message box answers
    // with its first button (OK or Yes) and an input box with its initial text.
    void QueueAnswer(Answer a) { answers_.push_back(a); }
    void QueueInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }

    Answer Message(const std::string& text, Icon icon, Buttons buttons, const std::string& title = {}) override;
    std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                     const std::string& initial) override;

    // Called with each message as it is shown, before it is answered: what
    // the window showed at that moment.
    void OnMessage(std::function<void(const PromptRecord&)> seen) { seen_ = std::move(seen); }

    const std::vector<PromptRecord>& Records() const { return records_; }
    void Clear() { records_.clear(); }

private:
    std::deque<Answer> answers_;
    std::deque<std::optional<std::string>> inputs_;
    std::vector<PromptRecord> records_;
    std::function<void(const PromptRecord&)> seen_;
};

}  // namespace soramit::test
