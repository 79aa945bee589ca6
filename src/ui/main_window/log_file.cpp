/*
 * Builds the viewer's main window and runs it: menus, toolbar, ruler, one page of text, scroll bar
 * and status panels. Opening a file passes through ReopenFile and ShowReopened, which set the
 * captions and the scroll range; RefreshPage then reads the rows from pageTop_ into the text box.
 * Scrolling comes back through OnScrollValueChanged, which picks the new top line and refreshes
 * the page. One timer follows the caret, the other scrolls by itself. Menu items are found by
 * name, and their check marks hold the state of the bars that LayOut places.
 */
#include "ui/main_window/log_file.h"

#include "core/text/display_codes.h"
#include "ui/dialogs/help_menu.h"
#include "core/files/replace.h"
#include "core/document/exclusive_use.h"
#include "core/convert/line_range.h"
#include "ui/common/fonts.h"
#include "core/page/page_text.h"
#include "core/page/start_path.h"
#include "core/text/ascii.h"
#include "ui/main_window/toolbar_faces.h"
#include "ui/common/window_placement.h"
#include "ui/main_window/zoom_open.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace soramit {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString Q(const char* s) { return QString::fromUtf8(s); }

// The classic 16-colour text-mode palette.
QColor PaletteColour(int index) {
    // Red, green and blue are written in that order, so index 1 is dark blue and index 4 dark red.
    static const unsigned rgb[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                     0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                     0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    // An index out of range takes the nearest end: -3 gives black and 20 gives white.
    return QColor::fromRgb(rgb[std::clamp(index, 0, 15)]);
}

const QColor WindowGrey = QColor::fromRgb(0xC0C0C0);
const QColor LightYellow = QColor::fromRgb(0xFFFF80);

// Sizes are kept in twips, 1440 to the inch. At 96 dots per inch 15 twips make a pixel, so 420 are
// 28 pixels and 360 are 24.
constexpr int ToolbarHeightTwips = 420;
constexpr int StatusHeightTwips = 360;
constexpr int Picture1WidthTwips = 4950;
constexpr int Picture2WidthTwips = 4005;
constexpr int StandardWidthTwips = 9105;

// "----+----1----+----2 …" for 300 columns.
QString RulerText() {
    QString text;
    // Each round adds nine marks and one digit, ten columns in all. The digit is the tens place
    // alone, so column 100 shows 0 and column 110 shows 1 again.
    for (int i = 1; i <= 30; ++i) text += QStringLiteral("----+----") + QString::number(i % 10);
    return text;
}

QFrame* MakeLine(QWidget* parent, const char* name, QFrame::Shape shape) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    return line;
}

QLabel* MakeValue(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setAutoFillBackground(true);
    return label;
}

}  // namespace

// =====================================================================
// ToolbarWidget

ToolbarWidget::ToolbarWidget(LogFile* window) : QWidget(nullptr), window_(window) {
    setObjectName("Toolbar");
    // Without tracking, Qt sends move events just while a button is down, and the floating
    // description could not follow a mere hover.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, WindowGrey);
    setPalette(p);
}

void ToolbarWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!state_.FrameShown()) {
        painter.drawPixmap(0, 0, ToolbarStrip());
        return;
    }
    // The pressed frame: the outline of the held face, inverted.
    QImage image = ToolbarStrip().toImage().convertToFormat(QImage::Format_RGB32);
    // The frame is 24 by 22 pixels. With a left edge of 10 it covers columns 10 to 33 and rows 2
    // to 23, as QRect's right and bottom are the last pixels inside.
    const int left = ToolbarButtonLeftPixels(state_.Held());
    const QRect frame(left, 2, 24, 22);
    // The exclusive-or flips the three colour channels and leaves the top byte alone. The bounds
    // test is needed because QImage must not be read or written outside its size.
    auto invert = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) {
            image.setPixel(x, y, image.pixel(x, y) ^ 0x00FFFFFFu);
        }
    };
    for (int x = frame.left(); x <= frame.right(); ++x) {
        invert(x, frame.top());
        invert(x, frame.bottom());
    }
    // The sides leave out the first and last row: the corners were inverted with the top and
    // bottom edges, and a second inversion would restore them.
    for (int y = frame.top() + 1; y < frame.bottom(); ++y) {
        invert(frame.left(), y);
        invert(frame.right(), y);
    }
    painter.drawImage(0, 0, image);
}

void ToolbarWidget::mouseMoveEvent(QMouseEvent* e) {
    const bool wasShown = state_.FrameShown();
    state_.Move(e->position().toPoint().x(), e->position().toPoint().y());
    window_->ShowFloatingText(state_.Hover());
    // A repaint is asked for when the frame appears or disappears, not on every move, since the
    // rest of the strip does not change.
    if (wasShown != state_.FrameShown()) update();
}

void ToolbarWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // The state gets the position before Press, which takes no coordinates of its own. A result of
    // 0 means that no button is held, and nothing is shown.
    state_.Move(e->position().toPoint().x(), e->position().toPoint().y());
    if (const int held = state_.Press(); held != 0) {
        window_->SetStatusDescription(Q(ToolbarStatusLine(held, window_->FileOpen())));
        update();
    }
}

void ToolbarWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    state_.Move(e->position().toPoint().x(), e->position().toPoint().y());
    // The position given just above and whether a file is open decide the command; it may be None,
    // which RunToolbarCommand ignores.
    const ToolbarCommand command = state_.Release(window_->FileOpen());
    window_->SetStatusDescription(window_->CurrentDisplayCodeName());
    update();
    // Comes last, so that the frame and the description are put back before the command runs and a
    // text the command shows is not overwritten.
    window_->RunToolbarCommand(command);
}

// =====================================================================
// ImageButton

ImageButton::ImageButton(LogFile* window, int button, QWidget* parent)
    : QLabel(parent), window_(window), button_(button) {
    setObjectName(button == EditorButton ? "Image2_0" : "Image1_0");
    ShowFace(false);
}

void ImageButton::ShowFace(bool pressed) {
    setPixmap(button_ == EditorButton ? EditorFace(pressed) : VersionFace(pressed));
}

void ImageButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    held_ = true;
    ShowFace(true);
    window_->SetStatusDescription(Q(ToolbarStatusLine(button_, window_->FileOpen())));
}

void ImageButton::mouseMoveEvent(QMouseEvent* e) {
    if (!held_) return;
    const QPoint p = e->position().toPoint();
    // The limits are the last pixels inside the button: at 96 dots per inch 360 by 315 twips are
    // 24 by 21, and LayOut makes the button 25 by 22 pixels. While the mouse button is held Qt
    // sends moves from outside too, so the face springs back when the pointer leaves.
    const bool inside = p.x() >= 0 && p.y() >= 0 && p.x() <= window_->Px(360) && p.y() <= window_->Px(315);
    ShowFace(inside);
    window_->ShowFloatingText(button_);
}

void ImageButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !held_) return;
    held_ = false;
    ShowFace(false);
    window_->SetStatusDescription({});
    // A release outside the button runs nothing, so a press can be taken back by dragging away.
    // held_ and the face are reset in either case.
    if (rect().contains(e->position().toPoint())) {
        window_->RunToolbarCommand(button_ == EditorButton ? ToolbarCommand::Editor : ToolbarCommand::Version);
    }
}

// =====================================================================
// LogFile

LogFile::LogFile(AppState& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    setObjectName("LogFile");
    setWindowTitle("Soramit");
    // Menus come before widgets, and ResetWindow after both: it disables items by name and clears
    // labels, so both must exist by then.
    BuildMenus();
    BuildWidgets();
    // Ten looks at the caret in a second. The timer is started by ShowReopened; timer2_ gets its
    // interval each time the automatic scroll starts.
    timer1_.setInterval(100);
    connect(&timer1_, &QTimer::timeout, this, &LogFile::Timer1Tick);
    connect(&timer2_, &QTimer::timeout, this, &LogFile::Timer2Tick);
    // A conversion that fails while reading switches the code off: 標準 is checked.
    app_.file.Reader().SetDisplayCodeSwitchedOff([this] { ResetDisplayCode(); });
    ResetWindow();
}

// The callback holds this window, while app_ is just referred to and can outlive it. Without the
// reset, a later read could call into a destroyed window.
LogFile::~LogFile() { app_.file.Reader().SetDisplayCodeSwitchedOff(nullptr); }

int LogFile::Px(int twips) const { return TwipsToPixels(this, twips); }

int LogFile::Twips(int pixels) const { return PixelsToTwips(this, pixels); }

// An unknown name gives null. Callers such as ToolbarShown use the result untested, so a name
// passed there must have been registered by AddAction.
QAction* LogFile::Action(const QString& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* LogFile::Menu(const QString& name) const {
    auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

QMenu* LogFile::AddMenu(QMenuBar* bar, const char* name, const char* caption) {
    QMenu* menu = bar->addMenu(Q(caption));
    menu->setObjectName(name);
    // The entry that opens the menu gets a name of its own, such as Menu_File_item beside
    // Menu_File.
    menu->menuAction()->setObjectName(QString(name) + "_item");
    menus_[name] = menu;
    return menu;
}

QMenu* LogFile::AddMenu(QMenu* parent, const char* name, const char* caption) {
    QMenu* menu = parent->addMenu(Q(caption));
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(QString(name) + "_item");
    menus_[name] = menu;
    return menu;
}

// The action is stored under its name, by which the rest of the window enables, checks and
// triggers it. Qt calls slots in the order they were connected, so the hiding connected here runs
// before the command that the caller connects afterwards. An empty key leaves the item without a
// shortcut.
QAction* LogFile::AddAction(QMenu* menu, const char* name, const char* caption, const QKeySequence& key) {
    QAction* action = menu->addAction(Q(caption));
    action->setObjectName(name);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    actions_[name] = action;
    // Every command first hides the floating description.
    connect(action, &QAction::triggered, this, [this] { HideFloatingText(); });
    return action;
}

void LogFile::BuildMenus() {
    QMenuBar* bar = menuBar();
    // Separators are registered like items, so their names must not clash with those of commands.
    auto separator = [this](QMenu* menu, const char* name) {
        QAction* s = menu->addSeparator();
        s->setObjectName(name);
        actions_[name] = s;
    };
    auto on = [this](QAction* a, auto slot) { connect(a, &QAction::triggered, this, slot); };

    QMenu* file = AddMenu(bar, "Menu_File", "ファイル(&F)");
    AddAction(file, "Menu_File_New", "新規作成(&N)...");
    AddAction(file, "Menu_File_Open", "ファイルを開く(&O)...", QKeySequence("Ctrl+O"));
    on(AddAction(file, "Menu_File_Close", "ファイルを閉じる(&C)"), &LogFile::CommandClose);
    AddAction(file, "Menu_File_Save", "名前を付けて保存(&A)...");
    separator(file, "Menu_File_A");
    AddAction(file, "Menu_File_Print", "印刷(&P)...", QKeySequence("Ctrl+P"));
    separator(file, "Menu_File_B");
    on(AddAction(file, "Menu_File_Del", "ファイル削除(&D)", QKeySequence("Ctrl+D")), &LogFile::CommandDelete);
    separator(file, "Menu_File_C");
    on(AddAction(file, "Menu_File_Quit", "終了(&X)", QKeySequence(Qt::Key_F9)), &LogFile::CommandQuit);

    QMenu* edit = AddMenu(bar, "Menu_Edit", "編集(&E)");
    on(AddAction(edit, "Menu_Edit_Copy", "コピー(&C)", QKeySequence("Ctrl+C")), &LogFile::CommandCopy);
    AddAction(edit, "Menu_Edit_Line_0", "行コピー(&G)...", QKeySequence("Ctrl+G"));
    AddAction(edit, "Menu_Edit_Line_1", "行削除(&L)...", QKeySequence(Qt::Key_Delete));
    separator(edit, "Menu_Edit_A");
    AddAction(edit, "Menu_Edit_Edit", "簡易エディタ(&E)", QKeySequence("Ctrl+E"));
    separator(edit, "Menu_Sea");
    AddAction(edit, "Menu_Sea_Sea", "検索(&K)...", QKeySequence(Qt::Key_F2));
    AddAction(edit, "Menu_Sea_Down", "下方向に検索(&D)", QKeySequence(Qt::Key_F3));
    AddAction(edit, "Menu_Sea_Up", "上方向に検索(&U)", QKeySequence(Qt::Key_F4));
    // Set as the menu opens, because SetFileCommandsEnabled enables all items of this menu whether
    // or not there is a text to search for.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        const bool haveText = !app_.search.SearchText.empty();
        Action("Menu_Sea_Down")->setEnabled(haveText);
        Action("Menu_Sea_Up")->setEnabled(haveText);
    });

    QMenu* disp = AddMenu(bar, "Menu_Disp", "オプション(&O)");
    QAction* tool = AddAction(disp, "Menu_Disp_Tool", "ツールバー(&B)", QKeySequence(Qt::Key_F8));
    tool->setCheckable(true);
    on(tool, &LogFile::ToggleToolbar);
    QAction* memo = AddAction(disp, "Menu_Disp_Memo", "目盛(&M)", QKeySequence(Qt::Key_F1));
    memo->setCheckable(true);
    on(memo, &LogFile::ToggleRuler);
    QAction* stat = AddAction(disp, "Menu_Disp_Stat", "ステータスバー(&U)");
    stat->setCheckable(true);
    // The status bar starts out shown, unlike the toolbar and the ruler; Start therefore toggles
    // it when the setting says it is off.
    stat->setChecked(true);
    on(stat, &LogFile::ToggleStatusBar);
    separator(disp, "Menu_Disp_A");
    AddAction(disp, "Menu_Disp_Hyoji", "属性(&H)...");
    separator(disp, "Menu_Disp_b");
    QAction* ari = AddAction(disp, "Menu_Disp_Ari", "行番号あり(&A)", QKeySequence(Qt::Key_F6));
    ari->setCheckable(true);
    on(ari, &LogFile::ToggleLineNumbers);
    QAction* byte = AddAction(disp, "Menu_Disp_byte", "1ﾊﾞｲﾄ改行を2ﾊﾞｲﾄ改行へ(&K)", QKeySequence(Qt::Key_F7));
    byte->setCheckable(true);
    on(byte, &LogFile::ToggleOneByteNewline);
    QMenu* nippon = AddMenu(disp, "Menu_Disp_Nippon0", "日本語変換(&N)");
    const struct {
        int code;
        const char* caption;
        const char* key;
    } codes[] = {{0, "標準(&0)", "Ctrl+B"}, {1, "日本語１(&1)", "Ctrl+N"}, {2, "日本語２(&2)", "Ctrl+M"},
                 {3, "MIMEｺｰﾄﾞ(&3)", ""},    {9, "不正ﾃﾞｰﾀ補正(&9)", "Ctrl+H"}};
    for (const auto& c : codes) {
        const std::string name = "Menu_Disp_Nippon_" + std::to_string(c.code);
        QAction* a = AddAction(nippon, name.c_str(), c.caption, QKeySequence(c.key));
        a->setCheckable(true);
        // The lambda needs its own copy: the table is local and gone by the time the item is
        // chosen.
        const int code = c.code;
        connect(a, &QAction::triggered, this, [this, code] { SetDisplayCode(code); });
    }
    Action("Menu_Disp_Nippon_0")->setChecked(true);
    // Hidden rather than left out: CheckDisplayCode goes through all five codes and uses each item
    // it looks up.
    Action("Menu_Disp_Nippon_3")->setVisible(false);
    separator(disp, "Menu_Disp_C");
    on(AddAction(disp, "Menu_Disp_Nashi", "自動ｽｸﾛｰﾙ(&S)", QKeySequence(Qt::Key_F5)), &LogFile::ToggleAutoScroll);

    QMenu* trans = AddMenu(bar, "Menu_Trans", "変換(&T)");
    // The command is captured by value, so the items differ just in the value they hand to
    // RewriteOpenFile.
    auto rewrite = [this](QAction* a, RewriteCommand command) {
        connect(a, &QAction::triggered, this, [this, command] { RewriteOpenFile(command); });
    };
    QAction* muf = AddAction(trans, "Menu_Trans_Muf", "マフィン(&M)");
    // Start shows the item when the settings hold the hidden mode's value.
    muf->setVisible(false);
    rewrite(muf, RewriteCommand::BoardCleanUp);
    rewrite(AddAction(trans, "Menu_Trans_Nif", "削除行実行(&E)..."), RewriteCommand::DeleteLines);
    on(AddAction(trans, "Menu_Trans_Eye", "削除行設定(&S)..."), &LogFile::CommandDeleteLineList);
    separator(trans, "Menu_Trans_A");
    rewrite(AddAction(trans, "Menu_Trans_Bb", "2ﾊﾞｲﾄ改行(&K)..."), RewriteCommand::TwoByteNewline);
    on(AddAction(trans, "Menu_Trans_Nippon", "日本語変換(&N)..."), &LogFile::CommandJapaneseConversion);
    rewrite(AddAction(trans, "Menu_Trans_Mm", "MIMEｺｰﾄﾞをｴﾝｺｰﾄﾞ(&M)..."), RewriteCommand::MimeDecode);
    rewrite(AddAction(trans, "Menu_Trans_By", "ﾜｰﾄﾞﾗｯﾌﾟ変換(&W)..."), RewriteCommand::WordWrap);
    separator(trans, "Menu_Trans_B");
    rewrite(AddAction(trans, "Menu_Trans_B1", "1ﾊﾞｲﾄ改行(&L)..."), RewriteCommand::OneByteNewline);
    separator(trans, "Menu_Trans_C");
    on(AddAction(trans, "Menu_Disp_Hx", "ﾊﾞｲﾅﾘ表示(&D)..."), &LogFile::CommandBinaryDisplay);
    on(AddAction(trans, "Menu_Trans_Kak", "ﾊﾞｲﾅﾘﾌｧｲﾙの復元(&B)..."), &LogFile::CommandRestore);
    // Worked out as the menu opens, since the number of entries can change in between. The Edit
    // menu's enabled state stands for an open file here, because SetFileCommandsEnabled sets it.
    connect(trans, &QMenu::aboutToShow, this, [this] {
        Action("Menu_Trans_Nif")->setEnabled(app_.settings.DeleteEntryCount > 0 &&
                                             Menu("Menu_Edit")->menuAction()->isEnabled());
    });

    QMenu* help = AddMenu(bar, "Menu_Help", "ﾍﾙﾌﾟ(&H)");
    connect(AddAction(help, "Menu_H_M_1", "ﾒﾆｭｰﾊﾞｰの説明(&M)..."), &QAction::triggered, this, [this] { ShowHelp(1); });
    connect(AddAction(help, "Menu_H_M_2", "制限事項(&S)..."), &QAction::triggered, this, [this] { ShowHelp(2); });
    on(AddAction(help, "Menu_H_V", "ﾊﾞｰｼﾞｮﾝ情報(&V)..."), &LogFile::ShowVersion);
}

// Widgets are given a parent as they are made, or straight after for the toolbar, so Qt deletes
// them with the window. Positions are left to LayOut; the bars that start hidden wait for their
// switches.
void LogFile::BuildWidgets() {
    client_ = new QWidget(this);
    client_->setObjectName("client");
    // Tracking and the event filter together let a move over the bare client area hide the
    // floating description, with no button pressed.
    client_->setMouseTracking(true);
    client_->installEventFilter(this);
    client_->setAutoFillBackground(true);
    QPalette grey = client_->palette();
    grey.setColor(QPalette::Window, WindowGrey);
    client_->setPalette(grey);
    setPalette(grey);
    setCentralWidget(client_);

    toolbar_ = new ToolbarWidget(this);
    toolbar_->setParent(client_);
    toolbar_->setVisible(false);
    image2_ = new ImageButton(this, EditorButton, toolbar_);
    image1_ = new ImageButton(this, VersionButton, toolbar_);

    label9_ = new QLabel(RulerText(), client_);
    label9_->setObjectName("Label9");
    label9_->setAutoFillBackground(true);
    QPalette yellow = label9_->palette();
    yellow.setColor(QPalette::Window, LightYellow);
    yellow.setColor(QPalette::WindowText, Qt::black);
    label9_->setPalette(yellow);
    label9_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label9_->setVisible(false);
    line3_ = MakeLine(client_, "Line3", QFrame::HLine);
    line3_->setVisible(false);
    // A child of the ruler, so its position counts from the ruler's left edge and it is hidden
    // along with it.
    line5_ = MakeLine(label9_, "Line5", QFrame::VLine);

    text1_ = new QPlainTextEdit(client_);
    text1_->setObjectName("Text1");
    text1_->setReadOnly(true);
    text1_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The box holds one page of the file, so its own vertical bar would cover those rows alone;
    // vscroll1_ stands for the whole file.
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setContextMenuPolicy(Qt::NoContextMenu);
    text1_->setUndoRedoEnabled(false);
    text1_->installEventFilter(this);

    vscroll1_ = new QScrollBar(Qt::Vertical, client_);
    vscroll1_->setObjectName("VScroll1");
    vscroll1_->setFocusPolicy(Qt::StrongFocus);
    vscroll1_->setSingleStep(1);
    vscroll1_->setPageStep(20);
    connect(vscroll1_, &QScrollBar::valueChanged, this, &LogFile::OnScrollValueChanged);

    picture1_ = new QFrame(client_);
    picture1_->setObjectName("Picture1");
    static_cast<QFrame*>(picture1_)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label6_ = new QLabel(picture1_);
    label6_->setObjectName("Label6");

    picture2_ = new QFrame(client_);
    picture2_->setObjectName("Picture2");
    QFont statusFont(WindowFontName);
    statusFont.setPixelSize(12);
    picture2_->setFont(statusFont);
    static_cast<QFrame*>(picture2_)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // LayOut and SetFileCommandsEnabled look these captions up by object name and use the result
    // untested, so a name changed here must be changed there too.
    auto caption = [this](const char* name, const char* text) {
        auto* l = new QLabel(Q(text), picture2_);
        l->setObjectName(name);
        return l;
    };
    caption("Label5_1", "行");
    label1_ = MakeValue(picture2_, "Label1");
    caption("Label5_2", "列");
    label2_ = MakeValue(picture2_, "Label2");
    caption("Label5_0", "行数");
    label4_ = MakeValue(picture2_, "Label4");
    caption("Label3", "ｻｲｽﾞ");
    label7_ = MakeValue(picture2_, "Label7");

    picture3_ = new QFrame(client_);
    picture3_->setObjectName("Picture3");
    static_cast<QFrame*>(picture3_)->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture3_->setAutoFillBackground(true);
    picture3_->setPalette(yellow);
    label8_ = new QLabel(picture3_);
    label8_->setObjectName("Label8");
    label8_->setPalette(yellow);
    label8_->move(2, 1);
    picture3_->setVisible(false);
}

// ---------------------------------------------------------------------
// Start and exit

void LogFile::Start(const std::string& commandLinePath, bool animate) {
    // The settings are loaded and applied before the file is opened, since the page needs the
    // number of rows and the fonts. The switches come at the end, when the window is laid out.
    app_.file.SetLineEndChar(LineFeed);
    app_.view = ViewState{};
    app_.settings = LoadSettings(app_.fs, app_.settingsPath);
    ApplySettingsToWindow();

    // Width from the settings, centred horizontally.
    const int widthTwips = app_.settings.WindowWidth > 0 ? app_.settings.WindowWidth : StandardWidthTwips;
    // Just the width counts here; RecomputeHeights fixes the height right after, and the centring
    // below needs both.
    resize(Px(widthTwips), height());
    RecomputeHeights();
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - frameGeometry().width()) / 2,
             area.y() + (area.height() - frameGeometry().height()) / 2);
    }

    if (!commandLinePath.empty()) {
        const StartPath start = SplitStartPath(commandLinePath);
        std::string name = start.name;
        if (!start.directory.empty() && ::chdir(start.directory.c_str()) != 0) {
            // The directory is not there: keep the whole text, so that the
            // report names what the user typed.
            name = commandLinePath;
        }
        app_.file.SetOpenFileName(name);
        // ReopenFile sets up the window but reads no page, so a successful open is followed by
        // RefreshPage. On failure the window has already been reported to and emptied.
        if (ReopenFile()) RefreshPage();
    }

    app_.search = SearchState{};
    if (animate) {
        ZoomOpen(this, true);
    } else {
        show();
    }

    // The stored switches.
    if (app_.settings.ToolbarShown == TrueValue) ToggleToolbar();
    // The toggles flip the item's check when they are called directly, as here, so each is called
    // just when the stored value differs from the state the item starts with.
    if (app_.settings.RulerShown == TrueValue) ToggleRuler();
    if (app_.settings.StatusBarShown != TrueValue) ToggleStatusBar();
    if (app_.settings.HiddenMode == HiddenModeValue) {
        Action("Menu_Trans_Muf")->setVisible(true);
        app_.view.FileTypeChoice = 0;
    }
}

void LogFile::ApplySettingsToWindow() {
    QFont pageFont(PageFontName);
    pageFont.setPointSizeF(app_.settings.PageFontSize);
    pageFont.setStyleHint(QFont::TypeWriter);
    pageFont.setFixedPitch(true);
    // Log text needs no complex shaping or kerning; leaving them out makes
    // laying out a page of long lines two to three times faster.
    pageFont.setStyleStrategy(QFont::PreferNoShaping);
    pageFont.setKerning(false);
    text1_->setFont(pageFont);
    QPalette p = text1_->palette();
    p.setColor(QPalette::Base, PaletteColour(app_.settings.BackColor));
    p.setColor(QPalette::Text, PaletteColour(app_.settings.TextColor));
    text1_->setPalette(p);

    QFont windowFont(WindowFontName);
    windowFont.setPointSizeF(app_.settings.PageFontSize);
    windowFont.setStyleHint(QFont::TypeWriter);
    windowFont.setFixedPitch(true);
    label9_->setFont(windowFont);

    // A row is as high as the text box lays out one line of the page font.
    text1_->document()->setDocumentMargin(2);
    // A sample line is laid out to be measured and is then cleared, so this has to run before a
    // page is shown, as it does in Start; a page in the box would be lost.
    text1_->setPlainText(QStringLiteral("1"));
    const int rowPixels = static_cast<int>(
        std::ceil(text1_->document()->documentLayout()->blockBoundingRect(text1_->document()->firstBlock()).height()));
    text1_->clear();
    lineHeightTwips_ = Twips(std::max(1, rowPixels));
    const QFontMetrics ruler(windowFont);
    rulerHeightTwips_ = Twips(ruler.height() + 2);
    // Two characters are measured and halved after the conversion, which keeps half pixels. At 15
    // twips a pixel, 15 pixels for two give 225 and so 112 twips a column, where 7 whole pixels
    // would give 105 and the ruler's mark would drift.
    charWidthTwips_ = Twips(ruler.horizontalAdvance(QStringLiteral("12"))) / 2;
}

// Adds up the bands from the top. With 20 rows of 240 twips the text takes 4800 + 255 = 5055; with
// the toolbar and status bar on and the ruler off, the client area is 421 + 5055 + 360 = 5836
// twips. The height is fixed, so the user can change the width alone.
void LogFile::RecomputeHeights() {
    text1HeightTwips_ = lineHeightTwips_ * app_.settings.RowsPerPage + 255;
    int top = ToolbarShown() ? ToolbarHeightTwips + 1 : 1;
    if (RulerShown()) top += rulerHeightTwips_;
    const int clientTwips = top + text1HeightTwips_ + (StatusShown() ? StatusHeightTwips : 0);
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedHeight(menuHeight + Px(clientTwips) + TextBoxExtraPixels());
    LayOut();
}

int LogFile::TextBoxExtraPixels() const {
    const int frame = text1_->frameWidth();
    const int margin = static_cast<int>(std::ceil(text1_->document()->documentMargin()));
    const int bar = text1_->horizontalScrollBar()->sizeHint().height();
    // The 255 twips already counted are 17 pixels at 96 dots per inch. A scroll bar 21 pixels high
    // adds 4, a lower one adds nothing. With a frame of 1 and a margin of 2 the sum is 2 + 4 + 4 =
    // 10.
    return 2 * frame + 2 * margin + std::max(0, bar - Px(255));
}

// Goes down the same bands as RecomputeHeights, with the same starting values. A band added or
// resized in one must be changed in the other, or the status panels no longer meet the window's
// lower edge.
void LogFile::LayOut() {
    if (client_ == nullptr) return;
    // Before the first layout the client area may have no width yet; the window's own is used
    // then.
    const int width = client_->width() > 0 ? client_->width() : this->width();
    int topTwips = 1;
    if (ToolbarShown()) {
        toolbar_->setGeometry(0, 0, width, Px(ToolbarHeightTwips));
        image2_->setGeometry(Px(5340), Px(30), Px(375), Px(330));
        image1_->setGeometry(Px(5775), Px(30), Px(375), Px(330));
        topTwips = ToolbarHeightTwips + 1;
    }
    if (RulerShown()) {
        label9_->setGeometry(0, Px(topTwips), width, Px(rulerHeightTwips_));
        topTwips += rulerHeightTwips_;
        line3_->setGeometry(0, Px(topTwips - 10), width, 1);
        // The mark keeps the x that Timer1Tick gave it from the caret's column; just its height
        // follows the ruler.
        line5_->setGeometry(line5_->x(), 0, 1, label9_->height());
    }
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int textTop = Px(topTwips);
    // The box's frame and margins come on top of its rows and the 255
    // twips of its horizontal scroll bar.
    const int textHeight = Px(text1HeightTwips_) + TextBoxExtraPixels();
    text1_->setGeometry(0, textTop, std::max(1, width - barWidth), textHeight);
    // Shorter than the text box by one bar width, so that it ends where the horizontal scroll
    // bar's row begins.
    vscroll1_->setGeometry(std::max(0, width - barWidth), textTop, barWidth, std::max(1, textHeight - barWidth));
    const int statusTop = textTop + textHeight;
    picture1_->setGeometry(0, statusTop, Px(Picture1WidthTwips), Px(StatusHeightTwips));
    label6_->setGeometry(4, 2, picture1_->width() - 8, picture1_->height() - 4);
    picture2_->setGeometry(width - Px(Picture2WidthTwips), statusTop, Px(Picture2WidthTwips), Px(StatusHeightTwips));
    // Captions and values inside the right panel.
    const int h = picture2_->height() - 6;
    int x = 4;
    // Puts a caption and its value side by side and moves x past both, so the order of the calls
    // is the order on screen. From x = 4, a caption 14 wide puts the value at 20; a value 41 wide
    // puts the next caption at 65.
    auto place = [&](const char* caption, QLabel* value, int valueWidth) {
        auto* c = picture2_->findChild<QLabel*>(caption);
        const int cw = c->sizeHint().width();
        c->setGeometry(x, 3, cw, h);
        x += cw + 2;
        value->setGeometry(x, 3, valueWidth, h);
        x += valueWidth + 4;
    };
    const int unit = std::max(5, picture2_->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    place("Label5_1", label1_, unit * 5 + 6);
    place("Label5_2", label2_, unit * 4 + 6);
    place("Label5_0", label4_, unit * 5 + 6);
    // The size field takes what is left of the panel, but at least seven digits' width. x is read
    // before the call, when it already stands behind the third field.
    place("Label3", label7_, std::max(unit * 7, picture2_->width() - x - 4 - picture2_->findChild<QLabel*>("Label3")->sizeHint().width() - 2));
    picture3_->raise();
}

void LogFile::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    LayOut();
    if (!isMinimized() && isVisible()) {
        // The window stays centred vertically on the screen.
        if (QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            const int y = area.y() + (area.height() - frameGeometry().height()) / 2;
            // Moves just when the position differs. A frame of 1100 pixels in an area of 1040 that
            // starts at 0 would get y = -30; it is left where it is, so the title bar stays within
            // reach.
            if (frameGeometry().y() != y && y >= area.y()) move(x(), y);
        }
    }
}

// The item's check is asked rather than the widget's isVisible, which is false for all children
// until the window itself is shown.
bool LogFile::ToolbarShown() const { return Action("Menu_Disp_Tool")->isChecked(); }
bool LogFile::RulerShown() const { return Action("Menu_Disp_Memo")->isChecked(); }
bool LogFile::StatusShown() const { return Action("Menu_Disp_Stat")->isChecked(); }

// Runs once, however often the window is closed. A minimised window leaves the stored width alone.
// The width is a 16-bit number of twips, so 40000 is stored as 32767. A failed save is reported,
// and the window still closes.
void LogFile::SaveSettingsAtExit() {
    if (settingsSaved_) return;
    settingsSaved_ = true;
    if (!isMinimized()) {
        app_.settings.WindowWidth = static_cast<std::int16_t>(std::clamp(Twips(width()), 1, 32767));
    }
    if (FileError err = SaveSettings(app_.fs, app_.settingsPath, app_.settings)) {
        app_.prompter.Message("設定を保存できませんでした。\n" + err.text, Icon::Exclamation, Buttons::Ok);
    }
}

void LogFile::closeEvent(QCloseEvent* e) {
    timer1_.stop();
    timer2_.stop();
    SaveSettingsAtExit();
    e->accept();
}

// ---------------------------------------------------------------------
// The open file

bool LogFile::FileOpen() const { return app_.file.OpenFileNumber() != 0; }

bool LogFile::ReopenFile() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const FileError err = app_.file.ReopenFile();
    // The wait cursor goes before ShowReopened, which may put up a report.
    QApplication::restoreOverrideCursor();
    return ShowReopened(err);
}

// On failure the report comes first, while the name is at hand, and the window is then emptied. On
// success the window is ready but still without text: the caller has to call RefreshPage.
bool LogFile::ShowReopened(const FileError& err) {
    if (err) {
        FileInUseReport(app_.prompter, app_.file.OpenFileName(), ReportMode::Reference, err);
        ResetWindow();
        return false;
    }
    FileOpenedRefresh();
    pageTop_ = LineNumber(1);
    timer1_.start();
    return true;
}

void LogFile::FileOpenedRefresh() {
    label4_->setText(QString::number(app_.file.LineCount()));
    label7_->setText(Q(FormatThousands(app_.file.OpenFileLength())));
    setWindowTitle(Q(UpperCaseName(app_.file.OpenFileName()) + " (" + FormatStamp(app_.file.OpenFileStamp()) + ")"));
    SetFileCommandsEnabled(true);
    ScrollRangeForFile();
    label1_->setText(QStringLiteral("1"));
    // No line or column equals -1, so the next tick of timer1_ writes both fields even if the
    // caret stands where it stood in the last file.
    lastShownLine_ = -1;
    lastShownColumn_ = -1;
}

// Empties the window but does not touch the file itself; CommandClose closes that first.
void LogFile::ResetWindow() {
    label1_->clear();
    label7_->clear();
    label2_->clear();
    label4_->clear();
    SetFileCommandsEnabled(false);
    Action("Menu_File_Open")->setEnabled(true);
    // page_ is emptied together with the box, because carets and selections in the box are
    // translated through it.
    page_ = ByteText();
    text1_->clear();
    text1_->setEnabled(false);
    setWindowTitle("Soramit");
}

// Switches everything that needs an open file, including the fields of the status bar. Names in
// the list are used untested, so each must have been registered in BuildMenus.
void LogFile::SetFileCommandsEnabled(bool enabled) {
    static const char* const names[] = {"Menu_File_Close", "Menu_File_Save",   "Menu_File_Print", "Menu_File_Del",
                                        "Menu_Disp_Ari",   "Menu_Disp_byte",   "Menu_Disp_Nashi", "Menu_Disp_Hx",
                                        "Menu_Trans_Bb",   "Menu_Trans_Nippon", "Menu_Trans_Mm",  "Menu_Trans_By",
                                        "Menu_Trans_B1",   "Menu_Trans_Kak"};
    for (const char* name : names) Action(name)->setEnabled(enabled);
    // A disabled menu also keeps the shortcuts of its items from running.
    QMenu* edit = Menu("Menu_Edit");
    edit->menuAction()->setEnabled(enabled);
    for (QAction* a : edit->actions()) a->setEnabled(enabled);
    Menu("Menu_Disp_Nippon0")->menuAction()->setEnabled(enabled);
    for (QAction* a : Menu("Menu_Disp_Nippon0")->actions()) a->setEnabled(enabled);
    vscroll1_->setEnabled(enabled);
    text1_->setEnabled(enabled);
    for (const char* name : {"Label5_0", "Label5_1", "Label5_2", "Label3"}) {
        picture2_->findChild<QLabel*>(name)->setEnabled(enabled);
    }
}

// ---------------------------------------------------------------------
// The page view

void LogFile::RefreshPage() {
    if (!FileOpen()) {
        label1_->clear();
        return;
    }
    if (pageTop_ < LineNumber(1)) pageTop_ = LineNumber(1);
    app_.file.Reader().DropCache();
    const PageOptions options{app_.view.LineNumbers, app_.view.OneByteNewline};
    // page_ and the box must hold the same text: ColumnBytes and BytesOfWidgetRange turn positions
    // in the box into bytes of page_. The caret goes to the first row, so callers that want it
    // elsewhere set it afterwards.
    page_ = ByteText(BuildPageText(app_.file, pageTop_, app_.settings.RowsPerPage, options));
    text1_->setPlainText(page_.Text());
    text1_->moveCursor(QTextCursor::Start);
}

void LogFile::ScrollRangeForFile() {
    // The namespace is spelled out because the member of the same name hides the free function.
    scroll_ = soramit::ScrollRangeForFile(app_.file.LineCount(), app_.settings.RowsPerPage);
    ApplyScrollState(scroll_);
    vscroll1_->setEnabled(true);
    text1_->setEnabled(true);
    pageTop_ = LineNumber(1);
}

// Signals are blocked because setRange can change the value and would call OnScrollValueChanged
// with half of the state set. The former blocking is put back, not simply switched off.
void LogFile::ApplyScrollState(const ScrollState& s) {
    const bool blocked = vscroll1_->blockSignals(true);
    vscroll1_->setRange(s.minimum, s.maximum);
    vscroll1_->setValue(s.value);
    vscroll1_->blockSignals(blocked);
}

// OnScrollChange turns the bar's new value into a top line and may return another range and value,
// which go back to the bar. inScrollHandler_ keeps a change made meanwhile from starting a second
// round.
void LogFile::OnScrollValueChanged(int value) {
    if (inScrollHandler_ || !FileOpen()) return;
    inScrollHandler_ = true;
    scroll_.value = value;
    scroll_.minimum = vscroll1_->minimum();
    scroll_.maximum = vscroll1_->maximum();
    const ScrollChange change =
        OnScrollChange(pageTop_, scroll_, app_.file.LineCount(), app_.settings.RowsPerPage);
    pageTop_ = change.topLine;
    scroll_ = change.state;
    ApplyScrollState(scroll_);
    label1_->setText(QString::number(change.topLine.Value()));
    RefreshPage();
    inScrollHandler_ = false;
}

void LogFile::ShowTopLine(std::int32_t t) {
    // Set before the value is worked out, as ScrollValueForTopLine starts from it. The page is
    // then drawn by way of valueChanged.
    pageTop_ = LineNumber(t);
    label1_->setText(QString::number(t));
    scroll_.minimum = vscroll1_->minimum();
    scroll_.maximum = vscroll1_->maximum();
    vscroll1_->setValue(ScrollValueForTopLine(pageTop_, scroll_));
}

std::int32_t LogFile::LargestTopLine() const {
    ScrollState s{vscroll1_->minimum(), vscroll1_->maximum(), vscroll1_->value()};
    return soramit::LargestTopLine(pageTop_, s).Value();
}

LineNumber LogFile::TopLineFromScrollBar() const {
    // Past the first BankSize lines the bar counts from there: the value 40 then stands for line
    // BankSize + 40. Which part applies is taken from the present pageTop_.
    return LineNumber(pageTop_.Value() <= BankSize ? vscroll1_->value() : vscroll1_->value() + BankSize);
}

void LogFile::Timer1Tick() {
    if (!FileOpen()) return;
    const QTextCursor cursor = text1_->textCursor();
    const std::int32_t line = pageTop_.Value() + cursor.blockNumber();
    if (line != lastShownLine_) {
        label1_->setText(QString::number(line));
        lastShownLine_ = line;
    }
    const int column = page_.ColumnBytes(cursor.position());
    if (column != lastShownColumn_) {
        label2_->setText(QString::number(column));
        // The mark moves with the caret: at 112 twips a character, column 12 puts it at 1344 + 10
        // = 1354 twips.
        line5_->move(Px(charWidthTwips_ * column + 10), 0);
        lastShownColumn_ = column;
    }
    // The box is disabled while the floating description is shown, and a tick after it is hidden
    // the box works again.
    text1_->setEnabled(!picture3_->isVisible());
}

void LogFile::Timer2Tick() {
    if (!FileOpen()) {
        timer2_.stop();
        return;
    }
    // One line a tick in the chosen direction. Each step goes through OnScrollValueChanged like a
    // scroll by hand, and at either end of the bar the timer stops itself.
    if (app_.view.AutoScrollDown) {
        if (vscroll1_->value() < vscroll1_->maximum()) {
            vscroll1_->setValue(vscroll1_->value() + 1);
        } else {
            timer2_.stop();
        }
    } else {
        if (vscroll1_->value() > vscroll1_->minimum()) {
            vscroll1_->setValue(vscroll1_->value() - 1);
        } else {
            timer2_.stop();
        }
    }
}

bool LogFile::eventFilter(QObject* watched, QEvent* e) {
    if (watched == text1_) {
        // The menu shortcuts win over the text box's own keys (its copy would
        // not go through the program's bytes).
        if (e->type() == QEvent::ShortcutOverride) return true;
        if (e->type() == QEvent::KeyPress) return HandleTextKey(static_cast<QKeyEvent*>(e));
    }
    if (watched == client_ && e->type() == QEvent::MouseMove) HideFloatingText();
    return QMainWindow::eventFilter(watched, e);
}

// True means the key is used up, false hands it to the text box. The current line is read back
// from the status field, which gives 0 when it is empty.
bool LogFile::HandleTextKey(QKeyEvent* e) {
    const int rows = app_.settings.RowsPerPage;
    const std::int32_t lines = app_.file.LineCount();
    const std::int32_t current = label1_->text().toInt();
    switch (e->key()) {
        case Qt::Key_Up: {
            // Just on the page's first row does Up scroll; elsewhere the text box moves the caret
            // itself.
            if (current - 1 < pageTop_.Value()) {
                int value = vscroll1_->value() - 1;
                if (pageTop_.Value() < BankSize && value < 1) value = 1;
                vscroll1_->setValue(value);
                return true;
            }
            return false;
        }
        case Qt::Key_Down: {
            const std::int32_t next = current + 1;
            if (next > lines) return true;
            if (next > pageTop_.Value() + rows - 1) {
                const int value = std::min<int>(vscroll1_->value() + 1, std::max(1, lines - (rows - 1)));
                // Scrolling comes before the caret is placed, since rebuilding the page puts it at
                // the start.
                vscroll1_->setValue(value);
                // The caret goes to the start of the last row.
                QTextCursor cursor = text1_->textCursor();
                cursor.setPosition(page_.WidgetOfByte(page_.RowStartByte(rows - 1)));
                text1_->setTextCursor(cursor);
                return true;
            }
            return false;
        }
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_C:
        case Qt::Key_G:
            return false;
        default:
            // Page keys and typing act on the scroll bar from now on.
            vscroll1_->setFocus();
            // The key that moves the focus is used up; the scroll bar gets the ones after it.
            return true;
    }
}

// ---------------------------------------------------------------------
// Commands

void LogFile::CommandClose() {
    HideFloatingText();
    timer2_.stop();
    app_.file.Close();
    // Started again by ShowReopened when a file is next shown.
    timer1_.stop();
    ResetWindow();
}

void LogFile::CommandDelete() {
    HideFloatingText();
    if (!FileOpen()) return;
    // A copy, because the name is needed after CommandClose, for the removal, for the messages and
    // to open the file again.
    const std::string name = app_.file.OpenFileName();
    if (app_.prompter.Message(name + "を削除します！", Icon::None, Buttons::OkCancel) != Answer::Ok) return;
    if (app_.prompter.Message("本当に良いですか？!", Icon::None, Buttons::OkCancel) != Answer::Ok) return;
    // Closed before it is removed, and not before both questions were answered with OK, so a
    // cancel leaves the window as it was.
    CommandClose();
    if (int err = app_.fs.Remove(name); err != 0) {
        FileInUseReport(app_.prompter, name, ReportMode::Update, FileError::FromErrno(err, name, "を削除できません"));
        // Nothing was deleted: show the file again.
        app_.file.SetOpenFileName(name);
        if (ReopenFile()) RefreshPage();
        return;
    }
    app_.prompter.Message(name + "を削除した。", Icon::Information, Buttons::Ok);
}

void LogFile::CommandQuit() {
    HideFloatingText();
    // close leads to closeEvent, which stops the timers and saves the settings.
    app_.file.Close();
    close();
}

void LogFile::CommandCopy() {
    HideFloatingText();
    if (!FileOpen()) return;
    text1_->setEnabled(true);
    text1_->setFocus();
    const QTextCursor cursor = text1_->textCursor();
    if (!cursor.hasSelection()) return;
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    // The selection is taken twice: as the file's bytes for the next search, and as text for the
    // clipboard. Positions 10 to 14 copy the four characters from 10 on. Without a selection both
    // keep what they had.
    app_.search.SearchText = page_.BytesOfWidgetRange(from, to);
    QApplication::clipboard()->setText(page_.Text().mid(from, to - from));
}

void LogFile::ToggleToolbar() {
    QAction* a = Action("Menu_Disp_Tool");
    // Run from the menu the action has already toggled; run at start it has not.
    if (sender() != a) a->setChecked(!a->isChecked());
    toolbar_->setVisible(ToolbarShown());
    app_.settings.ToolbarShown = ToolbarShown() ? TrueValue : FalseValue;
    app_.view.ResultListReshow = 0;
    RecomputeHeights();
}

void LogFile::ToggleRuler() {
    QAction* a = Action("Menu_Disp_Memo");
    // setChecked does not emit triggered, so this does not run the slot again.
    if (sender() != a) a->setChecked(!a->isChecked());
    label9_->setVisible(RulerShown());
    line3_->setVisible(RulerShown());
    app_.settings.RulerShown = RulerShown() ? TrueValue : FalseValue;
    app_.view.ResultListReshow = 0;
    RecomputeHeights();
}

void LogFile::ToggleStatusBar() {
    QAction* a = Action("Menu_Disp_Stat");
    if (sender() != a) a->setChecked(!a->isChecked());
    picture1_->setVisible(StatusShown());
    app_.settings.StatusBarShown = StatusShown() ? TrueValue : FalseValue;
    app_.view.ResultListReshow = 0;
    RecomputeHeights();
}

void LogFile::ToggleLineNumbers() {
    if (!FileOpen()) return;
    QAction* a = Action("Menu_Disp_Ari");
    if (sender() != a) a->setChecked(!a->isChecked());
    app_.view.LineNumbers = Action("Menu_Disp_Ari")->isChecked() ? 1 : 0;
    // The top line is taken from the bar, so the page is rebuilt in its new form from the same
    // place.
    pageTop_ = TopLineFromScrollBar();
    RefreshPage();
}

void LogFile::ToggleOneByteNewline() {
    if (!FileOpen()) return;
    QAction* a = Action("Menu_Disp_byte");
    if (sender() != a) a->setChecked(!a->isChecked());
    app_.view.OneByteNewline = Action("Menu_Disp_byte")->isChecked();
    pageTop_ = TopLineFromScrollBar();
    RefreshPage();
}

QAction* LogFile::DisplayCodeItem(int code) const { return Action(QString("Menu_Disp_Nippon_%1").arg(code)); }

void LogFile::CheckDisplayCode(int code) {
    // Checks the one matching item and clears the other four. Choosing the item already checked
    // makes Qt uncheck it, and this sets it again.
    for (int c : {0, 1, 2, 3, 9}) DisplayCodeItem(c)->setChecked(c == code);
}

void LogFile::SetDisplayCode(int code) {
    CheckDisplayCode(code);
    // The menu's number of the code; its items exist for the five codes only.
    const DisplayCode chosen = DisplayCodeFromNumber(code).value_or(DisplayCode::Standard);
    app_.file.SetDisplayCode(chosen);
    currentDisplayCodeName_ = Q(DisplayCodeName(chosen));
    pageTop_ = TopLineFromScrollBar();
    RefreshPage();
    // Written last and from the member: if a conversion fails while RefreshPage reads,
    // ResetDisplayCode empties the name, and the panel then stays empty instead of naming a code
    // that is off.
    label6_->setText(currentDisplayCodeName_);
}

// The reader calls this in the middle of a read, so it sets the code and the fields but does not
// rebuild the page, which would start another read inside the first.
void LogFile::ResetDisplayCode() {
    CheckDisplayCode(0);
    app_.file.SetDisplayCode(DisplayCode::Standard);
    currentDisplayCodeName_.clear();
    label6_->clear();
}

QString LogFile::CurrentDisplayCodeName() const { return currentDisplayCodeName_; }

void LogFile::ToggleAutoScroll() {
    if (!FileOpen()) return;
    text1_->setEnabled(true);
    text1_->setFocus();
    // The same command starts and stops the scroll. The direction is read at each tick, so a
    // change of it takes effect without a restart.
    if (timer2_.isActive()) {
        timer2_.stop();
    } else {
        timer2_.start(app_.view.AutoScrollInterval);
    }
}

void LogFile::ShowVersion() {
    HideFloatingText();
    app_.prompter.Message(
        "Soramit  Ver.02-00\n\n"
        "大きなテキストファイルのためのビューア\n"
        "ご意見・不具合のご連絡は、配布元の窓口までお寄せください。",
        Icon::Information, Buttons::Ok, "ﾊﾞｰｼﾞｮﾝ情報");
}

void LogFile::ShowHelp(int choice) {
    app_.view.HelpChoice = choice;
    HelpMenu help(choice, this);
    help.exec();
}

// Buttons trigger the menu's own items, so both ways run the same slots, and a command disabled in
// the menu does not run from the toolbar either.
void LogFile::RunToolbarCommand(ToolbarCommand command) {
    const auto trigger = [this](const char* name) {
        QAction* a = Action(name);
        if (a != nullptr && a->isEnabled()) a->trigger();
    };
    switch (command) {
        case ToolbarCommand::None: break;
        case ToolbarCommand::Open: trigger("Menu_File_Open"); break;
        case ToolbarCommand::Close: trigger("Menu_File_Close"); break;
        case ToolbarCommand::Print: trigger("Menu_File_Print"); break;
        case ToolbarCommand::Delete: trigger("Menu_File_Del"); break;
        case ToolbarCommand::Quit: trigger("Menu_File_Quit"); break;
        case ToolbarCommand::Copy: trigger("Menu_Edit_Copy"); break;
        case ToolbarCommand::DeleteLines: trigger("Menu_Edit_Line_1"); break;
        case ToolbarCommand::Search: trigger("Menu_Sea_Sea"); break;
        case ToolbarCommand::SearchDown: trigger("Menu_Sea_Down"); break;
        case ToolbarCommand::SearchUp: trigger("Menu_Sea_Up"); break;
        case ToolbarCommand::Attributes: trigger("Menu_Disp_Hyoji"); break;
        case ToolbarCommand::AutoScroll: trigger("Menu_Disp_Nashi"); break;
        case ToolbarCommand::Editor:
            if (FileOpen()) trigger("Menu_Edit_Edit");
            break;
        case ToolbarCommand::Version: trigger("Menu_H_V"); break;
    }
}

void LogFile::ShowFloatingText(int button) {
    // Any value other than 1 switches the descriptions off. A button without a text hides the
    // panel, so none is left over from the button before.
    if (app_.settings.ToolbarTips != 1) return;
    const QString text = Q(ToolbarButton(button).floatingText);
    if (text.isEmpty()) {
        picture3_->setVisible(false);
        return;
    }
    label8_->setText(text);
    label8_->adjustSize();
    // The label sits at 2, 1 inside the panel, so the additions leave the same edge on the other
    // side: a text of 60 by 12 pixels gets a panel of 64 by 14.
    picture3_->resize(label8_->width() + 4, label8_->height() + 2);
    picture3_->move(Px(ToolbarButton(button).panelLeftTwips), Px(ToolbarHeightTwips));
    picture3_->setVisible(true);
    picture3_->raise();
}

void LogFile::HideFloatingText() { picture3_->setVisible(false); }

// Changes the panel alone; currentDisplayCodeName_ keeps the name that the toolbar puts back on
// release.
void LogFile::SetStatusDescription(const QString& text) { label6_->setText(text); }

}  // namespace soramit
