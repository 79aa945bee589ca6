#include "ui/dump/dump_window.h"

#include "ui/common/action_builder.h"
#include "ui/common/window_placement.h"

#include "ui/common/byte_text.h"
#include "ui/common/fonts.h"
#include "ui/common/utf8.h"
#include "ui/dump/dump_pages.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace soramit {

namespace {

constexpr const char* Caption = "ﾊﾞｲﾅﾘ表示";

// Where the window opens on the screen (twips).
constexpr int LeftTwips = 450;
constexpr int TopTwips = 1065;

// Columns of the address and the digits of one dump line; the characters
// follow, one column a byte.
constexpr int DigitColumns16 = 44;
constexpr int DigitColumns32 = 81;

// What bytes without a character show in the character column: one column
// for a single byte, two for a pair, as the page shows them.
constexpr QChar BytePlaceholder{ByteText::BytePlaceholder};  // ¿
constexpr QChar PairPlaceholder{ByteText::PairPlaceholder};  // 〓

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

}  // namespace

DumpWindow::DumpWindow(AppState& app, QWidget* parent)
    : QDialog(parent), app_(app), file_(app, app.file.OpenFileName()), writer_(app, file_) {
    setObjectName(QStringLiteral("Dump"));
    setWindowTitle(Q(Caption));
    setModal(true);
    layout_.bytesPerLine = app_.view.DumpBytesPerLine == 32 ? 32 : 16;
    layout_.bytesPerPage = app_.view.DumpBytesPerPage == 512 ? 512 : 256;
    BuildMenus();
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("Client"));
    pages_ = new DumpPages(app_, file_, layout_, client_);
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + Px(LeftTwips), area.y() + Px(TopTwips));
    }
    Load();
}

DumpWindow::~DumpWindow() = default;

int DumpWindow::Px(int twips) const { return TwipsToPixels(this, twips); }

// ---------------------------------------------------------------------
// Building

void DumpWindow::BuildMenus() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MenuBar"));
    MenuBuilder build(menuBar_, "");
    auto on = [this](QAction* a, auto slot) { connect(a, &QAction::triggered, this, slot); };

    QMenu* file = build.Menu("M_16", "表示(&F)");
    on(build.Item(file, "M_16_Save", "ﾌｧｲﾙに保存(&S)..."), [this] { WriteFile(DumpFileKind::Dump); });
    on(build.Item(file, "M_16_disp", "ﾌｧｲﾙ作成+表示..."), [this] { CreateAndDisplay(DumpRequest::OpenDumpFile); });
    on(build.Item(file, "M_16_pr", "ﾌｧｲﾙ作成+表示+印刷..."), [this] { CreateAndDisplay(DumpRequest::OpenAndPrint); });
    build.Separator(file, "M_16_A");
    on(build.Item(file, "M_16_By", "ﾊﾞｲﾅﾘ表示ﾌｧｲﾙ生成(&B)..."), [this] { WriteFile(DumpFileKind::Binary); });
    on(build.Item(file, "M_16_Kaku", "拡張ﾊﾞｲﾅﾘﾌｧｲﾙ生成(&K)..."), [this] { WriteFile(DumpFileKind::Extended); });
    build.Separator(file, "M_16_B");
    on(build.Item(file, "M_16_End", "閉じる(&X)", QKeySequence(Qt::Key_F9)), [this] { CloseWindow(); });

    QMenu* page = build.Menu("M_Page", "ページ(&P)");
    on(build.Item(page, "M_Page_Ap", "次頁(&A)", QKeySequence(Qt::Key_F2)), [this] { pages_->NextPage(); });
    on(build.Item(page, "M_Page_Bp", "前頁(&B)", QKeySequence(Qt::Key_F1)), [this] { pages_->PreviousPage(); });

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

// ---------------------------------------------------------------------
// Load

void DumpWindow::Load() {
    if (file_.Load()) pages_->Start();
    // The options as last chosen in this run (16 and 256 the first time);
    // they size the window whether or not there is anything to show.
    ApplyLineOption(layout_.bytesPerLine);
    ApplyPageOption(layout_.bytesPerPage);
    if (file_.Loaded()) pages_->ShowCurrent();
}

QString DumpWindow::ShownText(const std::string& pageBytes) { return DumpShownText(pageBytes); }

QPlainTextEdit* DumpWindow::DumpText() const { return pages_->Text(); }

QScrollBar* DumpWindow::PageScrollBar() const { return pages_->ScrollBar(); }

std::int32_t DumpWindow::CurrentPage() const { return pages_->CurrentPage(); }

// ---------------------------------------------------------------------
// Options

void DumpWindow::SetBytesPerLine(int bytes) {
    ApplyLineOption(bytes);
    pages_->Render();
}

void DumpWindow::SetBytesPerPage(int bytes) {
    ApplyPageOption(bytes);
    pages_->Render();
}

void DumpWindow::ApplyLineOption(int bytes) {
    const bool wide = bytes == 32;
    layout_.bytesPerLine = wide ? 32 : 16;
    app_.view.DumpBytesPerLine = layout_.bytesPerLine;
    pages_->LineLayoutApplied();
    layoutItems_.perLine16->setChecked(!wide);
    layoutItems_.perLine32->setChecked(wide);
    const bool twoBlocks = layout_.bytesPerPage == 512;
    if (wide) {
        SizeWindow(10300, twoBlocks ? 4200 : 2600, 9);
    } else {
        SizeWindow(7600, twoBlocks ? 7000 : 5000, twoBlocks ? 10 : 12);
    }
}

void DumpWindow::ApplyPageOption(int bytes) {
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
    pages_->PageLayoutApplied();
}

// The window as the option asks for it, made larger where this platform's
// face needs more room: one page always fits the text box unscrolled.
void DumpWindow::SizeWindow(int widthTwips, int heightTwips, double textPoints) {
    pages_->Text()->setFont(DumpFont(textPoints));
    const int lines = layout_.bytesPerPage / layout_.bytesPerLine;
    // The document's margin and the box's frame on both sides, and the caret.
    const int margin = static_cast<int>(std::ceil(pages_->Text()->document()->documentMargin()));
    const int edges = 2 * (margin + pages_->Text()->frameWidth()) + 2;
    const int textWidth = LineWidth(pages_->Text()->font(), layout_.bytesPerLine) + edges;
    const int textHeight = lines * LineHeight(pages_->Text()->font()) + edges;
    const int barHeight = menuBar_->sizeHint().height();
    resize(std::max(Px(widthTwips), textWidth), std::max(Px(heightTwips), barHeight + Px(DumpStripTwips) + textHeight));
    LayOut();
}

// ---------------------------------------------------------------------
// Resizing

void DumpWindow::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    LayOut();
}

void DumpWindow::LayOut() {
    if (isMinimized()) return;
    const int barHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), barHeight);
    client_->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));
    pages_->Text()->setGeometry(0, Px(DumpStripTwips), client_->width(),
                                std::max(0, client_->height() - Px(DumpStripTwips)));
}

void DumpWindow::keyPressEvent(QKeyEvent* e) {
    // The window closes through its menu and its close box only, not by Esc.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------------
// Files

void DumpWindow::WriteFile(DumpFileKind kind) { writer_.Write(kind, layout_.bytesPerLine, true); }

void DumpWindow::CreateAndDisplay(DumpRequest request) {
    const std::optional<std::string> written = writer_.Write(DumpFileKind::Dump, layout_.bytesPerLine, false);
    if (!written) return;
    outcome_ = DumpOutcome{request, *written};
    accept();
}

void DumpWindow::CloseWindow() {
    outcome_.request = DumpRequest::None;
    close();
}

void DumpWindow::done(int result) {
    // Only the two create commands hand something over; every other way of
    // closing the window (its menu, its close box) leaves no request.
    if (result != QDialog::Accepted) outcome_.request = DumpRequest::None;
    QDialog::done(result);
}

}  // namespace soramit
