/*
 * Checks how standard input is made to look like a file: StreamCopy spools a descriptor into a
 * file without a name, and AliasFileSystem lets a name such as "-" read that copy while refusing
 * changes to it. The first tests take each class alone, with pipes and a plain target file; the
 * last one joins them under an OpenFile and saves the result. The alias depends on the current
 * directory, so those tests enter the temporary folder and go back at the end.
 */
#include "core/files/standard_input_copy.h"

#include "core/document/chosen_file.h"
#include "core/document/open_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <string>

namespace soramit {
namespace {

using test::TempDir;

// A pipe holding bytes, its writing end closed: a stream as standard input is.
int StreamOf(const std::string& bytes) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    // Nobody reads yet, so the bytes must fit into the pipe's buffer; a larger write would block
    // here for good.
    EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(ends[1]);
    // The caller closes the reading end.
    return ends[0];
}

TEST(StreamCopy, HoldsTheStreamInAFileWithoutAName) {
    TempDir spool;
    StreamCopy copy;
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end: a, NUL, b, CR, LF and two bytes above ASCII make 7.
    const int fd = StreamOf(std::string("a\0b\r\n\x82\xa0", 7));
    ASSERT_FALSE(copy.Make(SystemFileSystem(), fd, spool.Path(), "-"));
    ::close(fd);
    // The path still reads the copy after the descriptor is closed, though the folder shows no
    // entry.
    EXPECT_EQ(test::ReadFile(copy.Path()), std::string("a\0b\r\n\x82\xa0", 7));
    EXPECT_TRUE(spool.Entries().empty());
}

TEST(StreamCopy, AStreamThatCannotBeReadIsReportedAsDash) {
    TempDir spool;
    StreamCopy copy;
    const int fd = ::open(spool.Path().c_str(), O_RDONLY | O_DIRECTORY);  // read() fails: EISDIR
    const FileError err = copy.Make(SystemFileSystem(), fd, spool.Path(), "-");
    ::close(fd);
    EXPECT_TRUE(err);
    // The message carries the display name passed to Make, not a path in the spool folder.
    EXPECT_NE(err.text.find("「-」"), std::string::npos) << err.text;
    EXPECT_TRUE(spool.Entries().empty());
}

// "-" (and its path from the folder it was named in) reads the copy and
// can be neither changed nor removed; other names are untouched.
TEST(AliasFileSystem, TheNameReadsTheTargetAndRefusesEveryChange) {
    TempDir dir;
    const std::string target = dir.Write("target", "copy");
    const std::string other = dir.Write("other", "mine");
    const std::string before = std::filesystem::current_path().string();
    // From here "-" and dir.File("-") mean the same path, and both must reach the alias.
    std::filesystem::current_path(dir.Path());
    AliasFileSystem fs(SystemFileSystem(), "-", target);
    for (const std::string& name : {std::string("-"), dir.File("-")}) {
        SCOPED_TRACE(name);
        FileInfo info;
        ASSERT_EQ(fs.Stat(name, &info), 0);
        EXPECT_TRUE(info.exists);
        // The size is that of the target, "copy", as no file named "-" exists in the folder.
        EXPECT_EQ(info.size, 4);
        Handle h = -1;
        ASSERT_EQ(fs.Open(name, OpenMode::Read, &h), 0);
        char bytes[8] = {};
        std::size_t got = 0;
        EXPECT_EQ(fs.ReadAt(h, 0, bytes, sizeof bytes, &got), 0);
        EXPECT_EQ(std::string(bytes, got), "copy");
        CloseReadOnly(fs, h);
        EXPECT_EQ(fs.Open(name, OpenMode::ReadWrite, &h), EROFS);
        EXPECT_EQ(fs.Open(name, OpenMode::CreateNew, &h), EROFS);
        EXPECT_EQ(fs.Remove(name), EROFS);
        // The alias is refused as the destination and as the source of a rename; otherwise other
        // could be lost or the name moved away.
        EXPECT_EQ(fs.Rename(other, name), EROFS);
        EXPECT_EQ(fs.Rename(name, other), EROFS);
        EXPECT_EQ(fs.Link(other, name), EROFS);
        EXPECT_FALSE(fs.FileWritable(name));
    }
    EXPECT_TRUE(fs.FileWritable(other));
    EXPECT_EQ(test::ReadFile(target), "copy");
    // None of the refused calls left a "-" behind or took a file away.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"other", "target"}));
    std::filesystem::current_path(before);
}

// 名前を付けて保存 writes the copy of standard input to a file of its own,
// which then is the open file.
TEST(AliasFileSystem, SaveAsWritesTheCopyToAFileOfItsOwn) {
    TempDir dir;
    TempDir spool;
    // Declared before fs and file, the copy is destroyed after them and so outlasts the alias that
    // reads it.
    StreamCopy copy;
    const int fd = StreamOf("line 1\r\nline 2\r\n");
    ASSERT_FALSE(copy.Make(SystemFileSystem(), fd, spool.Path(), "-"));
    ::close(fd);
    const std::string before = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.Path());
    AliasFileSystem fs(SystemFileSystem(), StandardInputName, copy.Path());
    OpenFile file(fs);
    file.SetOpenFileName(StandardInputName);
    ASSERT_FALSE(file.ReopenFile());
    const SaveAsResult saved = SaveOpenFileAs(file, {"KEPT.LOG", dir.Path(), dir.Path(), true});
    EXPECT_FALSE(saved.sameFile);
    EXPECT_FALSE(saved.copyError) << saved.copyError.text;
    EXPECT_FALSE(saved.failed) << saved.failed.text;
    EXPECT_EQ(test::ReadFile(dir.File("KEPT.LOG")), "line 1\r\nline 2\r\n");
    EXPECT_EQ(file.OpenFileName(), "KEPT.LOG");
    file.Close();
    // The current directory belongs to the whole process, so it is put back before dir is removed
    // and other tests run.
    std::filesystem::current_path(before);
}

}  // namespace
}  // namespace soramit
