#include "ui/common/japanese_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <langinfo.h>
#include <clocale>
#include <cstring>

namespace soramit {

JapaneseTexts InstallJapaneseTexts(QCoreApplication& app) {
    JapaneseTexts installed;
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed.qtTranslation = translator;
    } else {
        delete translator;
    }
    // strerror takes its language from LC_MESSAGES and writes in the
    // character set of LC_CTYPE, which must be UTF-8 for the texts to reach
    // the windows whole.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 && std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        return installed;
    }
    installed.systemTexts = std::setlocale(LC_MESSAGES, "ja_JP.UTF-8") != nullptr;
    return installed;
}

}  // namespace soramit
