// The status bar of the main window: on the left the description panel
// (Picture1 with Label6: the display code, or what a held toolbar button
// does), on the right the values panel (Picture2: the captions "行", "列",
// "行数", "ｻｲｽﾞ" with Label1, Label2, Label4 and Label7 beside them).
//
// It shows the values it is given and keeps none of them.  Its panels are
// widgets of the window's client area; the panel object only looks after them.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class QFrame;
class QLabel;
class QWidget;

namespace soramit {

class StatusPanel final : public QObject {
    Q_OBJECT
public:
    static constexpr int HeightTwips = 360;

    // The panels go into area, the window's client area.
    explicit StatusPanel(QWidget* area);

    // Across the client area's width, top pixels from its top.
    void LayOut(int width, int top);
    void SetShown(bool shown);

    void ShowLine(std::int32_t line);
    void ShowColumn(int column);
    // The open file's line count and size in bytes.
    void ShowFile(std::int32_t lineCount, std::int64_t bytes);
    void ShowDescription(const QString& text);
    // A notice naming a file: before + name + after, the name shortened in
    // its middle as far as the line needs to show the notice whole; the
    // line's tool tip holds `full`.
    void ShowNotice(const QString& before, const QString& name, const QString& after, const QString& full);
    // While the line index is still being built: "索引作成中 N%" beside the
    // line count, N the percent of the file's bytes indexed; a negative
    // percent takes it away.
    void ShowIndexProgress(int percent);
    // No file: the four values empty.
    void ClearValues();
    void ClearLine();
    // The captions greyed out while no file is open.
    void SetCaptionsEnabled(bool enabled);

private:
    int Px(int twips) const;
    // Lays the panels out again where they were, after a value changed.
    void Relayout();

    QWidget* area_;
    int width_ = 0;
    int top_ = 0;
    QFrame* descriptionPanel_ = nullptr;
    QLabel* descriptionLabel_ = nullptr;
    QFrame* valuesPanel_ = nullptr;
    QLabel* lineCaption_ = nullptr;     // Label5_1
    QLabel* columnCaption_ = nullptr;   // Label5_2
    QLabel* countCaption_ = nullptr;    // Label5_0
    QLabel* sizeCaption_ = nullptr;     // Label3
    QLabel* lineLabel_ = nullptr;       // line
    QLabel* columnLabel_ = nullptr;     // column
    QLabel* lineCountLabel_ = nullptr;  // line count
    QLabel* sizeLabel_ = nullptr;       // size
    QLabel* indexLabel_ = nullptr;      // the index still being built
};

}  // namespace soramit
