#include "core/files/output_file.h"

#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstring>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::Op;
using test::ReadFile;
using test::TempDir;

// An earlier file of the name stays as it was unless the new one is
// complete; permissions a file system cannot keep and a directory sync are
// no reason to give up.
TEST(OutputFile, FailingLookUpPermissionsAndSync) {
    struct Case {
        const char* name;
        Op op;
        int err;
        bool written;
        unsigned mode;  // of the file afterwards: a work file starts as 0600
    };
    const Case cases[] = {
        {"the name cannot be looked up", Op::Stat, EIO, false, 0640},
        {"permissions fail", Op::SetPermissions, EIO, false, 0640},
        {"no permissions on this file system", Op::SetPermissions, EPERM, true, 0600},
        {"the directory sync fails", Op::SyncDirectory, EIO, true, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.Write("out.txt", "old");
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        FaultyFileSystem fs;
        fs.FailAt(c.op, 1, c.err);
        OutputFile out(fs, target);
        FileError err = out.Create();
        if (!err) err = out.Write("new", 3);
        if (!err) err = out.Commit();
        EXPECT_EQ(fs.Fired(), 1);
        EXPECT_EQ(static_cast<bool>(err), !c.written) << err.text;
        if (err) {
            EXPECT_EQ(err.code, c.err);
            EXPECT_NE(err.text.find("「" + target + "」"), std::string::npos) << err.text;
            EXPECT_NE(err.text.find(std::strerror(c.err)), std::string::npos) << err.text;
        }
        EXPECT_EQ(ReadFile(target), c.written ? "new" : "old");
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.txt"});
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode);
    }
}

}  // namespace
}  // namespace soramit
