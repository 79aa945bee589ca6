// The display-code hint in Label6 for a file opened under 標準.
#include "ui/main_window/main_window.h"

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
