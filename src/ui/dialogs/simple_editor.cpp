/*
 * Edits a range of the file's lines while tracking which stretches are still loaded bytes, so that
 * saving copies untouched text byte for byte and encodes only what was typed. Load fills the text
 * box, the pieces and shown_ together; after that each change signal compares the box with shown_
 * and updates the pieces, while a paste that carries bytes updates them directly. Save and copy
 * rebuild bytes from the pieces. followingChanges_ turns the comparison off while the code itself
 * sets text, and closing_ tells closeEvent that the question about changes is settled.
 */
#include "ui/dialogs/simple_editor.h"

#include "core/document/exclusive_use.h"
#include "ui/common/action_builder.h"
#include "ui/common/clipboard.h"
#include "ui/common/typed_text.h"
#include "ui/common/utf8.h"
#include "ui/common/wait_cursor.h"
#include "ui/common/window_placement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace soramit {

namespace {

// The text box's own line breaks (paragraph and line separators) as "\n".
QString WithNewlines(QString text) {
    // One character is replaced by one character, so positions in the result are still text box
    // positions and can be used with QTextCursor.
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
    }
    return text;
}

}  // namespace

// ---------------------------------------------------------------------
// The pieces

namespace {

// Encodes typed text line by line, its line breaks as lineEnd; a character
// with no form stops it, its position counted from `offset`.
bool AppendTyped(const QString& typed, int offset, std::string_view lineEnd, EditedBytes* out) {
    int start = 0;
    const int size = static_cast<int>(typed.size());
    for (;;) {
        int stop = static_cast<int>(typed.indexOf(u'\n', start));
        if (stop < 0) stop = size;
        const TypedText line = EncodeTypedText(typed.mid(start, stop - start));
        out->bytes += line.bytes;
        if (!line.ok) {
            // refusedAt counts within this line only. In "ab\ncd" with offset 10, a refusal at the
            // d has start 3 and refusedAt 1, giving position 14.
            out->badPosition = offset + start + line.refusedAt;
            out->badCharacter = line.refused.toUcs4().value(0);
            return false;
        }
        // Line ends are written only where a "\n" stood. A text ending in "\n" makes one more
        // round with an empty line, then stops here.
        if (stop == size) return true;
        out->bytes += lineEnd;
        start = stop + 1;
    }
}

}  // namespace

EditorPieces::EditorPieces(const ByteText& loaded) {
    const int length = static_cast<int>(loaded.Text().size());
    // An empty text gets no piece. The source is shared, so splitting pieces or copying the whole
    // list does not copy the loaded text.
    if (length > 0) pieces_.push_back({std::make_shared<const ByteText>(loaded), 0, length});
}

int EditorPieces::Length() const {
    int n = 0;
    for (const Piece& p : pieces_) n += p.length;
    return n;
}

// Gives the index of the piece that starts at pos, cutting a piece in two when pos falls inside
// it. Pieces of 10 and 5 characters split at 4 become 4, 6 and 5, and the result is 1; at 10
// nothing is cut and the result is also 1. A pos at or past the end gives the number of pieces.
std::size_t EditorPieces::SplitAt(int pos) {
    int start = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        if (pos == start) return i;
        if (pos < start + p.length) {
            Piece tail = p;
            const int head = pos - start;
            p.length = head;
            // The tail's from moves on by the same amount, so both halves still point at their own
            // characters of the source. The reference p is finished with before the insert, which
            // may move the elements.
            tail.from += head;
            tail.length -= head;
            pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return i + 1;
        }
        start += p.length;
    }
    return pieces_.size();
}

void EditorPieces::Replaced(int from, int removed, int added, std::shared_ptr<const ByteText> source) {
    const int length = Length();
    from = std::clamp(from, 0, length);
    removed = std::clamp(removed, 0, length - from);
    added = std::max(added, 0);
    // A source whose text is not exactly as long as the added stretch could not be mapped to bytes
    // by position, so the stretch is then treated as typed text.
    if (source && static_cast<int>(source->Text().size()) != added) source.reset();
    const std::size_t first = SplitAt(from);
    // This split lies at or after the first one, so the index in first stays valid. Removing 2
    // characters at 4 from a piece of 10 gives pieces of 4, 2 and 4, and the middle one is erased.
    const std::size_t last = SplitAt(from + removed);
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                  pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    if (added == 0) return;
    // Typed text next to typed text makes one piece.
    if (!source && first > 0 && !pieces_[first - 1].source) {
        pieces_[first - 1].length += added;
        // Typing inside a typed piece had cut it in two above; the new characters and both halves
        // become one piece again here.
        if (first < pieces_.size() && !pieces_[first].source) {
            pieces_[first - 1].length += pieces_[first].length;
            pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first));
        }
        return;
    }
    if (!source && first < pieces_.size() && !pieces_[first].source) {
        // A typed piece can grow at its front without adjusting from, because Bytes takes typed
        // characters from the text by running position.
        pieces_[first].length += added;
        return;
    }
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(first), Piece{std::move(source), 0, added});
}

// Finds the change as the stretch left between the longest common start and the longest common
// end, and records it as typed. Where equal characters adjoin, the place found may differ from
// where the key was pressed, but the lengths still agree with the text.
void EditorPieces::Changed(const QString& before, const QString& after) {
    const int beforeSize = static_cast<int>(before.size());
    const int afterSize = static_cast<int>(after.size());
    const int shorter = std::min(beforeSize, afterSize);
    int prefix = 0;
    while (prefix < shorter && before.at(prefix) == after.at(prefix)) ++prefix;
    int suffix = 0;
    // The limit keeps the two ends from overlapping. From "aa" to "aaa" the prefix is 2 and the
    // suffix stays 0, so one character is added at 2; without the limit the suffix would be 2 and
    // removed would be -2.
    while (suffix < shorter - prefix && before.at(beforeSize - 1 - suffix) == after.at(afterSize - 1 - suffix)) {
        ++suffix;
    }
    const int removed = beforeSize - prefix - suffix;
    const int added = afterSize - prefix - suffix;
    // Equal texts leave the pieces alone; the document can also signal a change that did not alter
    // the characters.
    if (removed > 0 || added > 0) Replaced(prefix, removed, added);
}

// Needs the very text the pieces describe: loaded or pasted pieces are copied from their source's
// bytes, and typed ones are cut out of text at the running position pos.
EditedBytes EditorPieces::Bytes(const QString& text, std::string_view lineEnd) const {
    EditedBytes out;
    int pos = 0;
    for (const Piece& p : pieces_) {
        if (p.source) {
            const int b0 = p.source->ByteOfWidget(p.from);
            const int b1 = p.source->ByteOfWidget(p.from + p.length);
            out.bytes.append(p.source->Bytes(), static_cast<std::size_t>(b0), static_cast<std::size_t>(b1 - b0));
        } else if (!AppendTyped(text.mid(pos, p.length), pos, lineEnd, &out)) {
            // The refused position already counts from the start of text, since pos was passed as
            // the offset. The bytes are incomplete here, so callers check Ok() before using them.
            return out;
        }
        pos += p.length;
    }
    if (pos != text.size()) {
        // The pieces lost track of the text: everything is encoded afresh.
        EditedBytes all;
        AppendTyped(text, 0, lineEnd, &all);
        return all;
    }
    return out;
}

std::optional<std::string> EditorPieces::BytesOf(const QString& text, int from, int to,
                                                 std::string_view lineEnd) const {
    if (to < from) std::swap(from, to);
    // The splitting is done on a copy, so that copying a selection leaves the editor's own pieces
    // as they are.
    EditorPieces part = *this;
    const std::size_t first = part.SplitAt(from);
    const std::size_t last = part.SplitAt(to);
    part.pieces_ = std::vector<Piece>(part.pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                                      part.pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    // The text is cut to the same stretch as the pieces, because Bytes counts both from 0.
    const EditedBytes bytes = part.Bytes(text.mid(from, to - from), lineEnd);
    if (!bytes.Ok()) return std::nullopt;
    return bytes.bytes;
}

// ---------------------------------------------------------------------
// The text box

// The editor's text box: its copies carry their bytes, and a paste of such a
// copy keeps them.
class EditorTextBox final : public QPlainTextEdit {
public:
    explicit EditorTextBox(SimpleEditor* editor) : QPlainTextEdit(editor), editor_(editor) {}

protected:
    // Plain text only, with the bytes beside it.
    QMimeData* createMimeDataFromSelection() const override {
        const QTextCursor c = textCursor();
        auto* mime = new QMimeData;
        mime->setText(WithNewlines(c.selectedText()));
        editor_->AddBytesToCopy(c.selectionStart(), c.selectionEnd(), mime);
        return mime;
    }
    void insertFromMimeData(const QMimeData* source) override {
        // Without usable bytes the paste falls back to the ordinary one, and the change signal
        // then records it as typed text.
        if (!editor_->PasteWithBytes(source)) QPlainTextEdit::insertFromMimeData(source);
    }

public:
    // Goes straight to the base class, so that PasteWithBytes can insert text without being called
    // again by its own insertion.
    void InsertPlainly(const QMimeData* source) { QPlainTextEdit::insertFromMimeData(source); }

private:
    SimpleEditor* editor_;
};

// ---------------------------------------------------------------------
// The window

SimpleEditor::SimpleEditor(AppState& app, LineNumber current, const QFont& font, QWidget* owner)
    : QDialog(owner), app_(app) {
    setObjectName(QStringLiteral("KanEdit"));
    setWindowTitle(Q(DesignCaption));
    setModal(true);
    BuildMenus();

    textBox_ = new EditorTextBox(this);
    textBox_->setObjectName(QStringLiteral("Text1"));
    textBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
    textBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textBox_->setFont(font);
    // The text box fills the window below the menus, whatever its size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar_);
    layout->addWidget(textBox_);

    WaitCursor busy;
    Place(owner);
    // The range has to be known before Load, which reads the text, the line end and the caption by
    // it.
    range_ = EditorRangeFor(current.Value(), app_.settings.EditorLinesBefore, app_.settings.EditorLinesAfter,
                            app_.file.LineCount());
    Load();
}

int SimpleEditor::Px(int twips) const { return TwipsToPixels(this, twips); }

int SimpleEditor::Twips(int pixels) const { return PixelsToTwips(this, pixels); }

QString SimpleEditor::BoxDrawingCharacter(int index) {
    // Indexes start at 1; one outside the table gives an empty string, which InsertBoxDrawing
    // takes as nothing to insert.
    if (index < 1 || index > static_cast<int>(BoxDrawingBytes.size())) return {};
    return ByteText(std::string(BoxDrawingBytes[static_cast<std::size_t>(index - 1)])).Text();
}

// Runs before the text box exists. The handlers capture this and look up textBox_ only when an
// item is chosen, so the order does no harm.
void SimpleEditor::BuildMenus() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MenuBar"));
    MenuBuilder build(menuBar_, "");
    auto on = [this](QAction* item, auto slot) { connect(item, &QAction::triggered, this, slot); };

    QMenu* line = build.Menu("M_Line", "簡易ｴﾃﾞｨﾀ(&L)");
    on(build.Item(line, "M_Line_Save", "保存して終了(&S)", QKeySequence(Qt::Key_F8)), [this] { SaveAndClose(); });
    build.Separator(line, "M_Line_A");
    on(build.Item(line, "M_End", "保存せず終了(&X)", QKeySequence(Qt::Key_F9)), [this] { CloseWithoutSaving(); });

    editMenu_ = build.Menu("M_Edit", "編集(&E)");
    on(build.Item(editMenu_, "M_E_Undo", "元に戻す(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z)),
       [this] { textBox_->undo(); });
    build.Separator(editMenu_, "M_E_A");
    cut_ = build.Item(editMenu_, "M_E_X", "切り取り(&T)", QKeySequence(Qt::CTRL | Qt::Key_X));
    copy_ = build.Item(editMenu_, "M_E_C", "コピー(&C)", QKeySequence(Qt::CTRL | Qt::Key_C));
    paste_ = build.Item(editMenu_, "M_E_V", "貼り付け(&P)", QKeySequence(Qt::CTRL | Qt::Key_V));
    on(cut_, [this] { textBox_->cut(); });
    on(copy_, [this] { textBox_->copy(); });
    on(paste_, [this] { textBox_->paste(); });
    connect(editMenu_, &QMenu::aboutToShow, this, &SimpleEditor::UpdateEditMenu);
    // The states are the menu's; the shortcuts work whatever they were.
    connect(editMenu_, &QMenu::aboutToHide, this, [this] {
        for (QAction* a : {cut_, copy_, paste_}) a->setEnabled(true);
    });

    QMenu* box = build.Menu("M_Keisen", "罫線(&B)");
    // One access key for each box-drawing character, in table order: i = 10 takes Keys[9], which
    // is A. A longer table needs more keys here.
    static constexpr const char* Keys = "123456789AB";
    for (int i = 1; i <= static_cast<int>(BoxDrawingBytes.size()); ++i) {
        const std::string name = "M_KK_" + std::to_string(i);
        const QString caption = BoxDrawingCharacter(i) + QStringLiteral("(&") + QLatin1Char(Keys[i - 1]) + u')';
        on(build.Item(box, name.c_str(), caption.toUtf8().constData()), [this, i] { InsertBoxDrawing(i); });
    }
}

// 300 twips right of and below the owner's top-left corner, as wide as the
// owner and as high as the remembered height.
void SimpleEditor::Place(const QWidget* owner) {
    if (owner == nullptr) {
        resize(Px(StandardWindowWidth), Px(app_.view.EditorHeightTwips));
        return;
    }
    const QRect frame = owner->frameGeometry();
    // The editor's frame is taken to be as thick as the owner's.
    const int frameHeight = frame.height() - owner->height();
    move(frame.x() + Px(OffsetTwips), frame.y() + Px(OffsetTwips));
    // The remembered height is that of the whole window, as closeEvent stores it, while resize
    // sets the inside only; so the frame is taken off, and the height is kept at 1 or more.
    resize(owner->width(), std::max(Px(app_.view.EditorHeightTwips) - frameHeight, 1));
}

void SimpleEditor::Load() {
    std::string bytes;
    if (FileError err = LoadEditorText(app_.file, app_.file.OpenFileName(), range_, &bytes)) {
        FileInUseReport(app_.prompter, app_.file, ReportMode::Reference, err);
        // A failed read leaves before loaded_ is set, and closeEvent asks about changes only when
        // it is set.
        return;
    }
    // The line end is worked out first, because the next line moves the bytes away.
    lineEnd_ = EditorLineEnd(app_.file, range_, bytes);
    loadedText_ = ByteText(std::move(bytes));
    pieces_ = EditorPieces(loadedText_);
    // Setting the text would otherwise reach OnTextChanged on a repeated load, which would compare
    // it with the old shown_ and mark fresh pieces as typed.
    followingChanges_ = false;
    textBox_->setPlainText(loadedText_.Text());
    textBox_->document()->setModified(false);
    // Taken from the text box and not from loadedText_, so that the first later comparison sets
    // like against like.
    shown_ = EditedText();
    followingChanges_ = true;
    connect(textBox_->document(), &QTextDocument::contentsChanged, this, &SimpleEditor::OnTextChanged,
            Qt::UniqueConnection);
    setWindowTitle(Q(EditorCaption(range_)));
    closing_ = false;
    loaded_ = true;
    CaretToCurrentLine();
}

// The caret at the start of the current line, nothing selected, so that
// the first key typed goes in front of the line's first character.
void SimpleEditor::CaretToCurrentLine() {
    const int offset = static_cast<int>(CurrentLineOffset(app_.file, range_));
    // The byte offset becomes a character and then a text box position. The limit below keeps it
    // within the text, as QTextCursor refuses a position beyond the end.
    const int from = loadedText_.WidgetOfCharacter(loadedText_.CharacterOfByte(offset));
    QTextCursor cursor = textBox_->textCursor();
    cursor.setPosition(std::min(from, static_cast<int>(loadedText_.Text().size())));
    textBox_->setTextCursor(cursor);
    textBox_->ensureCursorVisible();
}

// toRawText keeps no-break spaces, which toPlainText would turn into ordinary ones, but it leaves
// paragraph separators that must become "\n".
QString SimpleEditor::EditedText() const { return WithNewlines(textBox_->document()->toRawText()); }

bool SimpleEditor::Changed() const { return textBox_->document()->isModified(); }

void SimpleEditor::OnTextChanged() {
    if (!followingChanges_) return;
    QString now = EditedText();
    // The pieces still describe shown_ at this point, so shown_ may be replaced only after they
    // have been updated.
    pieces_.Changed(shown_, now);
    shown_ = std::move(now);
}

void SimpleEditor::AddBytesToCopy(int from, int to, QMimeData* mime) const {
    // When a selected character has no byte form, the copy simply carries its text alone.
    if (const std::optional<std::string> bytes = pieces_.BytesOf(shown_, from, to, lineEnd_)) {
        SetClipboardBytes(mime, *bytes);
    }
}

bool SimpleEditor::PasteWithBytes(const QMimeData* source) {
    // Only a copy that is still what it was made of.
    const std::optional<std::string> copied = ClipboardBytes(source);
    if (!copied || copied->empty()) return false;
    auto bytes = std::make_shared<const ByteText>(*copied);
    const QTextCursor c = textBox_->textCursor();
    const int from = c.selectionStart();
    const int removed = c.selectionEnd() - from;
    // The bytes go in as the text box shows them, whatever form of their
    // text the copy carries for other programs.
    QMimeData shown;
    shown.setText(bytes->Text());
    // The place and length of the paste are known here, so the comparison is held off; it would
    // record the pasted stretch as typed and lose its bytes.
    followingChanges_ = false;
    static_cast<EditorTextBox*>(textBox_)->InsertPlainly(&shown);
    followingChanges_ = true;
    QString now = EditedText();
    const int added = static_cast<int>(bytes->Text().size());
    // The bytes are kept only if the box took the text exactly: 10 characters with 3 selected and
    // 4 pasted must give 11, with the pasted text at from. Otherwise the change is found by
    // comparison.
    if (now.size() == shown_.size() - removed + added && now.mid(from, added) == bytes->Text()) {
        pieces_.Replaced(from, removed, added, std::move(bytes));
    } else {
        pieces_.Changed(shown_, now);
    }
    shown_ = std::move(now);
    return true;
}

void SimpleEditor::UpdateEditMenu() {
    const bool selection = textBox_->textCursor().hasSelection();
    cut_->setEnabled(selection);
    copy_->setEnabled(selection);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    paste_->setEnabled(clip != nullptr && clip->hasText());
}

void SimpleEditor::InsertBoxDrawing(int index) {
    const QString c = BoxDrawingCharacter(index);
    // Replaces any selection and arrives through OnTextChanged like a typed character, so it is
    // encoded when saved.
    if (!c.isEmpty()) textBox_->insertPlainText(c);
}

// Asks, encodes and writes, but leaves closing to the caller. Declined means the user said no to
// the question; Refused means a character had no byte form or the write failed, and the text stays
// in the box.
SimpleEditor::SaveOutcome SimpleEditor::Save() {
    if (app_.prompter.Message(UpdateQuestion, Icon::None, Buttons::OkCancel) != Answer::Ok) {
        return SaveOutcome::Declined;
    }
    const QString edited = EditedText();
    // Undoing every edit clears the modified flag although the pieces may hold the restored text
    // as typed; the loaded bytes are then written as they were.
    const EditedBytes text = Changed() ? pieces_.Bytes(edited, lineEnd_) : EditedBytes{loadedText_.Bytes(), -1, 0};
    if (!text.Ok()) {
        // The character is shown selected, with the line it is in.
        const int row = static_cast<int>(edited.left(text.badPosition).count(u'\n'));
        QTextCursor cursor = textBox_->textCursor();
        cursor.setPosition(text.badPosition);
        cursor.setPosition(text.badPosition + (text.badCharacter > 0xFFFF ? 2 : 1), QTextCursor::KeepAnchor);
        textBox_->setTextCursor(cursor);
        app_.prompter.Message(
            std::to_string(range_.first.Value() + row) + "行目の" +
                NameOfCharacter(QString::fromUcs4(&text.badCharacter, 1)) +
                "はシフトJISにない文字のため、保存できません。\nこの文字を書き換えてから保存してください。",
            Icon::Stop, Buttons::Ok);
        return SaveOutcome::Refused;
    }
    // The document stays marked as modified after a successful save, so this flag is what keeps
    // closeEvent from asking again.
    closing_ = true;
    FileError err;
    {
        // The inner block ends the hourglass before an error message can appear.
        WaitCursor busy;
        err = SaveEditorText(app_.file, range_, text.bytes, app_.settings.NoBackup == TrueValue);
    }
    if (err) {
        // The file is as it was; the text stays for another try.
        closing_ = false;
        FileInUseReport(app_.prompter, app_.file, ReportMode::Update, err);
        return SaveOutcome::Refused;
    }
    saved_ = true;
    return SaveOutcome::Saved;
}

void SimpleEditor::SaveAndClose() {
    if (Save() == SaveOutcome::Saved) close();
}

void SimpleEditor::CloseWithoutSaving() {
    if (Changed()) {
        switch (app_.prompter.Message(ChangedQuestion, Icon::Exclamation, Buttons::YesNoCancel)) {
            case Answer::Yes:
                // Only a refused save keeps the editor open here. Answering yes and then declining
                // Save's own question goes on to close without saving, unlike in closeEvent.
                if (Save() == SaveOutcome::Refused) return;
                break;
            case Answer::No: break;
            case Answer::Cancel:
            case Answer::Ok: return;
        }
    }
    // Set before close(), which runs closeEvent at once and would otherwise ask the same question
    // again.
    closing_ = true;
    close();
}

void SimpleEditor::closeEvent(QCloseEvent* e) {
    // A minimized or maximized height is not remembered. The height is stored before the question,
    // so it is kept even when the close is then refused.
    if (!isMinimized() && !isMaximized()) app_.view.EditorHeightTwips = Twips(frameGeometry().height());
    // はい saves; a save refused or declined at its own question keeps the
    // editor open with its text.
    if (!closing_ && loaded_ && Changed() &&
        app_.prompter.Message(ChangedQuestion, Icon::Exclamation, Buttons::YesNo) == Answer::Yes &&
        Save() != SaveOutcome::Saved) {
        // Reached only after a yes whose save did not succeed; a no skips Save altogether and the
        // window closes.
        e->ignore();
        return;
    }
    e->accept();
}

void SimpleEditor::keyPressEvent(QKeyEvent* e) {
    // The editor closes through its menu and its close box only, not by Esc.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // QDialog would answer Esc with reject(); taking the key here stops that. Esc with a
        // modifier is still passed on.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace soramit
