/*
 * Holds the check mark and the hint around the code kept in the file, and sends Changed after an
 * update so that bound menu items redraw from the model's state.
 */
#include "ui/common/display_code_model.h"

#include "core/document/open_file.h"
#include "core/text/code_detect.h"
#include "ui/common/utf8.h"

#include <QAction>

namespace soramit {

DisplayCodeModel::DisplayCodeModel(OpenFile& file) : file_(file) {
    // The callback captures this, so the destructor has to clear it, and file must outlive the
    // model.
    file_.Reader().SetDisplayCodeSwitchedOff([this] { Reset(); });
}

DisplayCodeModel::~DisplayCodeModel() { file_.Reader().SetDisplayCodeSwitchedOff(nullptr); }

DisplayCode DisplayCodeModel::Code() const { return file_.DisplayCode(); }

void DisplayCodeModel::Choose(DisplayCode code) {
    hint_.clear();
    marked_ = true;
    file_.SetDisplayCode(code);
    emit Changed(Change::Chosen);
}

void DisplayCodeModel::Reset() {
    marked_ = true;
    file_.SetDisplayCode(DisplayCode::Standard);
    emit Changed(Change::Reset);
}

void DisplayCodeModel::Unmark() {
    marked_ = false;
    emit Changed(Change::Marks);
}

void DisplayCodeModel::Mark() {
    marked_ = true;
    emit Changed(Change::Marks);
}

void DisplayCodeModel::HintFromFile() {
    const bool hadHint = !hint_.isEmpty();
    hint_.clear();
    if (file_.OpenFileNumber() != 0 && Code() == DisplayCode::Standard) {
        const std::vector<std::uint8_t>& head = file_.Head();
        // A head of 4096 bytes from a 5000-byte file is partial, so whole is false; equal lengths
        // make it true.
        const bool whole = file_.OpenFileLength() <= static_cast<std::int64_t>(head.size());
        if (const auto code = HintedDisplayCode(DetectDisplayCode(head.data(), head.size(), whole))) {
            hint_ = Q(DisplayCodeName(*code) + " ?");
        }
    }
    // A hint that has just vanished is announced too; no hint before and after sends nothing.
    if (!hint_.isEmpty() || hadHint) emit Changed(Change::Hint);
}

void DisplayCodeModel::ClearHint() {
    if (hint_.isEmpty()) return;
    hint_.clear();
    emit Changed(Change::Hint);
}

QString DisplayCodeModel::StatusName() const {
    if (!hint_.isEmpty() && Code() == DisplayCode::Standard) return hint_;
    return Q(DisplayCodeName(Code()));
}

void BindAction(QAction* item, DisplayCodeModel& model, DisplayCode code) {
    item->setCheckable(true);
    item->setChecked(model.Checked(code));
    QObject::connect(item, &QAction::triggered, &model, [&model, code] { model.Choose(code); });
    // Clicking a checked item can untick it; Choose emits Changed even for the current code, and
    // this puts the tick back. setChecked does not emit triggered, so no loop arises.
    QObject::connect(&model, &DisplayCodeModel::Changed, item,
                     [item, &model, code] { item->setChecked(model.Checked(code)); });
}

}  // namespace soramit
