// The recent files of the ファイル menu: every file shown goes to the head
// of the list, eight at most, kept in RECENT.TXT beside the settings file;
// an item opens its file as a dropped one opens, and a file that has gone
// leaves the list with a message.
#include "core/document/recent_files.h"
#include "support/viewer_window.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QStatusTipEvent>

#include <filesystem>

namespace soramit::test {
namespace {

QAction* Item(ViewerWindow& v, int i) { return v.Action(("Menu_File_Recent_" + std::to_string(i)).c_str()); }

// The captions of the visible recent items, in menu order.
std::vector<std::string> Captions(ViewerWindow& v) {
    std::vector<std::string> shown;
    for (int i = 0; i < 8; ++i) {
        if (Item(v, i)->isVisible()) shown.push_back(Item(v, i)->text().toStdString());
    }
    return shown;
}

std::string ListFile(ViewerWindow& v) { return ReadFile(v.dir.File("RECENT.TXT")); }

// The list as the window leaves it when it closes, with the settings.
std::string ListAtExit(ViewerWindow& v) {
    v.w->close();
    return ListFile(v);
}

// Opens path as a drop opens it.
void Open(ViewerWindow& v, const std::string& path) { ASSERT_TRUE(v.w->Files().OpenDroppedFile(path)); }

TEST(RecentFiles, NewestFirstByNameWithTheFolderAsDescription) {
    ViewerWindow v(NumberedLines(5));
    EXPECT_EQ(Captions(v), std::vector<std::string>{"&1 LOG.TXT"}) << "the command line's file";
    std::filesystem::create_directory(v.dir.File("sub"));
    const std::string a = v.dir.Write("sub/a.log", "a\n");
    const std::string b = v.dir.Write("b & c.log", "b\n");
    Open(v, a);
    Open(v, b);
    EXPECT_EQ(Captions(v), (std::vector<std::string>{"&1 B && C.LOG", "&2 A.LOG", "&3 LOG.TXT"}));
    EXPECT_EQ(Item(v, 0)->statusTip().toStdString(), v.dir.Path());
    EXPECT_EQ(Item(v, 1)->statusTip().toStdString(), v.dir.File("sub"));
    EXPECT_FALSE(Item(v, 3)->isVisible());
    EXPECT_TRUE(v.Action("Menu_File_D")->isVisible()) << "the separator above 終了";

    // The list's own item: its file to the head.
    Item(v, 1)->trigger();
    EXPECT_EQ(v.app.file.OpenFileName(), "a.log");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(v.dir.File("sub")));
    EXPECT_EQ(v.FirstRow(), "a");
    EXPECT_EQ(Captions(v), (std::vector<std::string>{"&1 A.LOG", "&2 B && C.LOG", "&3 LOG.TXT"}));
    EXPECT_TRUE(v.prompter.Records().empty());

    // The folder in the description panel while the pointer is on the item.
    const QString codeName = v.Label("Label6");
    QStatusTipEvent on(Item(v, 2)->statusTip());
    QApplication::sendEvent(v.w.get(), &on);
    EXPECT_EQ(v.Label("Label6").toStdString(), v.dir.Path());
    QStatusTipEvent off{QString()};
    QApplication::sendEvent(v.w.get(), &off);
    EXPECT_EQ(v.Label("Label6"), codeName) << "the display code again";

    EXPECT_FALSE(std::filesystem::exists(v.dir.File("RECENT.TXT"))) << "written with the settings, at the end";
    EXPECT_EQ(ListAtExit(v), a + "\n" + b + "\n" + v.path + "\n");
}

TEST(RecentFiles, EightAtMost) {
    ViewerWindow v(NumberedLines(5));
    std::string expected;
    for (int i = 1; i <= 10; ++i) {
        const std::string path = v.dir.Write(std::to_string(i) + ".log", "x\n");
        Open(v, path);
        if (i >= 3) expected = path + "\n" + expected;
    }
    EXPECT_EQ(Captions(v), (std::vector<std::string>{"&1 10.LOG", "&2 9.LOG", "&3 8.LOG", "&4 7.LOG", "&5 6.LOG",
                                                     "&6 5.LOG", "&7 4.LOG", "&8 3.LOG"}));
    EXPECT_EQ(ListAtExit(v), expected);
}

TEST(RecentFiles, AFileThatHasGoneLeavesTheList) {
    ViewerWindow v(NumberedLines(5));
    const std::string gone = v.dir.Write("gone.log", "g\n");
    const std::string other = v.dir.Write("other.log", "o\n");
    Open(v, gone);
    Open(v, other);
    std::filesystem::remove(gone);
    Item(v, 1)->trigger();
    ASSERT_EQ(v.prompter.Records().size(), 1U);
    EXPECT_EQ(v.prompter.Records()[0].text, "「GONE.LOG」ﾌｧｲﾙはありません。\n履歴から削除しました。");
    EXPECT_EQ(v.prompter.Records()[0].icon, Icon::Stop);
    EXPECT_EQ(Captions(v), (std::vector<std::string>{"&1 OTHER.LOG", "&2 LOG.TXT"}));
    // The file shown stays.
    EXPECT_EQ(v.app.file.OpenFileName(), "other.log");
    EXPECT_EQ(v.FirstRow(), "o");
    EXPECT_EQ(ListAtExit(v), other + "\n" + v.path + "\n");
}

// The item opens its file with the checks of ファイルを開く: a file another
// program holds is refused and the file shown stays.
TEST(RecentFiles, AnItemOpensWithEveryCheck) {
    ViewerWindow v(NumberedLines(5));
    const std::string held = v.dir.Write("held.log", "h\n");
    Open(v, held);
    Open(v, v.path);
    const int fd = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    Item(v, 1)->trigger();
    ::close(fd);
    ASSERT_EQ(v.prompter.Records().size(), 1U);
    EXPECT_NE(v.prompter.Records()[0].text.find("HELD.LOG"), std::string::npos) << v.prompter.Records()[0].text;
    EXPECT_EQ(v.app.file.OpenFileName(), "LOG.TXT");
    EXPECT_EQ(v.FirstRow(), "line 1");
    EXPECT_EQ(Captions(v), (std::vector<std::string>{"&1 LOG.TXT", "&2 HELD.LOG"})) << "a refused file stays listed";
}

// The captions of the recent items of another window started on the same
// settings folder, as the next start would.
std::vector<std::string> NextStartCaptions(ViewerWindow& v) {
    ScriptedPrompter prompter;
    AppState app(SystemFileSystem(), prompter);
    app.settingsPath = v.app.settingsPath;
    MainWindow next(app);
    next.Start(v.path, false);
    std::vector<std::string> captions;
    for (int i = 0; i < 8; ++i) {
        QAction* item = ActionNamed(next, QString("Menu_File_Recent_%1").arg(i));
        if (item->isVisible()) captions.push_back(item->text().toStdString());
    }
    next.close();
    EXPECT_TRUE(prompter.Records().empty());
    return captions;
}

TEST(RecentFiles, KeptForTheNextStart) {
    ViewerWindow v(NumberedLines(5));
    const std::string a = v.dir.Write("a.log", "a\n");
    Open(v, a);
    EXPECT_EQ(ListAtExit(v), a + "\n" + v.path + "\n");
    EXPECT_EQ(ReadFile(v.app.settingsPath).size(), 256U) << "the settings record keeps its layout";
    EXPECT_EQ(NextStartCaptions(v), (std::vector<std::string>{"&1 LOG.TXT", "&2 A.LOG"}));
    EXPECT_EQ(ListFile(v), v.path + "\n" + a + "\n");
}

TEST(RecentFiles, ADamagedListIsIgnored) {
    const std::string damaged[] = {std::string("\x01\x02\0\xFF garbage\n", 14), "relative\n", std::string(70000, '/')};
    for (const std::string& list : damaged) {
        ViewerWindow v(NumberedLines(5));
        WriteFile(v.dir.File("RECENT.TXT"), list);
        EXPECT_EQ(NextStartCaptions(v), std::vector<std::string>{"&1 LOG.TXT"}) << "a damaged list starts afresh";
        EXPECT_EQ(ListFile(v), v.path + "\n");
    }
}

}  // namespace
}  // namespace soramit::test
