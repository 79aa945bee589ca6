// The page's widgets: the ruler (PageRuler), the page text box Text1 and its
// scroll bar VScroll1, with the fonts and colours of the settings, the
// heights these give, and their places in the window's client area.
#pragma once

#include "ui/main_window/page_ruler.h"

class QPlainTextEdit;
class QScrollBar;
class QWidget;

namespace soramit {

struct AppState;

class PageWidgets {
public:
    // The widgets go into area, the window's client area.
    PageWidgets(const AppState& app, QWidget* area);

    // The page font and colours, the ruler font, and the heights and widths
    // they give, from the settings (and the face the attribute dialog chose).
    void ApplySettings();
    int LineHeightTwips() const { return lineHeightTwips_; }
    // The text box: its rows and its horizontal scroll bar (twips), plus its
    // frame and margins (pixels).
    int TextHeightTwips() const;
    int TextExtraPixels() const;
    int RulerHeightTwips() const { return rulerHeightTwips_; }
    void SetRulerShown(bool shown);
    // Lays the ruler (when shown) and the text box out from topTwips, across
    // width pixels; returns the pixel line under the text box.
    int LayOut(int width, int topTwips, bool rulerShown);
    // Puts the ruler's scale under the text's columns and its marker under
    // the caret.
    void AlignRuler();

    QPlainTextEdit* Text() const { return text_; }
    QScrollBar* ScrollBar() const { return scrollBar_; }

private:
    int Px(int twips) const;
    int Twips(int pixels) const;
    void BuildText();
    void BuildScrollBar();

    const AppState& app_;
    QWidget* area_;
    PageRuler ruler_;
    QPlainTextEdit* text_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    int lineHeightTwips_ = 0;
    int rulerHeightTwips_ = 0;
};

}  // namespace soramit
