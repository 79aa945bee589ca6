// The binary display window: its menus, pages, layouts and file commands,
// the hand-over of a dump file to the main window, and restoration as the
// main window runs it.
#include "ui/dump/dump_window.h"

#include "core/dump/dump_files.h"
#include "core/dump/dump_format.h"
#include "core/dump/restore.h"
#include "support/faulty_file_system.h"
#include "support/named.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/viewer_window.h"
#include "ui/common/utf8.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::PromptRecord;
using test::ReadFile;
using test::ScriptedPrompter;
using test::TempDir;

// Bytes that differ from line to line and hold runs, Shift-JIS pairs and
// control bytes alike.
std::string Pattern(int n) {
    // Whole blocks of 64 bytes take turns: blocks 1, 4, 7 and so on are all zero, which gives the
    // repeat notation something to shorten, and the rest step by 37 from byte to byte. Byte 1 is
    // 0x25, bytes 64 to 127 are 0, and byte 128 is (128 * 37 + 2) & 0xFF = 0x82.
    std::string s;
    for (int i = 0; i < n; ++i) {
        const int block = i / 64;
        s += static_cast<char>(block % 3 == 1 ? 0 : (i * 37 + block) & 0xFF);
    }
    return s;
}

// The whole text of kind for the file at path, as the core writes it.
std::string CoreText(const std::string& path, DumpFileKind kind, int bytesPerLine = 16) {
    // Reads and formats through the real file system, so the expected text stays available while a
    // test makes the window's own file system fail.
    DumpSource source;
    EXPECT_FALSE(LoadDumpSource(SystemFileSystem(), path, &source));
    std::string text;
    const ByteSink sink = [&text](const char* bytes, std::size_t n) {
        text.append(bytes, n);
        // An empty FileError means success, here for the sink as in the checks around it, so the
        // writer goes on to the end of the text.
        return FileError{};
    };
    EXPECT_FALSE(WriteDumpText(SystemFileSystem(), source, kind, bytesPerLine, sink));
    return text;
}

// The window alone, showing SRC.BIN of a temporary directory.
struct OpenDump {
    // The order of the members matters: prompter must exist before app, whose constructor takes
    // it, and w comes last so that the window is destroyed before the state and the directory it
    // was built on.
    TempDir dir;
    ScriptedPrompter prompter;
    AppState app;
    std::string path;
    std::unique_ptr<DumpWindow> w;

    // Nothing is shown yet: the file is written and named as the open file, and a test can still
    // resize it, lock it or set faults before it calls Open.
    explicit OpenDump(const std::string& bytes, FileSystem& fs = SystemFileSystem()) : app(fs, prompter) {
        path = dir.Write("SRC.BIN", bytes);
        app.file.SetOpenFileName(path);
    }
    DumpWindow& Open() {
        // A second call replaces the window but keeps app, so whatever the new window remembers
        // came through app. References from the earlier Open no longer hold afterwards.
        w = std::make_unique<DumpWindow>(app);
        w->show();
        return *w;
    }
    void Trigger(const char* name) const { test::ActionNamed(*w, name)->trigger(); }
    QString Label(const char* name) const { return w->findChild<QLabel*>(name)->text(); }
    QString Text() const { return w->DumpText()->toPlainText(); }
    // Page p as the core formats it under the window's layout.
    QString Expected(int page) const {
        // Loaded afresh through the real file system, so the comparison does not depend on what
        // the window has read or on faults set for it.
        DumpSource source;
        EXPECT_FALSE(LoadDumpSource(SystemFileSystem(), path, &source));
        std::string text;
        // Takes the layout the window has at the moment of the call; after an option command the
        // same page number stands for other bytes.
        EXPECT_FALSE(PageText(SystemFileSystem(), source, page, w->Layout(), &text));
        // The window's own conversion is applied to the expected text too. These comparisons
        // therefore check paging and layout, while the conversion itself is checked against
        // literal text in ShowsTheBytesAndTheirCharacters.
        return DumpWindow::ShownText(text);
    }
};

// Checks one recorded message box. The title is not compared, and a box with the OK button alone
// is assumed unless the caller names other buttons.
void ExpectPrompt(const PromptRecord& r, const std::string& text, Icon icon, Buttons buttons = Buttons::Ok) {
    EXPECT_EQ(r.kind, PromptRecord::Kind::Message);
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.icon, icon);
    EXPECT_EQ(r.buttons, buttons);
}

// Checks one recorded input box. Unlike ExpectPrompt it compares the title, and it leaves icon and
// buttons alone.
void ExpectInput(const PromptRecord& r, const std::string& text, const std::string& title) {
    EXPECT_EQ(r.kind, PromptRecord::Kind::Input);
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.title, title);
}

// ---------------------------------------------------------------- menus

TEST(DumpWindow, MenusCarryTheirNamesCaptionsShortcutsAndChecks) {
    OpenDump d(Pattern(300));
    DumpWindow& w = d.Open();
    EXPECT_EQ(w.objectName(), "Dump");
    EXPECT_EQ(w.windowTitle(), Q("ﾊﾞｲﾅﾘ表示"));

    // One expected menu entry. An empty caption marks a separator, an empty key means no shortcut,
    // and checked has three states: -1 not checkable, 0 off, 1 on.
    struct Item {
        const char* menu;
        const char* name;
        const char* caption;  // empty for a separator
        const char* key;
        int checked;  // -1 not checkable
    };
    // The rows of one menu must stand in menu order, since the loop below derives the expected
    // index of an action from the rows already seen for its menu.
    const Item items[] = {
        {"M_16", "M_16_Save", "ﾌｧｲﾙに保存(&S)...", "", -1},
        {"M_16", "M_16_disp", "ﾌｧｲﾙ作成+表示...", "", -1},
        {"M_16", "M_16_pr", "ﾌｧｲﾙ作成+表示+印刷...", "", -1},
        {"M_16", "M_16_A", "", "", -1},
        {"M_16", "M_16_By", "ﾊﾞｲﾅﾘ表示ﾌｧｲﾙ生成(&B)...", "", -1},
        {"M_16", "M_16_Kaku", "拡張ﾊﾞｲﾅﾘﾌｧｲﾙ生成(&K)...", "", -1},
        {"M_16", "M_16_B", "", "", -1},
        {"M_16", "M_16_End", "閉じる(&X)", "F9", -1},
        {"M_Page", "M_Page_Ap", "次頁(&A)", "F2", -1},
        {"M_Page", "M_Page_Bp", "前頁(&B)", "F1", -1},
        {"M_O", "M_O_16", "１６ﾊﾞｲﾄ／行(&1)", "", 1},
        {"M_O", "M_O_32", "３２ﾊﾞｲﾄ／行(&3)", "", 0},
        {"M_O", "M_O_A", "", "", -1},
        {"M_O", "M_O_256", "256ﾊﾞｲﾄ／頁(&2)", "", 1},
        {"M_O", "M_O_512", "512ﾊﾞｲﾄ／頁(&5)", "", 0},
    };
    const std::pair<const char*, const char*> menus[] = {
        {"M_16", "表示(&F)"}, {"M_Page", "ページ(&P)"}, {"M_O", "ｵﾌﾟｼｮﾝ(&O)"}};
    for (const auto& [name, caption] : menus) {
        ASSERT_NE(test::MenuNamed(w, name), nullptr) << name;
        EXPECT_EQ(test::MenuNamed(w, name)->title(), Q(caption)) << name;
    }
    // Counts the rows met so far in each menu; operator[] starts a new menu at 0. An action
    // missing from its menu gives indexOf -1 and fails, and at the end the counts are 8 for M_16,
    // 2 for M_Page and 5 for M_O.
    std::map<std::string, int> position;
    for (const Item& it : items) {
        SCOPED_TRACE(it.name);
        QAction* a = test::ActionNamed(w, it.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->objectName(), it.name);
        const QList<QAction*> inMenu = test::MenuNamed(w, it.menu)->actions();
        // In the menu, in the order of the table.
        EXPECT_EQ(inMenu.indexOf(a), position[it.menu]++);
        EXPECT_EQ(a->isSeparator(), *it.caption == '\0');
        if (!a->isSeparator()) {
            EXPECT_EQ(a->text(), Q(it.caption));
        }
        // An empty key gives an empty QKeySequence, so entries without a shortcut are checked for
        // having none.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(it.key)));
        EXPECT_EQ(a->isCheckable(), it.checked >= 0);
        if (it.checked >= 0) {
            EXPECT_EQ(a->isChecked(), it.checked == 1);
        }
    }
    // The counts are now the expected menu sizes, which catches an extra entry that the table does
    // not list.
    for (const auto& [menu, count] : position) EXPECT_EQ(test::MenuNamed(w, Q(menu))->actions().size(), count) << menu;
}

// ---------------------------------------------------------------- pages

TEST(DumpWindow, OpensOnPageOneWithItsLabels) {
    // 300 bytes are a full page of 256 and a second one of 44, and fit on a single page at 512;
    // the labels below follow from that.
    OpenDump d(Pattern(300));
    DumpWindow& w = d.Open();
    EXPECT_TRUE(d.prompter.Records().empty());
    EXPECT_EQ(d.Label("Label1"), "1");
    EXPECT_EQ(d.Label("Label2"), Q("1頁 256ﾊﾞｲﾄ表示"));
    EXPECT_EQ(d.Label("Label3"), Q("全頁: 2"));
    // The scroll bar's value is the page number itself, counted from 1, so its maximum is the page
    // count.
    EXPECT_EQ(w.PageScrollBar()->minimum(), 1);
    EXPECT_EQ(w.PageScrollBar()->maximum(), 2);
    EXPECT_EQ(w.PageScrollBar()->value(), 1);
    EXPECT_EQ(d.Text(), d.Expected(1));
    d.Trigger("M_O_512");
    EXPECT_EQ(d.Label("Label2"), Q("1頁 512ﾊﾞｲﾄ表示"));
    EXPECT_EQ(d.Label("Label3"), Q("全頁: 1"));
}

TEST(DumpWindow, ShowsTheBytesAndTheirCharacters) {
    // Length and content are given as a std::string because the bytes include NUL, which would end
    // a plain literal early.
    struct Case {
        std::string bytes;
        const char* shown;
    };
    // The first row is one full line of 16 bytes whose last four, CR, LF and two NULs, each show
    // as a dot. The second has six bytes, and its hex part is padded so that the characters start
    // in the same column as on a full line.
    const Case cases[] = {
        {std::string("Hello, world\r\n\0\0", 16), "000000 48656C6C 6F2C2077 6F726C64 0D0A0000  Hello, world...."},
        // 0xA0 has no character: a one-column placeholder; 0x85 0x40 has none
        // either and keeps its two columns; 0x88 0x9F is 亜, 0xB1 ｱ.
        {"\xA0\x85\x40\x88\x9F\xB1", "000000 A0854088 9FB1                        ¿〓亜ｱ"},
    };
    for (const Case& c : cases) {
        OpenDump d(c.bytes);
        d.Open();
        EXPECT_EQ(d.Text(), Q(c.shown));
    }
}

// Every byte takes its columns exactly: a line whose character column holds
// placeholders, kanji and kana is as wide and as high as a line of ASCII.
TEST(DumpWindow, CharacterColumnKeepsTheGrid) {
    // Two dump lines of 16 bytes: plain ASCII, then a mix with a byte and a pair that have no
    // character, a kanji, a kana, a control byte, and the lead byte 0x82 followed by 0xFF, which
    // cannot complete a pair.
    OpenDump d(std::string("ABCDEFGHIJKLMNOP") + "\xA0\x85\x40\x88\x9F\xB1\x1B\x82" + "\xFFQRSTUVW");
    d.Open();
    QTextDocument* doc = d.w->DumpText()->document();
    // Without a second block the lookup below would yield an invalid block and a null layout, so
    // the test stops here instead of crashing.
    ASSERT_GE(doc->blockCount(), 2);
    auto size = [&](int block) {
        // Measures the line as laid out in the box rather than counting characters, since a
        // fallback font for a kanji or placeholder could have another width or height.
        const QTextLayout* layout = doc->findBlockByNumber(block).layout();
        return QSizeF(layout->lineAt(0).naturalTextWidth(), layout->lineAt(0).height());
    };
    // Half a pixel is allowed for rounding of the summed widths; the heights must be equal, or the
    // lines below would shift.
    EXPECT_NEAR(size(1).width(), size(0).width(), 0.5);
    EXPECT_DOUBLE_EQ(size(1).height(), size(0).height());
}

TEST(DumpWindow, PageCommandsStopAtBothEnds) {
    // One command and the page expected after it; a command at either end repeats the page it was
    // already on.
    struct Step {
        const char* action;
        int page;
    };
    struct Case {
        const char* option;
        std::vector<Step> steps;
    };
    // 700 bytes make three pages at 256 (256 + 256 + 188) and two at 512 (512 + 188). Both rows
    // start with a step before page 1 and include a step past the last page.
    const Case cases[] = {
        {"M_O_256",
         {{"M_Page_Bp", 1},
          {"M_Page_Ap", 2},
          {"M_Page_Ap", 3},
          {"M_Page_Ap", 3},
          {"M_Page_Bp", 2},
          {"M_Page_Bp", 1},
          {"M_Page_Bp", 1}}},
        {"M_O_512", {{"M_Page_Bp", 1}, {"M_Page_Ap", 2}, {"M_Page_Ap", 2}, {"M_Page_Bp", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        OpenDump d(Pattern(700));  // three blocks
        DumpWindow& w = d.Open();
        d.Trigger(c.option);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.action);
            d.Trigger(s.action);
            EXPECT_EQ(w.CurrentPage(), s.page);
            // After a command the page number, the scroll bar, the label and the text have to
            // agree; a step refused at an end must leave all four as they were.
            EXPECT_EQ(w.PageScrollBar()->value(), s.page);
            EXPECT_EQ(d.Label("Label1"), QString::number(s.page));
            EXPECT_EQ(d.Text(), d.Expected(s.page));
        }
        EXPECT_TRUE(d.prompter.Records().empty());
    }
}

TEST(DumpWindow, DraggingTheScrollBarRendersEveryPagePassed) {
    // 1270 bytes: five pages, the last one ten bytes short, so the drag also ends on a partial
    // page.
    OpenDump d(Pattern(5 * 256 - 10));
    DumpWindow& w = d.Open();
    std::vector<QString> shown;
    // Connected after Open, so the first showing of page 1 is not recorded and the list starts
    // with the drag.
    QObject::connect(w.DumpText(), &QPlainTextEdit::textChanged, [&] { shown.push_back(w.DumpText()->toPlainText()); });
    // With the slider held down, the position is moved one page at a time as a mouse would move
    // it. The pages in between must be rendered during the drag, not just the one where the slider
    // is released.
    w.PageScrollBar()->setSliderDown(true);
    for (int p = 2; p <= 5; ++p) w.PageScrollBar()->setSliderPosition(p);
    w.PageScrollBar()->setSliderDown(false);
    std::vector<QString> expected;
    // Pages 2 to 5 once each and in order; a page skipped or rendered twice makes the lists
    // differ.
    for (int p = 2; p <= 5; ++p) expected.push_back(d.Expected(p));
    // setPlainText empties the box before it fills it: keep the pages only.
    std::erase(shown, QString());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(d.Label("Label1"), "5");
}

// ---------------------------------------------------------------- options

// Lines as wide and as tall as a dump line gets: 32 bytes each of bytes
// without a character (0xA0), of pairs without one (0x85 0x40), of 亜, of
// half-width kana and of digits, in turn.
std::string WideLines(int n) {
    // The units are one or two bytes long, or a full 32, so they fill a line of 32 without
    // splitting a pair.
    const std::string units[] = {std::string(32, '\xA0'), "\x85\x40", "\x88\x9F", "\xB1", "0"};
    std::string s;
    // Lines are added until at least n bytes are there. For 1024 bytes that is 32 lines, so the
    // five units come round more than six times, and at 16 bytes a dump line each of them covers
    // two lines in a row.
    for (int line = 0; static_cast<int>(s.size()) < n; ++line) {
        const std::string& unit = units[line % 5];
        std::string l;
        while (l.size() < 32) l += unit;
        s += l.substr(0, 32);
    }
    // Cuts the last line when n is no multiple of 32.
    s.resize(static_cast<std::size_t>(n));
    return s;
}

// Whether every line of the page is visible in the text box without
// scrolling.
bool PageFits(QPlainTextEdit* text, int lines) {
    // Too few lines means the page is not all there; it also keeps the loop from looking up a
    // block that does not exist.
    if (text->document()->blockCount() < lines) return false;
    for (int i = 0; i < lines; ++i) {
        // The end of a line is its rightmost point, so if the cursor there lies inside the
        // viewport, the line is not cut off on the right.
        QTextCursor end(text->document()->findBlockByNumber(i));
        end.movePosition(QTextCursor::EndOfBlock);
        const QRect r = text->cursorRect(end);
        // QRect's bottom and right are the last pixels inside it, hence >=: in a viewport 200
        // pixels high the last visible row is 199, and a bottom of 200 is already outside.
        if (r.bottom() >= text->viewport()->height() || r.right() >= text->viewport()->width()) return false;
    }
    return true;
}

TEST(DumpWindow, FourLayouts) {
    // The option commands to run in turn from the starting layout, then the layout, font size and
    // least window size expected after the last of them.
    struct Case {
        std::vector<const char*> actions;
        int perLine, perPage;
        double points;
        int widthTwips, heightTwips;
    };
    // The order of the commands counts as well as the layout they end in. 16 bytes a line with 512
    // a page has 9 points when reached directly, but 10 when the window comes back to it from 32
    // bytes a line.
    const Case cases[] = {
        {{}, 16, 256, 12, 7600, 5000},
        {{"M_O_512"}, 16, 512, 9, 7600, 7000},
        {{"M_O_32"}, 32, 256, 9, 10300, 2600},
        {{"M_O_32", "M_O_512"}, 32, 512, 9, 10300, 4200},
        {{"M_O_512", "M_O_32", "M_O_16"}, 16, 512, 10, 7600, 7000},
        {{"M_O_32", "M_O_512", "M_O_256"}, 32, 256, 9, 10300, 2600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.perLine << "/" << c.perPage << " after " << c.actions.size());
        // 1024 bytes fill four pages of 256 or two of 512 exactly, so page 1 is a full page in all
        // the layouts, and it holds the widest kinds of line.
        OpenDump d(WideLines(4 * 256));
        DumpWindow& w = d.Open();
        for (const char* a : c.actions) d.Trigger(a);
        EXPECT_EQ(w.Layout().bytesPerLine, c.perLine);
        EXPECT_EQ(w.Layout().bytesPerPage, c.perPage);
        // The choice must also reach the application's view state, which is where the next window
        // takes its layout from.
        EXPECT_EQ(d.app.view.DumpBytesPerLine, c.perLine);
        EXPECT_EQ(d.app.view.DumpBytesPerPage, c.perPage);
        // Within each pair of options one is checked and the other is not, so choosing one has to
        // clear its partner.
        EXPECT_EQ(test::ActionNamed(w, "M_O_16")->isChecked(), c.perLine == 16);
        EXPECT_EQ(test::ActionNamed(w, "M_O_32")->isChecked(), c.perLine == 32);
        EXPECT_EQ(test::ActionNamed(w, "M_O_256")->isChecked(), c.perPage == 256);
        EXPECT_EQ(test::ActionNamed(w, "M_O_512")->isChecked(), c.perPage == 512);
        EXPECT_EQ(w.DumpText()->font().pointSizeF(), c.points);
        EXPECT_EQ(w.DumpText()->font().family(), Q("ＭＳ ゴシック"));
        // The window's size, made larger only where the face needs it.
        EXPECT_GE(w.width(), w.Px(c.widthTwips));
        EXPECT_GE(w.height(), w.Px(c.heightTwips));
        EXPECT_EQ(d.Label("Label3"), Q("全頁: ") + QString::number(c.perPage == 512 ? 2 : 4));
        EXPECT_EQ(d.Text(), d.Expected(1));
        // Lets pending resize and layout events run first; the cursor rectangles measured next are
        // meaningless until the text box has its final size.
        QApplication::processEvents();
        // The number of lines on a full page: 16, 32, 8 or 16 for the four layouts.
        EXPECT_TRUE(PageFits(w.DumpText(), c.perPage / c.perLine));
        EXPECT_TRUE(d.prompter.Records().empty());
    }
}

TEST(DumpWindow, LayoutIsKeptForTheNextOpening) {
    // The same OpenDump opens two windows in a row, so the second can know the layout through app
    // alone.
    OpenDump d(Pattern(700));
    d.Open();
    d.Trigger("M_O_32");
    d.Trigger("M_O_512");
    d.Trigger("M_16_End");
    // A new window object: the layout carries over, the page does not, and it starts on page 1
    // again.
    DumpWindow& again = d.Open();
    EXPECT_TRUE(test::ActionNamed(again, "M_O_32")->isChecked());
    EXPECT_TRUE(test::ActionNamed(again, "M_O_512")->isChecked());
    EXPECT_FALSE(test::ActionNamed(again, "M_O_16")->isChecked());
    EXPECT_EQ(d.Label("Label2"), Q("1頁 512ﾊﾞｲﾄ表示"));
    EXPECT_EQ(d.Label("Label3"), Q("全頁: 2"));
    EXPECT_EQ(again.CurrentPage(), 1);
    EXPECT_EQ(d.Text(), d.Expected(1));
    EXPECT_TRUE(d.Text().startsWith(Q("000000 ")));
    // The second line starts at address 0x20, that is 32, which shows that the text really is
    // formatted with 32 bytes a line and not just the menu checked so.
    EXPECT_TRUE(d.Text().section('\n', 1, 1).startsWith(Q("000020 ")));
}

TEST(DumpWindow, PageNumberIsKeptAcrossAChangeOfPageSize) {
    // A page number before the change, the one expected after it, and the address at which that
    // page then starts.
    struct Case {
        int pageAt256;
        int pageAt512;
        const char* firstAddress;
    };
    // Three blocks: page 2 at 512 bytes a page is block 3 alone.
    const Case cases[] = {{2, 2, "000200 "}, {3, 2, "000200 "}, {1, 1, "000000 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageAt256);
        OpenDump d(Pattern(700));
        DumpWindow& w = d.Open();
        // Setting the scroll bar's value is enough to change page; no page command is involved.
        w.PageScrollBar()->setValue(c.pageAt256);
        // The page number is kept, not the position in the file. Page 2 starts at 0x100 with 256
        // bytes a page and at 0x200 with 512, and page 3 becomes 2 because there are just two
        // pages left.
        d.Trigger("M_O_512");
        EXPECT_EQ(w.CurrentPage(), c.pageAt512);
        EXPECT_EQ(w.PageScrollBar()->value(), c.pageAt512);
        EXPECT_EQ(d.Label("Label1"), QString::number(c.pageAt512));
        EXPECT_EQ(d.Text(), d.Expected(c.pageAt512));
        EXPECT_TRUE(d.Text().startsWith(Q(c.firstAddress)));
        // Going back does not restore the earlier page: coming from 3, the window stays on 2,
        // which now starts at 0x100.
        d.Trigger("M_O_256");
        EXPECT_EQ(w.CurrentPage(), c.pageAt512);
        EXPECT_EQ(d.Text(), d.Expected(c.pageAt512));
    }
}

// ---------------------------------------------------------------- closing

TEST(DumpWindow, CloseCommandAndCloseBoxLeaveNoRequest) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        OpenDump d(Pattern(300));
        DumpWindow& w = d.Open();
        if (closeBox) {
            w.close();
        } else {
            d.Trigger("M_16_End");
        }
        EXPECT_FALSE(w.isVisible());
        // The window object outlives its closing, and its outcome is read afterwards; None tells
        // the caller that there is no dump file to open.
        EXPECT_EQ(w.Outcome().request, DumpRequest::None);
        // Looking at a file and closing the window must leave no file behind.
        EXPECT_TRUE(d.dir.Entries() == std::vector<std::string>{"SRC.BIN"});
    }
}

// ---------------------------------------------------------------- failures

// Holds an exclusive lock on a file as another program would.
struct ForeignLock {
    // The open descriptor that carries the lock. A flock belongs to this one opening of the file,
    // so it also conflicts with other openings in the same process, and one test program can play
    // both sides.
    int fd;
    explicit ForeignLock(const std::string& path) : fd(::open(path.c_str(), O_RDONLY)) {
        // LOCK_NB makes a lock that cannot be had fail at once instead of hanging the test; a
        // failed open fails here too. Read access is enough for an exclusive flock.
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    // Closing the descriptor gives up the lock, so no separate unlock is needed.
    ~ForeignLock() { ::close(fd); }
};

TEST(DumpWindow, FileThatCannotBeShownIsReportedAndTheWindowStaysUsable) {
    // A file to show and the message expected for it; an empty message means that the file must be
    // shown.
    struct Case {
        const char* what;
        std::int64_t size;
        bool locked;
        std::string message;  // "@" stands for the file's name
        Icon icon;
    };
    // The two sizes around the limit pin it down to the byte: MaxDumpSize itself is still shown,
    // one byte more is refused.
    const Case cases[] = {
        {"over the limit", MaxDumpSize + 1, false, "「@」は8,388,352バイトを超えるため、ﾊﾞｲﾅﾘ表示できません。",
         Icon::None},
        {"in use", 300, true, "「@」は、他のアプリケーションで使用中のため参照できません。", Icon::Exclamation},
        {"empty", 0, false, "ファイルサイズが０のため表示できません。", Icon::None},
        {"at the limit", MaxDumpSize, false, "", Icon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenDump d(c.size == 300 ? Pattern(300) : std::string());
        // Growing the file fills it with zero bytes without building a string of 8 MB in memory.
        if (c.size > 300) std::filesystem::resize_file(d.path, static_cast<std::uintmax_t>(c.size));
        std::unique_ptr<ForeignLock> lock;
        // Taken before the window opens, since opening is when the file is read, and held until
        // the end of this round so that the commands below meet the lock as well.
        if (c.locked) lock = std::make_unique<ForeignLock>(d.path);
        DumpWindow& w = d.Open();
        if (c.message.empty()) {
            EXPECT_TRUE(d.prompter.Records().empty());
            // The limit corresponds to 32767 pages of 256 bytes: 32767 * 256 = 8,388,352.
            EXPECT_EQ(d.Label("Label3"), Q("全頁: 32767"));
            EXPECT_EQ(d.Text(), d.Expected(1));
            continue;
        }
        ASSERT_EQ(d.prompter.Records().size(), 1u);
        std::string text = c.message;
        // The message for an empty file names no file, so it has no mark to replace and is
        // compared as it stands.
        if (const auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, d.path);
        ExpectPrompt(d.prompter.Records()[0], text, c.icon);
        EXPECT_TRUE(d.Text().isEmpty());
        // Still usable: the page and option commands run and ask nothing.
        for (const char* a : {"M_Page_Ap", "M_Page_Bp", "M_O_32", "M_O_512", "M_O_16", "M_O_256"}) d.Trigger(a);
        // The count is still the one message from opening; the six commands neither repeat it nor
        // add another.
        EXPECT_EQ(d.prompter.Records().size(), 1u);
        EXPECT_TRUE(d.Text().isEmpty());
        // M_O_16 came after M_O_32 in the list, so the options are still tracked although there is
        // no text to format.
        EXPECT_TRUE(test::ActionNamed(w, "M_O_16")->isChecked());
        EXPECT_TRUE(w.isVisible());
        d.Trigger("M_16_End");
        EXPECT_FALSE(w.isVisible());
    }
}

TEST(DumpWindow, FailedReadsAreReportedAndPagingGoesOn) {
    FaultyFileSystem faulty;
    // Set before the window opens, so the very first page fails to read.
    faulty.FailAll(test::Op::Read);
    OpenDump d(Pattern(4 * 256), faulty);
    DumpWindow& w = d.Open();
    // Built with the same FileError function and EIO, so the test checks that the read error
    // reaches the user with the file's name and does not copy the system's wording.
    const std::string readError = FileError::FromErrno(EIO, d.path, "を読み込めません").text;
    ASSERT_EQ(d.prompter.Records().size(), 1u);
    ExpectPrompt(d.prompter.Records()[0], readError, Icon::None);
    EXPECT_TRUE(d.Text().isEmpty());

    faulty.ClearFaults();
    // Goes from the failed page 1 on to page 2, so the page count was known in spite of the error
    // and the window needs no reopening.
    d.Trigger("M_Page_Ap");
    EXPECT_EQ(d.Text(), d.Expected(2));

    faulty.FailAll(test::Op::Read);
    d.Trigger("M_Page_Ap");
    ASSERT_EQ(d.prompter.Records().size(), 2u);
    ExpectPrompt(d.prompter.Records()[1], readError, Icon::None);
    EXPECT_TRUE(d.Text().isEmpty());
    // The move to page 3 counts although its text could not be read: the label shows 3 and the box
    // is empty, and the next step back therefore leads to page 2.
    EXPECT_EQ(d.Label("Label1"), "3");

    faulty.ClearFaults();
    d.Trigger("M_Page_Bp");
    EXPECT_EQ(d.Text(), d.Expected(2));
    EXPECT_TRUE(w.isVisible());
    // Pages that read well after the fault is lifted add no further message.
    EXPECT_EQ(d.prompter.Records().size(), 2u);
}

// ---------------------------------------------------------------- files

TEST(DumpWindow, FileCommandsWriteUnderTheirDefaultNames) {
    // One file command, with the options chosen before it, and the file it should write. perLine
    // is what the file must use, which need not be what the window shows.
    struct Case {
        const char* action;
        std::vector<const char*> options;
        DumpFileKind kind;
        int perLine;
        const char* name;
        const char* prompt;  // around the file's name
    };
    // The plain dump follows the window's bytes per line, so M_O_32 gives 32. The extended file
    // stays at 16 even with M_O_32 chosen. The page size has no part in the expected text.
    const Case cases[] = {
        {"M_16_Save",
         {},
         DumpFileKind::Dump,
         16,
         "SRC.DMP",
         "」をバイナリ表示保存します！ファイル名を入力してください。"},
        {"M_16_Save",
         {"M_O_32", "M_O_512"},
         DumpFileKind::Dump,
         32,
         "SRC.DMP",
         "」をバイナリ表示保存します！ファイル名を入力してください。"},
        {"M_16_By",
         {},
         DumpFileKind::Binary,
         16,
         "SRC.B",
         "」からﾊﾞｲﾅﾘ表示ﾌｧｲﾙを生成します！ファイル名を入力してください。"},
        {"M_16_Kaku",
         {"M_O_32"},
         DumpFileKind::Extended,
         16,
         "SRC.K",
         "」から拡張ﾊﾞｲﾅﾘﾌｧｲﾙを生成します！ファイル名を入力してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenDump d(Pattern(1000));
        DumpWindow& w = d.Open();
        for (const char* o : c.options) d.Trigger(o);
        d.Trigger(c.action);  // the input box answers with its default
        ASSERT_EQ(d.prompter.Records().size(), 1u);
        ExpectInput(d.prompter.Records()[0], "「" + d.path + c.prompt, "ファイル名");
        // 1000 bytes are four pages at 256, so comparing with the core's whole text shows that the
        // complete file is written and not just the page on screen.
        EXPECT_EQ(ReadFile(d.dir.File(c.name)), CoreText(d.path, c.kind, c.perLine));
        EXPECT_TRUE(w.isVisible());
        // These commands write the file and stay; a request for the main window is left to the
        // commands that also display it.
        EXPECT_EQ(w.Outcome().request, DumpRequest::None);
    }
}

TEST(DumpWindow, TypedNamesAreUsedAsTyped) {
    // What the user answers in the input box, where no value stands for Cancel, and the directory
    // afterwards.
    struct Case {
        std::optional<std::string> typed;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"lower.b", {"SRC.BIN", "lower.b"}},
        {"", {"SRC.BIN"}},            // nothing typed: the command ends
        {std::nullopt, {"SRC.BIN"}},  // cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.value_or("(cancel)"));
        OpenDump d(Pattern(100));
        d.Open();
        // Keeps three answers apart: a name, which becomes a full path in the temporary directory,
        // an empty text, and Cancel.
        d.prompter.QueueInput(c.typed ? std::optional<std::string>(c.typed->empty() ? "" : d.dir.File(*c.typed))
                                      : std::nullopt);
        d.Trigger("M_16_By");
        EXPECT_EQ(d.dir.Entries(), c.entries);
        // One record means that there is no error or question after an empty or cancelled answer,
        // and none after a new name either.
        EXPECT_EQ(d.prompter.Records().size(), 1u);  // the input box alone
        if (c.entries.size() == 2) {
            EXPECT_EQ(ReadFile(d.dir.File("lower.b")), CoreText(d.path, DumpFileKind::Binary));
        }
    }
}

TEST(DumpWindow, TheSourceNameIsRefused) {
    // The name is tried as it is and in upper case. On a case-sensitive file system the second
    // would be another file, yet it must be refused like the first.
    for (const bool upper : {false, true}) {
        SCOPED_TRACE(upper);
        OpenDump d(Pattern(100));
        DumpWindow& w = d.Open();
        for (const char* action : {"M_16_Save", "M_16_By", "M_16_Kaku"}) {
            SCOPED_TRACE(action);
            // Drops the records of the previous command, so the two counted below are this
            // command's input box and its refusal.
            d.prompter.Clear();
            d.prompter.QueueInput(upper ? UpperCaseName(d.path) : d.path);
            d.Trigger(action);
            ASSERT_EQ(d.prompter.Records().size(), 2u);
            ExpectPrompt(d.prompter.Records()[1], "元ファイルと同名のファイル名は使用できません。", Icon::Stop);
            // The source must still hold its bytes: writing over it would destroy the data the
            // dump is made from.
            EXPECT_EQ(ReadFile(d.path), Pattern(100));
            EXPECT_EQ(d.dir.Entries(), std::vector<std::string>{"SRC.BIN"});
            EXPECT_TRUE(w.isVisible());
        }
    }
}

TEST(DumpWindow, AnExistingFileIsOverwrittenOnlyAfterYes) {
    OpenDump d(Pattern(100));
    d.Open();
    const std::string target = d.dir.Write("SRC.B", "old");
    // The question shows the name in upper case, whatever case the path has; the file itself is
    // checked under its own name.
    const std::string question = "「" + UpperCaseName(target) + "」ﾌｧｲﾙは既に存在します。\r\n上書きしますか？";

    // No input is queued, so the input box returns its default, SRC.B, which is the file just
    // written; the queued answer goes to the question after it.
    d.prompter.QueueAnswer(Answer::No);
    d.Trigger("M_16_By");
    ASSERT_EQ(d.prompter.Records().size(), 2u);
    ExpectPrompt(d.prompter.Records()[1], question, Icon::Question, Buttons::YesNo);
    EXPECT_EQ(ReadFile(target), "old");

    d.prompter.Clear();
    d.prompter.QueueAnswer(Answer::Yes);
    d.Trigger("M_16_By");
    ASSERT_EQ(d.prompter.Records().size(), 2u);
    ExpectPrompt(d.prompter.Records()[1], question, Icon::Question, Buttons::YesNo);
    // After Yes the old content is gone completely, with nothing left of it before or after the
    // new text.
    EXPECT_EQ(ReadFile(target), CoreText(d.path, DumpFileKind::Binary));
}

TEST(DumpWindow, CreateAndDisplayWithoutAFileLeavesTheWindowOpen) {
    OpenDump d(Pattern(100));
    DumpWindow& w = d.Open();
    const std::string dumpFile = d.dir.Write("SRC.DMP", "old");
    // Refusing to overwrite leaves nothing new to display, so the command ends as if it had not
    // been chosen: no request, and the window stays.
    d.prompter.QueueAnswer(Answer::No);
    d.Trigger("M_16_disp");
    ASSERT_EQ(d.prompter.Records().size(), 1u);  // no input box: the default name is taken
    ExpectPrompt(d.prompter.Records()[0], OverwriteQuestion(dumpFile), Icon::Question, Buttons::YesNo);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Outcome().request, DumpRequest::None);
    EXPECT_EQ(ReadFile(dumpFile), "old");
}

TEST(DumpWindow, AFailedWriteIsReportedAndNothingIsHandedOver) {
    FaultyFileSystem faulty;
    OpenDump d(Pattern(100), faulty);
    DumpWindow& w = d.Open();
    // Set after opening, and for writes alone, so the window has read its file normally and the
    // failure hits the command.
    faulty.FailAll(test::Op::Write);
    d.Trigger("M_16_disp");
    ASSERT_EQ(d.prompter.Records().size(), 1u);
    EXPECT_EQ(d.prompter.Records()[0].icon, Icon::None);
    // The message has to name the file being written, not the source.
    EXPECT_NE(d.prompter.Records()[0].text.find(d.dir.File("SRC.DMP")), std::string::npos);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Outcome().request, DumpRequest::None);
    // A failed write leaves no partial SRC.DMP in the directory.
    EXPECT_EQ(d.dir.Entries(), std::vector<std::string>{"SRC.BIN"});

    faulty.ClearFaults();
    // The same window can try again once the fault is gone. Success closes it, and its outcome
    // then carries the request and the name of the file to open.
    d.Trigger("M_16_disp");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Outcome().request, DumpRequest::OpenDumpFile);
    EXPECT_EQ(w.Outcome().dumpFileName, d.dir.File("SRC.DMP"));
    EXPECT_EQ(ReadFile(d.dir.File("SRC.DMP")), CoreText(d.path, DumpFileKind::Dump));
}

// ---------------------------------------------------------------- the main window

// Opens the binary display from the main window's menu and runs act on the
// window while it is shown modally; act leaves it open or closes it.
bool RunBinaryDisplay(test::ViewerWindow& v, const std::function<void(DumpWindow&)>& act) {
    bool ran = false;
    // The menu command blocks in the window's modal loop until it closes, so act has to run from
    // inside that loop. A timer of 0 ms, started beforehand, fires as soon as the loop handles
    // events.
    QTimer poke;
    poke.setSingleShot(true);
    poke.setInterval(0);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dump = qobject_cast<DumpWindow*>(top);
            // Other top-level widgets, the main window among them, are passed over, and so is a
            // dump window that is not on screen.
            if (dump == nullptr || !dump->isVisible()) continue;
            ran = true;
            act(*dump);
            // The command below would not return while the window is open, so it is closed here if
            // act has left it so.
            if (dump->isVisible()) dump->close();
            return;
        }
    });
    poke.start();
    v.Action("Menu_Disp_Hx")->trigger();
    // Stays false when the command opened no window. The timer is a local object, so one that has
    // not fired by then ends with this call and cannot run act later.
    return ran;
}

TEST(BinaryDisplayHandOver, TheDumpFileIsShownInTheMainWindow) {
    // Both commands write the dump and hand it over in the same way; the test looks at the file
    // and the main window, not at printing.
    for (const char* action : {"M_16_disp", "M_16_pr"}) {
        SCOPED_TRACE(action);
        test::ViewerWindow v(std::string("Hello, world\r\n\0\0", 16));
        // Forgets what was recorded while the main window opened its file, so the check at the end
        // covers the command alone.
        v.prompter.Clear();
        ASSERT_TRUE(RunBinaryDisplay(v, [action](DumpWindow& d) { test::ActionNamed(d, action)->trigger(); }));
        // The viewer runs in the file's directory and names it as it was named.
        ASSERT_EQ(v.app.file.OpenFileName(), "LOG.DMP");
        // Sixteen bytes make a single line, and the file ends without a line break after it.
        EXPECT_EQ(ReadFile(v.dir.File("LOG.DMP")), "000000 48656C6C 6F2C2077 6F726C64 0D0A0000  Hello, world....");
        EXPECT_TRUE(v.w->App().FileOpen());
        EXPECT_TRUE(v.w->windowTitle().startsWith(Q("LOG.DMP (")));
        EXPECT_EQ(v.FirstRow(), Q("000000 48656C6C 6F2C2077 6F726C64 0D0A0000  Hello, world...."));
        EXPECT_TRUE(v.prompter.Records().empty());
    }
}

TEST(BinaryDisplayHandOver, ClosingTheWindowLeavesTheMainWindowAsItWas) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        test::ViewerWindow v("line 1\r\nline 2\r\n");
        v.prompter.Clear();
        const QString title = v.w->windowTitle();
        const QString text = v.Text();
        ASSERT_TRUE(RunBinaryDisplay(v, [closeBox](DumpWindow& d) {
            // Changes the layout before closing, to show that the choice survives while the file,
            // the title and the text of the main window do not change.
            test::ActionNamed(d, "M_O_32")->trigger();
            if (closeBox) {
                d.close();
            } else {
                test::ActionNamed(d, "M_16_End")->trigger();
            }
        }));
        EXPECT_EQ(v.app.file.OpenFileName(), "LOG.TXT");
        EXPECT_EQ(v.w->windowTitle(), title);
        EXPECT_EQ(v.Text(), text);
        EXPECT_EQ(v.app.view.DumpBytesPerLine, 32);  // kept for the run
        EXPECT_TRUE(v.prompter.Records().empty());
    }
}

TEST(BinaryDisplayHandOver, AnEmptyFileIsRefusedBeforeTheWindowOpens) {
    test::ViewerWindow v("");
    v.prompter.Clear();
    // No window appears, so the callback is never run and the result is false.
    EXPECT_FALSE(RunBinaryDisplay(v, [](DumpWindow&) {}));
    ASSERT_EQ(v.prompter.Records().size(), 1u);
    // The text is the one the window itself uses for an empty file, but the main window shows it
    // with an exclamation mark where the window uses no icon.
    ExpectPrompt(v.prompter.Records()[0], "ファイルサイズが０のため表示できません。", Icon::Exclamation);
}

// ---------------------------------------------------------------- restoration

struct RestoreWindow : test::ViewerWindow {
    explicit RestoreWindow(const std::string& text) : test::ViewerWindow(text) {
        // Starts from EUC so that a reset to the standard code can be seen; if the code were
        // standard already, CodeReset would hold without anything having happened.
        app.displayCode.Choose(DisplayCode::Euc);
        prompter.Clear();
    }
    // Without a name the input box answers with its default. The command is run from the menu and
    // is finished when this returns.
    void Restore(std::optional<std::string> typed = std::nullopt) {
        if (typed) prompter.QueueInput(*typed);
        Action("Menu_Trans_Kak")->trigger();
    }
    // Wants the file's code and the menu's marks to agree, so a reset of one without the other
    // does not pass.
    bool CodeReset() const { return app.file.DisplayCode() == DisplayCode::Standard && Checked(0) && !Checked(1); }
};

TEST(Restoration, BinaryAndExtendedFilesGiveBackTheExactBytes) {
    TempDir source;
    // Mixes the cases the notation has to bring back: runs of zeros, stretches without repeats, 40
    // equal letters and a two-byte character at the end. The 2042 bytes also end in the middle of
    // a line and of a page.
    const std::string bytes = Pattern(2000) + std::string(40, 'A') + "\x81\x40";
    const std::string path = source.Write("SRC.BIN", bytes);
    for (const DumpFileKind kind : {DumpFileKind::Binary, DumpFileKind::Extended}) {
        SCOPED_TRACE(DumpFileExtension(kind));
        // The core writes the text, and the main window opens it as its file, so writing and
        // restoring are checked against each other.
        RestoreWindow v(CoreText(path, kind));
        v.Restore();  // the default name
        ASSERT_EQ(v.prompter.Records().size(), 2u);
        ExpectInput(v.prompter.Records()[0], "「LOG.TXT」を復元します！ファイル名を入力してください。",
                    "復元ファイル名");
        ExpectPrompt(v.prompter.Records()[1], "LOG.XXXを生成しました。", Icon::Information);
        // The round trip is judged by the bytes alone; the message above would appear for a
        // damaged result as well.
        EXPECT_EQ(ReadFile(v.dir.File("LOG.XXX")), bytes);
        EXPECT_TRUE(v.CodeReset());
        // The open file stays open and unchanged.
        EXPECT_EQ(v.app.file.OpenFileName(), "LOG.TXT");
        EXPECT_TRUE(v.w->App().FileOpen());
    }
}

TEST(Restoration, AnExistingFileIsReplacedWithoutAQuestionUnderTheNameAsTyped) {
    // 41 is the letter A, -1 repeats the byte before it once more, and 42 is B, which gives AAB.
    RestoreWindow v("41-142\r\n");
    const std::string target = v.dir.Write("restored.bin", "an older file");
    v.Restore(target);
    // Two records, the input box and the final message: unlike the dump window's commands,
    // restoring asks nothing before it replaces a file.
    ASSERT_EQ(v.prompter.Records().size(), 2u);
    // The message shows the name in upper case while the file keeps the case that was typed, as
    // the last check confirms.
    ExpectPrompt(v.prompter.Records()[1], UpperCaseName(target) + "を生成しました。", Icon::Information);
    EXPECT_EQ(ReadFile(target), "AAB");
    EXPECT_FALSE(test::FileExists(v.dir.File("RESTORED.BIN")));
}

TEST(Restoration, RefusalsLeaveNothingWritten) {
    // A text to restore, whether the open file's own name is typed, and whether the display code
    // is reset in spite of the refusal.
    struct Case {
        const char* what;
        std::string text;
        bool sameName;
        std::string message;
        bool codeReset;
    };
    // The first text would restore well and is refused for its name alone, before the display code
    // is touched. The second begins with a repeat that has no byte before it, which is noticed
    // after the code has been reset.
    const Case cases[] = {
        {"same name", "4142\r\n", true, "元ファイルと同名のファイル名は使用できません。", false},
        {"repeat first", "-1AB\r\n", false, "ﾊﾞｲﾅﾘ表示ﾌｧｲﾙではないようです。確認してください。", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestoreWindow v(c.text);
        const std::vector<std::string> before = v.dir.Entries();
        // Names are compared in upper case: "log.txt" is the open file.
        v.Restore(c.sameName ? "log.txt" : "LOG.XXX");
        ASSERT_EQ(v.prompter.Records().size(), 2u);
        ExpectPrompt(v.prompter.Records()[1], c.message, Icon::Stop);
        EXPECT_EQ(v.CodeReset(), c.codeReset);
        EXPECT_EQ(ReadFile(v.path), c.text);
        // The directory is as before, so the restoration that failed on its content has left no
        // LOG.XXX behind.
        EXPECT_EQ(v.dir.Entries(), before);
    }
}

}  // namespace
}  // namespace soramit
