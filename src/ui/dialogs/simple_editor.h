// SimpleEditor, the simple editor: a few lines of the open file in a text box,
// written back over exactly those lines when saved.
//
// The text box shows the lines' bytes through the byte<->character map.  On
// saving, every stretch of the loaded text that is still there keeps its
// original bytes, whatever they are (bytes with no character, lone CRs, lone
// LFs, CR LF), and only what was typed or pasted is encoded in Shift-JIS, a
// line break typed there taking the line end the loaded text uses most.  A character with no Shift-JIS form refuses the
// save; nothing is written and the editor stays open.
#pragma once

// Qt's headers come first: moc reads the standard <compare> only after them.
#include <QDialog>
#include <QFont>
#include <QString>

#include "core/convert/editor_range.h"
#include "core/files/positions.h"
#include "ui/common/app_state.h"
#include "ui/common/byte_text.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QCloseEvent;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QMimeData;
class QPlainTextEdit;

namespace soramit {

// The bytes that an edited text stands for.
struct EditedBytes {
    std::string bytes;
    // The first character that has no Shift-JIS form, as a widget position
    // and a code point; -1 when there is none (bytes then holds the text).
    int badPosition = -1;
    char32_t badCharacter = 0;
    bool Ok() const { return badPosition < 0; }
};

// The editor's text as a row of pieces, each either a stretch of a text whose
// bytes are known (the loaded lines, or a text pasted with its bytes) or
// text typed in.  Every change of the text replaces the pieces it touches by
// one new piece; saving takes the known pieces' bytes as they are and
// encodes only the typed ones.
class EditorPieces {
public:
    explicit EditorPieces(const ByteText& loaded);

    // The text went from `before` to `after` by one change in one place (a
    // key, a cut, an undo step): the stretch between the common beginning
    // and the common end is typed text now.
    void Changed(const QString& before, const QString& after);
    // Widget positions from … from + removed were replaced by `added`
    // units; `source`, when given, holds the bytes of exactly those units.
    void Replaced(int from, int removed, int added, std::shared_ptr<const ByteText> source = nullptr);

    // The bytes of `text` (the widget's text, line breaks as "\n"; it must
    // be as long as the pieces), typed line breaks as lineEnd.
    EditedBytes Bytes(const QString& text, std::string_view lineEnd) const;
    // The bytes of the stretch from … to, or none when part of it is typed
    // text with no Shift-JIS form.
    std::optional<std::string> BytesOf(const QString& text, int from, int to, std::string_view lineEnd) const;

    int Length() const;
    int PieceCount() const { return static_cast<int>(pieces_.size()); }

private:
    struct Piece {
        std::shared_ptr<const ByteText> source;  // none: typed text
        int from = 0;                            // widget position in source
        int length = 0;                          // widget units
    };
    // Splits the piece across widget position pos; returns the index of the
    // piece that starts there (or the count).
    std::size_t SplitAt(int pos);

    std::vector<Piece> pieces_;
};

class SimpleEditor final : public QDialog {
    Q_OBJECT
public:
    // The design caption; replaced by the range's caption when loaded.
    static constexpr const char* DesignCaption = "簡易エディタ";
    static constexpr const char* UpdateQuestion = "ファイルを更新します！";
    static constexpr const char* ChangedQuestion = "内容が変更されています。保存しますか。";
    // Where the window opens, right of and below the owner's top-left corner.
    static constexpr int OffsetTwips = 300;

    // The editor of the lines around `current` of the open file, placed over
    // `owner` (the main window) and showing `font`.  It loads the lines at
    // once; a failure is reported and Loaded() is false.
    SimpleEditor(AppState& app, LineNumber current, const QFont& font, QWidget* owner);

    bool Loaded() const { return loaded_; }
    // The file was rewritten with the editor's text (the caller opens it anew).
    bool Saved() const { return saved_; }
    const EditorRange& Range() const { return range_; }
    QPlainTextEdit* TextBox() const { return textBox_; }
    // The text box's text, its line breaks as "\n".
    QString EditedText() const;
    bool Changed() const;

    // The menu commands.
    void SaveAndClose();               // M_Line_Save "保存して終了(&S)"
    void CloseWithoutSaving();         // M_End "保存せず終了(&X)"
    void InsertBoxDrawing(int index);  // M_KK(1 … 11)

    // The box-drawing characters of the 罫線 menu, 1 … 11, as shown.
    static QString BoxDrawingCharacter(int index);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class SaveOutcome { Declined, Refused, Saved };
    friend class EditorTextBox;

    int Px(int twips) const;
    int Twips(int pixels) const;
    void BuildMenus();
    void Place(const QWidget* owner);
    void Load();
    void CaretToCurrentLine();
    void UpdateEditMenu();
    // The text box's text changed: the pieces follow.
    void OnTextChanged();
    // The text box's clipboard: a copy carries the selection's bytes, and a
    // paste of such a copy puts them in as they are.
    void AddBytesToCopy(int from, int to, QMimeData* mime) const;
    bool PasteWithBytes(const QMimeData* source);
    // Asks, encodes and writes the text; the window stays as it is.
    SaveOutcome Save();

    AppState& app_;
    EditorRange range_;
    ByteText loadedText_;
    // The line end of the lines typed in.
    std::string lineEnd_ = "\r\n";
    EditorPieces pieces_{loadedText_};
    // The text as it was after the last change.
    QString shown_;
    bool followingChanges_ = true;
    bool loaded_ = false;
    bool saved_ = false;
    // A menu command has dealt with saving: closing asks nothing more.
    bool closing_ = false;

    QMenuBar* menuBar_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QAction* cut_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* paste_ = nullptr;
    QPlainTextEdit* textBox_ = nullptr;
};

}  // namespace soramit
