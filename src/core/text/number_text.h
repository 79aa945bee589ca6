// Numbers as the program writes them for people.
#pragma once

#include <cstdint>
#include <string>

namespace soramit {

// "#,###,##0": thousands separators, "0" for zero.
inline std::string FormatThousands(std::int64_t value) {
    const bool negative = value < 0;
    const std::string digits = std::to_string(negative ? -value : value);
    std::string out;
    const int lead = static_cast<int>(digits.size() % 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (static_cast<int>(i) - lead) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

}  // namespace soramit
