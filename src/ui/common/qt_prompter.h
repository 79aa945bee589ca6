// The program's message boxes and input boxes, drawn with Qt.
#pragma once

#include "core/document/prompt.h"

class QWidget;

namespace soramit {

class QtPrompter final : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    Answer Message(const std::string& text, Icon icon, Buttons buttons, const std::string& title = {}) override;
    std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                     const std::string& initial) override;

private:
    QWidget* parent_;
};

}  // namespace soramit
