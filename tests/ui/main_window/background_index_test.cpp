// A file whose line index is still being built: the first page shows at
// once, the status bar says that the count still runs, and a command that
// needs every line waits for the rest, or changes nothing when the wait is
// cancelled.  The build is held through the file system, past the part
// indexed before the window shows the file.
#include "support/index_wait.h"
#include "support/pausing_file_system.h"
#include "support/viewer_window.h"
#include "ui/dialogs/index_wait.h"

#include <QPushButton>
#include <QTimer>

namespace soramit::test {
namespace {

struct HeldViewer {
    PausingFileSystem fs;
    std::string bytes = LongLog();
    std::unique_ptr<ViewerWindow> v;
    HeldViewer() {
        fs.HoldFrom(ForegroundIndexBytes + IndexBlockBytes);
        v = std::make_unique<ViewerWindow>(bytes, std::function<void(SettingsRecord&)>{}, std::vector<DeleteEntry>{},
                                           fs);
        fs.WaitUntilHeld();
        v->w->Files().Index().Update();
    }
    ~HeldViewer() {
        fs.Release();
        v.reset();
    }
    QLabel* Progress() const { return v->w->findChild<QLabel*>("IndexProgress"); }
};

TEST(BackgroundIndexWindow, TheFirstPageShowsWhileTheIndexIsBuilt) {
    HeldViewer h;
    EXPECT_FALSE(h.v->app.file.IndexComplete());
    EXPECT_TRUE(h.v->FirstRow().startsWith("line 1 xxx"));
    const int counted = h.v->Label("Label4").toInt();
    EXPECT_GT(counted, 40000);
    EXPECT_LT(counted, MaxLines);
    ASSERT_NE(h.Progress(), nullptr);
    EXPECT_FALSE(h.Progress()->isHidden());
    EXPECT_EQ(h.Progress()->text(), QString("索引作成中 %1%").arg(h.v->w->Files().Index().Percent()));
    EXPECT_EQ(h.Progress()->parentWidget()->objectName(), "Picture2");

    h.fs.Release();
    WaitForIndex(*h.v->w, h.v->app);
    EXPECT_EQ(h.v->Label("Label4"), QString::number(MaxLines));
    EXPECT_TRUE(h.Progress()->isHidden());
    EXPECT_TRUE(h.v->FirstRow().startsWith("line 1 xxx"));
}

// A rewrite waits for the index; its cancel leaves the file and the window
// as they were.
TEST(BackgroundIndexWindow, ACommandForTheWholeFileWaitsAndItsCancelChangesNothing) {
    HeldViewer h;
    const QString counted = h.v->Label("Label4");
    bool waited = false;
    QTimer::singleShot(0, [&] {
        auto* wait = qobject_cast<IndexWait*>(QApplication::activeModalWidget());
        ASSERT_NE(wait, nullptr);
        waited = true;
        EXPECT_EQ(wait->findChild<QLabel*>("Label1")->text(), "索引を作成しています...");
        EXPECT_EQ(wait->CancelButton()->text(), "キャンセル");
        wait->CancelButton()->click();
    });
    h.v->Action("Menu_Trans_Bb")->trigger();
    EXPECT_TRUE(waited);
    EXPECT_EQ(ReadFile(h.v->path), h.bytes);
    EXPECT_TRUE(h.v->app.FileOpen());
    EXPECT_FALSE(h.v->app.file.IndexComplete());
    EXPECT_EQ(h.v->Label("Label4"), counted);
    EXPECT_TRUE(h.v->FirstRow().startsWith("line 1 xxx"));
}

// The wait ends by itself when the index is complete, and the command runs.
TEST(BackgroundIndexWindow, TheWaitEndsWithTheIndex) {
    HeldViewer h;
    bool waited = false;
    QTimer::singleShot(0, [&] {
        waited = qobject_cast<IndexWait*>(QApplication::activeModalWidget()) != nullptr;
        h.fs.Release();
    });
    // The result list: every matching line once the index is complete.
    h.v->w->Search().OpenResultList();
    EXPECT_TRUE(waited);
    EXPECT_TRUE(h.v->app.file.IndexComplete());
    EXPECT_NE(h.v->w->Search().FindResultList(), nullptr);
    EXPECT_EQ(h.v->Label("Label4"), QString::number(MaxLines));
}

}  // namespace
}  // namespace soramit::test
