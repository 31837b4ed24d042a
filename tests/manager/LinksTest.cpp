// The About box's links and closing clicks, and the help, mail and home-page
// commands of the Help menu and the tool bar.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <functional>

#include "ManagerFixture.h"
#include "manager/FrmSoftDetail.h"
#include "support/DialogDriver.h"

namespace manager_tests {
namespace {

const QString kHome = QString::fromLatin1(kMakerHomePage);
const QString kMail = QString::fromLatin1(kMakerMail);

void hover(QLabel* label, bool enter) {
    if (enter) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(label, &event);
    } else {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(label, &event);
    }
}

QColor textColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

class LinksTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        catalogue("englishdb.mdb", kFourAndOne);
        catalogue("chinesedb.mdb", kChineseTypes);
    }

    // Opens the About box from the tool bar and runs the user's steps in it.
    bool runAbout(const std::function<void(TFrmAbout&)>& steps) {
        auto wait = testing_support::whenModal<TFrmAbout>([&](TFrmAbout* box) {
            steps(*box);
            if (box->isVisible()) box->close();
        });
        QTest::mouseClick(window->btn_About, Qt::LeftButton);
        // The caller asserts it came; the wait must not outlive this call.
        const bool seen = wait.came();
        wait.cancel();
        return seen;
    }
};

TEST_F(LinksTest, TheAboutBoxOpensItsLinksAndClosesOnlyOnItsPictureOrFrame) {
    start();
    ASSERT_TRUE(runAbout([&](TFrmAbout& box) {
        EXPECT_EQ(box.LblVersion->text(), "Version: 1.22a");
        // Hover colours.
        for (QLabel* link : {box.LblHomePage, box.LblSoftAuthorMail}) {
            hover(link, true);
            EXPECT_EQ(textColour(link), QColor(Qt::red)) << link->objectName().toStdString();
            hover(link, false);
            EXPECT_EQ(textColour(link), QColor(Qt::white)) << link->objectName().toStdString();
        }
        // The links open and leave the box open; the version and notice do nothing.
        QTest::mouseClick(box.LblHomePage, Qt::LeftButton);
        QTest::mouseClick(box.LblSoftAuthorMail, Qt::LeftButton);
        QTest::mouseClick(box.LblVersion, Qt::LeftButton);
        QTest::mouseClick(box.LblNotice, Qt::LeftButton);
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(shell.openedAddresses,
                  QStringList({kHome, "mailto:" + kMail + "?Subject=Vostrel"}));
        // No key closes it, Esc included.
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space}) {
            QTest::keyClick(&box, key);
            EXPECT_TRUE(box.isVisible()) << "key " << key;
        }
        // A click on the picture closes it.
        QTest::mouseClick(box.Image1, Qt::LeftButton, {}, QPoint(20, 200));
        EXPECT_FALSE(box.isVisible());
    }));
    // The frame around the picture closes it as well.
    bool closed = false;
    ASSERT_TRUE(runAbout([&](TFrmAbout& box) {
        QTest::mouseClick(box.Panel1, Qt::LeftButton, {}, QPoint(0, 100));
        closed = !box.isVisible();
    }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(shell.openedPaths.size(), 0);
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

TEST_F(LinksTest, HelpFollowsTheLanguageAndMailAndHomePageOpenTheMakersAddresses) {
    TFrmMain& w = start();
    QTest::mouseClick(w.Btn_Help, Qt::LeftButton);
    action("Menu_SendMail")->trigger();
    QTest::mouseClick(w.Btn_GotoSoftsHomePage, Qt::LeftButton);
    ASSERT_EQ(shell.openedPaths.size(), 1);
    EXPECT_EQ(shell.openedPaths[0], QString::fromStdString(app() + "help/English/index.htm"));
    EXPECT_EQ(shell.openedAddresses,
              QStringList({"Mailto:" + kMail + "?subject=About_Quillory", kHome}));

    QAction* chinese = nullptr;
    for (QAction* item : w.Menu_Language->actions())
        if (item->objectName() == "Chinese") chinese = item;
    ASSERT_NE(chinese, nullptr);
    chinese->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    action("Menu_OpenHelp")->trigger();
    ASSERT_EQ(shell.openedPaths.size(), 2);
    EXPECT_EQ(shell.openedPaths[1], QString::fromStdString(app() + "help/Chinese/index.htm"));
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

// The shipped help folder of each language holds its index page.
TEST(ShippedHelp, EveryLanguageNamesAHelpFolderWithAnIndexPage) {
    const std::string program = testing_support::programDir();
    for (const char* language : {"English", "Chinese"}) {
        platform::ProfileFile file(program + "Language/" + language + ".ini");
        const std::string folder = file.ReadString("DataBase", "helppath", "");
        ASSERT_FALSE(folder.empty()) << language;
        EXPECT_EQ(folder.back(), '/') << language;
        const std::string index = testing_support::readFile(program + folder + "index.htm");
        EXPECT_NE(index.find("charset=\"utf-8\""), std::string::npos) << language;
        for (const char* page : {"manager.htm", "cdbrowser.htm", "quickadd.htm"}) {
            EXPECT_NE(index.find(page), std::string::npos) << language << " links " << page;
            EXPECT_TRUE(fs::exists(program + folder + page)) << language << " " << page;
        }
    }
}

}  // namespace
}  // namespace manager_tests
