// The display-code model: the menu items bound to it, the reader's field it
// sets, the marks a rewrite takes away and gives back, and the reset when
// the reader switches a failing conversion off.
#include "ui/common/display_code_model.h"

#include "core/document/open_file.h"

#include <gtest/gtest.h>
#include <QAction>

#include <array>
#include <memory>
#include <vector>

namespace soramit {
namespace {

// Drives DisplayCodeModel through real menu actions and compares three views of one state: the
// file's display code, the items that are checked and the changes signalled. A Bound ties one
// action per entry of Codes to a model over its own OpenFile. The tests then trigger items, or
// call the model or the reader directly. Where a test checks the changes, it clears them just
// before the step in question, so that the list holds only what that step caused.
constexpr std::array<DisplayCode, 5> Codes = {DisplayCode::Standard, DisplayCode::Euc, DisplayCode::Jis,
                                              DisplayCode::Percent, DisplayCode::Repair};

// The model is built from file, so file must be declared before it. The connection captures this,
// so a Bound has to stay where it was constructed.
struct Bound {
    OpenFile file;
    DisplayCodeModel model{file};
    std::array<std::unique_ptr<QAction>, Codes.size()> items;
    std::vector<DisplayCodeModel::Change> changes;

    Bound() {
        for (std::size_t i = 0; i < Codes.size(); ++i) {
            items[i] = std::make_unique<QAction>();
            BindAction(items[i].get(), model, Codes[i]);
        }
        QObject::connect(&model, &DisplayCodeModel::Changed,
                         [this](DisplayCodeModel::Change change) { changes.push_back(change); });
    }
    // The codes whose items are checked.
    std::vector<DisplayCode> Checked() const {
        std::vector<DisplayCode> checked;
        for (std::size_t i = 0; i < Codes.size(); ++i) {
            if (items[i]->isChecked()) checked.push_back(Codes[i]);
        }
        return checked;
    }
    // A code that is not in Codes would give the first item, the one for Standard.
    QAction& Item(DisplayCode code) const {
        for (std::size_t i = 0; i < Codes.size(); ++i) {
            if (Codes[i] == code) return *items[i];
        }
        return *items[0];
    }
};

using Change = DisplayCodeModel::Change;

TEST(DisplayCodeModel, AnItemChoosesItsCodeAndOnlyItIsChecked) {
    Bound b;
    EXPECT_EQ(b.Checked(), std::vector<DisplayCode>{DisplayCode::Standard});
    for (DisplayCode code : Codes) {
        SCOPED_TRACE(code);
        b.changes.clear();
        b.Item(code).trigger();
        EXPECT_EQ(b.file.DisplayCode(), code);
        EXPECT_EQ(b.Checked(), std::vector<DisplayCode>{code});
        EXPECT_EQ(b.changes, std::vector<Change>{Change::Chosen});
    }
    // Picking the checked item again keeps it checked and reads the page anew.
    b.changes.clear();
    b.Item(DisplayCode::Repair).trigger();
    EXPECT_EQ(b.Checked(), std::vector<DisplayCode>{DisplayCode::Repair});
    EXPECT_EQ(b.changes, std::vector<Change>{Change::Chosen});
}

TEST(DisplayCodeModel, AFailedConversionResetsItOnce) {
    Bound b;
    b.Item(DisplayCode::Jis).trigger();
    b.changes.clear();
    // The call goes to the reader, not the model, so the model has to learn of the change by
    // itself. Exactly one Reset and no Chosen may follow.
    b.file.Reader().SwitchDisplayCodeOff();
    EXPECT_EQ(b.file.DisplayCode(), DisplayCode::Standard);
    EXPECT_EQ(b.model.Code(), DisplayCode::Standard);
    EXPECT_EQ(b.Checked(), std::vector<DisplayCode>{DisplayCode::Standard});
    EXPECT_EQ(b.changes, std::vector<Change>{Change::Reset});
}

TEST(DisplayCodeModel, ARewriteTakesTheMarkAwayAndGivesItBack) {
    Bound b;
    b.Item(DisplayCode::Euc).trigger();
    // Unmark clears the check marks only. The file keeps Euc, so Mark can check the same item
    // again.
    b.model.Unmark();
    EXPECT_TRUE(b.Checked().empty());
    EXPECT_EQ(b.file.DisplayCode(), DisplayCode::Euc);
    b.model.Mark();
    EXPECT_EQ(b.Checked(), std::vector<DisplayCode>{DisplayCode::Euc});
    b.model.Unmark();
    // Reset also works while the marks are away: it puts back both the code and the mark, at
    // Standard.
    b.model.Reset();
    EXPECT_EQ(b.Checked(), std::vector<DisplayCode>{DisplayCode::Standard});
    EXPECT_EQ(b.file.DisplayCode(), DisplayCode::Standard);
}

}  // namespace
}  // namespace soramit
