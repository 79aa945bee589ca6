/*
 * Keeps the view switches and announces real changes, so bound actions and other listeners follow
 * one state.
 */
#include "ui/common/view_options.h"

#include <QAction>

namespace soramit {

void ViewOptions::Set(ViewOption option, bool on) {
    if (on_[Index(option)] == on) return;
    on_[Index(option)] = on;
    emit Changed(option, on);
}

void ViewOptions::Reset() {
    // Each value goes through Set, so only switches that differ from it emit Changed.
    Set(ViewOption::Toolbar, false);
    Set(ViewOption::Ruler, false);
    Set(ViewOption::StatusBar, true);
    Set(ViewOption::LineNumbers, false);
    Set(ViewOption::OneByteNewline, false);
}

void BindAction(QAction* action, ViewOptions& options, ViewOption option) {
    action->setCheckable(true);
    action->setChecked(options.On(option));
    QObject::connect(action, &QAction::triggered, &options,
                     [&options, option](bool checked) { options.Set(option, checked); });
    QObject::connect(&options, &ViewOptions::Changed, action, [action, option](ViewOption changed, bool on) {
        // Changed arrives for every option, hence the filter; setChecked emits no triggered, so
        // this cannot loop back into Set.
        if (changed == option) action->setChecked(on);
    });
}

}  // namespace soramit
