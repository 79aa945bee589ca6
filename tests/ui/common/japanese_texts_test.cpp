// Qt's standard buttons and the system's error texts in Japanese, where the
// system has the translations.
#include "ui/common/japanese_texts.h"

#include "core/files/file_system.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

namespace soramit {
namespace {

// Takes the English error text and the name of the current message locale first, because the
// installation can change what the whole process shows. Each half is checked only if the returned
// JapaneseTexts reports its translation as found; otherwise a note is printed and the test goes
// on. At the end the translator is removed and the locale set back, and the last comparison shows
// that the English text has returned.
TEST(JapaneseTexts, StandardButtonsAndErrorTexts) {
    const std::string english = ErrorText(EACCES);
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string messages = std::setlocale(LC_MESSAGES, nullptr);
    const JapaneseTexts installed = InstallJapaneseTexts(*QCoreApplication::instance());

    if (installed.qtTranslation != nullptr) {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8("はい(&Y)"));
        EXPECT_EQ(box.button(QMessageBox::No)->text(), QString::fromUtf8("いいえ(&N)"));
        QCoreApplication::removeTranslator(installed.qtTranslation);
    } else {
        std::puts("qtbase_ja is not installed here: the buttons stay in English");
    }
    if (installed.systemTexts) {
        // The text differs from the English one and is whole UTF-8.
        const std::string japanese = ErrorText(EACCES);
        EXPECT_NE(japanese, english);
        // fromUtf8 puts U+FFFD in place of invalid bytes, so finding none means that the text
        // decoded cleanly.
        EXPECT_EQ(QString::fromUtf8(japanese.c_str()).indexOf(QChar(0xFFFD)), -1);
    } else {
        std::puts("no Japanese locale here: the system texts stay in English");
    }
    std::setlocale(LC_MESSAGES, messages.c_str());
    EXPECT_EQ(ErrorText(EACCES), english);
}

}  // namespace
}  // namespace soramit
