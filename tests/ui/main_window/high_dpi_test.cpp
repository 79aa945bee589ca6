// The main window at the scale factor the test runs under (QT_SCALE_FACTOR,
// 2 for a high-resolution screen): with the toolbar, the ruler and the
// status bar on, on the sample log, no label is cut, no field of the status
// bar or face of the toolbar overlaps another, the parts of the window stay
// apart, and every row of the page shows whole.  With SORAMIT_SCREENSHOT
// naming a file, the window's picture is saved there.
#include "support/viewer_window.h"
#include "ui/main_window/toolbar_faces.h"
#include "ui/main_window/toolbar_strip.h"

#include "core/page/toolbar_state.h"

#include <gtest/gtest.h>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace soramit {
namespace {

// The EUC sample, shown through its display code (日本語１), so that the
// status bar names the code.
std::string SampleLog() {
    std::ifstream in(std::string(SORAMIT_SOURCE_DIR) + "/samples/capture-euc.log", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The rectangle of w in the coordinates of the window.
QRect InWindow(const QWidget* w, const QWidget* window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

struct Box {
    QString name;
    QRect rect;
};

// Every pair of boxes that overlaps, by name.
std::vector<QString> Overlaps(const std::vector<Box>& boxes) {
    std::vector<QString> found;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            if (boxes[i].rect.intersects(boxes[j].rect)) found.push_back(boxes[i].name + " / " + boxes[j].name);
        }
    }
    return found;
}

class HighDpiWindow : public ::testing::Test {
protected:
    void SetUp() override {
        win_ = std::make_unique<test::ViewerWindow>(SampleLog(), [](SettingsRecord& r) {
            r.ToolbarShown = TrueValue;
            r.RulerShown = TrueValue;
            r.StatusBarShown = TrueValue;
        });
        w_ = win_->w.get();
        w_->show();
        win_->Action("Menu_Disp_Nippon_1")->trigger();
        // The caret on the third row, a few characters in: the line and
        // the column fields show numbers.
        win_->CaretToRow(2);
        QTextCursor c = w_->Page().PageText()->textCursor();
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 12);
        w_->Page().PageText()->setTextCursor(c);
        w_->Page().Caret().Tick();
        QApplication::processEvents();
    }

    std::unique_ptr<test::ViewerWindow> win_;
    MainWindow* w_ = nullptr;
};

TEST_F(HighDpiWindow, RunsAtTheScaleAsked) {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    const double expected = factor != nullptr ? std::atof(factor) : 1.0;
    EXPECT_DOUBLE_EQ(w_->devicePixelRatioF(), expected);
    EXPECT_TRUE(win_->Action("Menu_Disp_Tool")->isChecked());
    EXPECT_TRUE(win_->Action("Menu_Disp_Memo")->isChecked());
    EXPECT_TRUE(win_->Action("Menu_Disp_Stat")->isChecked());
}

// A label shows its whole text: what it asks for fits what it has.  The
// ruler is as long as the longest row and scrolls with the text, so it
// only has to cover the page's width and its own height.
TEST_F(HighDpiWindow, NoLabelIsCut) {
    int checked = 0;
    for (const QLabel* label : w_->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(w_) || label->text().isEmpty()) continue;
        const QSize wanted = label->sizeHint();
        if (label->objectName() == "Label9") {
            EXPECT_GE(label->width(), w_->Page().PageText()->viewport()->width());
            EXPECT_GE(label->height(), wanted.height()) << "the ruler's height";
            continue;
        }
        ++checked;
        EXPECT_GE(label->width(), wanted.width())
            << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\"";
        EXPECT_GE(label->height(), wanted.height())
            << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\"";
    }
    EXPECT_GE(checked, 9);  // the code's name, four captions and four values
}

// The code's field also shows what a held toolbar button does; the longest
// of those lines fits it.
TEST_F(HighDpiWindow, TheToolbarsStatusLinesFit) {
    auto* label = w_->findChild<QLabel*>("Label6");
    ASSERT_NE(label, nullptr);
    for (int i = 1; i <= 14; ++i) {
        for (bool fileOpen : {true, false}) {
            label->setText(QString::fromStdString(ToolbarStatusLine(i, fileOpen)));
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
}

// The status bar's fields and the toolbar's faces each have a place of
// their own, inside their strip; the strips, the ruler, the page and its
// scroll bar do not cover one another and stay inside the window.
TEST_F(HighDpiWindow, NothingOverlaps) {
    std::vector<Box> fields;
    for (const char* name :
         {"Label6", "Label5_1", "Label1", "Label5_2", "Label2", "Label5_0", "Label4", "Label3", "Label7"}) {
        const auto* label = w_->findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        fields.push_back({name, InWindow(label, w_)});
    }
    EXPECT_EQ(Overlaps(fields), std::vector<QString>{});

    const auto* strip = w_->findChild<ToolbarStrip*>("Toolbar");
    ASSERT_NE(strip, nullptr);
    std::vector<Box> faces;
    for (int i = 1; i <= 12; ++i) {
        faces.push_back({QString("face %1").arg(i),
                         QRect(ToolbarButtonLeftPixels(i), ToolbarFaceTop, ToolbarFaceWidth, ToolbarFaceHeight)});
    }
    for (const char* name : {"Image2_0", "Image1_0"}) {
        const auto* button = strip->findChild<QWidget*>(name);
        ASSERT_NE(button, nullptr) << name;
        faces.push_back({name, button->geometry()});
    }
    EXPECT_EQ(Overlaps(faces), std::vector<QString>{});
    for (const Box& face : faces) EXPECT_TRUE(strip->rect().contains(face.rect)) << face.name.toStdString();
    EXPECT_GE(strip->height(), ToolbarStripPicture().height());

    const QWidget* text = w_->Page().PageText();
    const std::vector<Box> parts = {
        {"toolbar", InWindow(strip, w_)},
        {"ruler",
         InWindow(w_->findChild<QLabel*>("Label9"), w_).intersected(InWindow(text, w_).adjusted(0, -1000, 0, 0))},
        {"page", InWindow(text, w_)},
        {"scroll bar", InWindow(w_->Page().ScrollBar(), w_)},
        {"code field", InWindow(w_->findChild<QWidget*>("Picture1"), w_)},
        {"count fields", InWindow(w_->findChild<QWidget*>("Picture2"), w_)},
    };
    EXPECT_EQ(Overlaps(parts), std::vector<QString>{});
    for (const Box& part : parts) {
        EXPECT_FALSE(part.rect.isEmpty()) << part.name.toStdString();
        EXPECT_TRUE(w_->rect().contains(part.rect)) << part.name.toStdString();
    }
    for (const Box& field : fields) {
        const QRect panel = field.name == "Label6" ? parts[4].rect : parts[5].rect;
        EXPECT_TRUE(panel.contains(field.rect)) << field.name.toStdString();
    }
}

// Every row of the page is whole: none hangs below the text box, and the
// sample's rows (at most 80 columns) fit its width without scrolling.  A
// block after the last row (the last row's line end) stays empty.
TEST_F(HighDpiWindow, PageRowsShowWhole) {
    QPlainTextEdit* text = w_->Page().PageText();
    const int rows = win_->app.settings.RowsPerPage;
    ASSERT_GE(rows, 22);
    ASSERT_GE(text->document()->blockCount(), rows);
    for (QTextBlock b = text->document()->firstBlock(); b.isValid(); b = b.next()) {
        const QRect row = text->cursorRect(QTextCursor(b));
        if (b.blockNumber() >= rows) {
            EXPECT_EQ(b.text(), "") << "block " << b.blockNumber() + 1 << " after the page's rows";
            continue;
        }
        EXPECT_GE(row.top(), 0) << "row " << b.blockNumber() + 1;
        EXPECT_LE(row.bottom(), text->viewport()->height()) << "row " << b.blockNumber() + 1;
        ASSERT_NE(b.layout(), nullptr);
        EXPECT_LE(b.layout()->maximumWidth(), text->viewport()->width()) << "row " << b.blockNumber() + 1;
    }
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(text->document()->firstBlock().text().isEmpty());
}

TEST_F(HighDpiWindow, Screenshot) {
    const char* path = std::getenv("SORAMIT_SCREENSHOT");
    if (path == nullptr || *path == '\0') GTEST_SKIP() << "SORAMIT_SCREENSHOT names no file";
    EXPECT_TRUE(w_->grab().save(QString::fromLocal8Bit(path), "PNG"));
}

}  // namespace
}  // namespace soramit
