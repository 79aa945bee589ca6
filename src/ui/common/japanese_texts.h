// Qt's own texts (the standard buttons, its dialogs) and the system's error
// texts in Japanese, like the rest of the viewer, wherever this system has
// the translations; where it has none they stay in English.  The program's
// own texts do not depend on this.
#pragma once

class QCoreApplication;
class QTranslator;

namespace soramit {

struct JapaneseTexts {
    // Qt's translation, installed on the application; null when this system
    // has none.
    QTranslator* qtTranslation = nullptr;
    // True when the system's error texts (strerror) now come in Japanese.
    bool systemTexts = false;
};

// Loads qtbase_ja from Qt's translations folder and switches the error
// texts of the C library to the Japanese locale (ja_JP.UTF-8).
JapaneseTexts InstallJapaneseTexts(QCoreApplication& app);

}  // namespace soramit
