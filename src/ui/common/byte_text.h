// A page (or an editor's text) held both as its Shift-JIS bytes and as the
// QString a QPlainTextEdit shows, with maps between byte offsets, characters
// and widget positions.
#pragma once

#include "core/text/shift_jis.h"

#include <QString>

#include <string>
#include <vector>

namespace soramit {

// Characters, as the program counts them: every single byte is one character
// (CR and LF each count one, so CR LF counts two), and a lead byte together
// with the byte after it is one character, whatever that byte is.  A lead
// byte as the very last byte is a one-byte character.
//
// The shown text turns CR LF, a lone LF and a lone CR into one "\n" each;
// the CR and LF of a CR LF share one widget position, and the position after
// the "\n" belongs to the character after the LF.  A tab stays a tab.  Every
// other character becomes exactly one UTF-16 unit: its code page 932 meaning,
// or a placeholder when it has none — BytePlaceholder for a single byte
// (control bytes, 0x7F, 0x80, 0xA0, 0xFD-0xFF, a trailing lone lead byte),
// PairPlaceholder for an unmapped pair.  The placeholders are characters
// that the page's fixed-pitch face holds, one and two columns wide, so a row
// that has them is as high and its columns as wide as any other.  The bytes
// are kept, so placeholders still map back to the bytes they stand for.
//
// All indices are 0-based, ends exclusive; arguments out of range are clamped.
class ByteText {
public:
    ByteText();
    explicit ByteText(std::string bytes);
    // With a row break shown before each of rowBreaks (byte offsets,
    // ascending) that stands for no byte and no character: the row ends
    // there, and a widget position on it belongs to the character after it.
    // An offset inside a character breaks the row after that character.
    ByteText(std::string bytes, std::vector<std::size_t> rowBreaks);

    const std::string& Bytes() const { return bytes_; }
    const QString& Text() const { return text_; }

    int CharacterCount() const { return static_cast<int>(charByte_.size()) - 1; }

    // Byte offset of character `ch`; ch == count gives Bytes().size().
    int ByteOfCharacter(int ch) const;
    // The character holding byte `byte` (the trail byte of a pair gives the
    // pair); byte == Bytes().size() gives the count.
    int CharacterOfByte(int byte) const;

    // Widget position of character `ch`; ch == count gives Text().size().
    int WidgetOfCharacter(int ch) const;
    // The first character at or after widget position `pos`; pos ==
    // Text().size() gives the count.  The "\n" of a CR LF gives the CR.
    int CharacterOfWidget(int pos) const;

    int ByteOfWidget(int pos) const;
    int WidgetOfByte(int byte) const;

    // The original bytes of the widget selection [from, to), in either order.
    // A selection over the "\n" of a CR LF holds both bytes.
    std::string BytesOfWidgetRange(int from, int to) const;
    // The text of the widget selection [from, to), in either order, for other
    // programs (the clipboard): the placeholders become U+FFFD, the usual
    // sign of a character that could not be read; the row breaks that stand
    // for no byte are left out.
    QString TextOfWidgetRange(int from, int to) const;

    // 0-based row of a widget position: the number of line breaks before it.
    int RowOfWidget(int pos) const;
    // Byte offset of the first character of `row`; rows past the last give
    // Bytes().size().
    int RowStartByte(int row) const;
    // Bytes between the start of the row holding `widgetPos` and widgetPos
    // (a double-byte character counts 2): the caret's byte column.
    int ColumnBytes(int widgetPos) const;
    // The half-width column the caret at widgetPos stands in, from the start
    // of its row: a byte takes one column (a double-byte character two), a
    // tab goes on to the next multiple of TabColumns.  Without tabs it is the
    // byte column.
    int DisplayColumn(int widgetPos) const;
    static constexpr int TabColumns = 8;

    static bool IsLeadByte(unsigned char b) { return soramit::IsLeadByte(b); }

    // "¿", which no byte of code page 932 gives, and "〓", the geta mark that
    // stands for a character that cannot be shown.
    static constexpr char16_t BytePlaceholder = u'\u00BF';
    static constexpr char16_t PairPlaceholder = u'\u3013';

private:
    void Build();

    std::string bytes_;
    QString text_;
    std::vector<int> charByte_;           // per character its first byte, then bytes_.size()
    std::vector<int> charWidget_;         // per character its widget position, then text_.size()
    std::vector<int> breaks_;             // widget positions of the shown "\n"s, ascending
    std::vector<std::size_t> rowBreaks_;  // the byte offsets of the breaks that stand for no byte
    std::vector<int> bareBreaks_;         // and their widget positions, ascending
};

}  // namespace soramit
