// The two export commands of the File menu: the folder question, the
// branch or whole export, the closing question and the failure message.

#include <gmock/gmock.h>

#include <QStatusBar>
#include <algorithm>
#include <optional>

#include "ClickHelpers.h"
#include "ManagerFixture.h"
#include "gui/TreeAdapter.h"
#include "support/CatalogueFixture.h"
#include "support/FileSizeLimit.h"

namespace manager_tests {
namespace {

using click_helpers::clickItem;

// Tools (1) holds Zip (2); Games (3) is top-level.
const char* kSoftCatalogue =
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Tools', 't', 0);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Zip', 'z', 1);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Games', 'g', 0);\n"
    "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftHomePage) "
    "VALUES ('Unzip', 2, 'u', 'http://a/?q=\"x\"');\n"
    "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro) VALUES ('Chess', 3, 'c');\n"
    "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro) VALUES ('Hammer', 1, 'h');\n";

class HtmlExportCommandTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // The export reads its templates from htmlresources in the program folder. Each test gets
        // its own copy, so a case can delete files from it without touching the shipped folder.
        fs::copy(fs::path(testing_support::programDir()) / "htmlresources",
                 dir.path() / "htmlresources", fs::copy_options::recursive);
        // The target must exist before writtenFiles runs, because
        // std::filesystem::directory_iterator throws on a missing path.
        fs::create_directories(target());
        catalogue("englishdb.mdb", kSoftCatalogue);
    }

    // Ends in a slash, so file names are appended directly. The whole-export test answers the
    // dialog without that slash and still finds the files here.
    std::string target() const { return dir.folder() + "site/"; }
    bool written(const std::string& name) const { return fs::exists(target() + name); }
    // Lists only the top level of the target, sorted, so comparisons with ElementsAre and
    // filesAfter do not depend on directory order.
    std::vector<std::string> writtenFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(target())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    QString message(const char* key) const {
        return QString::fromStdString(languageText("English", "Messages", key));
    }
    // Searches the whole tree for an exact caption and returns the first match, or nullptr. The
    // catalogue's type names are all distinct.
    QTreeWidgetItem* typeItem(const QString& caption) const {
        const auto found =
            window->TreeSoftType->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
};

// Tools is clicked first so the branch command has a selected type and reaches its folder
// question. An empty answer means Cancel and must end each command after that single question.
TEST_F(HtmlExportCommandTest, CancellingTheFolderDialogWritesNothingAndSaysNothing) {
    TFrmMain& w = start();
    clickItem(w.TreeSoftType, typeItem("Tools"));
    for (const char* command : {"Menu_ExportAlltoHtml", "Menu_ExporThisNodeHtml"}) {
        SCOPED_TRACE(command);
        // Cleared per command so asked() holds only that command's questions.
        prompter.clear();
        prompter.strict().expect(Ask::Folder, QString());
        action(command)->trigger();
        EXPECT_TRUE(prompter.allAnswered());
        ASSERT_EQ(prompter.asked().size(), 1u);
        EXPECT_EQ(prompter.asked()[0].text, "Please Select a Directory to Export Files..");
    }
    EXPECT_TRUE(writtenFiles().empty());
    EXPECT_TRUE(shell.openedPaths.isEmpty());
}

// A saved tree index that matches no node leaves nothing selected, as the assertion checks. The
// branch command must then return before asking for a folder.
TEST_F(HtmlExportCommandTest, BranchCommandWithoutSelectedTypeDoesNothing) {
    settings("[Windows]\r\ntreeviewindex=40\r\n");
    TFrmMain& w = start();
    ASSERT_EQ(w.SelectedTypeNode(), nullptr);
    prompter.strict();
    action("Menu_ExporThisNodeHtml")->trigger();
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_TRUE(writtenFiles().empty());
}

TEST_F(HtmlExportCommandTest, WholeExportWritesTheSiteAndOpensItOnYes) {
    TFrmMain& w = start();
    prompter.expect(Ask::Folder, QString::fromStdString(dir.folder() + "site"))
        .expect(Ask::YesNo, "yes");
    action("Menu_ExportAlltoHtml")->trigger();

    EXPECT_TRUE(prompter.allAnswered());
    // Success is reported only through the Yes/No question built from Msg_ExportAOK, and the Yes
    // answer is what makes the shell open index.htm.
    EXPECT_EQ(prompter.textsOf(Ask::YesNo), std::vector<QString>{message("Msg_ExportAOK")});
    EXPECT_EQ(prompter.count(Ask::Message), 0);
    // There is one soft page per soft: soft1 to soft3 for SoftIDs 1 to 3.
    EXPECT_THAT(
        writtenFiles(),
        testing::ElementsAre("fav2.css", "fav2.js", "fileicon.gif", "foldericon.gif", "index.htm",
                             "left.htm", "right.htm", "soft1.htm", "soft2.htm", "soft3.htm"));
    EXPECT_EQ(shell.openedPaths, QStringList{QString::fromStdString(target() + "index.htm")});
    const std::string left = testing_support::readFile(target() + "left.htm");
    EXPECT_NE(left.find("<DIV class=topFolder id=ID3>"), std::string::npos);
    // Games has TypeID 3 and Tools TypeID 1, so the top-level folders run 3 before 1.
    EXPECT_LT(left.find("id=ID3>"), left.find("id=ID1>")) << "highest TypeID first";
    EXPECT_NE(left.find("charset=\"utf-8\""), std::string::npos);
    // The page language labels and the encoded quote of the home page.
    const std::string unzip = testing_support::readFile(target() + "soft1.htm");
    EXPECT_NE(unzip.find("  <TD WIDTH=100>" + languageText("English", "Labels", "Lbl_SoftName") +
                         "</TD>\r\n"),
              std::string::npos);
    // The stored home page holds literal quotes. The HREF carries them as %22, while the link text
    // keeps them raw.
    EXPECT_NE(unzip.find("<A HREF=\"http://a/?q=%22x%22\">http://a/?q=\"x\"</A>"),
              std::string::npos);
    // The last name written stays in the status bar.
    EXPECT_EQ(w.statusPanelText(0), "Hammer");
    // The node record set is closed again once the export ends.
    EXPECT_FALSE(w.RsNode->Active());
}

// Exporting from Tools puts its child Zip (ID2) in left.htm as a sub-folder with no top-level
// folder. Unzip, in Zip, gets soft1.htm, while Hammer gets none, and the No answer leaves the
// shell unused.
TEST_F(HtmlExportCommandTest, BranchExportOfTheClickedTypeAndNoOpeningOnNo) {
    TFrmMain& w = start();
    clickItem(w.TreeSoftType, typeItem("Tools"));
    ASSERT_EQ(w.SelectedTypeNode(), typeItem("Tools"));
    prompter.expect(Ask::Folder, QString::fromStdString(target())).expect(Ask::YesNo, "no");
    action("Menu_ExporThisNodeHtml")->trigger();

    EXPECT_TRUE(prompter.allAnswered());
    const std::string left = testing_support::readFile(target() + "left.htm");
    EXPECT_NE(left.find("<DIV class=subFolder id=ID2>"), std::string::npos);
    EXPECT_EQ(left.find("topFolder"), std::string::npos);
    EXPECT_EQ(left.find("Hammer"), std::string::npos) << "the type's own softs are left out";
    EXPECT_TRUE(written("soft1.htm"));
    EXPECT_FALSE(written("soft3.htm"));
    EXPECT_TRUE(shell.openedPaths.isEmpty());
}

// Both cases share one window. Each must end with a single message that starts with Msg_ExportANo
// and names the cause, with no success question and no error prompt, and must leave exactly
// filesAfter in the target.
TEST_F(HtmlExportCommandTest, FailuresShowTheFailureMessageAndNeverSuccess) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& app, const std::string& target)> breakIt;
        std::vector<std::string> filesAfter;
        const char* reason;
        // A non-zero value caps the size of files written while the export runs.
        rlim_t sizeLimit = 0;  // none
    };
    const Case cases[] = {
        {"unreadable template",
         [](const fs::path& app, const std::string&) {
             // Without the template nothing is written at all, so filesAfter is empty.
             fs::remove(app / "htmlresources" / "template_Export.htm");
         },
         {},
         "template_Export.htm"},
        // Unzip's page (soft1.htm, the second) grows past the file size
        // limit, the stand-in for a disk that fills up.
        {"disk full part-way",
         [](const fs::path& app, const std::string&) {
             // SQLite's printf repeats the %c character by the precision, giving a 200,000-byte
             // intro, twice the 100,000 cap set below. soft2.htm is written whole, soft1.htm is
             // cut off, and the export stops before soft3.htm.
             catalogue_test::runSql((app / "englishdb.mdb").string(),
                                    "UPDATE SoftDetail SET SoftIntro = printf('%.*c', 200000, "
                                    "'x') WHERE SoftID = 1;");
         },
         {"soft1.htm", "soft2.htm"},
         "File too large",
         100000},
    };
    TFrmMain& w = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case, because an earlier case may have deleted the template or left a
        // partial page.
        fs::remove_all(target());
        fs::create_directories(target());
        fs::remove_all(dir.path() / "htmlresources");
        fs::copy(fs::path(testing_support::programDir()) / "htmlresources",
                 dir.path() / "htmlresources", fs::copy_options::recursive);
        // The damage is done after start, so the export must read the template and the softs when
        // it runs.
        c.breakIt(dir.path(), target());
        prompter.clear();
        prompter.expect(Ask::Folder, QString::fromStdString(target()));
        {
            // Scoped so the cap applies only while the command runs and is lifted before the
            // checks and the next case write anything.
            std::optional<testing_support::FileSizeLimit> limit;
            if (c.sizeLimit) limit.emplace(c.sizeLimit);
            action("Menu_ExportAlltoHtml")->trigger();
        }

        EXPECT_TRUE(prompter.allAnswered());
        EXPECT_EQ(prompter.count(Ask::YesNo), 0);
        EXPECT_EQ(prompter.count(Ask::Error), 0);
        ASSERT_EQ(prompter.count(Ask::Message), 1);
        const QString shown = prompter.textsOf(Ask::Message)[0];
        EXPECT_TRUE(shown.startsWith(message("Msg_ExportANo"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.reason)) << shown.toStdString();
        EXPECT_EQ(writtenFiles(), c.filesAfter);
        // The record set is closed after a failure too.
        EXPECT_FALSE(w.RsNode->Active());
    }
    // The window goes on working: a later export succeeds.
    fs::remove_all(target());
    fs::create_directories(target());
    prompter.clear();
    // No declines opening the site; the check is only that writing works again after both
    // failures.
    prompter.expect(Ask::Folder, QString::fromStdString(target())).expect(Ask::YesNo, "no");
    action("Menu_ExportAlltoHtml")->trigger();
    EXPECT_TRUE(written("left.htm"));
    EXPECT_EQ(prompter.count(Ask::Message), 0);
}

}  // namespace
}  // namespace manager_tests
