// The display attributes: what the dialog opens with (stored values out of
// range set right), the size list, the sample, the tabs, what "了　解"
// stores, and the main window shown in it afterwards; "取 消(&X)" changes
// nothing.
#include "ui/dialogs/display_attributes_dialog.h"

#include "core/document/display_attributes.h"
#include "support/scripted_prompter.h"
#include "support/viewer_window.h"
#include "ui/common/palette.h"
#include "ui/main_window/page_view.h"

#include <gtest/gtest.h>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace soramit {
namespace {

using test::NumberedLines;
using test::ScriptedPrompter;
using Window = test::ViewerWindow;

// Both the type and the object name have to match. A miss is reported with the name, but EXPECT
// does not end the function, so the null still goes back to the caller.
template <typename T>
T* Child(const QWidget& w, const QString& name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

// A dialog on program state alone: the settings as a new record gives them,
// adjusted by `change`.
struct Dialog {
    // Declared before the state because the state is built with it. Members are destroyed in
    // reverse order, so the dialog goes first, then the state, then the prompter.
    ScriptedPrompter prompter;
    AppState app{SystemFileSystem(), prompter};
    std::unique_ptr<DisplayAttributesDialog> d;

    // The order matters: defaults first, then three fixed values, then `change`, and the dialog
    // last, so that it opens on the adjusted state. A test can thus replace the 22 rows by 23. An
    // empty `change` is skipped, since calling an empty std::function throws.
    explicit Dialog(const std::function<void(AppState&)>& change = {}) {
        app.settings = NewSettings();
        app.settings.RowsPerPage = 22;
        app.settings.PageFontSize = 9.75f;
        app.settings.ResultRow = 1;
        if (change) change(app);
        d = std::make_unique<DisplayAttributesDialog>(app);
    }
    template <typename T>
    T* Get(const char* name) const {
        return Child<T>(*d, QString::fromLatin1(name));
    }
    // Combos and bars are numbered from 1, so Combo(3) finds "Combo3". The temporary string lives
    // until the end of the full expression, long enough for the lookup.
    QComboBox* Combo(int n) const { return Get<QComboBox>(("Combo" + std::to_string(n)).c_str()); }
    QScrollBar* Bar(int n) const { return Get<QScrollBar>(("HScroll" + std::to_string(n)).c_str()); }
    QString Text(const char* label) const { return Get<QLabel>(label)->text(); }
    // Pages and tabs are numbered from 0, unlike the combos and bars: Page(0) is "Picture1_0" and
    // its tab is "Label5_0".
    QFrame* Page(int i) const { return Get<QFrame>(("Picture1_" + std::to_string(i)).c_str()); }
    QLabel* Tab(int i) const { return Get<QLabel>(("Label5_" + std::to_string(i)).c_str()); }
    // Goes through the button rather than calling a method of the dialog, so its wiring is tested
    // too. click() runs the connected slots before it returns, and the stored values can be
    // checked straight afterwards.
    void Ok() const { Get<QPushButton>("Command1")->click(); }
};

// Keeps the order of the entries, so a comparison checks their order and number as well as their
// texts.
QStringList Items(const QComboBox* c) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    return items;
}

TEST(DisplayAttributesDialog, ControlsAndTheirLists) {
    Dialog t;
    EXPECT_EQ(t.d->windowTitle(), "属  性");
    EXPECT_EQ(Items(t.Combo(1)), QStringList({"ＭＳ 明朝", "ＭＳ ゴシック", "標準明朝", "標準ゴシック"}));
    EXPECT_EQ(t.Combo(1)->currentIndex(), 2);  // the page starts in 標準明朝
    // The sizes as granted: 8 points come out as the 11 pixels of 8.25.
    QStringList sizes;
    for (float granted : t.d->GrantedSizes()) sizes << QString::fromStdString(FontSizeText(granted));
    EXPECT_EQ(Items(t.Combo(2)), sizes);
    // The list is pinned to literals as well, so a change that moves both GrantedSizes and the
    // list still shows. At 0.75 points to the pixel these are 11, 13, 14, 16, 18 and 20 pixels.
    EXPECT_EQ(Items(t.Combo(2)), QStringList({" 8.25", " 9.75", " 10.5", " 12", " 13.5", " 15"}));
    EXPECT_EQ(t.Combo(2)->currentIndex(), 1);
    EXPECT_EQ(Items(t.Combo(3)), QStringList({"22", "24", "26", "28", "30", "32"}));
    EXPECT_EQ(t.Combo(3)->currentIndex(), 0);
    const QStringList colours = {
        "黒",   "青",       "緑",       "シアン",       "赤",       "マゼンタ",       "黄色",       "白",
        "灰色", "明るい青", "明るい緑", "明るいシアン", "明るい赤", "明るいマゼンタ", "明るい黄色", "明るい白"};
    EXPECT_EQ(Items(t.Combo(4)), colours);
    EXPECT_EQ(Items(t.Combo(5)), colours);
    EXPECT_EQ(t.Combo(4)->currentIndex(), 15);
    EXPECT_EQ(t.Combo(5)->currentIndex(), 0);
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(t.Combo(n)->isEditable()) << n;

    // Each entry holds the bar's number, its minimum, its maximum and the value it opens with.
    const std::vector<std::tuple<int, int, int, int>> bars = {{1, 1, 20, 1}, {2, 1, 200, 101}, {3, 2, 256, 80}};
    for (const auto& [n, lo, hi, value] : bars) {
        EXPECT_EQ(t.Bar(n)->minimum(), lo) << n;
        EXPECT_EQ(t.Bar(n)->maximum(), hi) << n;
        EXPECT_EQ(t.Bar(n)->value(), value) << n;
    }
    EXPECT_EQ(t.Bar(2)->singleStep(), 5);
    EXPECT_EQ(t.Bar(2)->pageStep(), 10);
    EXPECT_EQ(t.Text("Label9"), "1");
    EXPECT_EQ(t.Text("Label11"), "80");
    EXPECT_TRUE(t.Get<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(t.Get<QRadioButton>("Option3_0")->isChecked());  // no backup: "しない"
    EXPECT_EQ(t.Get<QRadioButton>("Option3_1")->text(), "する");
    EXPECT_TRUE(t.Get<QRadioButton>("Option1")->isChecked());
    EXPECT_EQ(t.Get<QPushButton>("Command1")->text(), "了　解");
    EXPECT_TRUE(t.Get<QPushButton>("Command1")->isDefault());
    EXPECT_EQ(t.Get<QPushButton>("Command2")->text(), "取 消(&X)");

    // The scroll bars' labels follow them.
    t.Bar(1)->setValue(17);
    EXPECT_EQ(t.Text("Label9"), "17");
    t.Bar(3)->setValue(256);
    EXPECT_EQ(t.Text("Label11"), "256");
}

// Stored values that no control can show are set right on the controls;
// the record itself keeps them until "了　解".
TEST(DisplayAttributesDialog, OpeningCorrectsStoredValues) {
    // Runs before the dialog is made, so these are the values it opens on. ResultRow 0 lies below
    // the bar's minimum of 1, and colour 20 lies beyond 15, the last index of the colour lists.
    Dialog t([](AppState& a) {
        a.settings.ResultRow = 0;
        a.settings.BackColor = 20;
        a.settings.TextColor = 20;
        a.settings.RowsPerPage = 23;
        a.settings.PageFontSize = 9.0f;
        a.settings.NoBackup = FalseValue;
        a.settings.ToolbarTips = 0;
        a.view.AutoScrollDown = false;
        a.view.AutoScrollInterval = 200;
    });
    EXPECT_EQ(t.Bar(1)->value(), 1);
    EXPECT_EQ(t.Text("Label9"), "1");
    // Both colours were stored as 20, yet each falls back to its own default. Cutting both down to
    // 15 would leave the text in the colour of its background.
    EXPECT_EQ(t.Combo(4)->currentIndex(), 15);
    EXPECT_EQ(t.Combo(5)->currentIndex(), 0);
    EXPECT_EQ(t.Combo(3)->currentIndex(), -1);  // 23 rows are not offered
    EXPECT_EQ(t.Combo(2)->currentIndex(), 0);   // nor is 9 points
    EXPECT_TRUE(t.Get<QRadioButton>("Option3_1")->isChecked());
    EXPECT_FALSE(t.Get<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(t.Get<QRadioButton>("Option2")->isChecked());
    // The speed bar runs against the interval: its value is 201 minus the interval, so 200 shows
    // as 1. In the other direction, a bar at 151 stores 50.
    EXPECT_EQ(t.Bar(2)->value(), 1);
    EXPECT_EQ(t.app.settings.ResultRow, 0);

    // Rows without a choice stay as they were.
    t.Ok();
    EXPECT_EQ(t.d->result(), QDialog::Accepted);
    EXPECT_EQ(t.app.settings.RowsPerPage, 23);
    EXPECT_EQ(t.app.settings.ResultRow, 1);
    EXPECT_EQ(t.app.settings.BackColor, 15);
    EXPECT_EQ(t.app.settings.TextColor, 0);
    // The size list had fallen back to its first entry, so the stored 9 points are replaced. This
    // differs from the rows, where an empty choice keeps the stored 23.
    EXPECT_EQ(t.app.settings.PageFontSize, t.d->GrantedSizes()[0]);
}

// The ends are swapped between bar and record: the left end, value 1, stores the longest interval,
// 200, and the right end, value 200, stores the shortest, 1.
TEST(DisplayAttributesDialog, SpeedBarEnds) {
    const std::vector<std::pair<bool, int>> cases = {{false, 200}, {true, 1}};
    for (const auto& [right, interval] : cases) {
        Dialog t;
        QScrollBar* bar = t.Bar(2);
        bar->triggerAction(right ? QAbstractSlider::SliderToMaximum : QAbstractSlider::SliderToMinimum);
        t.Ok();
        EXPECT_EQ(t.app.view.AutoScrollInterval, interval) << right;
    }
}

// setCurrentIndex sends currentIndexChanged but not activated, which is kept for a user's choice.
// The sample must therefore follow the former for these steps to reach it.
TEST(DisplayAttributesDialog, SampleFollowsTheChoices) {
    Dialog t;
    QLabel* sample = t.Get<QLabel>("Label2");
    EXPECT_EQ(sample->text(), "ABC123");
    EXPECT_EQ(sample->font().family(), "標準明朝");
    EXPECT_EQ(sample->font().pointSizeF(), 9.75);
    t.Combo(1)->setCurrentIndex(1);
    t.Combo(2)->setCurrentIndex(5);
    t.Combo(4)->setCurrentIndex(1);
    t.Combo(5)->setCurrentIndex(14);
    EXPECT_EQ(sample->font().family(), "ＭＳ ゴシック");
    EXPECT_EQ(sample->font().pointSizeF(), 15.0);
    // The colours are looked up with the same indices as were chosen in the lists, so the order of
    // the colour names has to match the order of the palette.
    EXPECT_EQ(sample->palette().color(QPalette::Window), PaletteColour(1));
    EXPECT_EQ(sample->palette().color(QPalette::WindowText), PaletteColour(14));
    // The sample keeps its height, so the dialog keeps its size.
    const int height = sample->height();
    // The height was taken at 15 points, the largest entry. Going down to the first entry, 8.25,
    // is the widest step the list allows.
    t.Combo(2)->setCurrentIndex(0);
    EXPECT_EQ(sample->height(), height);

    // Only the name is set in the state; no file is opened. The sample text depends on that name
    // alone, with ABC123 standing in when there is none.
    Dialog named([](AppState& a) { a.file.SetOpenFileName("CAPTURE.LOG"); });
    EXPECT_EQ(named.Get<QLabel>("Label2")->text(), "CAPTURE.LOG");
    // The open file's name in capitals, as the caption shows it.
    Dialog lower([](AppState& a) { a.file.SetOpenFileName("t1.txt"); });
    EXPECT_EQ(lower.Get<QLabel>("Label2")->text(), "T1.TXT");
}

TEST(DisplayAttributesDialog, TabsCycleWithTheArrowKeys) {
    Dialog t([](AppState& a) { a.view.AttributesPage = 2; });
    // Needed for the visibility checks: a child of a window that is not shown reports isVisible()
    // as false, whichever page is chosen.
    t.d->show();
    // Checks the three signs of the current page together, and also that the other two pages show
    // none of them, so two pages can never pass as current at once.
    auto expectPage = [&t](int page) {
        EXPECT_EQ(t.d->CurrentPage(), page);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(t.Page(i)->isVisible(), i == page) << i;
            EXPECT_EQ(t.Page(i)->isEnabled(), i == page) << i;
            EXPECT_EQ(t.Tab(i)->font().bold(), i == page) << i;
        }
    };
    expectPage(2);
    EXPECT_EQ(t.Tab(0)->text(), "表示属性");
    EXPECT_EQ(t.Tab(1)->text(), "検索/更新");
    EXPECT_EQ(t.Tab(2)->text(), "自動ｽｸﾛｰﾙ/ﾜｰﾄﾞﾗｯﾌﾟ");
    // The key goes to the page that is current at that moment, looked up anew for each press
    // because the press before may have changed it. sendEvent delivers at once and does not take
    // ownership, so an event on the stack will do.
    const auto key = [&t](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(t.Page(t.d->CurrentPage()), &press);
    };
    // The pages form a ring of three: right from page 2 wraps to 0, left from 0 wraps back to 2,
    // and left again gives 1.
    key(Qt::Key_Right);
    expectPage(0);
    key(Qt::Key_Left);
    expectPage(2);
    key(Qt::Key_Left);
    expectPage(1);
    // A widget has the focus only while its window is active. Where the platform does not activate
    // the test's window, the check is let pass.
    EXPECT_TRUE(t.Page(1)->hasFocus() || !t.d->isActiveWindow());
    // A click on a tab label chooses its page.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(t.Tab(0), &click);
    expectPage(0);
    // The page is remembered by "了　解" only.
    t.d->reject();
    EXPECT_EQ(t.app.view.AttributesPage, 2);
    // Starts from page 2 again, in a dialog that has not been rejected, so the 1 found afterwards
    // can only have been stored by the button.
    Dialog again([](AppState& a) { a.view.AttributesPage = 2; });
    again.d->ChoosePage(1);
    again.Ok();
    EXPECT_EQ(again.app.view.AttributesPage, 1);
}

// Each control is moved away from the value it opens with, for example the rows from index 0 to 5
// and the third bar from 80 to 2. A field that is not stored would therefore keep its old value
// and fail its check.
TEST(DisplayAttributesDialog, OkStoresEveryValue) {
    Dialog t;
    t.Combo(1)->setCurrentIndex(3);
    t.Combo(2)->setCurrentIndex(0);
    t.Combo(3)->setCurrentIndex(5);
    t.Combo(4)->setCurrentIndex(1);
    t.Combo(5)->setCurrentIndex(14);
    t.Get<QCheckBox>("Check1")->setChecked(false);
    t.Bar(1)->setValue(20);
    t.Get<QRadioButton>("Option3_1")->setChecked(true);
    t.Get<QRadioButton>("Option2")->setChecked(true);
    t.Bar(2)->setValue(151);
    t.Bar(3)->setValue(2);
    // A copy, taken before the button is pressed, while `s` below refers to the live record.
    const SettingsRecord before = t.app.settings;
    t.Ok();
    const SettingsRecord& s = t.app.settings;
    // What is stored is the size the chosen face grants, not the one asked for: 8 points in this
    // face become 8.25.
    EXPECT_EQ(s.PageFontSize, DisplayAttributesDialog::GrantedSize("標準ゴシック", 8.0f));
    EXPECT_EQ(s.PageFontSize, 8.25f);
    EXPECT_EQ(s.RowsPerPage, 32);
    EXPECT_EQ(s.BackColor, 1);
    EXPECT_EQ(s.TextColor, 14);
    EXPECT_EQ(s.ToolbarTips, 0);
    EXPECT_EQ(s.ResultRow, 20);
    EXPECT_EQ(s.NoBackup, FalseValue);
    EXPECT_EQ(s.WrapBytes, 2);
    EXPECT_EQ(t.app.view.AutoScrollDown, false);
    EXPECT_EQ(t.app.view.AutoScrollInterval, 50);
    EXPECT_EQ(t.app.view.PageFontFace, "標準ゴシック");
    // Nothing else in the record moved.
    SettingsRecord rest = s;
    // The fields the dialog writes are put back to their earlier values, so what still differs
    // must be a change it should not have made. A setting newly stored by the dialog has to be
    // added to this list.
    rest.PageFontSize = before.PageFontSize;
    rest.RowsPerPage = before.RowsPerPage;
    rest.BackColor = before.BackColor;
    rest.TextColor = before.TextColor;
    rest.ToolbarTips = before.ToolbarTips;
    rest.ResultRow = before.ResultRow;
    rest.NoBackup = before.NoBackup;
    rest.WrapBytes = before.WrapBytes;
    EXPECT_EQ(EncodeSettings(rest), EncodeSettings(before));
}

// ---------------------------------------------------------------------
// The main window's command

// Runs the attribute command; `act` works the dialog once it is shown.
void RunAttributes(Window& win, const std::function<void(DisplayAttributesDialog&)>& act) {
    bool acted = false;
    // The command does not return while the dialog is open, so the script has to be queued
    // beforehand; the timer then fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<DisplayAttributesDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda. `acted` then stays false, and the check after
        // the command fails as well.
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        acted = true;
        // Closes a dialog the script left open, as the command would otherwise wait for ever. The
        // test for visibility matters: reject() on a dialog already accepted would turn its result
        // into a cancel.
        if (dialog->isVisible()) dialog->reject();
    });
    win.w->View().CommandAttributes();
    EXPECT_TRUE(acted);
}

// A snapshot by value of what the window shows, so it stays as it was while the window changes.
// The settings are kept encoded, which lets the whole record be compared as bytes.
struct Shown {
    QString text;
    QString family;
    double points;
    QColor base, ink;
    QRect textBox, ruler;
    int windowHeight;
    int scrollMax;
    std::array<std::uint8_t, SettingsRecordSize> settings;
};

// The values are given in the order of the members of Shown. Neighbours of the same type, such as
// the two colours or the two rectangles, would be swapped without a compile error.
Shown Look(Window& win) {
    QPlainTextEdit* box = win.w->Page().PageText();
    return {box->toPlainText(),
            box->font().family(),
            box->font().pointSizeF(),
            box->palette().color(QPalette::Base),
            box->palette().color(QPalette::Text),
            box->geometry(),
            win.w->findChild<QLabel*>("Label9")->geometry(),
            win.w->height(),
            win.w->Page().ScrollBar()->maximum(),
            EncodeSettings(win.app.settings)};
}

TEST(HyoujiWindow, OkShowsThePageIn32Rows) {
    Window win(NumberedLines(100), [](SettingsRecord& r) { r.RulerShown = TrueValue; });
    const Shown before = Look(win);
    ASSERT_EQ(win.w->Page().PageText()->document()->blockCount(), 22);
    win.w->Page().ScrollBar()->setValue(75);
    ASSERT_EQ(win.FirstRow(), "line 75");

    RunAttributes(win, [](DisplayAttributesDialog& d) {
        Child<QComboBox>(d, "Combo1")->setCurrentIndex(1);
        Child<QComboBox>(d, "Combo2")->setCurrentIndex(3);
        Child<QComboBox>(d, "Combo3")->setCurrentIndex(5);
        Child<QComboBox>(d, "Combo4")->setCurrentIndex(1);
        Child<QComboBox>(d, "Combo5")->setCurrentIndex(14);
        Child<QPushButton>(d, "Command1")->click();
    });

    PageView& page = win.w->Page();
    EXPECT_EQ(win.app.settings.RowsPerPage, 32);
    EXPECT_EQ(win.app.settings.PageFontSize, 12.0f);
    EXPECT_EQ(page.Widgets().TextHeightTwips(), 32 * page.Widgets().LineHeightTwips() + 255);
    EXPECT_EQ(win.w->Page().PageText()->height(),
              win.w->Px(page.Widgets().TextHeightTwips()) + page.Widgets().TextExtraPixels());
    // 32 rows of the new font fill the rows the box has.
    QPlainTextEdit* box = win.w->Page().PageText();
    // The row height as the text layout really draws it. One pixel of difference is allowed,
    // because the line height is kept in twips and rounded when it becomes pixels.
    const int rowPixels =
        static_cast<int>(box->document()->documentLayout()->blockBoundingRect(box->document()->firstBlock()).height());
    EXPECT_NEAR(win.w->Px(page.Widgets().LineHeightTwips()), rowPixels, 1);
    // The page at the same top line, as far as the new range lets it be.
    EXPECT_EQ(win.w->Page().ScrollBar()->maximum(), 100 - 31);
    EXPECT_EQ(win.FirstRow(), "line 69");
    // Lines 69 … 100, the last one's line end included: the page reaches
    // the end of the file.
    EXPECT_EQ(box->document()->findBlockByNumber(31).text(), "line 100");
    EXPECT_EQ(box->document()->blockCount(), 33);
    EXPECT_EQ(box->font().family(), "ＭＳ ゴシック");
    EXPECT_EQ(box->palette().color(QPalette::Base), PaletteColour(1));
    EXPECT_EQ(box->palette().color(QPalette::Text), PaletteColour(14));
    // The ruler: one line of the page's font, the page right under it.
    QLabel* ruler = win.w->findChild<QLabel*>("Label9");
    EXPECT_EQ(ruler->font().family(), "ＭＳ ゴシック");
    EXPECT_EQ(ruler->font().pointSizeF(), 12.0);
    // QRect's bottom() is the last row inside the rectangle, so the next free row is one further
    // down.
    EXPECT_EQ(box->y(), ruler->geometry().bottom() + 1);
    EXPECT_GT(win.w->height(), before.windowHeight);

    // Opened again, the dialog shows what it stored.
    RunAttributes(win, [](DisplayAttributesDialog& d) {
        EXPECT_EQ(Child<QComboBox>(d, "Combo1")->currentIndex(), 1);
        EXPECT_EQ(Child<QComboBox>(d, "Combo2")->currentIndex(), 3);
        EXPECT_EQ(Child<QComboBox>(d, "Combo3")->currentIndex(), 5);
    });
}

TEST(HyoujiWindow, CancelLeavesEverything) {
    Window win(NumberedLines(100));
    win.w->Page().ScrollBar()->setValue(40);
    const Shown before = Look(win);
    // The view state is compared apart from the settings record: the scroll direction and
    // interval, the remembered page and the font face are kept there.
    const ViewState view = win.app.view;
    RunAttributes(win, [](DisplayAttributesDialog& d) {
        Child<QComboBox>(d, "Combo1")->setCurrentIndex(0);
        Child<QComboBox>(d, "Combo2")->setCurrentIndex(5);
        Child<QComboBox>(d, "Combo3")->setCurrentIndex(5);
        Child<QComboBox>(d, "Combo4")->setCurrentIndex(0);
        Child<QComboBox>(d, "Combo5")->setCurrentIndex(15);
        Child<QCheckBox>(d, "Check1")->setChecked(false);
        Child<QScrollBar>(d, "HScroll1")->setValue(9);
        Child<QRadioButton>(d, "Option3_1")->setChecked(true);
        Child<QRadioButton>(d, "Option2")->setChecked(true);
        Child<QScrollBar>(d, "HScroll2")->setValue(200);
        Child<QScrollBar>(d, "HScroll3")->setValue(3);
        d.ChoosePage(1);
        Child<QPushButton>(d, "Command2")->click();
    });
    const Shown after = Look(win);
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(after.family, before.family);
    EXPECT_EQ(after.points, before.points);
    EXPECT_EQ(after.base, before.base);
    EXPECT_EQ(after.ink, before.ink);
    EXPECT_EQ(after.textBox, before.textBox);
    EXPECT_EQ(after.windowHeight, before.windowHeight);
    EXPECT_EQ(after.scrollMax, before.scrollMax);
    EXPECT_EQ(after.settings, before.settings);
    EXPECT_EQ(win.app.view.AutoScrollDown, view.AutoScrollDown);
    EXPECT_EQ(win.app.view.AutoScrollInterval, view.AutoScrollInterval);
    EXPECT_EQ(win.app.view.AttributesPage, view.AttributesPage);
    EXPECT_EQ(win.app.view.PageFontFace, view.PageFontFace);
    EXPECT_EQ(win.FirstRow(), "line 40");
}

// With the file closed, the row count is still stored and the text box still resized, here to 26
// rows from index 2, but the box stays empty and disabled.
TEST(HyoujiWindow, OkWithoutAFile) {
    Window win(NumberedLines(3));
    win.w->Files().CommandClose();
    RunAttributes(win, [](DisplayAttributesDialog& d) {
        Child<QComboBox>(d, "Combo3")->setCurrentIndex(2);
        Child<QPushButton>(d, "Command1")->click();
    });
    EXPECT_EQ(win.app.settings.RowsPerPage, 26);
    EXPECT_EQ(win.w->Page().Widgets().TextHeightTwips(), 26 * win.w->Page().Widgets().LineHeightTwips() + 255);
    EXPECT_TRUE(win.Text().isEmpty());
    EXPECT_FALSE(win.w->Page().PageText()->isEnabled());
}

}  // namespace
}  // namespace soramit
