// What the batch tool's commands share: the error convention and the
// argument parsing.
#pragma once

#include "core/document/open_file.h"
#include "core/files/file_error.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace soramit::cli {

inline constexpr int ExitBad = 2;

// "soramit-batch: MESSAGE" as one line, its line breaks made blanks.
std::string ErrorLine(const std::string& message);
// Prints ErrorLine(message) on standard error; returns 2.
int Fail(const std::string& message);

struct Arguments {
    std::vector<std::string> positional;
    std::vector<std::string> flags;                           // flags without a value
    std::vector<std::pair<std::string, std::string>> values;  // flags with a value
    bool Has(const char* flag) const;
    // The value of a valued flag, or nullptr when it was not given.
    const std::string* Value(const char* flag) const;
};

// Splits argv[first …] into flags and positional arguments; "--" ends the
// flags, and a word such as "-1" is a (negative) number, not a flag.
// `known` lists the flags without a value, `valued` those that take the next
// word as their value.  A flag given twice is refused ("-o is given
// twice"), with or without a value.  Returns an error text, or empty.
std::string Parse(int argc, char** argv, int first, const std::vector<std::string>& known,
                  const std::vector<std::string>& valued, Arguments* out);

// The refusal of standard input ("-") named twice among FILEs, or empty.
std::string StandardInputOnce(const std::vector<std::string>& paths);

// A decimal number: digits only, at most 2,147,483,647 (any line number).
bool ParseNumber(const std::string& text, std::int32_t* value);

// Opens path as the viewer opens a file, but indexed to its end; the in-use
// case gets its text.
FileError OpenForBatch(OpenFile& file, const std::string& path, std::uint8_t lineEnd, bool buildIndex = true);

// Writes all of bytes to standard output; returns false on failure.
[[nodiscard]] bool WriteOut(const void* bytes, std::size_t n);

// The tests' hook into an in-place rewrite: when the environment variable
// SORAMIT_PAUSE_BEFORE_REPLACE names a directory holding the FIFOs "paused"
// and "resume", the rewrite opens "resume" (the test holds it open from the
// start), writes a line into "paused" just before it looks at the file for
// the last time and replaces it, then waits until "resume" has been written
// and closed; meanwhile a test can change the file.  An empty function
// otherwise.
std::function<void()> PauseBeforeReplace();

}  // namespace soramit::cli
