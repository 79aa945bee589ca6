/*
 * Runs each row through UpperCaseName and TrimTrailingBlanks separately and compares both results.
 */
#include "core/text/ascii.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace soramit {
namespace {

TEST(Ascii, UpperCaseAndTrailingBlanks) {
    struct Case {
        std::string text, upper, trimmed;
    };
    // Letters from a to z change case, their neighbours ` and { do not; trailing blanks go back to
    // a tab, which stays.
    const std::vector<Case> cases = {
        {"", "", ""},
        {"   ", "   ", ""},
        {"a.log  ", "A.LOG  ", "a.log"},
        {"  x y \t ", "  X Y \t ", "  x y \t"},
        {"\x83\x8d\x83O az{`@ ", "\x83\x8d\x83O AZ{`@ ", "\x83\x8d\x83O az{`@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UpperCaseName(c.text), c.upper);
        EXPECT_EQ(TrimTrailingBlanks(c.text), c.trimmed);
    }
}

}  // namespace
}  // namespace soramit
