// The view commands of the main window, driven through their menu items:
// list style, the four colours, Save Position, the detail pane and staying
// on top; each changes the window at once and, but for staying on top, is
// what the next start shows.

#include <QListView>
#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabWidget>
#include <QTreeView>
#include <QWindow>
#include <functional>

#include "ManagerFixture.h"

namespace manager_tests {
namespace {

class ViewSettingsTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        catalogue("englishdb.mdb", kFourAndOne);
    }

    // Closes the window as the user does and starts the manager again on
    // the same program folder.
    TFrmMain& restart() {
        window->close();
        window.reset();
        QApplication::processEvents();
        return start();
    }

    // Clicks a menu item as the user does.
    void click(const char* item) {
        QAction* a = action(item);
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    }

    // Presses the left button on the widget's middle, moves by dx with the
    // button held and lets go, as a drag with the mouse does.
    static void dragBy(QWidget* widget, int dx) {
        const QPointF from = QRectF(widget->rect()).center();
        const QPointF to = from + QPointF(dx, 0);
        auto send = [widget](QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        QApplication::processEvents();
    }

    // The colour the control paints near its bottom right corner, where no
    // row stands.
    static QColor paintedBackground(TFrmMain& w, const std::string& item) {
        QWidget* control = item.back() == '2' ? static_cast<QWidget*>(w.TreeSoftType)
                                              : static_cast<QWidget*>(w.ListViewSoft);
        const QImage picture = control->grab().toImage();
        return picture.pixelColor(picture.width() - 30, picture.height() - 30);
    }

    std::string stored(const std::string& key) const {
        const platform::ProfileFile file(app() + "vostrel.ini");
        return file.ReadString("Windows", key, "<missing>");
    }
};

TEST_F(ViewSettingsTest, ListStyleChangesAtOnceAndIsWhatTheNextStartShows) {
    using Style = TSoftListView::ViewStyle;
    struct Case {
        const char* item;
        Style style;
        const char* written;
    };
    // The list pop-up's items, then the hidden View Type items of the main
    // menu, which run the same commands.
    const Case cases[] = {
        {"Menu_BigIcons2", Style::Icon, "2"},        {"Menu_Report2", Style::Report, "3"},
        {"Menu_SmallIcons2", Style::SmallIcon, "1"}, {"Menu_Report", Style::Report, "3"},
        {"Menu_BigIcons", Style::Icon, "2"},         {"Menu_SmallIcons", Style::SmallIcon, "1"},
    };
    TFrmMain* w = &start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        click(c.item);
        EXPECT_EQ(w->ListViewSoft->viewStyle(), c.style);
        QWidget* shown = c.style == Style::Report
                             ? static_cast<QWidget*>(w->ListViewSoft->reportView())
                             : static_cast<QWidget*>(w->ListViewSoft->iconView());
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(stored("IconType"), c.written);

        w = &restart();
        EXPECT_EQ(w->ListViewSoft->viewStyle(), c.style);
    }
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

// One colour command: the menu item, the colour it shows, and its key.
struct ColourCommand {
    const char* item;
    const char* key;
    std::function<QColor(TFrmMain&)> colour;
    // The control's other colour, which the command must leave alone.
    std::function<QColor(TFrmMain&)> other;
};

const ColourCommand kColourCommands[] = {
    {"Menu_SetBgcolor", "ListViewBackColor",
     [](TFrmMain& w) { return w.ListViewSoft->backgroundColour(); },
     [](TFrmMain& w) { return w.ListViewSoft->textColour(); }},
    {"Menu_SetFontColor", "ListViewFontColor",
     [](TFrmMain& w) { return w.ListViewSoft->textColour(); },
     [](TFrmMain& w) { return w.ListViewSoft->backgroundColour(); }},
    {"Menu_SetBgcolor2", "TreeViewBackColor",
     [](TFrmMain& w) { return w.TreeSoftType->palette().color(QPalette::Base); },
     [](TFrmMain& w) { return w.TreeSoftType->palette().color(QPalette::Text); }},
    {"Menu_SetFontColor2", "TreeViewFontColor",
     [](TFrmMain& w) { return w.TreeSoftType->palette().color(QPalette::Text); },
     [](TFrmMain& w) { return w.TreeSoftType->palette().color(QPalette::Base); }},
};

TEST_F(ViewSettingsTest, ColourCommandsAskFromTheCurrentColourAndStoreTheChosenOne) {
    // Stored as names and as numbers; each control starts from its own.
    // The list in report style, which draws its own grid.
    settings(
        "[Windows]\r\nIconType=3\r\nListViewBackColor=clYellow\r\nListViewFontColor=$00800000\r\n"
        "TreeViewBackColor=clSilver\r\nTreeViewFontColor=255\r\n");
    const QColor started[] = {QColor(255, 255, 0), QColor(0, 0, 128), QColor(192, 192, 192),
                              QColor(255, 0, 0)};
    const char* startedText[] = {"clYellow", "$00800000", "clSilver", "255"};

    for (std::size_t i = 0; i < std::size(kColourCommands); ++i) {
        const ColourCommand& c = kColourCommands[i];
        SCOPED_TRACE(c.item);
        TFrmMain* w = &start();
        const QColor other = c.other(*w);
        ASSERT_EQ(c.colour(*w), started[i]);

        // Cancel: neither the control nor the file changes.
        prompter.clear();
        prompter.expect(Ask::Colour, QString());
        click(c.item);
        ASSERT_EQ(prompter.count(Ask::Colour), 1);
        EXPECT_EQ(prompter.asked().back().text, started[i].name()) << "opens on the current one";
        EXPECT_EQ(c.colour(*w), started[i]);
        EXPECT_EQ(stored(c.key), startedText[i]);

        // Confirming the current colour unchanged writes its text form.
        prompter.expect(Ask::Colour, started[i].name());
        click(c.item);
        EXPECT_EQ(c.colour(*w), started[i]);

        // A named colour is written by its name.
        prompter.expect(Ask::Colour, "#008000");
        click(c.item);
        EXPECT_EQ(c.colour(*w), QColor(0, 128, 0)) << "takes the colour at once";
        EXPECT_EQ(stored(c.key), "clGreen");
        EXPECT_EQ(prompter.asked().back().text, started[i].name());

        // A mixed colour as "$" and eight hexadecimal digits, blue first.
        prompter.expect(Ask::Colour, "#ff8020");
        click(c.item);
        EXPECT_EQ(prompter.asked().back().text, QColor(0, 128, 0).name());
        EXPECT_EQ(c.colour(*w), QColor(255, 128, 32));
        EXPECT_EQ(stored(c.key), "$002080FF");
        EXPECT_EQ(c.other(*w), other) << "the control's other colour stays";
        if (std::string(c.key).find("BackColor") != std::string::npos) {
            EXPECT_EQ(paintedBackground(*w, c.item), QColor(255, 128, 32)) << "and shows it";
        }
        EXPECT_TRUE(prompter.allAnswered());

        // The next start reads it back to the same colour.
        w = &restart();
        EXPECT_EQ(c.colour(*w), QColor(255, 128, 32));
        EXPECT_EQ(c.other(*w), other);
        EXPECT_EQ(prompter.count(Ask::Error), 0);
        window.reset();
        settings(
            "[Windows]\r\nIconType=3\r\nListViewBackColor=clYellow\r\nListViewFontColor=$00800000\r\n"
            "TreeViewBackColor=clSilver\r\nTreeViewFontColor=255\r\n");
    }
}

TEST_F(ViewSettingsTest, SavePositionStoresTheBoundsTheNextStartApplies) {
    TFrmMain* w = &start();
    w->resize(640, 470);
    w->move(120, 90);
    click("Menu_SavePosition");
    EXPECT_EQ(stored("Height"), "470");
    EXPECT_EQ(stored("Width"), "640");
    EXPECT_EQ(stored("Left"), "120");
    EXPECT_EQ(stored("Top"), "90");
    // Written in this order into a new file.
    const platform::ProfileFile file(app() + "vostrel.ini");
    EXPECT_EQ(file.ReadSectionKeys("windows"),
              (std::vector<std::string>{"Height", "Width", "Left", "Top"}));

    // Moving it afterwards without saving is forgotten.
    w->resize(500, 300);
    w->move(10, 20);
    w = &restart();
    EXPECT_EQ(w->size(), QSize(640, 470));
    EXPECT_EQ(w->pos(), QPoint(120, 90));

    // Saved again and again, the window neither grows nor wanders.
    for (int round = 0; round < 2; ++round) {
        click("Menu_SavePosition");
        w = &restart();
        EXPECT_EQ(w->size(), QSize(640, 470));
        EXPECT_EQ(w->pos(), QPoint(120, 90));
    }
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

TEST_F(ViewSettingsTest, ClosingDoesNotStoreTheBounds) {
    TFrmMain* w = &start();
    w->resize(700, 500);
    w->move(200, 150);
    w = &restart();
    EXPECT_EQ(w->size(), QSize(550, 400));
    EXPECT_EQ(w->pos(), QPoint(50, 50));
    EXPECT_EQ(stored("Width"), "<missing>");
}

TEST_F(ViewSettingsTest, DetailPaneTogglesAndComesBackAt180Pixels) {
    settings("[Windows]\r\nIEWindow=1\r\n");
    TFrmMain* w = &start();
    w->resize(800, 500);
    QApplication::processEvents();
    ASSERT_TRUE(w->Panel2->isVisible());
    EXPECT_EQ(w->Panel2->width(), 185) << "the width of the form";
    QSplitterHandle* bar = w->Splitter2->handle(w->Splitter2->indexOf(w->Panel2));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());

    // The user drags the bar to make the pane wider.
    dragBy(bar, -90);
    ASSERT_GT(w->Panel2->width(), 230) << "the drag widened the pane";

    click("Menu_HideSoftdetailWindow");
    EXPECT_TRUE(w->Panel2->isHidden());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(w->ListViewSoft->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(w->Panel3->width(), w->Splitter2->width()) << "the list takes the pane's room";
    EXPECT_EQ(stored("IEWindow"), "0");
    const QString caption = action("Menu_HideSoftdetailWindow")->text();

    click("Menu_HideSoftdetailWindow");
    EXPECT_TRUE(w->Panel2->isVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(w->Panel2->width(), 180) << "whatever width it was dragged to";
    EXPECT_EQ(stored("IEWindow"), "1");
    EXPECT_EQ(action("Menu_HideSoftdetailWindow")->text(), caption) << "the caption stays";

    w = &restart();
    EXPECT_TRUE(w->Panel2->isVisible());
    EXPECT_EQ(w->Panel2->width(), 185);

    click("Menu_HideSoftdetailWindow");
    w = &restart();
    EXPECT_TRUE(w->Panel2->isHidden()) << "hidden at the next start";
    click("Menu_HideSoftdetailWindow");
    EXPECT_TRUE(w->Panel2->isVisible());
    EXPECT_EQ(w->Panel2->width(), 180);
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

TEST_F(ViewSettingsTest, StayOnTopTogglesInPlaceAndIsOffAtEveryStart) {
    TFrmMain* w = &start();
    QAction* item = action("Menu_Alwaysontop");
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The user is on another tab; a new showing would turn to the first.
    w->PageControl1->setCurrentWidget(w->Btn_CDImage);

    click("Menu_Alwaysontop");
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_TRUE(w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->PageControl1->currentWidget(), w->Btn_CDImage) << "not shown anew";

    click("Menu_Alwaysontop");
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->isVisible());

    click("Menu_Alwaysontop");
    EXPECT_TRUE(item->isChecked());
    EXPECT_FALSE(fs::exists(dir.path() / "vostrel.ini")) << "nothing is written";
    w = &restart();
    EXPECT_FALSE(action("Menu_Alwaysontop")->isChecked());
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

TEST_F(ViewSettingsTest, RefusedWriteShowsTheErrorAndTheChangeHoldsForThisRun) {
    TFrmMain& w = start();
    // A folder where the settings file should be: every write is refused.
    fs::create_directory(dir.path() / "vostrel.ini");

    click("Menu_BigIcons2");
    EXPECT_EQ(w.ListViewSoft->viewStyle(), TSoftListView::ViewStyle::Icon);
    EXPECT_EQ(prompter.count(Ask::Error), 1);

    prompter.expect(Ask::Colour, "#ff8020");
    click("Menu_SetBgcolor");
    EXPECT_EQ(w.ListViewSoft->backgroundColour(), QColor(255, 128, 32));
    EXPECT_EQ(prompter.count(Ask::Error), 2);

    click("Menu_HideSoftdetailWindow");
    EXPECT_TRUE(w.Panel2->isVisible());
    EXPECT_EQ(prompter.count(Ask::Error), 3);
    for (const QString& text : prompter.textsOf(Ask::Error))
        EXPECT_TRUE(text.contains("vostrel.ini")) << text.toStdString();
}

}  // namespace
}  // namespace manager_tests
