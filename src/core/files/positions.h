// Line numbers and positions in a file, as types of their own.
//
// The program counts lines from 1 and positions in a file from 1 (the first
// byte is at position 1), while the file-system layer takes 0-based offsets.
// LineNumber and FilePosition keep the three apart: neither is made from or
// turns into a plain number without a named call, and they do not mix with
// each other.  A count of lines or of bytes stays a plain integer.
#pragma once

#include <compare>
#include <cstdint>
#include <ostream>

namespace soramit {

// A 1-based line number.
class LineNumber {
public:
    constexpr LineNumber() = default;  // line 1
    constexpr explicit LineNumber(std::int32_t number) : number_(number) {}

    // The number itself, 1 for the first line.
    constexpr std::int32_t Value() const { return number_; }
    // The 0-based index of the line (0 for the first line).
    constexpr std::int32_t Index() const { return number_ - 1; }
    static constexpr LineNumber FromIndex(std::int32_t index) { return LineNumber(index + 1); }

    constexpr auto operator<=>(const LineNumber&) const = default;

    constexpr LineNumber& operator+=(std::int32_t count) {
        number_ += count;
        return *this;
    }
    constexpr LineNumber& operator-=(std::int32_t count) {
        number_ -= count;
        return *this;
    }
    constexpr LineNumber& operator++() { return *this += 1; }
    constexpr LineNumber& operator--() { return *this -= 1; }
    friend constexpr LineNumber operator+(LineNumber n, std::int32_t count) { return n += count; }
    friend constexpr LineNumber operator-(LineNumber n, std::int32_t count) { return n -= count; }
    // How many lines lie from b to a.
    friend constexpr std::int32_t operator-(LineNumber a, LineNumber b) { return a.number_ - b.number_; }

    friend std::ostream& operator<<(std::ostream& out, LineNumber n) { return out << "line " << n.number_; }

private:
    std::int32_t number_ = 1;
};

// A 1-based position in a file: position 1 is the file's first byte.
class FilePosition {
public:
    constexpr FilePosition() = default;  // the first byte
    constexpr explicit FilePosition(std::int64_t position) : position_(position) {}

    // The position itself, 1 for the first byte.
    constexpr std::int64_t Value() const { return position_; }
    // The 0-based offset that the file-system layer takes.
    constexpr std::int64_t Offset() const { return position_ - 1; }
    static constexpr FilePosition FromOffset(std::int64_t offset) { return FilePosition(offset + 1); }

    constexpr auto operator<=>(const FilePosition&) const = default;

    constexpr FilePosition& operator+=(std::int64_t bytes) {
        position_ += bytes;
        return *this;
    }
    constexpr FilePosition& operator-=(std::int64_t bytes) {
        position_ -= bytes;
        return *this;
    }
    friend constexpr FilePosition operator+(FilePosition p, std::int64_t bytes) { return p += bytes; }
    friend constexpr FilePosition operator-(FilePosition p, std::int64_t bytes) { return p -= bytes; }
    // The bytes from b up to a.
    friend constexpr std::int64_t operator-(FilePosition a, FilePosition b) { return a.position_ - b.position_; }

    friend std::ostream& operator<<(std::ostream& out, FilePosition p) { return out << "position " << p.position_; }

private:
    std::int64_t position_ = 1;
};

}  // namespace soramit
