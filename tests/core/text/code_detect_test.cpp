#include "core/text/code_detect.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>

namespace soramit {
namespace {

using test::ReadFile;

std::string Sample(const char* name) { return ReadFile(std::string(SORAMIT_SOURCE_DIR) + "/samples/" + name); }

CodeGuess Guess(const std::string& bytes) {
    return DetectDisplayCode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), true);
}

std::string RandomBytes(std::size_t n) {
    std::mt19937 random(7);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

TEST(CodeDetect, SamplesAndRandomBytes) {
    const struct {
        const char* name;
        std::string bytes;
        DisplayCode code;
        const char* charset;
    } cases[] = {
        {"jis", Sample("capture-jis.log"), DisplayCode::Jis, "ISO-2022-JP"},
        {"euc", Sample("capture-euc.log"), DisplayCode::Euc, "EUC-JP"},
        {"sjis", Sample("capture-sjis.log"), DisplayCode::Standard, "SHIFT_JIS"},
        {"ascii", "ATZ\r\nOK\r\n", DisplayCode::Standard, "ASCII"},
        {"random", RandomBytes(65536), DisplayCode::Repair, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CodeGuess guess = Guess(c.bytes);
        EXPECT_EQ(guess.code, c.code);
        if (c.charset != nullptr) {
            EXPECT_EQ(guess.charset, c.charset);
        }
        EXPECT_EQ(HintedDisplayCode(guess).has_value(), c.code == DisplayCode::Jis || c.code == DisplayCode::Euc);
    }
    EXPECT_EQ(Guess("").code, DisplayCode::Standard);
}

TEST(CodeDetect, InvalidShiftJis) {
    const struct {
        std::string bytes;
        bool whole;
        bool invalid;
    } cases[] = {
        {"abc\x82\xA0", true, false},                                                   // あ
        {"\x81\x7F", true, true},                                                       // no second byte 0x7F
        {"\x82\x20", true, true},                                                       // nor a blank
        {"\x80", true, true},                                                           // single bytes no text has
        {"\xA0", true, true},         {"\xFD", true, true}, {"\xB1\xB2", true, false},  // half-width katakana
        {"ab\x82", true, true},                                                         // a lead byte at the file's end
        {"ab\x82", false, false},  // a lead byte cut off by the end of what was read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(HasInvalidShiftJis(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), c.whole),
                  c.invalid);
    }
}

}  // namespace
}  // namespace soramit
