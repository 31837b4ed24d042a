// Captions from the language file show exactly as written, '&' included.

#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

#include "SoftListFixture.h"
#include "manager/ProgramStart.h"
#include "platform/Error.h"

namespace manager_tests {
namespace {

// The captions are written before the window exists; the inner block closes the ProfileFile first.
// A single '&' must show as written rather than becoming a mnemonic.
TEST_F(SoftListTest, CaptionsHoldingAnAmpersandShowItAsWritten) {
    {
        platform::ProfileFile english(dir.path() / "Language" / "English.ini");
        english.WriteString("Menus", "Menu_File", "File & Folders");
        english.WriteString("Menus", "Menu_Exit", "Save && Exit");
        english.WriteString("Menus", "Menu_ExeCuteDir", "Open & Look");
        english.WriteString("Buttons", "Btn_Explore", "Files & Folders");
    }
    catalogue("englishdb.mdb", std::string(kTypes) + soft("Folder", 2, "/games/{Dir}"));
    TFrmMain& w = startReport();

    // iconText() is the caption as shown, without mnemonic marks.
    EXPECT_EQ(w.Menu_File->menuAction()->iconText(), "File & Folders");
    // Text already written with "&&" keeps both ampersands.
    EXPECT_EQ(w.Menu_Exit->iconText(), "Save && Exit");
    // The tab's stored text has its '&' doubled, so Qt draws it literally instead of underlining
    // the next letter.
    EXPECT_EQ(w.PageControl1->tabText(1), "Files && Folders");

    // A row under Archivers is chosen and the list's menu is popped up once before its item's
    // caption is read.
    clickType("Archivers");
    clickRow(0);
    w.MenuListView->popup(w.mapToGlobal(QPoint(10, 10)));
    w.MenuListView->close();
    EXPECT_EQ(w.Menu_ExeCuteSoft1->iconText(), "Open & Look");
}

// One start-up case: the language set as default, and the database built for it.
struct LanguageCase {
    const char* language;
    const char* database;  // "" for a start whose database is missing
};

class LeftPaneTabsTest : public SoftListTest, public ::testing::WithParamInterface<LanguageCase> {};

// All three tab captions must lie inside the tab bar and be fully drawn within the pane's designed
// width of 185 pixels, in each language and after a failed start.
TEST_P(LeftPaneTabsTest, AllThreeTabsShowWholeInTheDesignedWidth) {
    const LanguageCase& c = GetParam();
    {
        platform::ProfileFile index(dir.path() / "Language" / "language.ini");
        index.WriteString("Languages", "Default", c.language);
    }
    // An empty database name builds nothing, so the start fails.
    if (*c.database) catalogue(c.database, kTypes);
    TFrmMain& w = startReport();
    if (!*c.database) {
        ASSERT_GE(prompter.count(Ask::Error), 1) << "the start fails without its database";
    }
    // Pending layout events are run, so the tab geometry is final before it is measured.
    QApplication::processEvents();
    QTabBar* bar = w.PageControl1->tabBar();
    ASSERT_EQ(bar->count(), 3);
    EXPECT_LE(w.PageControl1->width(), 185);
    for (int i = 0; i < 3; ++i) {
        const QRect tab = bar->tabRect(i);
        EXPECT_GE(tab.left(), 0) << i;
        EXPECT_LE(tab.right(), bar->width()) << i;
        // Each tab must be at least as wide as its text's advance in the bar's font, so no caption
        // is cut off.
        EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i))) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LeftPaneTabsTest,
                         ::testing::Values(LanguageCase{"English", "englishdb.mdb"},
                                           LanguageCase{"Chinese", "chinesedb.mdb"},
                                           LanguageCase{"English", ""}));

// FindProgramFolder returns what the folder finder gives. When the finder throws FileError, the
// message is shown as an error and nothing is returned.
TEST(ProgramStart, AFolderThatCannotBeFoundIsShownAndGivesNothing) {
    testing_support::ScriptedPrompter prompter;
    EXPECT_EQ(FindProgramFolder(prompter, nullptr, [] { return std::string("/opt/q/"); }),
              std::optional<std::string>("/opt/q/"));
    EXPECT_EQ(prompter.count(Ask::Error), 0);

    EXPECT_EQ(FindProgramFolder(
                  prompter, nullptr,
                  []() -> std::string { throw platform::FileError("Cannot find the folder"); }),
              std::nullopt);
    EXPECT_EQ(prompter.textsOf(Ask::Error), std::vector<QString>({"Cannot find the folder"}));
}

}  // namespace
}  // namespace manager_tests
