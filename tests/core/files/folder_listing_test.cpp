/*
 * Checks what a file chooser needs: matching names against patterns, listing a folder, finding the
 * mounted volumes and joining paths. Matching, volume parsing and joining are mostly tested on
 * plain strings, while the listing runs on a temporary folder filled with files, folders and
 * links. VolumesFrom takes the mount table as text, so its test does not depend on the machine;
 * the list it returns is then the input of VolumeOf, which answers with an index into it.
 */
#include "core/files/folder_listing.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace soramit {
namespace {

using test::TempDir;
using Names = std::vector<std::string>;

TEST(MatchesPattern, WildcardsWithoutRegardToCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // A pattern must cover the whole name, so "*.log" does not match "a.log.bak". A ";" separates
    // alternatives, and a space after it is not part of the next one.
    const Case cases[] = {
        {"*.log", "a.log", true},
        {"*.log", "A.LOG", true},
        {"*.LOG", "capture.Log", true},
        {"*.log", "a.log.bak", false},
        {"*.log", "alog", false},
        {"*.txt", "a.log", false},
        {"*.*", "README", true},  // a name without "." has an empty extension
        {"*.*", "a.b.c", true},
        {"READ*.*", "readme", true},
        {"*.htm", "index.html", false},
        {"?.log", "a.log", true},
        {"?.log", "ab.log", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*", "", true},
        {"", "a.log", false},
        {"*.log;*.txt", "b.TXT", true},
        {"*.log; *.txt", "b.txt", true},
        {"*.log;*.txt", "b.htm", false},
        {"NAME.LOG", "name.log", true},
        // Bytes above ASCII are compared as they are.
        {"\xE3\x81\x82*.log", "\xE3\x81\x82x.log", true},
        {"\xE3\x81\x82*.log", "\xE3\x81\x83x.log", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
        EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.match);
    }
}

TEST(ListFolder, FilesOfThePatternAndEverySubfolderSorted) {
    TempDir dir;
    // Names with a leading dot appear in no list below, even when the pattern fits: .hidden.log,
    // the work file and the folder .git.
    for (const char* name : {"b.log", "A.LOG", "c.Log", "notes.txt", "readme", ".hidden.log"}) dir.Write(name, "x");
    dir.Write(".a.log.soramit-abc123", "work");
    // beta.log is a folder whose name fits "*.log"; it must turn up among the folders and not
    // among the files.
    for (const char* name : {"zeta", "Alpha", "beta.log", ".git"}) ASSERT_EQ(::mkdir(dir.File(name).c_str(), 0755), 0);
    ASSERT_EQ(::symlink("notes.txt", dir.File("link.log").c_str()), 0);  // a file to the list
    ASSERT_EQ(::symlink("zeta", dir.File("zlink").c_str()), 0);          // a folder
    // A link that leads nowhere is neither file nor folder and is left out of both lists.
    ASSERT_EQ(::symlink("nowhere", dir.File("dangling.log").c_str()), 0);

    struct Case {
        const char* pattern;
        Names files;
    };
    const Case cases[] = {
        {"*.log", {"A.LOG", "b.log", "c.Log", "link.log"}},
        {"*.txt", {"notes.txt"}},
        {"*.htm", {}},
        {"*.*", {"A.LOG", "b.log", "c.Log", "link.log", "notes.txt", "readme"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        FolderListing listing;
        ASSERT_FALSE(ListFolder(dir.Path(), c.pattern, &listing));
        EXPECT_EQ(listing.files, c.files);
        // The pattern filters files only, so the folders are the same in each case, with the link
        // to zeta among them.
        EXPECT_EQ(listing.folders, (Names{"Alpha", "beta.log", "zeta", "zlink"}));
    }
}

TEST(ListFolder, AFolderThatCannotBeReadGivesTheSystemsReason) {
    TempDir dir;
    FolderListing listing;
    // An entry from an earlier listing must not survive a failed one.
    listing.files = {"stale"};
    const FileError missing = ListFolder(dir.File("none"), "*.*", &listing);
    EXPECT_EQ(missing.text, "「" + dir.File("none") + "」を開けません: No such file or directory");
    EXPECT_TRUE(listing.files.empty());
    const std::string file = dir.Write("plain", "x");
    EXPECT_EQ(ListFolder(file, "*.*", &listing).text, "「" + file + "」を開けません: Not a directory");
}

TEST(Volumes, RootHomeAndRemovableMedia) {
    // The mount table writes a space in a path as the octal escape \040, which has to come back as
    // a space.
    const std::string mounts =
        "/dev/sda1 / ext4 rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "/dev/sdb1 /media/user/USB\\040STICK vfat rw 0 0\n"
        "/dev/sr0 /run/media/user/CDROM iso9660 ro 0 0\n"
        "/dev/sdc1 /mnt/backup ext4 rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/sdd1 /media ext4 rw 0 0\n";
    const Names volumes = VolumesFrom(mounts, "/home/user/");
    // The root comes first, then the home folder without its final slash, then the media in sorted
    // order: /mnt/backup precedes the CDROM that the table names before it. /home, /media, /run
    // and /proc are not offered.
    EXPECT_EQ(volumes, (Names{"/", "/home/user", "/media/user/USB STICK", "/mnt/backup", "/run/media/user/CDROM"}));
    EXPECT_EQ(VolumesFrom("", ""), Names{"/"});
    EXPECT_EQ(VolumesFrom("", "/"), Names{"/"});

    struct Case {
        const char* dir;
        std::size_t volume;
    };
    // The deepest volume that holds the folder wins, compared by whole path components:
    // /home/username begins with the text /home/user but belongs to "/".
    const Case cases[] = {
        {"/", 0},
        {"/tmp/x", 0},
        {"/home/user", 1},
        {"/home/user/logs/old", 1},
        {"/home/username", 0},
        {"/media/user/USB STICK/a", 2},
        {"/mnt/backup", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        EXPECT_EQ(VolumeOf(volumes, c.dir), c.volume);
    }
    // On the real machine only the root can be relied on.
    EXPECT_FALSE(MountedVolumes().empty());
    EXPECT_EQ(MountedVolumes().front(), "/");
}

TEST(PathIn, ExactlyOneSlashBetweenFolderAndName) {
    EXPECT_EQ(PathIn("/", "A.LOG"), "/A.LOG");
    EXPECT_EQ(PathIn("/logs", "A.LOG"), "/logs/A.LOG");
    EXPECT_EQ(PathIn("/logs/", "A.LOG"), "/logs/A.LOG");
    EXPECT_EQ(PathIn("/logs", "sub/A.LOG"), "/logs/sub/A.LOG");
    // An absolute name replaces the folder.
    EXPECT_EQ(PathIn("/logs", "/tmp/A.LOG"), "/tmp/A.LOG");
}

}  // namespace
}  // namespace soramit
