// The four display-code machines written out plainly, one whole line at a
// time, as the yardstick the tests hold the converters and the Japanese
// conversion's pass against.  Slow and simple on purpose: an index that
// runs over the line, the states as they are named in the rules.
#pragma once

#include "core/text/display_codes.h"

#include <optional>
#include <string>

namespace soramit::test {

// The conversion of one whole line (line end included) by the machine of
// `code`; `after` holds the bytes that follow the line (a percent escape
// at the line end takes its digits from there).  None when the conversion
// fails; Standard gives the line itself.
std::optional<std::string> ReferenceConvert(DisplayCode code, const std::string& line, const std::string& after = {});

// A whole file converted line by line: lines end after each `lineEnd` byte
// (the last one may lack it), each line converted whole with the two bytes
// after it.  When a line fails it is kept as it is and so is everything
// after it.
std::string ReferenceConvertFile(DisplayCode code, const std::string& file, char lineEnd = '\n');

}  // namespace soramit::test
