#include "core/files/positions.h"

#include <gtest/gtest.h>

#include <concepts>
#include <type_traits>

namespace soramit {
namespace {

template <class A, class B>
concept Addable = requires(A a, B b) {
    a + b;
};
template <class A, class B>
concept Subtractable = requires(A a, B b) {
    a - b;
};
template <class A, class B>
concept Comparable = requires(A a, B b) {
    a == b;
    a < b;
};

// Neither type is made from a plain number, nor turns into one, by itself.
static_assert(!std::is_convertible_v<std::int32_t, LineNumber>);
static_assert(!std::is_convertible_v<LineNumber, std::int32_t>);
static_assert(!std::is_convertible_v<std::int64_t, FilePosition>);
static_assert(!std::is_convertible_v<FilePosition, std::int64_t>);
static_assert(!std::is_assignable_v<LineNumber&, std::int32_t>);
static_assert(!std::is_assignable_v<FilePosition&, std::int64_t>);

// A line number is no position, and the other way round.
static_assert(!std::is_convertible_v<LineNumber, FilePosition>);
static_assert(!std::is_convertible_v<FilePosition, LineNumber>);
static_assert(!std::is_constructible_v<FilePosition, LineNumber>);
static_assert(!std::is_constructible_v<LineNumber, FilePosition>);
static_assert(!Comparable<LineNumber, FilePosition>);
static_assert(!Addable<LineNumber, FilePosition>);
static_assert(!Addable<FilePosition, LineNumber>);
static_assert(!Subtractable<FilePosition, LineNumber>);

// Neither compares with a plain (0-based or 1-based) number.
static_assert(!Comparable<LineNumber, std::int32_t>);
static_assert(!Comparable<FilePosition, std::int64_t>);
static_assert(!Comparable<std::int64_t, FilePosition>);

// Two positions or two line numbers do not add up.
static_assert(!Addable<LineNumber, LineNumber>);
static_assert(!Addable<FilePosition, FilePosition>);

// The arithmetic that makes sense, and its result types.
static_assert(std::same_as<decltype(LineNumber(1) + 2), LineNumber>);
static_assert(std::same_as<decltype(LineNumber(5) - LineNumber(2)), std::int32_t>);
static_assert(std::same_as<decltype(FilePosition(1) + std::int64_t{2}), FilePosition>);
static_assert(std::same_as<decltype(FilePosition(9) - FilePosition(2)), std::int64_t>);

TEST(Positions, ArithmeticAndConversions) {
    EXPECT_EQ(LineNumber(3) + 4, LineNumber(7));
    EXPECT_EQ(LineNumber(7) - LineNumber(3), 4);
    EXPECT_EQ(LineNumber(1).Index(), 0);
    EXPECT_EQ(LineNumber::FromIndex(0), LineNumber(1));
    EXPECT_LT(LineNumber(2), LineNumber(3));
    LineNumber n(1);
    ++n;
    EXPECT_EQ(n.Value(), 2);

    EXPECT_EQ(FilePosition(1).Offset(), 0);
    EXPECT_EQ(FilePosition::FromOffset(1023), FilePosition(1024));
    EXPECT_EQ(FilePosition(10) - FilePosition(4), 6);
    EXPECT_EQ(FilePosition(10) - 4, FilePosition(6));
    EXPECT_EQ(LineNumber(), LineNumber(1));
    EXPECT_EQ(FilePosition(), FilePosition(1));
}

}  // namespace
}  // namespace soramit
