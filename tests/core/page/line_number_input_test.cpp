#include "core/page/line_number_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace soramit {
namespace {

TEST(LineNumberInput, WhatCountsAsANumber) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"1", 1},
        {"0042", 42},
        {"  17\t", 17},
        {"１２３", 123},  // full-width digits, as an input method types them
        {"\xE3\x80\x80"
         "9\xE3\x80\x80",
         9},  // ideographic spaces around
        {"1２3", 123},
        {"0", 0},
        {"-5", -5},
        {"－５", -5},                                     // full-width minus
        {"99999999999999999999999", 922337203685477570},  // more digits than any line count: out of range
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"０x10", std::nullopt},
        {"一", std::nullopt},
        {"\xEF\xBC", std::nullopt},      // a cut full-width form
        {"\xEF\xBC\x9A", std::nullopt},  // the full-width colon after the digits
    };
    for (const auto& [typed, number] : cases) EXPECT_EQ(ParseLineNumber(typed), number) << typed;
}

TEST(LineNumberInput, MessagesNameTheRange) {
    EXPECT_EQ(LineNumberOutOfRangeText(1234), "行番号は1～1234の範囲で指定してください。");
    EXPECT_EQ(LineNumberNotANumberText(), "行番号を数字で入力してください。");
}

}  // namespace
}  // namespace soramit
