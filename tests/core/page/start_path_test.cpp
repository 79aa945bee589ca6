/*
 * Checks from a table that SplitStartPath cuts a path at its last slash: a file in the root keeps
 * "/" as its directory, a bare name has an empty directory.
 */
#include "core/page/start_path.h"

#include <gtest/gtest.h>

namespace soramit {
namespace {

TEST(StartPath, DirectoryAndName) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"/logs/A.LOG", "/logs", "A.LOG"},     {"/A.LOG", "/", "A.LOG"},  {"A.LOG", "", "A.LOG"},
        {"sub/dir/a.log", "sub/dir", "a.log"}, {"./a.log", ".", "a.log"}, {"/logs/", "/logs", ""},
    };
    for (const auto& [path, dir, name] : cases) {
        const StartPath p = SplitStartPath(path);
        EXPECT_EQ(p.directory, dir) << path;
        EXPECT_EQ(p.name, name) << path;
    }
}

}  // namespace
}  // namespace soramit
