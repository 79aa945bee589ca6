/*
 * Splits a path at its last slash: "/a/b" gives "/a" and "b", "/b" gives "/" and "b".
 */
#include "core/page/start_path.h"

namespace soramit {

StartPath SplitStartPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {{}, path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace soramit
