// The file chooser: its controls in the three modes, browsing, opening and
// creating a file, saving a copy, the binary display it offers, and the
// main window's File menu commands around it.
#include "ui/dialogs/file_chooser.h"

#include "support/faulty_file_system.h"
#include "support/named.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/viewer_window.h"
#include "ui/common/utf8.h"
#include "ui/dialogs/simple_editor.h"
#include "ui/dump/dump_window.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::Op;
using test::PromptRecord;
using test::ReadFile;
using test::ViewerWindow;
using Names = std::vector<std::string>;
using Outcome = ChooserOutcome;

// Checks a prompt in full: kind, text, icon and buttons. Callers first assert how many records
// there are, since they index into them.
void ExpectPrompt(const PromptRecord& r, const std::string& text, Icon icon, Buttons buttons = Buttons::Ok) {
    EXPECT_EQ(r.kind, PromptRecord::Kind::Message);
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.icon, icon);
    EXPECT_EQ(r.buttons, buttons);
}

template <typename T>
T* Child(const QObject& parent, const char* name) {
    T* w = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A viewer on LOG.TXT with a chooser made for it in the given mode, in the
// file's folder.
struct Chooser : ViewerWindow {
    // Being a member of the derived struct, the chooser is destroyed before the window that is its
    // Qt parent. The other way round, the parent would delete it first and the pointer would
    // delete it again.
    std::unique_ptr<FileChooser> d;
    int dumpsShown = 0;
    std::string dumpedName;

    // Prompts recorded while the window was set up are dropped, so the counts in the tests cover
    // only what the chooser asks. A test can pass its own file system to make chosen operations
    // fail.
    explicit Chooser(const std::string& text = "line 1\nline 2\n", FileSystem& fs = SystemFileSystem())
        : ViewerWindow(text, {}, {}, fs) {
        prompter.Clear();
    }
    // Each call replaces the chooser made before, so a reference from an earlier call must not be
    // used after it. The tests that open several take a new reference each time.
    FileChooser& Open(ChooserMode mode) {
        d = std::make_unique<FileChooser>(
            app, mode,
            [this](const std::string& name) {
                // Stands in for the dump window: it counts the call and keeps the name. Returning
                // false tells the chooser that no request was left behind, so it stays as it is.
                ++dumpsShown;
                dumpedName = name;
                return false;
            },
            w.get());
        return *d;
    }
    QLineEdit* NameBox() const { return Child<QLineEdit>(*d, "SelFile"); }
    void Type(const std::string& text) const { NameBox()->setText(Q(text)); }
    // The key is sent straight to the name box, so neither a shown window nor the focus is needed.
    void Enter() const {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(NameBox(), &press);
    }
    // Works on a chooser that was never shown: the outcome is read from Result() afterwards, not
    // from a modal call.
    void Choose(const std::string& typed) const {
        Type(typed);
        d->Confirm();
    }
    // The working directory belongs to the whole process. The chooser moves it while browsing, and
    // so the tests check where it ends up.
    std::string Cwd() const { return std::filesystem::current_path().string(); }
};

// Runs the main window's menu item while a script acts on the chooser it
// shows modally; the chooser is cancelled if the script leaves it open.
template <typename T>
void WhenShown(const std::function<void(T&)>& act) {
    // Has to be called before the menu item is triggered, which returns only when the window is
    // closed. The script is captured by copy, because this function has long returned when the
    // timer fires.
    QTimer::singleShot(0, [act] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<T*>(top);
            if (window == nullptr || !window->isVisible()) continue;
            act(*window);
            // Ends the modal loop if the script left the window open; otherwise the menu action
            // would never return.
            if (window->isVisible()) window->close();
            // Stops at the first match. The script may have destroyed other windows, and the rest
            // of the list would then point at them.
            return;
        }
        ADD_FAILURE() << "no window shown";
    });
}

TEST(FileChooser, ControlsAndCaptionsOfTheThreeModes) {
    struct Case {
        ChooserMode mode;
        const char* caption;
        bool binary, lineEnds, check, grey;
    };
    const Case cases[] = {
        {ChooserMode::Open, "ファイルを開く", true, true, false, false},
        {ChooserMode::New, "新規ファイル名", false, false, false, true},
        {ChooserMode::SaveAs, "ファイル名を付けて保存", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Chooser v;
        // Set in all three modes, so the test also shows that the check box takes the flag over
        // only when saving a copy.
        v.app.settings.OpenSavedCopy = 1;
        FileChooser& d = v.Open(c.mode);
        EXPECT_EQ(d.windowTitle(), Q(c.caption));
        EXPECT_EQ(Child<QLabel>(d, "Label1")->text(), Q("ファイル名(&N)"));
        EXPECT_EQ(Child<QLabel>(d, "Label2")->text(), Q("ディレクトリ名(&D)"));
        EXPECT_EQ(Child<QLabel>(d, "Label3")->text(), Q("ドライブ名(&V)"));
        EXPECT_EQ(Child<QLabel>(d, "Label5")->text(), Q("ﾌｧｲﾙの種類(&T)"));
        EXPECT_EQ(Child<QLabel>(d, "Label4")->toolTip(), Q(v.dir.Path()));
        EXPECT_EQ(Child<QGroupBox>(d, "Frame1")->title(), Q("改行コード"));
        EXPECT_EQ(Child<QRadioButton>(d, "Option1")->text(), Q("'0A'x(標準)"));
        EXPECT_TRUE(Child<QRadioButton>(d, "Option1")->isChecked());
        EXPECT_EQ(Child<QRadioButton>(d, "Option2")->text(), Q("'0D'x"));
        EXPECT_EQ(Child<QCheckBox>(d, "Check1")->text(), Q("保存したﾌｧｲﾙを開く"));
        EXPECT_EQ(Child<QPushButton>(d, "Command1")->text(), Q("了  解"));
        EXPECT_EQ(Child<QPushButton>(d, "Command2")->text(), Q("取  消(&X)"));
        EXPECT_EQ(Child<QPushButton>(d, "Command3")->text(), Q("ﾊﾞｲﾅﾘ表示"));
        // The chooser is never shown here, so isVisible() would be false for every control.
        // isHidden() tells whether the control itself was hidden.
        EXPECT_EQ(!Child<QPushButton>(d, "Command3")->isHidden(), c.binary);
        EXPECT_EQ(!Child<QGroupBox>(d, "Frame1")->isHidden(), c.lineEnds);
        EXPECT_EQ(!Child<QCheckBox>(d, "Check1")->isHidden(), c.check);
        EXPECT_EQ(Child<QCheckBox>(d, "Check1")->isChecked(), c.check);  // from the settings' flag
        // The result of the comparison is itself compared, so the list has to be grey in the two
        // modes that name a new file and must not be grey when opening.
        EXPECT_EQ(Child<QListWidget>(d, "FileSelect")->palette().color(QPalette::Base) == QColor(0xC0, 0xC0, 0xC0),
                  c.grey);
        auto* combo = Child<QComboBox>(d, "Combo1");
        // An ASSERT, because the loop below indexes both the combo box and the file types up to 3.
        ASSERT_EQ(combo->count(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(combo->itemText(i), Q(FileChooser::FileTypes()[static_cast<std::size_t>(i)]));
        // The remembered file type (1 at start) ends up in the name box, all selected.
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_EQ(v.NameBox()->text(), Q("*.txt"));
        EXPECT_EQ(v.NameBox()->selectedText(), Q("*.txt"));
        // Matching ignores case: "*.txt" finds LOG.TXT. The settings file SORAMIT.DAT lies in the
        // same folder but does not match.
        EXPECT_EQ(d.ListedFiles(), Names{"LOG.TXT"});
        EXPECT_FALSE(d.Volumes().empty());
        EXPECT_EQ(d.Volumes().front(), "/");
    }
}

TEST(FileChooser, HiddenModeStartsOnTheLogType) {
    ViewerWindow v("x\n", [](SettingsRecord& r) { r.HiddenMode = HiddenModeValue; });
    v.dir.Write("a.log", "x");
    // Declared after the viewer and so destroyed before the window that is its parent, which must
    // not delete an object on the stack.
    FileChooser d(
        v.app, ChooserMode::Open, [](const std::string&) { return false; }, v.w.get());
    // Elsewhere the chooser starts on index 1, "*.txt". Here it starts on "*.log", so a.log is
    // listed and LOG.TXT drops out.
    EXPECT_EQ(Child<QComboBox>(d, "Combo1")->currentIndex(), 0);
    EXPECT_EQ(Child<QLineEdit>(d, "SelFile")->text(), Q("*.log"));
    EXPECT_EQ(d.ListedFiles(), Names{"a.log"});
}

TEST(FileChooser, PatternsFileTypesAndTheDetailsLine) {
    Chooser v;
    for (const char* name : {"b.log", "A.LOG", "notes.Txt", "page.htm", "readme"}) v.dir.Write(name, "12345");
    // A folder among the files, to show that it is left out of the file list even under the type
    // that takes in every file.
    ASSERT_EQ(::mkdir(v.dir.File("sub").c_str(), 0755), 0);
    // Set before the chooser is made, which reads the remembered type as it opens.
    v.app.view.FileTypeChoice = 0;
    FileChooser& d = v.Open(ChooserMode::Open);
    EXPECT_EQ(d.ListedFiles(), (Names{"A.LOG", "b.log"}));

    // A pattern typed and Enter filter the list; 了解 with it does nothing.
    v.Type("*.TXT");
    v.Enter();
    EXPECT_EQ(d.ListedFiles(), (Names{"LOG.TXT", "notes.Txt"}));
    v.d->Confirm();
    // Cancelled is also the outcome a chooser holds before anything has been confirmed, so here it
    // means that the pattern was not taken as a file name.
    EXPECT_EQ(d.Result().outcome, Outcome::Cancelled);
    EXPECT_TRUE(v.prompter.Records().empty());
    EXPECT_EQ(v.app.file.OpenFileName(), "LOG.TXT");

    // A click puts the name into the box and its details below.
    auto* list = Child<QListWidget>(d, "FileSelect");
    // The filtered list holds LOG.TXT in row 0 and notes.Txt in row 1.
    list->setCurrentRow(1);
    EXPECT_EQ(v.NameBox()->text(), Q("notes.Txt"));
    // The file was written just now, so its time is read back for the expected text. The 5 bytes
    // are the "12345" written above.
    struct stat st {};
    ASSERT_EQ(::stat(v.dir.File("notes.Txt").c_str(), &st), 0);
    EXPECT_EQ(Child<QLabel>(d, "Label6")->text(), Q("　NOTES.TXT(5ﾊﾞｲﾄ)<" + FormatStamp(st.st_mtime) + ">を選択"));

    // A file type puts its pattern into the box and the list, and clears the details.
    struct Case {
        int index;
        Names files;
    };
    // The list of index 3 also pins the sorting: case is ignored, so b.log comes before LOG.TXT.
    // In plain byte order all the names in capitals would come first. The file without an
    // extension is listed too.
    const Case cases[] = {
        {2, {"page.htm"}},
        {3, {"A.LOG", "b.log", "LOG.TXT", "notes.Txt", "page.htm", "readme", "SORAMIT.DAT"}},
        {0, {"A.LOG", "b.log"}},
    };
    for (const Case& c : cases) {
        // setCurrentIndex does not send activated, the signal of a user's choice, so the handler
        // is called directly after it.
        Child<QComboBox>(d, "Combo1")->setCurrentIndex(c.index);
        d.ChooseFileType(c.index);
        EXPECT_EQ(v.NameBox()->text(), Q(FileChooser::FileTypes()[static_cast<std::size_t>(c.index)]));
        EXPECT_EQ(d.ListedFiles(), c.files);
        EXPECT_TRUE(Child<QLabel>(d, "Label6")->text().isEmpty());
    }
    Child<QComboBox>(d, "Combo1")->setCurrentIndex(2);
    // Cancelling keeps the type as well. ChooseFileType was last called with 0, so the 2 comes
    // from the combo box itself.
    d.reject();
    EXPECT_EQ(v.app.view.FileTypeChoice, 2);  // remembered for the next opening
}

TEST(FileChooser, BrowsingMovesTheFolderAndCancellingPutsItBack) {
    Chooser v;
    ASSERT_EQ(::mkdir(v.dir.File("sub").c_str(), 0755), 0);
    v.dir.Write("sub/inner.txt", "x");
    FileChooser& d = v.Open(ChooserMode::Open);
    ASSERT_TRUE(d.ChangeDirectory(v.dir.File("sub")));
    EXPECT_EQ(v.Cwd(), v.dir.File("sub"));
    // The pattern "*.txt" stays in force when the folder changes.
    EXPECT_EQ(d.ListedFiles(), Names{"inner.txt"});
    EXPECT_EQ(Child<QLabel>(d, "Label4")->toolTip(), Q(v.dir.File("sub")));

    // A folder that cannot be entered is reported and the chooser stays where it was.
    EXPECT_FALSE(d.ChangeDirectory(v.dir.File("gone")));
    ASSERT_EQ(v.prompter.Records().size(), 1u);
    ExpectPrompt(v.prompter.Records()[0], "「" + v.dir.File("gone") + "」を開けません: No such file or directory",
                 Icon::None);
    EXPECT_EQ(d.CurrentDirectory(), v.dir.File("sub"));
    EXPECT_EQ(d.ListedFiles(), Names{"inner.txt"});

    // A volume that cannot be entered is reported and the drive list goes back
    // to the folder's volume; the root can be entered.
    d.UseVolumes({"/", v.dir.Path(), v.dir.File("gone")});
    auto* drives = Child<QComboBox>(d, "SelectDrive");
    // Both "/" and the test's folder contain "sub". The longer, more exact volume is the one
    // selected.
    EXPECT_EQ(drives->currentIndex(), 1);
    // Puts the list on the bad volume first, as a user's choice would, so that its return to index
    // 1 can be seen.
    drives->setCurrentIndex(2);
    d.ChangeDrive(2);
    ASSERT_EQ(v.prompter.Records().size(), 2u);
    ExpectPrompt(v.prompter.Records()[1], "「" + v.dir.File("gone") + "」を開けません: No such file or directory",
                 Icon::None);
    EXPECT_EQ(drives->currentIndex(), 1);
    EXPECT_EQ(d.CurrentDirectory(), v.dir.File("sub"));
    d.ChangeDrive(0);
    EXPECT_EQ(drives->currentIndex(), 0);
    EXPECT_EQ(d.CurrentDirectory(), "/");
    d.reject();
    // Browsing had moved the process to the root. Cancelling brings it back to the folder of the
    // open file, where that file's bare name is valid.
    EXPECT_EQ(v.Cwd(), v.dir.Path());
    EXPECT_EQ(v.app.file.OpenFileName(), "LOG.TXT");
    EXPECT_TRUE(v.app.FileOpen());
}

TEST(FileChooser, OpenRefusesAMissingFileByItsNameInCapitals) {
    Chooser v;
    FileChooser& d = v.Open(ChooserMode::Open);
    // Only the message shows the name in capitals; the name typed is looked up as it stands.
    v.Choose("nOne.Log");
    ASSERT_EQ(v.prompter.Records().size(), 1u);
    ExpectPrompt(v.prompter.Records()[0], "「NONE.LOG」ﾌｧｲﾙはありません。", Icon::Stop);
    EXPECT_EQ(d.Result().outcome, Outcome::Cancelled);
    EXPECT_EQ(v.app.file.OpenFileName(), "LOG.TXT");
    EXPECT_TRUE(v.app.FileOpen());
}

TEST(FileChooser, OpenFailuresLeaveTheOpenFileShown) {
    Chooser v;
    v.dir.Write("held.log", "x\n");
    ASSERT_EQ(::mkdir(v.dir.File("folder").c_str(), 0755), 0);
    const int fd = ::open(v.dir.File("held.log").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file description, not to the process, so a second open in
    // this same process still meets it. It is held until the descriptor is closed at the end.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    struct Case {
        const char* typed;
        std::string text;
        Icon icon;
    };
    const Case cases[] = {
        {"held.log", "「HELD.LOG」は、他のアプリケーションで使用中のため参照できません。", Icon::Exclamation},
        {"folder", "「FOLDER」はディレクトリです。ファイルを指定してください。", Icon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        v.prompter.Clear();
        FileChooser& d = v.Open(ChooserMode::Open);
        v.Choose(c.typed);
        ASSERT_EQ(v.prompter.Records().size(), 1u);
        ExpectPrompt(v.prompter.Records()[0], c.text, c.icon);
        EXPECT_EQ(d.Result().outcome, Outcome::Cancelled);
        EXPECT_EQ(v.app.file.OpenFileName(), "LOG.TXT");
        EXPECT_TRUE(v.app.FileOpen());
        // The line count shows that the index of LOG.TXT survived the failed attempt as well as
        // its name.
        EXPECT_EQ(v.app.file.LineCount(), 2);
    }
    ::close(fd);
}

TEST(FileChooser, TheLineEndChoiceIsWhatTheIndexUses) {
    struct Case {
        const char* option;
        std::uint8_t lineEnd;
        std::int32_t lines;
    };
    // The text holds only carriage returns. Read with line feeds as line ends it is one line; read
    // with carriage returns it is three, the last one closing "three" without starting a fourth.
    const Case cases[] = {{"Option1", LineFeed, 1}, {"Option2", CarriageReturn, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        Chooser v;
        v.dir.Write("mac.txt", "one\rtwo\rthree\r");
        FileChooser& d = v.Open(ChooserMode::Open);
        Child<QRadioButton>(d, c.option)->setChecked(true);
        v.Choose("mac.txt");
        EXPECT_EQ(d.Result().outcome, Outcome::Opened);
        EXPECT_EQ(v.app.file.OpenFileName(), "mac.txt");
        EXPECT_EQ(v.app.file.LineEndChar(), c.lineEnd);
        EXPECT_EQ(v.app.file.LineCount(), c.lines);
    }
}

TEST(FileChooser, NewRefusesAnExistingNameAndCreatesAnEmptyFile) {
    Chooser v;
    FileChooser& d = v.Open(ChooserMode::New);
    v.Choose("log.txt");  // another spelling is another file here
    EXPECT_EQ(d.Result().outcome, Outcome::Created);
    // The name is kept as typed, beside the folder it was created in.
    EXPECT_EQ(d.Result().name, "log.txt");
    EXPECT_EQ(d.Result().folder, v.dir.Path());
    EXPECT_TRUE(d.Result().reindexed);
    EXPECT_EQ(ReadFile(v.dir.File("log.txt")), "");
    EXPECT_EQ(ReadFile(v.dir.File("LOG.TXT")), "line 1\nline 2\n");

    FileChooser& again = v.Open(ChooserMode::New);
    v.Choose("LOG.TXT");
    ASSERT_EQ(v.prompter.Records().size(), 1u);
    ExpectPrompt(v.prompter.Records()[0], "「LOG.TXT」ﾌｧｲﾙは既に存在します。", Icon::Stop);
    EXPECT_EQ(again.Result().outcome, Outcome::Cancelled);
    // The refusal comes before the file is touched: creating it first would have emptied it.
    EXPECT_EQ(ReadFile(v.dir.File("LOG.TXT")), "line 1\nline 2\n");
}

TEST(FileChooser, SaveAsAsksBeforeOverwritingAndCopiesEveryByte) {
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end. The mixed line ends and bytes outside ASCII would reveal a copy made as text.
    const std::string bytes = std::string("line 1\r\n\x82\xA0\0\xFF\rend", 15);
    Chooser v(bytes);
    v.dir.Write("old.log", "earlier");
    FileChooser& d = v.Open(ChooserMode::SaveAs);
    Child<QCheckBox>(d, "Check1")->setChecked(false);
    // The answer is queued first, because the question is asked and answered inside Confirm.
    v.prompter.QueueAnswer(Answer::No);
    v.Choose("old.log");
    ASSERT_EQ(v.prompter.Records().size(), 1u);
    ExpectPrompt(v.prompter.Records()[0], "「OLD.LOG」ﾌｧｲﾙは既に存在します。\r\n上書きしますか？", Icon::Question,
                 Buttons::YesNo);
    EXPECT_EQ(d.Result().outcome, Outcome::Cancelled);
    EXPECT_EQ(ReadFile(v.dir.File("old.log")), "earlier");

    // The refusal leaves the chooser usable: the same one is confirmed again, this time with
    // consent.
    v.prompter.QueueAnswer(Answer::Yes);
    v.Choose("old.log");
    EXPECT_EQ(d.Result().outcome, Outcome::Copied);
    EXPECT_EQ(ReadFile(v.dir.File("old.log")), bytes);
    // The flag in the settings follows the check box, which was cleared above.
    EXPECT_EQ(v.app.settings.OpenSavedCopy, 0);
    EXPECT_EQ(v.app.file.OpenFileName(), "LOG.TXT");  // the flag is off: the file stays
    // The listing also shows that the copy leaves no helper file behind.
    EXPECT_EQ(v.dir.Entries(), (Names{"LOG.TXT", "SORAMIT.DAT", "old.log"}));
}

TEST(FileChooser, SaveAsIntoAnotherFolderOpensTheCopyOrGoesBack) {
    for (const bool openCopy : {false, true}) {
        SCOPED_TRACE(openCopy);
        Chooser v;
        ASSERT_EQ(::mkdir(v.dir.File("sub").c_str(), 0755), 0);
        FileChooser& d = v.Open(ChooserMode::SaveAs);
        Child<QCheckBox>(d, "Check1")->setChecked(openCopy);
        ASSERT_TRUE(d.ChangeDirectory(v.dir.File("sub")));
        v.Choose("Copy.log");
        EXPECT_EQ(d.Result().outcome, openCopy ? Outcome::CopyOpened : Outcome::Copied);
        EXPECT_EQ(d.Result().name, "Copy.log");
        EXPECT_EQ(d.Result().folder, v.dir.File("sub"));
        EXPECT_TRUE(v.prompter.Records().empty());
        EXPECT_EQ(ReadFile(v.dir.File("sub/Copy.log")), "line 1\nline 2\n");
        EXPECT_EQ(v.app.settings.OpenSavedCopy, openCopy ? 1 : 0);
        EXPECT_EQ(v.app.file.OpenFileName(), openCopy ? "Copy.log" : "LOG.TXT");
        // With the copy opened, its folder becomes the working directory. Without it, the process
        // goes back to the folder of LOG.TXT, which is still the open file.
        EXPECT_EQ(v.Cwd(), openCopy ? v.dir.File("sub") : v.dir.Path());
        EXPECT_TRUE(v.app.FileOpen());
        EXPECT_EQ(v.app.file.LineCount(), 2);
        // The copy has the same bytes as the file it came from, so the line index still fits,
        // whichever of the two is open.
        EXPECT_FALSE(d.Result().reindexed);
    }
}

TEST(FileChooser, SaveAsRefusesTheOpenFileUnderAnyName) {
    Chooser v;
    ASSERT_EQ(::symlink("LOG.TXT", v.dir.File("link.txt").c_str()), 0);
    // The folder has to exist for "sub/../LOG.TXT" to resolve at all.
    ASSERT_EQ(::mkdir(v.dir.File("sub").c_str(), 0755), 0);
    // Five spellings of one file: plain, with a dot, through a symbolic link, by way of a
    // subfolder and as a full path. Comparing names as text would catch only the first.
    for (const std::string& typed :
         Names{"LOG.TXT", "./LOG.TXT", "link.txt", "sub/../LOG.TXT", v.dir.File("LOG.TXT")}) {
        SCOPED_TRACE(typed);
        v.prompter.Clear();
        FileChooser& d = v.Open(ChooserMode::SaveAs);
        // Refused at once: there is no question of replacing it first.
        v.Choose(typed);
        ASSERT_EQ(v.prompter.Records().size(), 1u);
        ExpectPrompt(v.prompter.Records()[0], "同名のファイル名は指定できません。", Icon::Stop);
        EXPECT_EQ(d.Result().outcome, Outcome::Cancelled);
        EXPECT_TRUE(v.app.FileOpen());
        EXPECT_EQ(ReadFile(v.dir.File("LOG.TXT")), "line 1\nline 2\n");
    }
}

TEST(FileChooser, AFailedCopyLeavesNoTargetAndTheOpenFileShown) {
    // Declared before the viewer, which uses it, so that it is destroyed after it.
    FaultyFileSystem fs;
    Chooser v("line 1\nline 2\n", fs);
    FileChooser& d = v.Open(ChooserMode::SaveAs);
    Child<QCheckBox>(d, "Check1")->setChecked(true);
    // Armed only once the viewer has its file, so the setup is not affected. The flush comes after
    // data has been written, which makes this a failure with a partly made target on disk.
    fs.FailAll(Op::Flush, ENOSPC);
    v.Choose("copy.log");
    ASSERT_EQ(v.prompter.Records().size(), 1u);
    ExpectPrompt(v.prompter.Records()[0], "「COPY.LOG」に書き込めません: No space left on device", Icon::None);
    EXPECT_EQ(d.Result().outcome, Outcome::Cancelled);
    // The unfinished copy has been removed again.
    EXPECT_EQ(v.dir.Entries(), (Names{"LOG.TXT", "SORAMIT.DAT"}));
    EXPECT_EQ(v.app.file.OpenFileName(), "LOG.TXT");
    EXPECT_TRUE(v.app.FileOpen());
    EXPECT_EQ(v.app.file.LineCount(), 2);
}

TEST(FileChooser, AFileThatFailsToOpenAfterItsCheckBringsTheOpenFileBack) {
    struct Case {
        ChooserMode mode;
        const char* typed;
        Outcome outcome;
        const char* text;
    };
    // The outcomes differ because of what is left on disk: a file that fails to open has achieved
    // nothing, while the copy is complete even though it could not be opened.
    const Case cases[] = {
        {ChooserMode::Open, "next.log", Outcome::NotOpened, "「NEXT.LOG」を開けません: Input/output error"},
        {ChooserMode::SaveAs, "copy.log", Outcome::Copied, "「COPY.LOG」を開けません: Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FaultyFileSystem fs;
        Chooser v("line 1\nline 2\n", fs);
        ASSERT_EQ(::mkdir(v.dir.File("sub").c_str(), 0755), 0);
        v.dir.Write("sub/next.log", "x\n");
        FileChooser& d = v.Open(c.mode);
        Child<QCheckBox>(d, "Check1")->setChecked(true);
        ASSERT_TRUE(d.ChangeDirectory(v.dir.File("sub")));
        // Calls are counted from the start, so the number of opens so far is added. The first open
        // from here on succeeds and the second fails, however many the setup used.
        fs.FailAt(Op::Open, fs.Calls(Op::Open) + 2, EIO);  // the open after the check or the copy
        v.Choose(c.typed);
        ASSERT_EQ(v.prompter.Records().size(), 1u);
        ExpectPrompt(v.prompter.Records()[0], c.text, Icon::None);
        EXPECT_EQ(d.Result().outcome, c.outcome);
        // The other file had already taken the place of the open one, so LOG.TXT had to be indexed
        // again. Its 2 lines below show that this worked.
        EXPECT_TRUE(d.Result().reindexed);
        EXPECT_EQ(v.app.file.OpenFileName(), "LOG.TXT");
        EXPECT_TRUE(v.app.FileOpen());
        EXPECT_EQ(v.app.file.LineCount(), 2);
        EXPECT_EQ(v.Cwd(), v.dir.Path());  // the open file's own folder
        EXPECT_EQ(d.CurrentDirectory(), v.dir.Path());
    }
}

TEST(FileChooser, BinaryDisplayRefusalsBeforeTheDumpWindow) {
    Chooser v;
    v.dir.Write("empty.log", "");
    struct Case {
        const char* typed;
        const char* text;
        Icon icon;
    };
    const Case cases[] = {
        {"missing.bin", "「MISSING.BIN」ﾌｧｲﾙはありません。", Icon::Stop},
        {"empty.log", "ファイルサイズが０のため表示できません。", Icon::Exclamation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        v.prompter.Clear();
        FileChooser& d = v.Open(ChooserMode::Open);
        v.Type(c.typed);
        d.ShowBinary();
        ASSERT_EQ(v.prompter.Records().size(), 1u);
        ExpectPrompt(v.prompter.Records()[0], c.text, c.icon);
        // The refusals come before the callback, so no dump window would have appeared.
        EXPECT_EQ(v.dumpsShown, 0);
    }
    // Without a request left behind the chooser stays, and so does the open file.
    v.dir.Write("data.bin", "abc");
    FileChooser& d = v.Open(ChooserMode::Open);
    v.Type("data.bin");
    d.ShowBinary();
    EXPECT_EQ(v.dumpsShown, 1);
    EXPECT_EQ(v.dumpedName, "data.bin");
    // The callback returned false, so the chooser was not accepted even though the dump was shown
    // once.
    EXPECT_EQ(d.Result().outcome, Outcome::Cancelled);
    EXPECT_EQ(v.app.file.OpenFileName(), "LOG.TXT");
}

// ---------------------------------------------------------------- the File menu

TEST(FileMenu, OpenShowsTheChosenFileFromItsFirstPage) {
    ViewerWindow v("line 1\nline 2\n");
    ASSERT_EQ(::mkdir(v.dir.File("sub").c_str(), 0755), 0);
    v.dir.Write("sub/next.log", "first\nsecond\nthird\n");
    v.prompter.Clear();
    WhenShown<FileChooser>([&v](FileChooser& d) {
        // "next.log" matches the type of index 0. Under the starting type, "*.txt", the list would
        // be empty and there would be nothing to double-click.
        d.ChooseFileType(0);
        ASSERT_TRUE(d.ChangeDirectory(v.dir.File("sub")));
        auto* list = Child<QListWidget>(d, "FileSelect");
        ASSERT_EQ(list->count(), 1);
        emit list->itemDoubleClicked(list->item(0));  // a double click acts as 了解
    });
    // Returns only after the chooser has closed, so what follows sees the finished state.
    v.Action("Menu_File_Open")->trigger();
    EXPECT_EQ(v.app.file.OpenFileName(), "next.log");
    EXPECT_TRUE(v.w->windowTitle().startsWith(Q("NEXT.LOG (")));
    EXPECT_EQ(v.FirstRow(), Q("first"));
    EXPECT_EQ(v.Label("Label4"), Q("3"));
    EXPECT_EQ(std::filesystem::current_path().string(), v.dir.File("sub"));
    EXPECT_TRUE(v.prompter.Records().empty());
}

TEST(FileMenu, NewOpensTheEmptyFile) {
    ViewerWindow v("line 1\n");
    v.prompter.Clear();
    WhenShown<FileChooser>([](FileChooser& d) {
        Child<QLineEdit>(d, "SelFile")->setText(Q("fresh.log"));
        d.Confirm();
    });
    // Then the simple editor opens on the new file; closed unchanged, it leaves the file empty.
    QString editorCaption;
    QTimer poll;
    // One action shows two windows in turn, and the script above serves only the chooser. A
    // repeating timer looks for the editor, which appears at some later moment while the action is
    // still running.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* editor = qobject_cast<SimpleEditor*>(top);
            if (editor == nullptr || !editor->isVisible()) continue;
            editorCaption = editor->windowTitle();
            // Closing the editor lets the menu action return.
            editor->close();
            poll.stop();
        }
    });
    poll.start(10);
    v.Action("Menu_File_New")->trigger();
    // Stops the search if the editor never appeared; the empty caption then fails the next check.
    poll.stop();
    // An empty file gives the range 1 to 0: the first line is 1 and there is no last one.
    EXPECT_EQ(editorCaption, Q("簡易エディタ <1～0行の編集>"));
    EXPECT_EQ(ReadFile(v.dir.File("fresh.log")), "");
    EXPECT_TRUE(v.w->App().FileOpen());
    EXPECT_TRUE(v.w->windowTitle().startsWith(Q("FRESH.LOG (")));
    EXPECT_TRUE(v.Enabled("Menu_File_Close"));
}

// 新規作成 cancelled leaves the file shown as it was, and opens no editor.
TEST(FileMenu, NewCancelledKeepsTheFileShown) {
    ViewerWindow v("line 1\nline 2\nline 3\n");
    const QString title = v.w->windowTitle();
    v.prompter.Clear();
    WhenShown<FileChooser>([](FileChooser& d) { Child<QPushButton>(d, "Command2")->click(); });
    bool editorShown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&editorShown] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* editor = qobject_cast<SimpleEditor*>(top); editor != nullptr && editor->isVisible()) {
                editorShown = true;
                // An editor that does appear is closed, so the test fails on the flag instead of
                // hanging in the editor's loop.
                editor->close();
            }
        }
    });
    poll.start(10);
    v.Action("Menu_File_New")->trigger();
    poll.stop();
    EXPECT_FALSE(editorShown);
    EXPECT_TRUE(v.prompter.Records().empty());
    EXPECT_TRUE(v.app.FileOpen());
    EXPECT_EQ(v.app.file.OpenFileName(), "LOG.TXT");
    EXPECT_EQ(v.w->windowTitle(), title);
    EXPECT_EQ(v.Label("Label4"), "3");
    EXPECT_EQ(v.FirstRow(), "line 1");
    EXPECT_TRUE(v.Enabled("Menu_File_Close"));
}

TEST(FileMenu, SaveAsWithTheFlagNamesTheCopyInTheCaption) {
    ViewerWindow v("line 1\nline 2\nline 3\n");
    v.prompter.Clear();
    v.Key(Qt::Key_Down);
    const QString page = v.Text();
    WhenShown<FileChooser>([](FileChooser& d) {
        Child<QCheckBox>(d, "Check1")->setChecked(true);
        Child<QLineEdit>(d, "SelFile")->setText(Q("saved.log"));
        d.Confirm();
    });
    v.Action("Menu_File_Save")->trigger();
    EXPECT_EQ(ReadFile(v.dir.File("saved.log")), "line 1\nline 2\nline 3\n");
    EXPECT_EQ(v.app.file.OpenFileName(), "saved.log");
    EXPECT_TRUE(v.w->windowTitle().startsWith(Q("SAVED.LOG (")));
    EXPECT_EQ(v.Text(), page);
    EXPECT_EQ(v.app.settings.OpenSavedCopy, 1);
}

TEST(FileMenu, BinaryDisplayFromTheChooserShowsTheDumpFile) {
    ViewerWindow v("line 1\n");
    // The length is given because of the zero byte: five letters, the zero and a 1 make 7.
    v.dir.Write("data.bin", std::string("Hello\0\x01", 7));
    v.prompter.Clear();
    WhenShown<FileChooser>([](FileChooser& d) {
        Child<QLineEdit>(d, "SelFile")->setText(Q("data.bin"));
        // Queued from inside the chooser's script, before ShowBinary opens the dump window. It
        // then runs in that window's own loop, nested in the chooser's.
        WhenShown<DumpWindow>([](DumpWindow& dump) { test::ActionNamed(dump, "M_16_disp")->trigger(); });
        d.ShowBinary();
    });
    v.Action("Menu_File_Open")->trigger();
    // The dump takes the name of the dumped file with its extension replaced by DMP, and it is the
    // dump that is opened.
    EXPECT_EQ(v.app.file.OpenFileName(), "data.DMP");
    const std::string dumped = ReadFile(v.dir.File("data.DMP"));
    // Offset, then the bytes in groups of four: "Hell" is 48656C6C, and "o" with the last two
    // bytes is 6F0001. With the spaces this makes 7 + 9 + 7 = 23 characters.
    EXPECT_EQ(dumped.substr(0, 23), "000000 48656C6C 6F0001 ");
    // The text column ends the row, with a dot for each of the two bytes that cannot be shown.
    EXPECT_EQ(dumped.substr(dumped.size() - 7), "Hello..");
    EXPECT_TRUE(v.w->windowTitle().startsWith(Q("DATA.DMP (")));
    // Seven bytes fill only one row, so the first row shown is the whole dump file.
    EXPECT_EQ(v.FirstRow(), Q(dumped));
    EXPECT_TRUE(v.prompter.Records().empty());
}

}  // namespace
}  // namespace soramit
