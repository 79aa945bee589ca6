// The display-code hint in Label6 for a file opened under 標準.
#include "ui/main_window/main_window.h"

#include "core/text/cp932.h"
#include "core/text/shift_jis.h"
#include "support/temp_dir.h"
#include "support/viewer_window.h"

#include <gtest/gtest.h>

#include <random>

namespace soramit {
namespace {

using test::NumberedLines;
using test::ReadFile;
using Window = test::ViewerWindow;

std::string Sample(const char* name) { return ReadFile(std::string(SORAMIT_SOURCE_DIR) + "/samples/" + name); }

std::string RandomBytes(std::size_t n) {
    std::mt19937 random(15);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// The Shift-JIS bytes as text, through code page 932.
QString FromShiftJis(const std::string& sjis) {
    std::u32string text;
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(sjis[i]);
        if (IsLeadByte(b) && i + 1 < sjis.size()) {
            text += Cp932Pair(b, static_cast<std::uint8_t>(sjis[++i]));
        } else {
            text += Cp932Single(b);
        }
    }
    return QString::fromStdU32String(text);
}

std::string FirstLines(const std::string& text, int count) {
    std::size_t end = 0;
    for (int i = 0; i < count; ++i) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

TEST(LogFileHint, ShownForJisAndEucOnly) {
    const struct {
        const char* name;
        std::string bytes;
        const char* hint;
    } cases[] = {
        {"jis", Sample("capture-jis.log"), "日本語２ ?"},
        {"euc", Sample("capture-euc.log"), "日本語１ ?"},
        {"sjis", Sample("capture-sjis.log"), ""},
        {"ascii", NumberedLines(100), ""},
        {"random", RandomBytes(100000), ""},
        // JIS only after the first 64 KiB: nothing past them is looked at.
        {"jis late", std::string(70000, 'a') + "\n" + Sample("capture-jis.log"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(c.bytes);
        EXPECT_EQ(win.Label("Label6"), QString::fromUtf8(c.hint));
        // Nothing else changes: the code stays 標準, its item checked.
        EXPECT_EQ(win.app.file.DisplayCode(), DisplayCode::Standard);
        EXPECT_TRUE(win.Checked(0));
        EXPECT_FALSE(win.Checked(2));
    }
}

// UTF-8 text gets the hint of its own code, other text that no Japanese
// code shows gets none; EUC that the detector
// library takes for a Western code page (a short head, half-width kana)
// still gets 日本語１'s.
TEST(LogFileHint, Utf8ByItsCodeNoneForOtherTextAndEucByItsBytes) {
    const QString sample = FromShiftJis(Sample("capture-sjis.log"));
    const std::string text = sample.toStdString();
    const std::string head = FirstLines(text, 12);
    const QString kana = QString::fromUtf8("ｼｽﾃﾑ 1: ﾃﾞｰﾀ ｦ ｼﾞｭｼﾝ ｼﾏｼﾀ (ﾌｧｲﾙ ﾒｲ)\r\n").repeated(6);
    std::string eucKana;
    for (const QChar c : kana) {
        const char16_t u = c.unicode();
        if (u >= 0xFF61 && u <= 0xFF9F) {
            eucKana += '\x8E';
            eucKana += static_cast<char>(u - 0xFF61 + 0xA1);
        } else {
            eucKana += static_cast<char>(u);
        }
    }
    std::string latin1;
    for (int i = 0; i < 5; ++i) latin1 += "Ch\xE8re H\xE9l\xE8ne, voil\xE0 le caf\xE9 \xE0 Besan\xE7on.\r\n";
    std::string utf16;
    for (const QChar c : sample) {
        utf16 += static_cast<char>(c.unicode() & 0xFF);
        utf16 += static_cast<char>(c.unicode() >> 8);
    }
    const struct {
        const char* name;
        std::string bytes;
        const char* hint;
    } cases[] = {
        {"utf-8", text, "UTF-8 ?"},
        {"utf-8 head", head, "UTF-8 ?"},
        {"utf-16le", utf16, ""},
        {"latin-1", latin1, ""},
        {"euc head", FirstLines(Sample("capture-euc.log"), 12), "日本語１ ?"},
        {"euc half-width kana", eucKana, "日本語１ ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(c.bytes);
        EXPECT_EQ(win.Label("Label6"), QString::fromUtf8(c.hint));
        EXPECT_EQ(win.app.file.DisplayCode(), DisplayCode::Standard);
        EXPECT_TRUE(win.Checked(0));
    }
}

TEST(LogFileHint, LastsUntilACodeIsPicked) {
    Window win(Sample("capture-jis.log"));
    ASSERT_EQ(win.Label("Label6"), QString::fromUtf8("日本語２ ?"));
    // The page shows the file's own bytes meanwhile.
    EXPECT_NE(win.w->Page().PageBytes().Bytes().find("\x1B$B"), std::string::npos);
    win.app.displayCode.Choose(DisplayCode::Jis);
    EXPECT_EQ(win.Label("Label6"), QString::fromUtf8("日本語２"));
    win.app.displayCode.Choose(DisplayCode::Standard);
    EXPECT_EQ(win.Label("Label6"), "");
    EXPECT_TRUE(win.app.displayCode.Hint().isEmpty());
    // Closing the file takes a hint away.
    win.w->Files().ResetWindow();
    win.app.file.SetOpenFileName(win.path);
    ASSERT_TRUE(win.w->Files().ReopenFile());
    EXPECT_EQ(win.Label("Label6"), QString::fromUtf8("日本語２ ?"));
    win.w->Files().CommandClose();
    EXPECT_EQ(win.Label("Label6"), "");
}

}  // namespace
}  // namespace soramit
