// Files dropped on the main window, and a file:// URI on the command line.
#include "ui/main_window/main_window.h"

#include "core/document/exclusive_use.h"
#include "core/text/ascii.h"
#include "support/viewer_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include <filesystem>

namespace soramit {
namespace {

using test::NumberedLines;
using Window = test::ViewerWindow;

// The path goes through QString, which reads it as UTF-8, so a name in another encoding would not
// survive here; such a test builds its URL from percent-encoded bytes instead.
QList<QUrl> Urls(const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    for (const std::string& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
    return urls;
}

// Drags urls onto the window and drops them there; returns whether the
// window took the drag.
bool Drop(MainWindow& w, const QList<QUrl>& urls) {
    // Both events keep only a pointer to this data, so it has to outlive the two sendEvent calls,
    // which deliver before they return.
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 60), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    // As in a real drag, a window that refuses the enter event never sees a drop.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(20, 60), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    // True says that the drag was accepted, not that a file was opened: a missing file still gives
    // true, and its refusal shows up in the prompter's records.
    return true;
}

TEST(LogFileDrop, ADroppedFileOpensFromItsFolder) {
    Window win(NumberedLines(5));
    std::filesystem::create_directory(win.dir.File("sub"));
    const std::string other = win.dir.Write("sub/other.txt", NumberedLines(40, "\n"));
    ASSERT_TRUE(Drop(*win.w, Urls({other})));
    EXPECT_TRUE(win.prompter.Records().empty());
    EXPECT_EQ(win.app.file.OpenFileName(), "other.txt");
    // Opening moves the working directory of the whole process to the file's folder, while the
    // open file name is kept without its path.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(win.dir.File("sub")));
    EXPECT_TRUE(win.w->windowTitle().startsWith("OTHER.TXT ("));
    EXPECT_EQ(win.Label("Label4"), "40");
    EXPECT_EQ(win.FirstRow(), "line 1");
}

TEST(LogFileDrop, SeveralFilesOpenTheFirstAndSaySo) {
    Window win(NumberedLines(5));
    const std::string a = win.dir.Write("a.txt", "first\n");
    const std::string b = win.dir.Write("b.txt", "second\n");
    // The third file does not exist. It still counts in the notice's 3, and no prompt about it
    // appears, since the first file is the one opened.
    ASSERT_TRUE(Drop(*win.w, Urls({a, b, win.dir.File("missing.txt")})));
    EXPECT_TRUE(win.prompter.Records().empty());
    EXPECT_EQ(win.app.file.OpenFileName(), "a.txt");
    EXPECT_EQ(win.Label("Label6"), QString::fromUtf8("3個のうち最初の「A.TXT」を開きました。"));
    EXPECT_EQ(win.w->findChild<QLabel*>("Label6")->toolTip(),
              QString::fromUtf8("ドロップされた3個のファイルのうち、最初の「A.TXT」を開きました。"));
}

// The notice shows whole in the status line; a name too long for it is
// shortened in its middle, and the tool tip gives it in full.
TEST(LogFileDrop, TheNoticeOfSeveralFilesFitsTheStatusLine) {
    Window win(NumberedLines(5));
    // The window is shown so that the label has its laid-out width, against which the text is
    // measured below.
    win.w->show();
    const std::string longName = "a-capture-log-of-the-board-with-a-long-name.txt";
    for (const std::string& name : {std::string("np.txt"), longName}) {
        SCOPED_TRACE(name);
        const std::string a = win.dir.Write(name, "first\n");
        const std::string b = win.dir.Write("b.txt", "second\n");
        ASSERT_TRUE(Drop(*win.w, Urls({a, b})));
        const auto* label = win.w->findChild<QLabel*>("Label6");
        const QString shown = label->text();
        // The fixed words before and after the name must both survive, so a cut that merely drops
        // the end of the notice fails here.
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8("2個のうち最初の「"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8("」を開きました。"))) << shown.toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width()) << shown.toStdString();
        EXPECT_TRUE(label->toolTip().contains(QString::fromStdString(UpperCaseName(name))));
        std::filesystem::current_path(win.dir.Path());
    }
}

// A name in Shift-JIS reaches the file system byte for byte, from a drop as
// from a URI on the command line.
TEST(LogFileDrop, ANameThatIsNoUtf8OpensFromItsPercentEncoding) {
    Window win(NumberedLines(5));
    // The second character's trail byte, 0x7B, is also ASCII '{', so the name mixes bytes that are
    // invalid as UTF-8 with one that looks like plain text.
    const std::string name = "sjis-\x93\xFA\x96\x7B.log";  // 日本 in Shift-JIS
    win.dir.Write(name, NumberedLines(9, "\n"));
    // Put together by hand as bytes: %93%FA%96%7B stands for the four bytes of the name, which a
    // QString path could not carry.
    const QByteArray uri = "file://" + QByteArray::fromStdString(win.dir.Path()) + "/sjis-%93%FA%96%7B.log";
    ASSERT_TRUE(Drop(*win.w, {QUrl::fromEncoded(uri)}));
    EXPECT_TRUE(win.prompter.Records().empty());
    EXPECT_EQ(win.app.file.OpenFileName(), name);
    EXPECT_EQ(win.Label("Label4"), "9");

    std::filesystem::current_path(win.dir.Path());
    win.w->Start("file://" + win.dir.Path() + "/sjis-%93%FA%96%7B.log", false);
    EXPECT_TRUE(win.prompter.Records().empty());
    EXPECT_EQ(win.app.file.OpenFileName(), name);
    // The conversion is checked by itself here, on paths that need not exist: each %XX becomes one
    // byte, whether or not the result is UTF-8.
    EXPECT_EQ(LocalPathOfArgument("file:///tmp/sjis-%93%FA%96%7B.log"), "/tmp/" + name);
    EXPECT_EQ(LocalPathOfArgument("file:///tmp/a%20b%E6%97%A5.log"), "/tmp/a b\xE6\x97\xA5.log");
}

// Each refusal is the chooser's, and the file shown stays as it was.
TEST(LogFileDrop, RefusalsLeaveTheShownFile) {
    Window win(NumberedLines(5));
    std::filesystem::create_directory(win.dir.File("folder"));
    // A blocking open of a FIFO for reading waits for a writer, and none ever comes here, so the
    // window has to refuse it without such an open or the test hangs.
    ASSERT_EQ(::mkfifo(win.dir.File("pipe").c_str(), 0600), 0);
    const std::string held = win.dir.Write("held.txt", "x\n");
    const int fd = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the open file description, so this one conflicts with a lock sought
    // through another open even within the same process. It lasts while fd is open, hence the
    // close after the loop.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {win.dir.File("nope.txt"), "「NOPE.TXT」ﾌｧｲﾙはありません。"},
        {win.dir.File("folder"), "「FOLDER」はディレクトリです。ファイルを指定してください。"},
        {win.dir.File("pipe"), "「PIPE」は通常のファイルではないため開けません。"},
        {held, InUseText("HELD.TXT", ReportMode::Reference)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Without this, the refusals of earlier cases would add up and the count of one below
        // would fail from the second case on.
        win.prompter.Clear();
        ASSERT_TRUE(Drop(*win.w, Urls({c.path})));
        ASSERT_EQ(win.prompter.Records().size(), 1U);
        EXPECT_EQ(win.prompter.Records()[0].text, c.message);
        EXPECT_EQ(win.app.file.OpenFileName(), "LOG.TXT");
        EXPECT_TRUE(win.app.FileOpen());
        EXPECT_EQ(win.Label("Label4"), "5");
        // A refused file must not move the working directory either.
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(win.dir.Path()));
    }
    ::close(fd);
}

TEST(LogFileDrop, WhatIsNoLocalFileIsNotTaken) {
    Window win(NumberedLines(5));
    EXPECT_FALSE(Drop(*win.w, {QUrl("https://example.invalid/log.txt")}));
    // An empty list of URLs is refused at the enter event too, so no drop follows with nothing to
    // open.
    EXPECT_FALSE(Drop(*win.w, {}));
    EXPECT_EQ(win.app.file.OpenFileName(), "LOG.TXT");
}

TEST(LogFileDrop, AFileUriOnTheCommandLineOpensLikeAPath) {
    Window win(NumberedLines(5));
    std::filesystem::create_directory(win.dir.File("a dir"));
    win.dir.Write("a dir/my log.txt", NumberedLines(7, "\n"));
    const QUrl uri = QUrl::fromLocalFile(QString::fromStdString(win.dir.File("a dir/my log.txt")));
    // Makes sure that the space really is escaped; otherwise the test could pass without any
    // decoding.
    ASSERT_TRUE(uri.toString(QUrl::FullyEncoded).contains("%20"));
    win.w->Start(uri.toString(QUrl::FullyEncoded).toStdString(), false);
    EXPECT_EQ(win.app.file.OpenFileName(), "my log.txt");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(win.dir.File("a dir")));
    EXPECT_EQ(win.Label("Label4"), "7");
    // An argument without the file scheme comes back unchanged, still relative.
    EXPECT_EQ(LocalPathOfArgument("plain/name.txt"), "plain/name.txt");
}

}  // namespace
}  // namespace soramit
