// Names and introductions from the catalogue show as written wherever the
// main window shows them outside the list and the tree: a type called
// "<u>Games</u>" reads "<u>Games</u>", never an underlined "Games".

#include <QImage>
#include <QStatusBar>

#include "SoftListFixture.h"
#include "support/ShownText.h"

namespace manager_tests {
namespace {

using testing_support::shownText;
using testing_support::shownToolTip;

TEST_F(SoftListTest, CatalogueTextsShowAsWrittenInTheCaptionStripStatusBarAndHints) {
    const std::string picture = app() + "files/<b>board.jpg";
    fs::create_directories(dir.path() / "files");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(QString::fromStdString(picture), "JPG"));
    catalogue("englishdb.mdb",
              "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) "
              "VALUES ('<u>Games</u>', '<b>Play</b> <i>hard</i>', 0);\n"
              "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) "
              "VALUES ('<i>Board</i>', '<font color=red>Chess</font><br>and go', 1);\n"
              "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftAddress, SoftIntro) VALUES "
              "('<b>Go</b>', 2, " +
                  sqlText(picture) + ", '<h1>Stones</h1> on a board');\n");
    settings("[Windows]\r\nIconType=3\r\nIEWindow=1\r\n");
    TFrmMain& w = start();

    struct Shown {
        const char* what;
        std::function<void()> act;
        QLabel* label;
        QString text;
    };
    const Shown cases[] = {
        {"top-level type's introduction", [&] { clickType("<u>Games</u>"); }, w.StatusPanels[0],
         "<b>Play</b> <i>hard</i>"},
        {"type's name and count", [&] { clickType("<i>Board</i>"); }, w.Lbl_SoftType,
         "<i>Board</i>(1)"},
        {"type's introduction", [] {}, w.StatusPanels[0], "<font color=red>Chess</font><br>and go"},
        {"right-clicked type's bare name", [&] { clickType("<u>Games</u>", Qt::RightButton); },
         w.Lbl_SoftType, "<u>Games</u>"},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(shownText(c.label).toStdString(), c.text.toStdString());
    }

    // The status bar's hint repeats panel 0 when the mouse passes over it.
    clickType("<i>Board</i>");
    QTest::mouseMove(w.StatusPanels[0], QPoint(5, 5));
    EXPECT_EQ(shownToolTip(w.StatusBar->toolTip()).toStdString(),
              "<font color=red>Chess</font><br>and go");

    // A picture's hint is its soft's introduction.
    clickRow(rowOf("<b>Go</b>"));
    ASSERT_FALSE(w.ImgPre->isHidden());
    EXPECT_EQ(shownText(w.StatusPanels[0]).toStdString(), "软件位置：" + picture);
    EXPECT_EQ(shownToolTip(w.ImgPre->toolTip()).toStdString(), "<h1>Stones</h1> on a board");
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

}  // namespace
}  // namespace manager_tests
