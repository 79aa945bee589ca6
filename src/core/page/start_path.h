// The file named on the viewer's command line.
#pragma once

#include <string>

namespace soramit {

struct StartPath {
    std::string directory;  // where to change to; empty: stay
    std::string name;       // what to open there
};

// A path with a "/" makes its directory the current one and keeps the text
// after the last "/" as the name; a file directly under "/" gives the
// directory "/".  A bare name stays as it is.
StartPath SplitStartPath(const std::string& path);

}  // namespace soramit
