// The display code the page is read through, with its check mark in the
// menu and the hint the status bar shows for it.
//
// The code itself is the line reader's field: this object is the window's
// only way to change it, and it says so with Changed.  The menu items are
// bound to it — a click chooses the code, and the check marks follow the
// model — and the status bar follows it too.  A conversion that fails while
// the page is read switches the reader back to 標準 and resets the model.
#pragma once

#include "core/text/display_codes.h"

#include <QObject>
#include <QString>

class QAction;

namespace soramit {

class OpenFile;

class DisplayCodeModel final : public QObject {
    Q_OBJECT
public:
    // What made the model change.
    enum class Change {
        Chosen,  // the user picked a code: the page is read anew through it
        Reset,   // back to 標準 after a failed conversion or a rewrite
        Marks,   // only the check mark came or went
        Hint,    // the hint for the file shown changed
    };

    explicit DisplayCodeModel(OpenFile& file);
    ~DisplayCodeModel() override;

    DisplayCode Code() const;
    // Whether the code's item is checked; a rewrite that resets the code
    // afterwards takes the mark away while it runs.
    bool Checked(DisplayCode code) const { return marked_ && Code() == code; }

    // The user picked code: the hint has had its say.
    void Choose(DisplayCode code);
    // Back to 標準, marked.
    void Reset();
    void Unmark();
    void Mark();

    // A file opened under 標準 whose start looks like EUC-JP or 7-bit JIS
    // gets the code's name with " ?" as its hint (UTF-8 text gets the UTF-8
    // code's, once the viewer has one: see Utf8DisplayCode); UTF-16, Latin-1
    // and binary data get none.  Only the bytes that the index build read
    // are looked at.
    void HintFromFile();
    void ClearHint();
    const QString& Hint() const { return hint_; }
    // The status bar's name of the code: the hint under 標準, else the
    // code's own name.
    QString StatusName() const;

signals:
    void Changed(soramit::DisplayCodeModel::Change change);

private:
    OpenFile& file_;
    bool marked_ = true;
    QString hint_;
};

// Makes the checkable item show whether code is checked and choose code when
// triggered.
void BindAction(QAction* item, DisplayCodeModel& model, DisplayCode code);

}  // namespace soramit
