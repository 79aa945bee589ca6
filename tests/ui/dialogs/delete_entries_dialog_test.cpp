// The delete-line dialog: loading the list from the settings file, the
// 48-byte text box, the list's click and double click, and storing the list
// as 64-byte records behind the settings record.
#include "ui/dialogs/delete_entries_dialog.h"

#include "core/convert/delete_entries.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace soramit {
namespace {

using test::Hex;
using test::PromptRecord;
using test::ReadFile;
using test::ScriptedPrompter;
using test::TempDir;
using test::WriteFile;

// Shift-JIS strings used as data.
const std::string Kaiin = "\x81\x9C\x81\x9C\x89\xEF\x88\xF5";  // ●●会員
const std::string A = "\x82\xA0";                              // あ
const std::string I = "\x82\xA2";                              // い
const std::string Shinki = "\x90\x56\x8B\x4B";                 // 新規

// The settings record in front of the entries: any 256 bytes, which the
// dialog must leave alone.
std::string Record256() {
    std::string r;
    // Byte i holds the value i, so a byte that is moved or overwritten shows up when the file is
    // compared.
    for (int i = 0; i < SettingsRecordSize; ++i) r.push_back(static_cast<char>(i));
    return r;
}

// Pads with blanks to the 48 bytes of the text field: the 8 bytes of Kaiin get 40 blanks. The text
// must not be longer than the field, since the unsigned subtraction would wrap round.
std::string Field(const std::string& text) { return text + std::string(DeleteTextWidth - text.size(), ' '); }

// One 64-byte record as the file holds it.
std::string EntryRecord(const std::string& text, std::int16_t count,
                        const std::string& spare = std::string(DeleteSpareWidth, ' ')) {
    // 48 bytes of text, 14 spare bytes and a 2-byte count make 64. A spare argument of another
    // length would shift the count and all records behind it.
    std::string r = Field(text) + spare;
    // The count is stored low byte first, in two's complement: 25 becomes 19 00 and -2 becomes FE
    // FF.
    r.push_back(static_cast<char>(count & 0xFF));
    r.push_back(static_cast<char>((count >> 8) & 0xFF));
    return r;
}

// A dialog loaded from a settings file of the given bytes (no file at all
// when they are absent) with the given count in memory.
struct Dialog {
    // The order of the members matters: app is built from prompter, and the dialog works on app.
    // Being last, the dialog is also destroyed first, while both still exist.
    TempDir dir;
    ScriptedPrompter prompter;
    AppState app{SystemFileSystem(), prompter};
    std::unique_ptr<DeleteEntriesDialog> d;

    Dialog(std::optional<std::string> file, std::int16_t count) {
        // The path, the file and the count must all be in place before the dialog is made, because
        // its constructor loads the list.
        app.settingsPath = dir.File("SORAMIT.DAT");
        if (file) WriteFile(app.settingsPath, *file);
        app.settings = NewSettings();
        // The count is set in memory apart from the file's bytes, so a test can make it larger or
        // smaller than the number of records present.
        app.settings.DeleteEntryCount = count;
        d = std::make_unique<DeleteEntriesDialog>(app);
    }

    template <typename T>
    T* Get(const char* name) const {
        T* w = d->findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. A
        // wrong name is reported here, before the caller uses the null pointer.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QListWidget* EntryList() const { return Get<QListWidget>("List1"); }
    QLineEdit* EntryText() const { return Get<QLineEdit>("Text1"); }
    QScrollBar* LineCountBar() const { return Get<QScrollBar>("HScroll1"); }
    QString LineCount() const { return Get<QLabel>("Label3")->text(); }
    void Press(const char* button) const { Get<QPushButton>(button)->click(); }

    // Reads the items as Shift-JIS bytes rather than as shown text, so that field widths can be
    // compared byte for byte.
    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (int row = 0; row < EntryList()->count(); ++row) items.push_back(d->ItemBytes(row));
        return items;
    }

    // Real mouse events on the list's viewport, as a user gives them.
    void Mouse(QEvent::Type type, int row) const {
        // The dialog is shown first so that the list is laid out and visualItemRect gives the
        // place where the row really is.
        d->show();
        QWidget* viewport = EntryList()->viewport();
        const QPoint at = EntryList()->visualItemRect(EntryList()->item(row)).center();
        // The buttons argument is the state after the event, so a release reports no button as
        // held, while a press and a double click report the left one.
        QMouseEvent e(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }
    void Click(int row) const {
        Mouse(QEvent::MouseButtonPress, row);
        Mouse(QEvent::MouseButtonRelease, row);
    }
    void DoubleClick(int row) const {
        // Qt delivers a double click as press, release, double click, release. The single click's
        // handler therefore runs first and fills the text box before the double click is handled.
        Click(row);
        Mouse(QEvent::MouseButtonDblClick, row);
        Mouse(QEvent::MouseButtonRelease, row);
    }
};

// Three entries: a leading blank, a count above the scroll bar's range, a
// count below it; distinct spare bytes in each.
const std::string ThreeEntries = Record256() + EntryRecord(Kaiin, 3, "spare-one-----") +
                                 EntryRecord("  lead", 25, "spare-two-----") + EntryRecord("low", -2, "spare-three---");

// ---------------------------------------------------------------- load

TEST(DeleteEntriesDialog, ControlsAsTheWindowWasDesigned) {
    Dialog dlg(ThreeEntries, 0);
    EXPECT_EQ(dlg.d->windowTitle(), "削除行の設定");
    EXPECT_TRUE(dlg.d->isModal());
    EXPECT_EQ(dlg.Get<QLabel>("Label1")->text(), "登録文字列（最大48ﾊﾞｲﾄ）");
    EXPECT_EQ(dlg.Get<QLabel>("Label2")->text(), "削除行数(1～20)");
    EXPECT_EQ(dlg.Get<QLabel>("Label4")->text(),
              "☆登録文字列で始まる行から削除行数分削除されます。\n"
              "☆一覧から１行削除するには、削除したい行をﾀﾞﾌﾞﾙｸﾘｯｸする。");
    EXPECT_EQ(dlg.LineCount(), "1");
    EXPECT_EQ(dlg.LineCountBar()->orientation(), Qt::Horizontal);
    EXPECT_EQ(dlg.LineCountBar()->minimum(), 1);
    EXPECT_EQ(dlg.LineCountBar()->maximum(), 20);
    EXPECT_EQ(dlg.LineCountBar()->value(), 1);
    EXPECT_TRUE(dlg.EntryText()->text().isEmpty());
    EXPECT_EQ(dlg.EntryText()->font().family(), "標準明朝");
    EXPECT_EQ(dlg.EntryList()->font().family(), "標準ゴシック");
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"Command1", "設定"}, {"Command3", "全削除"}, {"Command4", "登録"}, {"Command2", "終了(&X)"}};
    for (const auto& b : buttons) EXPECT_EQ(dlg.Get<QPushButton>(b.name)->text(), b.caption) << b.name;
    EXPECT_TRUE(dlg.Get<QPushButton>("Command1")->isDefault());
}

TEST(DeleteEntriesDialog, OpensCentredAcrossTheScreenAndClosesWithCommand2) {
    Dialog dlg(std::nullopt, 0);
    dlg.d->show();
    const QRect area = dlg.d->screen()->availableGeometry();
    const QRect frame = dlg.d->frameGeometry();
    ASSERT_LE(frame.width(), area.width());
    // The gaps on the left and the right may differ by one pixel when the spare width is odd: a
    // frame 301 wide on an area 1000 wide leaves 349 and 350.
    EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1);
    dlg.Press("Command2");
    EXPECT_FALSE(dlg.d->isVisible());
}

TEST(DeleteEntriesDialog, LoadListsTheRecordsPresentAndTrimsTheCount) {
    // The file is 256 + 3 * 64 = 448 bytes long. With 40 more bytes, 232 lie behind the settings
    // record, which is still only 3 whole records. The number listed is the smaller of the count
    // and the whole records, and 0 for a negative count.
    const std::string three = Record256() + EntryRecord("a", 1) + EntryRecord("b", 2) + EntryRecord("c", 3);
    const struct {
        const char* what;
        std::optional<std::string> file;
        std::int16_t count;
        int listed;
    } cases[] = {
        {"more counted than present", three, 5, 3},
        {"a partial record does not count", three + std::string(40, 'x'), 5, 3},
        {"fewer counted than present", three, 2, 2},
        {"none counted", three, 0, 0},
        {"a negative count", three, -4, 0},
        {"only the settings record", Record256(), 4, 0},
        {"no settings file", std::nullopt, 4, 0},
    };
    for (const auto& c : cases) {
        Dialog dlg(c.file, c.count);
        EXPECT_EQ(dlg.EntryList()->count(), c.listed) << c.what;
        // The count in memory is corrected along with the list, so the two agree as soon as the
        // dialog is open.
        EXPECT_EQ(dlg.app.settings.DeleteEntryCount, c.listed) << c.what;
        EXPECT_TRUE(dlg.prompter.Records().empty()) << c.what;
        if (c.file) {
            EXPECT_EQ(ReadFile(dlg.app.settingsPath), *c.file) << c.what << ": loading writes nothing";
        }
    }
}

TEST(DeleteEntriesDialog, LoadedItemsAreTheFieldTwoBlanksAndTheCountWithOneLeadingBlank) {
    Dialog dlg(ThreeEntries, 5);
    // The number has a place for its sign in front, blank unless it is negative. So 3 follows the
    // field as three blanks and "3", while -2 follows it as two blanks and "-2".
    const std::vector<std::string> expected = {
        Field(Kaiin) + "   3",
        Field("  lead") + "   25",
        Field("low") + "  -2",
    };
    EXPECT_EQ(dlg.Items(), expected);
    // The padding is counted in bytes, not characters: the four double-byte characters fill 8 of
    // the 48 bytes, which leaves 40 blanks.
    EXPECT_EQ(dlg.EntryList()->item(0)->text().toStdString(), "●●会員" + std::string(40, ' ') + "   3");
}

// ---------------------------------------------------------------- 設定

TEST(DeleteEntriesDialog, AddAppendsTheFieldThreeBlanksAndTheShownCount) {
    // With a count of 1 only the first of the three records is listed, so the two additions become
    // rows 1 and 2.
    Dialog dlg(ThreeEntries, 1);
    dlg.EntryText()->setText("abc");
    dlg.LineCountBar()->setValue(7);
    dlg.Press("Command1");
    dlg.EntryText()->setText(QString::fromUtf8("新規"));
    dlg.LineCountBar()->setValue(12);
    dlg.Press("Command1");
    const std::vector<std::string> expected = {Field(Kaiin) + "   3", Field("abc") + "   7", Field(Shinki) + "   12"};
    EXPECT_EQ(dlg.Items(), expected);
    EXPECT_EQ(ReadFile(dlg.app.settingsPath), ThreeEntries) << "the list is not stored yet";
    // Command1 changes the list alone. The file and the count in memory change only when Command4
    // stores the list.
    EXPECT_EQ(dlg.app.settings.DeleteEntryCount, 1);
}

TEST(DeleteEntriesDialog, AddIgnoresABlankText) {
    for (const char* blank : {"", " ", "      "}) {
        Dialog dlg(std::nullopt, 0);
        dlg.EntryText()->setText(blank);
        dlg.Press("Command1");
        EXPECT_EQ(dlg.EntryList()->count(), 0) << '"' << blank << '"';
    }
}

// ---------------------------------------------------------------- Text1

// Whatever reaches the text box, its Shift-JIS bytes never pass 48 and a
// cut never leaves half a double-byte character.
TEST(DeleteEntriesDialog, TextBoxHoldsAtMost48BytesOfWholeCharacters) {
    const auto repeat = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += s;
        return r;
    };
    const QString x47(47, 'x');
    // The text is cut at the first character that does not fit, and what follows goes too: after
    // 47 single bytes あ would need bytes 48 and 49, so あ and い are both dropped. The emoji is two
    // UTF-16 units in the QString but must give a single "?".
    const struct {
        const char* what;
        QString entered;
        std::string bytes;
    } cases[] = {
        {"60 single bytes", QString(60, 'x'), std::string(48, 'x')},
        {"exactly 48 bytes", QString(46, 'x') + QString::fromUtf8("あ"), std::string(46, 'x') + A},
        {"a double-byte character across the 48th byte", x47 + QString::fromUtf8("あい"), std::string(47, 'x')},
        {"30 double-byte characters", QString::fromUtf8("あ").repeated(30), repeat(A, 24)},
        {"half-width katakana are single bytes", QString::fromUtf8("ｱ").repeated(50), std::string(48, '\xB1')},
        {"a character without a Shift-JIS code", QString::fromUtf8("a\xF0\x9F\x98\x80") + QString::fromUtf8("い"),
         "a?" + I},
    };
    for (const auto& c : cases) {
        // setText replaces the whole text while insert puts it in at the cursor. The limit has to
        // hold on both ways in.
        for (const bool paste : {false, true}) {
            Dialog dlg(std::nullopt, 0);
            if (paste) {
                dlg.EntryText()->insert(c.entered);
            } else {
                dlg.EntryText()->setText(c.entered);
            }
            EXPECT_EQ(Hex(dlg.d->EntryTextBytes()), Hex(c.bytes)) << c.what << (paste ? " (pasted)" : "");
            dlg.Press("Command1");
            ASSERT_EQ(dlg.EntryList()->count(), 1) << c.what;
            // The new item is the text padded to the full field, three blanks and the scroll bar's
            // starting value 1.
            EXPECT_EQ(Hex(dlg.d->ItemBytes(0)), Hex(DeleteField(c.bytes) + "   1")) << c.what;
        }
    }
}

// Characters typed into the text box are stored in code page 932, as the
// search finds them: the JIS forms of the wave dash, the double vertical line
// and the minus sign are their Shift-JIS codes, not "?".
TEST(DeleteEntriesDialog, TypedJisFormsAreStoredAsTheirShiftJisCodes) {
    const struct {
        const char* typed;
        std::string bytes;
    } cases[] = {
        {"\u301C", "\x81\x60"},  // 〜 WAVE DASH
        {"\u2016", "\x81\x61"},  // ‖ DOUBLE VERTICAL LINE
        {"\u2212", "\x81\x7C"},  // − MINUS SIGN
    };
    for (const auto& c : cases) {
        Dialog dlg(Record256(), 0);
        dlg.d->show();
        const QString typed = QString::fromUtf8("a") + QString::fromUtf8(c.typed);
        // One key press for each character, so that the text goes through the line edit's own
        // typing path instead of setText.
        for (const QChar ch : typed) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(dlg.EntryText(), &key);
        }
        dlg.Press("Command1");
        dlg.Press("Command4");
        // The whole file is compared: the settings record unchanged, then one record with the
        // two-byte code behind the "a", blank spare bytes and the count 1.
        EXPECT_EQ(Hex(ReadFile(dlg.app.settingsPath)), Hex(Record256() + EntryRecord("a" + c.bytes, 1))) << c.typed;
    }
}

TEST(DeleteEntriesDialog, TypingIntoAFullTextBoxAddsNothing) {
    Dialog dlg(std::nullopt, 0);
    dlg.EntryText()->setText(QString(47, 'x'));
    for (const char* typed : {"\xE3\x81\x82", "y", "z"}) {  // あ does not fit, y does, z no longer
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(typed));
        QApplication::sendEvent(dlg.EntryText(), &key);
    }
    EXPECT_EQ(dlg.d->EntryTextBytes(), std::string(47, 'x') + "y");
    // The refused characters must not move the cursor either. All 48 characters are single bytes
    // here, so the position equals the byte count.
    EXPECT_EQ(dlg.EntryText()->cursorPosition(), 48);
}

// ---------------------------------------------------------------- HScroll1

TEST(DeleteEntriesDialog, ScrollBarMovesTheCountLabel) {
    Dialog dlg(std::nullopt, 0);
    // The steps run one after another on the same scroll bar, so each value depends on the one
    // before. From 1, a single step gives 2 and a page step 3, so both move by one; at either end
    // a further step changes nothing.
    const struct {
        QAbstractSlider::SliderAction action;
        int value;
    } steps[] = {
        {QAbstractSlider::SliderSingleStepAdd, 2},  {QAbstractSlider::SliderPageStepAdd, 3},
        {QAbstractSlider::SliderToMaximum, 20},     {QAbstractSlider::SliderSingleStepAdd, 20},
        {QAbstractSlider::SliderSingleStepSub, 19}, {QAbstractSlider::SliderToMinimum, 1},
        {QAbstractSlider::SliderSingleStepSub, 1},
    };
    for (const auto& s : steps) {
        dlg.LineCountBar()->triggerAction(s.action);
        EXPECT_EQ(dlg.LineCountBar()->value(), s.value);
        EXPECT_EQ(dlg.LineCount(), QString::number(s.value));
    }
}

// ---------------------------------------------------------------- List1

TEST(DeleteEntriesDialog, ClickPutsTheItemIntoTheTextBoxAndTheCount) {
    Dialog dlg(ThreeEntries, 3);
    dlg.LineCountBar()->setValue(20);  // the label follows the scroll bar even when it does not move
    const struct {
        int row;
        QString text;
        int count;
    } cases[] = {
        {1, "  lead", 20},  // 25 stored: the scroll bar stops at 20; leading blanks stay
        {0, QString::fromUtf8("●●会員"), 3},
        {2, "low", 1},  // -2 stored: the scroll bar starts at 1
    };
    for (const auto& c : cases) {
        // The first click asks for 25 while the bar already stands at 20. The bar is clamped to 20
        // and does not move, so it signals no change, and a label written straight from the item
        // would show 25.
        dlg.Click(c.row);
        // The blanks that pad the field are dropped from the text box, but leading blanks belong
        // to the text and stay.
        EXPECT_EQ(dlg.EntryText()->text(), c.text) << c.row;
        EXPECT_EQ(dlg.LineCountBar()->value(), c.count) << c.row;
        EXPECT_EQ(dlg.LineCount(), QString::number(c.count)) << c.row;
    }
    EXPECT_EQ(dlg.EntryList()->count(), 3);
}

TEST(DeleteEntriesDialog, ClickKeepsBytesWithoutACharacterForTheNextAdd) {
    // The bytes 0x80 and 0xFD stand on either side of a real double-byte character. The click
    // carries the item into the text box and Command1 makes a new item from it, and both odd bytes
    // must survive that way.
    const std::string odd = "\x80" + A + "\xFD";
    Dialog dlg(Record256() + EntryRecord(odd, 4), 1);
    dlg.Click(0);
    dlg.Press("Command1");
    ASSERT_EQ(dlg.EntryList()->count(), 2);
    // The 4 at the end comes from the click as well, which set the scroll bar to the stored count.
    EXPECT_EQ(Hex(dlg.d->ItemBytes(1)), Hex(Field(odd) + "   4"));
}

TEST(DeleteEntriesDialog, DoubleClickRemovesThatItem) {
    Dialog dlg(ThreeEntries, 3);
    dlg.DoubleClick(1);
    // Only row 1 goes; the entry below it moves up and keeps its text and its count.
    const std::vector<std::string> expected = {Field(Kaiin) + "   3", Field("low") + "  -2"};
    EXPECT_EQ(dlg.Items(), expected);
    EXPECT_EQ(ReadFile(dlg.app.settingsPath), ThreeEntries) << "the list is not stored yet";
}

// ---------------------------------------------------------------- 全削除, 登録

TEST(DeleteEntriesDialog, ClearAllThenStoreLeavesNoEntries) {
    Dialog dlg(ThreeEntries, 3);
    // Command3 empties the list only, so the count stays at 3 until Command4 stores the empty
    // list.
    dlg.Press("Command3");
    EXPECT_EQ(dlg.EntryList()->count(), 0);
    EXPECT_EQ(dlg.app.settings.DeleteEntryCount, 3) << "not stored yet";
    dlg.Press("Command4");
    EXPECT_EQ(dlg.app.settings.DeleteEntryCount, 0);
    ASSERT_EQ(dlg.prompter.Records().size(), 1u);
    EXPECT_EQ(dlg.prompter.Records()[0].text, "登録しました。");
    // Storing no entries does not shorten the file. The count alone tells where the list ends,
    // which is why it has to become 0.
    EXPECT_EQ(ReadFile(dlg.app.settingsPath), ThreeEntries) << "records past the count stay, ignored";
}

TEST(DeleteEntriesDialog, StoreWritesEachItemAsA64ByteRecordAtOnce) {
    Dialog dlg(ThreeEntries, 3);
    dlg.DoubleClick(0);                                     // ●●会員 goes
    dlg.EntryText()->setText(QString::fromUtf8("新規  "));  // trailing blanks are padding
    dlg.LineCountBar()->setValue(12);
    // The double click above also left its entry's text and count in the controls. Both were set
    // anew before this press, so nothing of the removed entry gets into the new one.
    dlg.Press("Command1");
    dlg.EntryText()->setText(" x");
    dlg.LineCountBar()->setValue(20);
    dlg.Press("Command1");
    dlg.Press("Command4");

    // Loaded entries keep their spare bytes and their counts, even those the
    // scroll bar cannot show; new ones have blank spare bytes.
    const std::string expected = Record256() + EntryRecord("  lead", 25, "spare-two-----") +
                                 EntryRecord("low", -2, "spare-three---") + EntryRecord(Shinki, 12) +
                                 EntryRecord(" x", 20);
    // The records follow the order of the list without a gap: the removed first entry is
    // overwritten by the second, and the file grows from three records to four, 256 + 4 * 64 = 512
    // bytes.
    EXPECT_EQ(Hex(ReadFile(dlg.app.settingsPath)), Hex(expected));
    EXPECT_EQ(dlg.app.settings.DeleteEntryCount, 4);
    ASSERT_EQ(dlg.prompter.Records().size(), 1u);
    const PromptRecord& p = dlg.prompter.Records()[0];
    EXPECT_EQ(p.text, "登録しました。");
    EXPECT_EQ(p.icon, Icon::None);
    EXPECT_EQ(p.buttons, Buttons::Ok);

    // What was stored loads again as it was listed.
    const std::vector<std::string> listed = dlg.Items();
    // A second dialog gets the stored bytes in a directory of its own. The count is handed over
    // separately, because the dialog takes it from the settings in memory.
    Dialog again(ReadFile(dlg.app.settingsPath), 4);
    ASSERT_EQ(again.EntryList()->count(), 4);
    for (int row = 0; row < 4; ++row) {
        // The text field and the parsed count are compared separately. 25 and -2 come back whole
        // because the record holds the full number, not the scroll bar's limited value.
        EXPECT_EQ(again.d->ItemBytes(row).substr(0, DeleteTextWidth), listed[row].substr(0, DeleteTextWidth));
        EXPECT_EQ(DeleteEntriesDialog::ItemLineCount(again.d->ItemBytes(row)),
                  DeleteEntriesDialog::ItemLineCount(listed[row]));
    }
}

TEST(DeleteEntriesDialog, StoreFailureIsReportedAndKeepsTheCount) {
    Dialog dlg(ThreeEntries, 3);
    // The path changes only after loading, so the list is filled as usual and it is the store that
    // fails, for want of the directory.
    dlg.app.settingsPath = dlg.dir.File("missing/SORAMIT.DAT");
    dlg.Press("Command3");
    dlg.Press("Command4");
    // The count may change only once the records are written. After a failure it still fits the
    // file loaded before.
    EXPECT_EQ(dlg.app.settings.DeleteEntryCount, 3);
    ASSERT_EQ(dlg.prompter.Records().size(), 1u);
    const PromptRecord& p = dlg.prompter.Records()[0];
    // Only the path is looked for in the message, so the test does not depend on the rest of its
    // wording.
    EXPECT_NE(p.text.find(dlg.app.settingsPath), std::string::npos) << p.text;
    EXPECT_EQ(p.icon, Icon::Exclamation);
    EXPECT_EQ(p.buttons, Buttons::Ok);
    EXPECT_FALSE(test::FileExists(dlg.app.settingsPath));
}

}  // namespace
}  // namespace soramit
