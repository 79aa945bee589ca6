/*
 * Checks the list of recently opened files, kept as a plain vector of paths with the newest first.
 * Most tests work in memory: they add and remove paths, then format the list as one path per line
 * and parse it back. The last one saves and loads through a file system, with a temporary
 * directory for the real files and an injected write failure.
 */
#include "core/document/recent_files.h"

#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace soramit {
namespace {

using Paths = std::vector<std::string>;

TEST(RecentFiles, BesideTheSettingsFile) {
    EXPECT_EQ(RecentFilesPath("/home/u/.config/soramit/SORAMIT.DAT"), "/home/u/.config/soramit/RECENT.TXT");
    EXPECT_EQ(RecentFilesPath("/opt/soramit/SORAMIT.DAT"), "/opt/soramit/RECENT.TXT");
    EXPECT_EQ(RecentFilesPath("/tmp/x/my-settings"), "/tmp/x/RECENT.TXT");
}

TEST(RecentFiles, NewestFirstOnceEachAndEightAtMost) {
    Paths list;
    // Ten adds against a limit of eight: /logs/1.log and /logs/2.log fall off the end, and each
    // add still reports success.
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(AddRecentFile(list, "/logs/" + std::to_string(i) + ".log"));
    EXPECT_EQ(list, (Paths{"/logs/10.log", "/logs/9.log", "/logs/8.log", "/logs/7.log", "/logs/6.log", "/logs/5.log",
                           "/logs/4.log", "/logs/3.log"}));
    // Opened again: to the head, not twice.
    EXPECT_TRUE(AddRecentFile(list, "/logs/5.log"));
    // The path moves from index 5 to the head, so the length stays at eight and nothing drops off.
    EXPECT_EQ(list, (Paths{"/logs/5.log", "/logs/10.log", "/logs/9.log", "/logs/8.log", "/logs/7.log", "/logs/6.log",
                           "/logs/4.log", "/logs/3.log"}));
    RemoveRecentFile(list, "/logs/10.log");
    EXPECT_EQ(list.size(), 7U);
    EXPECT_EQ(list[1], "/logs/9.log");
}

TEST(RecentFiles, PathsTheFileCannotHoldAreNotAdded) {
    Paths list = {"/a"};
    // The explicit length 9 keeps the NUL inside the string, and the last path is one byte longer
    // than RecentPathLimit.
    for (const std::string& bad : {std::string("relative.log"), std::string("/with\nnewline"), std::string(),
                                   std::string("/nul\0byte", 9), "/" + std::string(RecentPathLimit, 'x')}) {
        EXPECT_FALSE(AddRecentFile(list, bad));
    }
    EXPECT_EQ(list, Paths{"/a"});
}

TEST(RecentFiles, ReadBackAsWritten) {
    // Raw bytes: a Shift-JIS name, a blank and a CR are part of the path.
    const Paths list = {"/logs/\x93\xFA\x96\x7B.log", "/tmp/a b.log", "/tmp/cr\r"};
    const std::string bytes = FormatRecentFiles(list);
    EXPECT_EQ(bytes, "/logs/\x93\xFA\x96\x7B.log\n/tmp/a b.log\n/tmp/cr\r\n");
    EXPECT_EQ(ParseRecentFiles(bytes), list);
}

TEST(RecentFiles, ADamagedFileIsNoList) {
    // A relative path or a NUL on one line discards the whole list, while blank lines, repeats and
    // a ninth path are just left out. The block of slashes is one byte longer than RecentFileCount
    // paths of full length with their line ends.
    const std::vector<std::pair<std::string, Paths>> cases = {
        {"", {}},
        {"\n\n/a\n\n/b", {"/a", "/b"}},  // blank lines and a last line without its end
        {"/a\n/a\n/b\n", {"/a", "/b"}},
        {"/1\n/2\n/3\n/4\n/5\n/6\n/7\n/8\n/9\n", {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}},
        {"/a\nrelative\n", {}},
        {std::string("/a\n/b\0c\n", 8), {}},
        {std::string(RecentFileCount * (RecentPathLimit + 1) + 1, '/'), {}},
        {"\x89\x50\x4E\x47\r\n\x1A\n", {}},
    };
    for (const auto& [bytes, list] : cases) EXPECT_EQ(ParseRecentFiles(bytes), list) << bytes.substr(0, 40);
}

TEST(RecentFiles, SavedWholeAndLoaded) {
    test::TempDir dir;
    const std::string path = dir.File("new/folder/RECENT.TXT");
    EXPECT_EQ(LoadRecentFiles(SystemFileSystem(), path), Paths{}) << "no file yet";
    const Paths list = {"/x/1.log", "/x/2.log"};
    // The result is an error that tests false on success.
    EXPECT_FALSE(SaveRecentFiles(SystemFileSystem(), path, list)) << "the missing folders are made";
    EXPECT_EQ(test::ReadFile(path), "/x/1.log\n/x/2.log\n");
    EXPECT_EQ(LoadRecentFiles(SystemFileSystem(), path), list);

    // A write that fails leaves the list that was there.
    test::FaultyFileSystem faulty;
    faulty.FailAt(test::Op::Write, 1);
    EXPECT_TRUE(SaveRecentFiles(faulty, path, {"/y.log"}));
    EXPECT_EQ(test::ReadFile(path), "/x/1.log\n/x/2.log\n");

    // Something else in its place is no list, and no crash.
    dir.Write("new/folder/RECENT.TXT", std::string("\0\0\0garbage", 10));
    EXPECT_EQ(LoadRecentFiles(SystemFileSystem(), path), Paths{});
}

}  // namespace
}  // namespace soramit
