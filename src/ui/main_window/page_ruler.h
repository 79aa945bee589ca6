// The ruler over the page (Label9, with the line Line3 under it and the
// caret marker Line5 in it): a scale whose columns stand over the page
// text's half-width columns, following the text when it is scrolled
// sideways, with a marker under the caret.
#pragma once

class QFont;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace soramit {

class PageRuler {
public:
    // The widgets go into area, the window's client area; hidden at first.
    explicit PageRuler(QWidget* area);

    // The ruler in font (its columns already as wide as the page's); its
    // height in pixels.
    int SetFont(const QFont& font);
    void SetShown(bool shown);
    // Across width pixels at top (pixels), height pixels high, with its
    // line at lineTop.
    void LayOut(int width, int top, int height, int lineTop);
    // The scale under the text's columns and the marker under its caret.
    void Align(const QPlainTextEdit& text);

private:
    QLabel* scale_ = nullptr;        // Label9
    QFrame* line_ = nullptr;         // Line3
    QFrame* caretMarker_ = nullptr;  // Line5
    int hidden_ = 0;                 // the scale's columns left out of its text
};

}  // namespace soramit
