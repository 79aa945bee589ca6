#include "ui/dump/dump_window.h"

#include "ui/common/action_builder.h"
#include "ui/common/window_placement.h"

#include "core/convert/line_range.h"
#include "core/document/exclusive_use.h"
#include "core/files/replace.h"
#include "ui/common/byte_text.h"
#include "ui/common/fonts.h"
#include "ui/common/utf8.h"
#include "ui/common/wait_cursor.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace soramit {

namespace {

constexpr const char* Caption = "ﾊﾞｲﾅﾘ表示";

// Where the window opens on the screen, and the height of the strip above
// the text box (twips).
constexpr int LeftTwips = 450;
constexpr int TopTwips = 1065;
constexpr int StripTwips = 315;

constexpr double LabelPoints = 10.5;

// Columns of the address and the digits of one dump line; the characters
// follow, one column a byte.
constexpr int DigitColumns16 = 44;
constexpr int DigitColumns32 = 81;

// What bytes without a character show in the character column: one column
// for a single byte, two for a pair, as the page shows them.
constexpr QChar BytePlaceholder{ByteText::BytePlaceholder};  // ¿
constexpr QChar PairPlaceholder{ByteText::PairPlaceholder};  // 〓

// The face is fixed-pitch through its substitution; no style hint is given,
// so that a character the face lacks comes from a fallback face of about
// the same height.
QFont GothicFont(double points) {
    QFont font(WindowFontName);
    font.setPointSizeF(points);
    return font;
}

// The natural width and the height of text laid out on one line in font.
QSizeF LineSize(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    return {line.naturalTextWidth(), line.height()};
}

double TextWidth(const QString& text, const QFont& font) { return LineSize(text, font).width(); }

// The height of one line of dump text in font: a line shows digits,
// double-byte characters, half-width kana and placeholders, and whichever
// of them the face lacks comes from a fallback face that may need more
// height than the face itself.
int LineHeight(const QFont& font) {
    const QString all = QStringLiteral("0") + QString::fromUtf8("Ａ漢ｱ") + BytePlaceholder + PairPlaceholder;
    return std::max(QFontMetrics(font).lineSpacing(), static_cast<int>(std::ceil(LineSize(all, font).height())));
}

// The width of the widest line of bytesPerLine bytes: the digits, then a
// character column of single-byte characters, of double-byte ones, or of
// placeholders, whichever is widest in this face.
int LineWidth(const QFont& font, int bytesPerLine) {
    const int digitColumns = bytesPerLine == 32 ? DigitColumns32 : DigitColumns16;
    const int pairs = bytesPerLine / 2;
    const double column = std::max({TextWidth(QString(bytesPerLine, QLatin1Char('0')), font),
                                    TextWidth(QString(bytesPerLine, QChar(0xFF71)), font),  // ｱ
                                    TextWidth(QString(bytesPerLine, BytePlaceholder), font),
                                    TextWidth(QString(pairs, QChar(0x4E9C)), font),  // 亜
                                    TextWidth(QString(pairs, PairPlaceholder), font)});
    return static_cast<int>(std::ceil(TextWidth(QString(digitColumns, QLatin1Char('0')), font) + column));
}

// Keeps the scroll handler from rendering while an option command sets the
// scroll bar up; the command renders once itself.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& f) : f_(f) { f_ = true; }
    ~ScopedFlag() { f_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& f_;
};

}  // namespace

Dump::Dump(AppState& app, QWidget* parent) : QDialog(parent), app_(app), fileToDump_(app.file.OpenFileName()) {
    setObjectName(QStringLiteral("Dump"));
    setWindowTitle(Q(Caption));
    setModal(true);
    layout_.bytesPerLine = app_.view.DumpBytesPerLine == 32 ? 32 : 16;
    layout_.bytesPerPage = app_.view.DumpBytesPerPage == 512 ? 512 : 256;
    BuildMenus();
    BuildControls();
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + Px(LeftTwips), area.y() + Px(TopTwips));
    }
    Load();
}

int Dump::Px(int twips) const { return TwipsToPixels(this, twips); }

// ---------------------------------------------------------------------
// Building

void Dump::BuildMenus() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MenuBar"));
    MenuBuilder build(menuBar_, "");
    auto on = [this](QAction* a, auto slot) { connect(a, &QAction::triggered, this, slot); };

    QMenu* file = build.Menu("M_16", "表示(&F)");
    on(build.Item(file, "M_16_Save", "ﾌｧｲﾙに保存(&S)..."), [this] { SaveDump(); });
    on(build.Item(file, "M_16_disp", "ﾌｧｲﾙ作成+表示..."), [this] { CreateAndDisplay(DumpRequest::OpenDumpFile); });
    on(build.Item(file, "M_16_pr", "ﾌｧｲﾙ作成+表示+印刷..."), [this] { CreateAndDisplay(DumpRequest::OpenAndPrint); });
    build.Separator(file, "M_16_A");
    on(build.Item(file, "M_16_By", "ﾊﾞｲﾅﾘ表示ﾌｧｲﾙ生成(&B)..."), [this] { CreateBinaryFile(); });
    on(build.Item(file, "M_16_Kaku", "拡張ﾊﾞｲﾅﾘﾌｧｲﾙ生成(&K)..."), [this] { CreateExtendedFile(); });
    build.Separator(file, "M_16_B");
    on(build.Item(file, "M_16_End", "閉じる(&X)", QKeySequence(Qt::Key_F9)), [this] { CloseWindow(); });

    QMenu* page = build.Menu("M_Page", "ページ(&P)");
    on(build.Item(page, "M_Page_Ap", "次頁(&A)", QKeySequence(Qt::Key_F2)), [this] { NextPage(); });
    on(build.Item(page, "M_Page_Bp", "前頁(&B)", QKeySequence(Qt::Key_F1)), [this] { PreviousPage(); });

    QMenu* options = build.Menu("M_O", "ｵﾌﾟｼｮﾝ(&O)");
    layoutItems_.perLine16 = build.Check(options, "M_O_16", "１６ﾊﾞｲﾄ／行(&1)", true);
    layoutItems_.perLine32 = build.Check(options, "M_O_32", "３２ﾊﾞｲﾄ／行(&3)", false);
    build.Separator(options, "M_O_A");
    layoutItems_.perPage256 = build.Check(options, "M_O_256", "256ﾊﾞｲﾄ／頁(&2)", true);
    layoutItems_.perPage512 = build.Check(options, "M_O_512", "512ﾊﾞｲﾄ／頁(&5)", false);
    on(layoutItems_.perLine16, [this] { SetBytesPerLine(16); });
    on(layoutItems_.perLine32, [this] { SetBytesPerLine(32); });
    on(layoutItems_.perPage256, [this] { SetBytesPerPage(256); });
    on(layoutItems_.perPage512, [this] { SetBytesPerPage(512); });
}

void Dump::BuildControls() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("Client"));

    auto label = [this](const char* name, const char* caption, int left, int top, int width, int height, bool centred) {
        auto* l = new QLabel(Q(caption), client_);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setFont(GothicFont(LabelPoints));
        l->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        // The label keeps its place; it is only made tall enough for its font.
        l->setGeometry(Px(left), Px(top), Px(width), std::max(Px(height), QFontMetrics(l->font()).height()));
        return l;
    };
    strip_.pageNumber = label("Label1", "1", 1995, 20, 645, 225, true);
    strip_.pageSize = label("Label2", "1頁256ﾊﾞｲﾄ表示", 210, 45, 1695, 225, false);
    strip_.pageCount = label("Label3", "1", 5670, 40, 1380, 225, true);

    BuildFrameLines();

    pageScrollBar_ = new QScrollBar(Qt::Horizontal, client_);
    pageScrollBar_->setObjectName(QStringLiteral("HScroll1"));
    pageScrollBar_->setGeometry(Px(2625), Px(0), Px(2955), Px(270));
    pageScrollBar_->setRange(1, 1);
    pageScrollBar_->setSingleStep(1);
    pageScrollBar_->setPageStep(10);
    pageScrollBar_->setValue(1);
    // Tracking is on: dragging renders every page the thumb passes.
    pageScrollBar_->setTracking(true);
    connect(pageScrollBar_, &QScrollBar::valueChanged, this, &Dump::OnScrollValueChanged);

    dumpText_ = new QPlainTextEdit(client_);
    dumpText_->setObjectName(QStringLiteral("Text1"));
    dumpText_->setReadOnly(true);
    dumpText_->setUndoRedoEnabled(false);
    dumpText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    dumpText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dumpText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dumpText_->setFont(GothicFont(12));
}

// Frame lines: the top and left edges black, the bottom and right edges
// white, so the two labels look sunk into the strip.
void Dump::BuildFrameLines() {
    auto line = [this](const QString& name, int x1, int y1, int x2, int y2, const QColor& colour) {
        auto* l = new QWidget(client_);
        l->setObjectName(name);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, colour);
        l->setPalette(p);
        const int left = Px(std::min(x1, x2));
        const int top = Px(std::min(y1, y2));
        const int width = y1 == y2 ? Px(std::max(x1, x2)) - left + 1 : 1;
        const int height = x1 == x2 ? Px(std::max(y1, y2)) - top + 1 : 1;
        l->setGeometry(left, top, width, height);
        return l;
    };
    auto frame = [&line](const char* name, int left, int topFrom, int right, int top, int bottom) {
        const QString base = QString::fromLatin1(name) + QLatin1Char('_');
        line(base + '0', topFrom, top, right, top, Qt::black);
        line(base + '1', left, top, left, bottom, Qt::black);
        line(base + '2', left, bottom, right, bottom, Qt::white);
        line(base + '3', right, top, right, bottom, Qt::white);
    };
    frame("Line1", 5670, 5670, 7035, 20, 260);
    frame("Line2", 95, 105, 1785, 20, 260);
    // The separator under the strip, just above the text box's top edge.
    line(QStringLiteral("Line3"), 1, StripTwips - 15, 11000, StripTwips - 15, Qt::darkGray);
}

// ---------------------------------------------------------------------
// Load

void Dump::Load() {
    DumpSource source;
    if (FileError err = LoadDumpSource(app_.fs, fileToDump_, &source)) {
        FileInUseReport(app_.prompter, fileToDump_, ReportMode::Reference, err);
    } else {
        source_ = source;
        sourceTaken_ = true;
        if (source_.size == 0) {
            app_.prompter.Message(EmptyFileText, Icon::None, Buttons::Ok);
        } else {
            loaded_ = true;
        }
    }
    if (loaded_) {
        ScopedFlag quiet(applying_);
        pageScrollBar_->setRange(1, source_.blockCount);
        pageScrollBar_->setValue(1);
    }
    currentPage_ = 1;
    // The options as last chosen in this run (16 and 256 the first time);
    // they size the window whether or not there is anything to show.
    ApplyLineOption(layout_.bytesPerLine);
    ApplyPageOption(layout_.bytesPerPage);
    if (!loaded_) return;
    {
        ScopedFlag quiet(applying_);
        pageScrollBar_->setValue(currentPage_);
    }
    Render();
}

// ---------------------------------------------------------------------
// Pages

QString Dump::ShownText(const std::string& pageBytes) { return ByteText(pageBytes).Text(); }

void Dump::OnScrollValueChanged(int value) {
    if (groupsPerLine_ < 4) return;  // the options are not applied yet
    currentPage_ = value;
    strip_.pageNumber->setText(QString::number(value));
    if (!applying_) Render();
}

void Dump::Render() {
    if (!loaded_) return;
    std::string text;
    if (FileError err = PageText(app_.fs, source_, currentPage_, layout_, &text)) {
        dumpText_->clear();
        FileInUseReport(app_.prompter, fileToDump_, ReportMode::Reference, err);
        return;
    }
    dumpText_->setPlainText(ShownText(text));
    dumpText_->moveCursor(QTextCursor::Start);
}

void Dump::NextPage() {
    if (currentPage_ + 1 <= pageScrollBar_->maximum()) pageScrollBar_->setValue(currentPage_ + 1);
}

void Dump::PreviousPage() {
    if (currentPage_ - 1 > 0) pageScrollBar_->setValue(currentPage_ - 1);
}

// ---------------------------------------------------------------------
// Options

void Dump::SetBytesPerLine(int bytes) {
    ApplyLineOption(bytes);
    Render();
}

void Dump::SetBytesPerPage(int bytes) {
    ApplyPageOption(bytes);
    Render();
}

void Dump::ApplyLineOption(int bytes) {
    const bool wide = bytes == 32;
    layout_.bytesPerLine = wide ? 32 : 16;
    app_.view.DumpBytesPerLine = layout_.bytesPerLine;
    groupsPerLine_ = layout_.bytesPerLine / 4;
    layoutItems_.perLine16->setChecked(!wide);
    layoutItems_.perLine32->setChecked(wide);
    const bool twoBlocks = layout_.bytesPerPage == 512;
    if (wide) {
        SizeWindow(10300, twoBlocks ? 4200 : 2600, 9);
    } else {
        SizeWindow(7600, twoBlocks ? 7000 : 5000, twoBlocks ? 10 : 12);
    }
}

void Dump::ApplyPageOption(int bytes) {
    const bool twoBlocks = bytes == 512;
    layout_.bytesPerPage = twoBlocks ? 512 : 256;
    app_.view.DumpBytesPerPage = layout_.bytesPerPage;
    layoutItems_.perPage256->setChecked(!twoBlocks);
    layoutItems_.perPage512->setChecked(twoBlocks);
    const bool wide = layout_.bytesPerLine == 32;
    if (twoBlocks) {
        SizeWindow(wide ? 10300 : 7600, wide ? 4200 : 7000, 9);
    } else {
        SizeWindow(wide ? 10300 : 7600, wide ? 2600 : 5000, wide ? 9 : 12);
    }
    strip_.pageSize->setText(Q("1頁 ") + QString::number(layout_.bytesPerPage) + Q("ﾊﾞｲﾄ表示"));
    if (!loaded_) return;
    // The page number is kept; when the new maximum is below it the scroll
    // bar falls to the maximum, which makes that page current.
    const std::int32_t pages = PageCount(source_.blockCount, layout_.bytesPerPage);
    {
        ScopedFlag quiet(applying_);
        pageScrollBar_->setMaximum(pages);
    }
    strip_.pageCount->setText(Q("全頁: ") + QString::number(pages));
}

// The window as the option asks for it, made larger where this platform's
// face needs more room: one page always fits the text box unscrolled.
void Dump::SizeWindow(int widthTwips, int heightTwips, double textPoints) {
    dumpText_->setFont(GothicFont(textPoints));
    const int lines = layout_.bytesPerPage / layout_.bytesPerLine;
    // The document's margin and the box's frame on both sides, and the caret.
    const int margin = static_cast<int>(std::ceil(dumpText_->document()->documentMargin()));
    const int edges = 2 * (margin + dumpText_->frameWidth()) + 2;
    const int textWidth = LineWidth(dumpText_->font(), layout_.bytesPerLine) + edges;
    const int textHeight = lines * LineHeight(dumpText_->font()) + edges;
    const int barHeight = menuBar_->sizeHint().height();
    resize(std::max(Px(widthTwips), textWidth), std::max(Px(heightTwips), barHeight + Px(StripTwips) + textHeight));
    LayOut();
}

// ---------------------------------------------------------------------
// Resizing

void Dump::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    LayOut();
}

void Dump::LayOut() {
    if (isMinimized()) return;
    const int barHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), barHeight);
    client_->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));
    dumpText_->setGeometry(0, Px(StripTwips), client_->width(), std::max(0, client_->height() - Px(StripTwips)));
}

void Dump::keyPressEvent(QKeyEvent* e) {
    // The window closes through its menu and its close box only, not by Esc.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------------
// Files

std::optional<std::string> Dump::WriteFile(DumpFileKind kind, bool ask) {
    const std::string defaultName = DefaultOutputName(fileToDump_, DumpFileExtension(kind));
    std::string typed = defaultName;
    if (ask) {
        std::optional<std::string> answer =
            app_.prompter.Input(OutputNamePrompt(kind, fileToDump_), OutputNameTitle, defaultName);
        if (!answer) return std::nullopt;
        typed = *answer;
    }
    switch (CheckOutputName(app_.fs, typed, fileToDump_)) {
        case OutputNameCheck::Empty: return std::nullopt;
        case OutputNameCheck::SameAsSource:
            app_.prompter.Message(SameNameText, Icon::Stop, Buttons::Ok);
            return std::nullopt;
        case OutputNameCheck::IsDirectory:
            app_.prompter.Message(DirectoryText(typed), Icon::Stop, Buttons::Ok);
            return std::nullopt;
        case OutputNameCheck::Exists:
            if (app_.prompter.Message(OverwriteQuestion(typed), Icon::Question, Buttons::YesNo) != Answer::Yes) {
                return std::nullopt;
            }
            break;
        case OutputNameCheck::Free: break;
    }

    // When the size could not be taken at load, it is taken now; a file
    // still out of reach is reported as it was then.
    if (!sourceTaken_) {
        DumpSource source;
        if (FileError err = LoadDumpSource(app_.fs, fileToDump_, &source)) {
            FileInUseReport(app_.prompter, fileToDump_, ReportMode::Reference, err);
            return std::nullopt;
        }
        source_ = source;
        sourceTaken_ = true;
    }

    WaitCursor hourglass;
    const FileError err = WriteDumpFile(app_.fs, source_, kind, layout_.bytesPerLine, typed);
    hourglass.End();
    if (err) {
        // The file is written whole or not at all: nothing is handed over and
        // the window stays as it was.
        FileInUseReport(app_.prompter, fileToDump_, ReportMode::Reference, err);
        return std::nullopt;
    }
    return typed;
}

void Dump::SaveDump() { WriteFile(DumpFileKind::Dump, true); }

void Dump::CreateBinaryFile() { WriteFile(DumpFileKind::Binary, true); }

void Dump::CreateExtendedFile() { WriteFile(DumpFileKind::Extended, true); }

void Dump::CreateAndDisplay(DumpRequest request) {
    const std::optional<std::string> written = WriteFile(DumpFileKind::Dump, false);
    if (!written) return;
    outcome_ = DumpOutcome{request, *written};
    accept();
}

void Dump::CloseWindow() {
    outcome_.request = DumpRequest::None;
    close();
}

void Dump::done(int result) {
    // Only the two create commands hand something over; every other way of
    // closing the window (its menu, its close box) leaves no request.
    if (result != QDialog::Accepted) outcome_.request = DumpRequest::None;
    QDialog::done(result);
}

}  // namespace soramit
