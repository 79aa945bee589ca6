/*
 * Turns mouse events on the strip and on its two child labels into status texts, chosen commands
 * and a floating description. The strip's own handlers first pass the pointer position to state_,
 * then ask it for the hovered button, the pressed frame or the command, and painting reads that
 * same state_. The two labels keep a held flag of their own and emit the strip's signals directly.
 * Texts and commands leave as signals, while the description panel is filled, placed and shown
 * here.
 */
#include "ui/main_window/toolbar_strip.h"

#include "core/document/settings.h"
#include "ui/common/palette.h"
#include "ui/common/utf8.h"
#include "ui/common/window_placement.h"
#include "ui/main_window/toolbar_faces.h"

#include <QEnterEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace soramit {

namespace {

const QColor LightYellow = QColor::fromRgb(0xFFFF80);

// Where the image buttons sit in the strip, and how far a held one may be
// dragged before it comes up (twips).
constexpr int ImageButtonTop = 30;
constexpr int EditorButtonLeft = 5340;
constexpr int VersionButtonLeft = 5775;
constexpr int ImageButtonWidthTwips = 375;
constexpr int ImageButtonHeightTwips = 330;
// Both limits are inclusive: at 15 twips to a pixel they give 24 and 21, so x from 0 to 24 and y
// from 0 to 21 cover the 25 × 22 face.
constexpr int ImageButtonReachX = 360;
constexpr int ImageButtonReachY = 315;

// The picture with the held face's outline inverted.
QImage PressedStrip(int held) {
    // Works on a copy, so the shared strip picture keeps its raised edges for the next paint.
    QImage image = ToolbarStripPicture().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect frame(ToolbarButtonLeftPixels(held), ToolbarFaceTop, ToolbarFaceWidth, ToolbarFaceHeight);
    auto invert = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) {
            // Flips red, green and blue but not the top byte: 0xFFFFFFFF becomes 0xFF000000.
            image.setPixel(x, y, image.pixel(x, y) ^ 0x00FFFFFFu);
        }
    };
    for (int x = frame.left(); x <= frame.right(); ++x) {
        invert(x, frame.top());
        invert(x, frame.bottom());
    }
    // Leaves out the corners, which the rows above have already inverted; a second inversion would
    // restore them. With the frame at y = 2 to 23 this runs from 3 to 22.
    for (int y = frame.top() + 1; y < frame.bottom(); ++y) {
        invert(frame.left(), y);
        invert(frame.right(), y);
    }
    return image;
}

}  // namespace

// One of the two picture buttons inside the strip: sunken while held over
// it, its command on release over it.
class ImageButton final : public QLabel {
public:
    ImageButton(ToolbarStrip* strip, int button) : QLabel(strip), strip_(strip), button_(button) {
        setObjectName(button == EditorButton ? "Image2_0" : "Image1_0");
        ShowFace(false);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        held_ = true;
        ShowFace(true);
        emit strip_->StatusText(Q(ToolbarStatusLine(button_, strip_->fileOpen_())));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Dragging off raises the face but leaves held_ set, so moving back over the button sinks
        // it again.
        if (!held_) return;
        const QPoint p = e->position().toPoint();
        ShowFace(p.x() >= 0 && p.y() >= 0 && p.x() <= strip_->Px(ImageButtonReachX) &&
                 p.y() <= strip_->Px(ImageButtonReachY));
        strip_->ShowDescription(button_);
    }
    // The pointer left the strip's faces for this button: the description of
    // the face it came from goes.
    void enterEvent(QEnterEvent*) override {
        if (!held_) strip_->HideDescription();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !held_) return;
        held_ = false;
        ShowFace(false);
        // Emptied before the command goes out, so that a status text set by the command is not
        // wiped afterwards.
        emit strip_->StatusText({});
        if (rect().contains(e->position().toPoint())) {
            emit strip_->CommandChosen(button_ == EditorButton ? ToolbarCommand::Editor : ToolbarCommand::Version);
        }
    }

private:
    void ShowFace(bool pressed) { setPixmap(button_ == EditorButton ? EditorFace(pressed) : VersionFace(pressed)); }

    ToolbarStrip* strip_;
    int button_;
    bool held_ = false;
};

// settings is kept by reference and must outlive the strip; its tips switch is read again at each
// ShowDescription.
ToolbarStrip::ToolbarStrip(const SettingsRecord& settings, std::function<bool()> fileOpen, QWidget* parent)
    : QWidget(parent), settings_(settings), fileOpen_(std::move(fileOpen)) {
    setObjectName("Toolbar");
    // Without tracking, moves would arrive only while a mouse button is down and hovering would
    // show no description.
    setMouseTracking(true);
    // The picture is 550 pixels wide; the grey background fills whatever the strip has beyond it.
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, WindowGrey());
    setPalette(grey);
    setVisible(false);
    editor_ = new ImageButton(this, EditorButton);
    version_ = new ImageButton(this, VersionButton);

    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, LightYellow);
    yellow.setColor(QPalette::WindowText, Qt::black);
    // A child of parent, not of the strip: it lies below the strip's lower edge, where a child of
    // the strip would be clipped away.
    description_ = new QFrame(parent);
    description_->setObjectName("Picture3");
    description_->setFrameStyle(QFrame::Box | QFrame::Plain);
    description_->setAutoFillBackground(true);
    description_->setPalette(yellow);
    descriptionText_ = new QLabel(description_);
    descriptionText_->setObjectName("Label8");
    descriptionText_->setPalette(yellow);
    descriptionText_->move(2, 1);
    description_->setVisible(false);
}

int ToolbarStrip::Px(int twips) const { return TwipsToPixels(this, twips); }

void ToolbarStrip::LayOut(int width) {
    setGeometry(0, 0, width, Px(HeightTwips));
    const int w = Px(ImageButtonWidthTwips);
    const int h = Px(ImageButtonHeightTwips);
    // At 15 twips to a pixel the buttons start at x = 356 and 385, each 25 wide, leaving a gap of
    // four pixels.
    editor_->setGeometry(Px(EditorButtonLeft), Px(ImageButtonTop), w, h);
    version_->setGeometry(Px(VersionButtonLeft), Px(ImageButtonTop), w, h);
}

void ToolbarStrip::ShowDescription(int button) {
    if (settings_.ToolbarTips != 1) return;
    const QString text = Q(ToolbarButton(button).floatingText);
    if (text.isEmpty()) {
        description_->setVisible(false);
        return;
    }
    descriptionText_->setText(text);
    descriptionText_->adjustSize();
    // The label sits at (2, 1), so this leaves two pixels at each side and one above and below;
    // adjustSize must come first.
    description_->resize(descriptionText_->width() + 4, descriptionText_->height() + 2);
    description_->move(Px(ToolbarButton(button).panelLeftTwips), Px(HeightTwips));
    description_->setVisible(true);
    description_->raise();
}

void ToolbarStrip::HideDescription() { description_->setVisible(false); }

bool ToolbarStrip::DescriptionShown() const { return description_->isVisible(); }

void ToolbarStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (state_.FrameShown()) {
        painter.drawImage(0, 0, PressedStrip(state_.Held()));
    } else {
        painter.drawPixmap(0, 0, ToolbarStripPicture());
    }
}

void ToolbarStrip::mouseMoveEvent(QMouseEvent* e) {
    const bool wasShown = state_.FrameShown();
    const QPoint p = e->position().toPoint();
    state_.Move(p.x(), p.y());
    ShowDescription(state_.Hover());
    // Repaints only when the frame appears or goes, not on every move.
    if (wasShown != state_.FrameShown()) update();
}

void ToolbarStrip::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    state_.Move(p.x(), p.y());
    if (const int held = state_.Press(); held != 0) {
        emit StatusText(Q(ToolbarStatusLine(held, fileOpen_())));
        update();
    }
}

void ToolbarStrip::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    state_.Move(p.x(), p.y());
    // Asks fileOpen_ afresh, since the answer may have changed since the press.
    const ToolbarCommand command = state_.Release(fileOpen_());
    emit StatusTextEnded();
    update();
    emit CommandChosen(command);
}

}  // namespace soramit
