// 変換 > UTF-8で書き出し as a user runs it: the name picked in the file
// chooser's save mode, a copy with the bytes of convert utf8, the original
// left as it is, and bytes without a character reported before anything is
// written, with the choice to write U+FFFD for them.
#include "ui/dialogs/file_chooser.h"

#include "support/viewer_window.h"
#include "ui/common/utf8.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

namespace soramit {
namespace {

using test::ReadFile;

// Runs `act` on the file chooser once it is shown modally; the chooser is
// cancelled if `act` leaves it open.  *shown tells whether it was.
void WhenChooserShown(const std::function<void(FileChooser&)>& act, bool* shown) {
    QTimer::singleShot(0, [act, shown] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* chooser = qobject_cast<FileChooser*>(top);
            if (chooser == nullptr || !chooser->isVisible()) continue;
            *shown = true;
            act(*chooser);
            if (chooser->isVisible()) chooser->close();
            return;
        }
    });
}

// Names the copy in the chooser and confirms it.
void ChooseName(FileChooser& chooser, const std::string& name) {
    chooser.findChild<QLineEdit*>("SelFile")->setText(Q(name));
    chooser.Confirm();
}

// "ab", あ, 0x85 0x40 (no character), "z" CR LF, 0xFF, CR LF.
const std::string BadBytes = "ab\x82\xA0\x85\x40z\r\n\xFF\r\n";

TEST(Utf8Copy, WritesTheCopyUnderTheNamePickedAndLeavesTheFile) {
    const std::string bytes = "\x93\xFA\x96\x7B\x8C\xEA\r\n\x87\x40\xB1\\~\r\n";
    test::ViewerWindow win(bytes);
    win.prompter.Clear();
    bool shown = false;
    QString caption;
    bool openBoxShown = true;
    WhenChooserShown(
        [&](FileChooser& chooser) {
            caption = chooser.windowTitle();
            openBoxShown = chooser.findChild<QCheckBox*>("Check1")->isVisible();
            ChooseName(chooser, "COPY.UTF8");
        },
        &shown);
    win.Action("Menu_Trans_Utf8")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, Q("UTF-8で書き出し"));
    EXPECT_FALSE(openBoxShown);
    EXPECT_TRUE(win.prompter.Records().empty());
    EXPECT_EQ(ReadFile(win.dir.File("COPY.UTF8")), "日本語\r\n①ｱ\\~\r\n");
    EXPECT_EQ(ReadFile(win.path), bytes);
    // The open file is still the one shown.
    EXPECT_EQ(win.app.file.OpenFileName(), "LOG.TXT");
}

TEST(Utf8Copy, BytesWithoutACharacterAreReportedFirstAndReplacedOnYes) {
    struct Case {
        Answer answer;
        bool written;
    };
    for (const Case& k : {Case{Answer::No, false}, Case{Answer::Yes, true}}) {
        SCOPED_TRACE(k.written ? "はい" : "いいえ");
        test::ViewerWindow win(BadBytes);
        win.prompter.Clear();
        win.prompter.QueueAnswer(k.answer);
        bool shown = false;
        WhenChooserShown([](FileChooser& chooser) { ChooseName(chooser, "COPY.UTF8"); }, &shown);
        win.Action("Menu_Trans_Utf8")->trigger();
        ASSERT_EQ(win.prompter.Records().size(), 1u);
        const test::PromptRecord& box = win.prompter.Records()[0];
        EXPECT_EQ(box.text,
                  "「LOG.TXT」には、文字にならないバイトが2か所あります。\n"
                  "最初は1行目の5バイト目（0x85 0x40）です。\n\nそれぞれをU+FFFDに置き換えて書き出しますか？");
        EXPECT_EQ(box.icon, Icon::Exclamation);
        EXPECT_EQ(box.buttons, Buttons::YesNo);
        // いいえ: not even the chooser is shown, and nothing is written.
        EXPECT_EQ(shown, k.written);
        EXPECT_EQ(test::FileExists(win.dir.File("COPY.UTF8")), k.written);
        if (k.written) {
            EXPECT_EQ(ReadFile(win.dir.File("COPY.UTF8")), "abあ\xEF\xBF\xBDz\r\n\xEF\xBF\xBD\r\n");
        }
        EXPECT_EQ(ReadFile(win.path), BadBytes);
    }
}

TEST(Utf8Copy, TheOpenFileItselfIsRefused) {
    test::ViewerWindow win("abc\r\n");
    win.prompter.Clear();
    bool shown = false;
    WhenChooserShown([](FileChooser& chooser) { ChooseName(chooser, "LOG.TXT"); }, &shown);
    win.Action("Menu_Trans_Utf8")->trigger();
    EXPECT_TRUE(shown);
    ASSERT_FALSE(win.prompter.Records().empty());
    EXPECT_EQ(win.prompter.Records().back().text, "同名のファイル名は指定できません。");
    EXPECT_EQ(ReadFile(win.path), "abc\r\n");
}

}  // namespace
}  // namespace soramit
