// The picture viewer and the Flash window as the detail pane opens them, and
// the viewer's sizing, placement, drag, menu and closing.

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "PreviewFixture.h"
#include "manager/FormFlash.h"
#include "manager/SinglePicForm.h"

namespace manager_tests {
namespace {

using Kind = testing_support::RecordingWebViewFactory::Kind;

// Writes a solid-colour JPEG of the given size into the test folder and returns its path. A failed
// save is recorded, but the path is still returned.
std::string savePicture(testing_support::TempDir& dir, const std::string& name, int width,
                        int height) {
    const std::string path = dir.folder() + name;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    EXPECT_TRUE(image.save(QString::fromStdString(path), "JPG"));
    return path;
}

// Runs the action on the modal window once it is shown; fails the test
// when none comes up.
void onModal(const std::function<void(QWidget*)>& action) {
    // A zero-delay timer fires once the event loop runs, which is inside the modal loop the
    // following click starts. It checks only once and does not retry.
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            // Reports the failure without throwing, so the code that opened the window still
            // returns normally.
            ADD_FAILURE() << "no modal window";
            return;
        }
        action(modal);
    });
}

// The viewer on an injected 1024 x 768 screen, shown without a modal loop.
class ViewerTest : public ::testing::Test {
protected:
    // Every placement below is computed against this injected 1024 x 768 screen, not the host's.
    // TearDown clears it by passing an empty size.
    void SetUp() override { TFrmSinglePic::overrideScreenSize(QSize(1024, 768)); }
    void TearDown() override {
        // The viewer is destroyed before the override is cleared.
        viewer.reset();
        TFrmSinglePic::overrideScreenSize(QSize());
    }

    TFrmSinglePic& open(const std::string& file) {
        // Replaces the previous viewer, so a reference returned by an earlier open() must not be
        // used after the next one.
        viewer = std::make_unique<TFrmSinglePic>(&prompter);
        viewer->FPicFile = QString::fromStdString(file);
        viewer->show();
        // Lets the events queued by show() run before the test reads size and position.
        QApplication::processEvents();
        return *viewer;
    }

    // Position of the frame together with the size of the contents.
    static QRect rect(const QWidget& w) { return QRect(w.pos(), w.size()); }

    // A mouse move over Image1 with the given buttons held.
    void moveOverImage(QPoint at, Qt::MouseButtons buttons) {
        // Built by hand so that the buttons held during the move can be set.
        QMouseEvent move(QEvent::MouseMove, at, viewer->Image1->mapToGlobal(at), Qt::NoButton,
                         buttons, Qt::NoModifier);
        QApplication::sendEvent(viewer->Image1, &move);
    }

    testing_support::TempDir dir;
    testing_support::ScriptedPrompter prompter;
    std::unique_ptr<TFrmSinglePic> viewer;
};

// Worked cases on 1024 x 768: 640 x 480 centres at ((1024-640)/2, (768-480)/2) = (192, 144). The
// 400 x 1000 picture centres at (312, -116), above the screen's top. Pictures wider than 800 open
// at the origin at screen size.
TEST_F(ViewerTest, OpensAtThePicturesSizeOrTheScreensWidthCentredOnTheScreen) {
    struct Case {
        int pw, ph;
        QRect opened;
    };
    const Case cases[] = {
        {640, 480, QRect(192, 144, 640, 480)},    {800, 600, QRect(112, 84, 800, 600)},
        {801, 600, QRect(0, 0, 1024, 767)},       {1600, 1200, QRect(0, 0, 1024, 768)},
        {400, 1000, QRect(312, -116, 400, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph));
        TFrmSinglePic& v = open(savePicture(dir, "p.jpg", c.pw, c.ph));
        EXPECT_EQ(rect(v), c.opened);
        // The picture fills the window inside the two-pixel bevel.
        EXPECT_EQ(v.Image1->geometry().size(), c.opened.size() - QSize(4, 4));
        EXPECT_EQ(v.pictureSize(), QSize(c.pw, c.ph));
    }
    // Decodable pictures open without any prompt.
    EXPECT_EQ(prompter.asked().size(), 0u);
}

TEST_F(ViewerTest, TheMenuEnlargesReducesAndRestoresAroundTheFixedPoint) {
    TFrmSinglePic& v = open(savePicture(dir, "p.jpg", 640, 480));
    // The exact order, with the separator N3 between "original size" and the wallpaper item.
    ASSERT_EQ(v.PopupMenu1->actions(), QList<QAction*>({v.N1, v.N2, v.N4, v.N3, v.N6, v.N5}));
    EXPECT_EQ(v.N1->text(), QString::fromUtf8("图片放大"));
    EXPECT_EQ(v.N2->text(), QString::fromUtf8("图片缩小"));
    EXPECT_EQ(v.N4->text(), QString::fromUtf8("原始大小"));
    EXPECT_TRUE(v.N3->isSeparator());
    EXPECT_EQ(v.N6->text(), QString::fromUtf8("设置为壁纸"));
    EXPECT_EQ(v.N5->text(), QString::fromUtf8("关闭图片"));

    struct Step {
        QAction* item;
        QRect after;
    };
    // Each step's window keeps its centre at (400, 300), except while wider than 800, when it sits
    // at the origin. For example, 640 x 480 at (80, 60) halves to 320 x 240 at (240, 180), then
    // 160 x 120 at (320, 240).
    const Step steps[] = {
        {v.N1, QRect(0, 0, 1280, 960)},     // enlarged: wider than 800
        {v.N1, QRect(0, 0, 2560, 1920)},    // compounds
        {v.N4, QRect(80, 60, 640, 480)},    // natural size
        {v.N2, QRect(240, 180, 320, 240)},  // reduced
        {v.N2, QRect(320, 240, 160, 120)},
    };
    for (const Step& s : steps) {
        s.item->trigger();
        EXPECT_EQ(rect(v), s.after) << s.item->objectName().toStdString();
    }
    // Halves round down.
    TFrmSinglePic& odd = open(savePicture(dir, "odd.jpg", 641, 481));
    // 641 / 2 and 481 / 2 round down to 320 and 240.
    odd.N2->trigger();
    EXPECT_EQ(odd.size(), QSize(320, 240));
    // A tall picture's natural size goes above the screen's top.
    TFrmSinglePic& tall = open(savePicture(dir, "tall.jpg", 400, 1000));
    tall.N4->trigger();
    // 400 x 1000 centred on (400, 300) gives (200, -200).
    EXPECT_EQ(rect(tall), QRect(200, -200, 400, 1000));
}

TEST_F(ViewerTest, DraggingWithTheLeftButtonMovesTheWindowAndIsNoClick) {
    TFrmSinglePic& v = open(savePicture(dir, "p.jpg", 640, 480));
    const QPoint start = v.pos();
    moveOverImage(QPoint(100, 50), Qt::NoButton);
    // A move with no button held only stores the point under the mouse.
    EXPECT_EQ(v.FLastX, 100);
    EXPECT_EQ(v.FLastY, 50);
    QTest::mousePress(v.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    moveOverImage(QPoint(130, 40), Qt::LeftButton);
    // With the left button held, the window moves by the offset from the stored point: (130 - 100,
    // 40 - 50) = (30, -10).
    EXPECT_EQ(v.pos(), start + QPoint(30, -10));
    EXPECT_EQ(v.FLastX, 100) << "the stored point stays while the button is held";
    QTest::mouseRelease(v.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    // The release lands on the press point, yet after a drag it does not count as the closing
    // click.
    EXPECT_TRUE(v.isVisible()) << "the release that ends a drag does not close the viewer";
}

TEST_F(ViewerTest, AClickEscOrTheMenuCloseTheViewerOtherKeysAndTheRightButtonDoNot) {
    const std::string file = savePicture(dir, "p.jpg", 320, 200);
    struct Case {
        const char* what;
        std::function<void(TFrmSinglePic&)> act;
        bool closes;
    };
    const Case cases[] = {
        {"left click",
         [](TFrmSinglePic& v) { QTest::mouseClick(v.Image1, Qt::LeftButton, {}, QPoint(10, 10)); },
         true},
        {"Esc", [](TFrmSinglePic& v) { QTest::keyClick(&v, Qt::Key_Escape); }, true},
        {"close item", [](TFrmSinglePic& v) { v.N5->trigger(); }, true},
        {"letter", [](TFrmSinglePic& v) { QTest::keyClick(&v, Qt::Key_A); }, false},
        {"Return", [](TFrmSinglePic& v) { QTest::keyClick(&v, Qt::Key_Return); }, false},
        {"right click",
         [](TFrmSinglePic& v) { QTest::mouseClick(v.Image1, Qt::RightButton, {}, QPoint(10, 10)); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh viewer on the same file.
        TFrmSinglePic& v = open(file);
        ASSERT_TRUE(v.isVisible());
        c.act(v);
        QApplication::processEvents();
        EXPECT_EQ(!v.isVisible(), c.closes);
        // Hides the popup menu in case the action showed it, so it does not carry into the next
        // case.
        v.PopupMenu1->hide();
    }
}

TEST_F(ViewerTest, APictureThatCannotBeDecodedOpensEmptyAtItsFirstSizeWithTheError) {
    // The name says JPEG, but the contents do not decode.
    dir.write("bad.jpg", "\xFF\xD8\xFF\xE0 not a picture");
    TFrmSinglePic& v = open(dir.folder() + "bad.jpg");
    EXPECT_EQ(prompter.count(testing_support::Ask::Error), 1);
    // The window keeps its starting 112 x 88 size, centred at ((1024-112)/2, (768-88)/2) = (456,
    // 340).
    EXPECT_EQ(rect(v), QRect((1024 - 112) / 2, (768 - 88) / 2, 112, 88));
    EXPECT_TRUE(v.Image1->pixmap().isNull());
    QTest::keyClick(&v, Qt::Key_Escape);
    EXPECT_FALSE(v.isVisible());
}

TEST_F(ViewerTest, TheWallpaperCommandWritesTheBitmapAndNamesWhatItTriedWhereNoDesktopRuns) {
    // Keeps the old values for restoring at the end; an unset variable is kept as empty.
    const std::string oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string oldDesktop =
        std::getenv("XDG_CURRENT_DESKTOP") ? std::getenv("XDG_CURRENT_DESKTOP") : "";
    // Points the data folder into the test folder, so the bitmap is written there. The empty
    // desktop name leaves no desktop recognised, and the error lists the tools tried.
    setenv("XDG_DATA_HOME", (dir.folder() + "data").c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", "", 1);
    TFrmSinglePic& v = open(savePicture(dir, "p.jpg", 320, 200));
    v.N6->trigger();
    const auto errors = prompter.textsOf(testing_support::Ask::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("no supported desktop")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("gsettings") && errors[0].contains("xfconf-query") &&
                errors[0].contains("plasma-apply-wallpaperimage"));
    // The bitmap written has the picture's own 320 x 200 size.
    const QImage written(QString::fromStdString(dir.folder() + "data/Quillory/C_Back.bmp"), "BMP");
    EXPECT_EQ(written.size(), QSize(320, 200));
    EXPECT_TRUE(v.isVisible()) << "the viewer stays open";

    // A picture that cannot be decoded writes nothing.
    std::filesystem::remove(dir.folder() + "data/Quillory/C_Back.bmp");
    dir.write("bad.jpg", "\xFF\xD8 broken");
    v.FPicFile = QString::fromStdString(dir.folder() + "bad.jpg");
    v.N6->trigger();
    // One more error on top of the first: two in all.
    EXPECT_EQ(prompter.count(testing_support::Ask::Error), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.folder() + "data/Quillory/C_Back.bmp"));
    // Restores the old values, then unsets any that were empty.
    setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", oldDesktop.c_str(), 1);
    if (oldData.empty()) unsetenv("XDG_DATA_HOME");
    if (oldDesktop.empty()) unsetenv("XDG_CURRENT_DESKTOP");
}

// ---- opened from the detail pane ----

TEST_F(PreviewTest, AClickOnThePreviewedPictureOpensTheViewerOnItsFile) {
    // PreviewTest has no screen override of its own, so this test sets it here and clears it at
    // the end.
    TFrmSinglePic::overrideScreenSize(QSize(1024, 768));
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = startWithPane();
    const std::string file = savePicture(dir, "shot.jpg", 640, 480);
    addRow("Shot", QString::fromStdString(file), "0");
    clickRow(0);
    ASSERT_FALSE(w.ImgPre->isHidden());

    QString shownFile;
    QRect shownRect;
    // Queued before the click, because the click opens the viewer modally and returns only after
    // Escape closes it.
    onModal([&](QWidget* modal) {
        auto* viewer = qobject_cast<TFrmSinglePic*>(modal);
        ASSERT_NE(viewer, nullptr);
        shownFile = viewer->FPicFile;
        shownRect = QRect(viewer->pos(), viewer->size());
        EXPECT_EQ(viewer->parentWidget(), &w);
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
    QTest::mouseClick(w.ImgPre, Qt::LeftButton, {}, w.ImgPre->rect().center());
    EXPECT_EQ(shownFile, QString::fromStdString(file));
    // The same centred placement as the 640 x 480 case of ViewerTest.
    EXPECT_EQ(shownRect, QRect(192, 144, 640, 480));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(w.findChildren<TFrmSinglePic*>().isEmpty()) << "the viewer is freed on close";

    // Deleted meanwhile: nothing opens (a modal window would fail onModal's
    // absence check the other way round, so look for one directly).
    std::filesystem::remove(file);
    bool opened = false;
    // Records, rather than fails, when a modal window shows up, and closes it so the click can
    // return.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    QTest::mouseClick(w.ImgPre, Qt::LeftButton, {}, w.ImgPre->rect().center());
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    TFrmSinglePic::overrideScreenSize(QSize());
}

TEST_F(PreviewTest, OnlyALeftClickOnThePreviewedPictureOpensTheViewer) {
    TFrmSinglePic::overrideScreenSize(QSize(1024, 768));
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = startWithPane();
    addRow("Shot", QString::fromStdString(savePicture(dir, "shot.jpg", 64, 48)), "0");
    clickRow(0);
    ASSERT_FALSE(w.ImgPre->isHidden());
    const QPoint centre = w.ImgPre->rect().center();
    // A point 20 pixels to the right of the picture, at its centre height.
    const QPoint outside(w.ImgPre->width() + 20, centre.y());

    struct Case {
        const char* label;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"right button", [&] { QTest::mouseClick(w.ImgPre, Qt::RightButton, {}, centre); }},
        {"middle button", [&] { QTest::mouseClick(w.ImgPre, Qt::MiddleButton, {}, centre); }},
        // Pressed on the picture, let go beside it: no click.
        {"left button let go outside",
         [&] {
             QTest::mousePress(w.ImgPre, Qt::LeftButton, {}, centre);
             QTest::mouseRelease(w.ImgPre, Qt::LeftButton, {}, outside);
         }},
    };
    for (const Case& c : cases) {
        bool opened = false;
        // A new watcher for each case. If nothing opened, it runs during processEvents and finds
        // no modal window.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        c.act();
        QApplication::processEvents();
        EXPECT_FALSE(opened) << c.label;
    }
    EXPECT_TRUE(w.findChildren<TFrmSinglePic*>().isEmpty());
    TFrmSinglePic::overrideScreenSize(QSize());
}

TEST_F(PreviewTest, TheZoomButtonOpensTheFlashWindowOnTheLastMovie) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = startWithPane();
    const std::string first = dir.write("a/first.swf", "FWS");
    const std::string second = dir.write("b/second.SWF", "FWS");
    addRow("First", QString::fromStdString(first), "0");
    addRow("Second", QString::fromStdString(second), "0");
    clickRow(0);
    // Both movies are shown one after the other; the zoom button must use the second, the last one
    // shown.
    clickRow(1);
    ASSERT_FALSE(w.Btn_ZoomFlash->isHidden());
    // 8 pixels from the pane's left and bottom, 97 by 23.
    EXPECT_EQ(w.Btn_ZoomFlash->geometry(), QRect(8, w.Panel2->height() - 23 - 8, 97, 23));
    EXPECT_TRUE(w.Btn_ZoomFlash->toolTip().isEmpty()) << "the hint is not shown";

    QString caption;
    QSize size;
    onModal([&](QWidget* modal) {
        auto* flash = qobject_cast<TFrmFlash*>(modal);
        ASSERT_NE(flash, nullptr);
        caption = flash->windowTitle();
        size = flash->size();
        EXPECT_FALSE(flash->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(flash->windowFlags() & Qt::WindowMaximizeButtonHint);
        flash->close();
    });
    QTest::mouseClick(w.Btn_ZoomFlash, Qt::LeftButton);
    EXPECT_EQ(caption, "--== Flash File Preview Window ==--");
    EXPECT_EQ(size, QSize(600, 600));
    // The window's own browser played the last movie.
    ASSERT_EQ(webViews.created, 2);
    EXPECT_EQ(webViews.last().view, 1);
    EXPECT_EQ(webViews.last().kind, Kind::Flash);
    EXPECT_EQ(webViews.last().path, QString::fromStdString(second));
    // The Flash window is freed once closed.
    EXPECT_TRUE(w.findChildren<TFrmFlash*>().isEmpty());

    // A web page hides the button.
    const std::string page = dir.write("c/page.htm", "<p>x</p>");
    // Showing a page after the movies hides the zoom button.
    addRow("Third", QString::fromStdString(page), "0");
    clickRow(2);
    EXPECT_TRUE(w.Btn_ZoomFlash->isHidden());
}

}  // namespace
}  // namespace manager_tests
