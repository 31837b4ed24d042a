// The soft list's commands: home page, execute, delete, rename in place,
// double click, Copy To, search, select all and the pop-up menu.

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <optional>

#include "SoftListFixture.h"
#include "manager/FormTessik.h"
#include "support/DialogDriver.h"

namespace manager_tests {
namespace {

// Adds window activation and in-place renaming to SoftListTest's list helpers and shared fakes
// (catalogue, prompter, shell).
class SoftCommandsTest : public SoftListTest {
protected:
    // Makes the window the active one so that keyboard focus and the close box reach it as they
    // would for a person; the rename-on-close and Ctrl+A tests need this.
    void activate() {
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
        QApplication::processEvents();
    }

    // F2 on the selected row opens its caption's editor.
    QLineEdit* startRename(int row) {
        // Editors closed before are gone first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // F2 acts on the current selection, so the row is clicked only when it is not already the
        // only row selected.
        if (window->ListViewSoft->selectedRows() != QList<int>({row})) clickRow(row);
        QTreeView* view = window->ListViewSoft->reportView();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F2);
        // Returns the line edit that F2 put into the viewport, or nullptr if none opened.
        return view->viewport()->findChild<QLineEdit*>();
    }
};

// ---- names that must travel through every command unchanged ----

class AwkwardNameTest : public SoftCommandsTest,
                        public ::testing::WithParamInterface<const char*> {};

// Each name carries quotes, SQL punctuation, a wildcard, a comment marker, a whole statement or
// CJK characters, and every command must treat it as plain text. The address ends in {Dir}, so
// execute opens /opt/<name>/ with the marker removed.
TEST_P(AwkwardNameTest, GoesThroughEveryCommandAndComesBackUnchanged) {
    const std::string name = GetParam();
    const std::string address = "/opt/" + name + "/{Dir}";
    const std::string homePage = "http://example.com/page";
    catalogue("englishdb.mdb", std::string(kTypes) + soft(name, 2, address, 1, "", "", homePage));
    TFrmMain& w = startReport();
    clickType("Archivers");
    ASSERT_EQ(w.ListViewSoft->rowCount(), 1);
    EXPECT_EQ(w.ListViewSoft->caption(0).toStdString(), name);
    clickRow(0);

    QTest::mouseClick(w.btn_openHomePage, Qt::LeftButton);
    // The button hands the soft's home page to the shell as an address, unchanged.
    EXPECT_EQ(shell.openedAddresses, QStringList({QString::fromStdString(homePage)}));
    action("Menu_ExeCuteSoft")->trigger();
    EXPECT_EQ(shell.openedPaths, QStringList({QString::fromStdString("/opt/" + name + "/")}));

    // The search finds it by its name as typed.
    prompter.expect(Ask::Input, QString::fromStdString(name));
    // The prompter answers the search with the name, and exactly one row must come back with it.
    action("Menu_SearchSoft")->trigger();
    ASSERT_EQ(w.ListViewSoft->rowCount(), 1);
    EXPECT_EQ(w.ListViewSoft->caption(0).toStdString(), name);

    // Renamed in place to the name twice over.
    QLineEdit* editor = startRename(0);
    ASSERT_NE(editor, nullptr) << "F2 opens the caption's editor";
    // Doubling the name shows that the stored text is exactly what was typed, not an escaped or
    // trimmed form.
    editor->setText(QString::fromStdString(name + name));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the editor commits after the key
    // The catalogue holds the new name as soon as the editor commits.
    EXPECT_EQ(texts("SELECT SoftName FROM SoftDetail"),
              QStringList({QString::fromStdString(name + name)}));
    EXPECT_EQ(w.ListViewSoft->caption(0).toStdString(), name + name);

    // The row is clicked again before the delete so that the delete acts on the renamed row.
    clickRow(0);
    prompter.expect(Ask::YesNo, "yes");
    action("Menu_DeleteSoft2")->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail"), 0);
    EXPECT_EQ(w.ListViewSoft->rowCount(), 0);
    // No command raised an error for any of the names.
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, AwkwardNameTest,
                         ::testing::Values("it's", "say \"hi\"", "a;b", "100%", "x--y",
                                           "DROP TABLE SoftDetail; --", "中文软件"));

// Two softs differ only in case. The lower-case row's commands still use "Apple", the first
// record, so the lookup by name ignores case and takes the first match.
TEST_F(SoftCommandsTest, HomePageAndExecuteTakeTheFirstSoftOfTheNameWhateverItsCase) {
    const std::string first = dir.write("files/first.bin", "1");
    const std::string second = dir.write("files/second.bin", "2");
    catalogue("englishdb.mdb", std::string(kTypes) +
                                   soft("Apple", 2, first, 0, "", "", "http://first.example") +
                                   soft("apple", 2, second, 0, "", "", "http://second.example"));
    TFrmMain& w = startReport();
    clickType("Archivers");
    const int lower = rowOf("apple");
    ASSERT_GE(lower, 0);
    clickRow(lower);
    action("Menu_OpenSoftHomePage")->trigger();
    action("Menu_ExeCuteSoft")->trigger();
    EXPECT_EQ(shell.openedAddresses, QStringList({"http://first.example"}));
    EXPECT_EQ(shell.openedPaths, QStringList({QString::fromStdString(first)}));

    // With no row selected, nothing opens.
    w.ListViewSoft->selectionModel()->clearSelection();
    action("Menu_OpenSoftHomePage")->trigger();
    action("Menu_ExeCuteSoft")->trigger();
    EXPECT_EQ(shell.openedAddresses.size(), 1);
    EXPECT_EQ(shell.openedPaths.size(), 1);
}

TEST_F(SoftCommandsTest, AHomePageWithoutASchemeOpensAsAWebPageAndNothingElseOpens) {
    struct Case {
        const char* homePage;
        const char* opened;  // nullptr: nothing opens
    };
    const Case cases[] = {
        {"www.example.com", "http://www.example.com"},
        {"example.org/path?q=1", "http://example.org/path?q=1"},
        {"https://secure.example", "https://secure.example"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"/usr/bin/xterm", nullptr},
        {"file:///etc/passwd", nullptr},
        {"", nullptr},
    };
    std::string softs = kTypes;
    // One soft per case, named Soft0 to Soft6 in case order, each with its case's home page.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        softs += soft("Soft" + std::to_string(i), 2, "/x", 0, "", "", cases[i].homePage);
    catalogue("englishdb.mdb", softs);
    startReport();
    clickType("Archivers");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].homePage);
        // Cleared each round so that the comparison covers only this row's command.
        shell.openedAddresses.clear();
        clickRow(rowOf(QString::fromStdString("Soft" + std::to_string(i))));
        action("Menu_OpenSoftHomePage")->trigger();
        EXPECT_EQ(shell.openedAddresses, cases[i].opened
                                             ? QStringList({QString::fromLatin1(cases[i].opened)})
                                             : QStringList());
    }
}

TEST_F(SoftCommandsTest, DeleteRemovesEverySelectedSoftAfterOneYes) {
    catalogue("englishdb.mdb", std::string(kTypes) + soft("A", 2, "/a") + soft("B", 2, "/b") +
                                   soft("C", 2, "/c") + soft("Other", 3, "/o"));
    TFrmMain& w = startReport();
    clickType("Archivers");
    clickRow(rowOf("A"));
    clickRow(rowOf("C"), Qt::ControlModifier);
    ASSERT_EQ(w.ListViewSoft->selectedRows().size(), 2);

    // Answering "no" changes neither the catalogue nor the list.
    prompter.expect(Ask::YesNo, "no");
    QTest::mouseClick(w.ToolButton2, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail"), 4);
    // Other has type 3, so only three rows show for Archivers while four records exist.
    EXPECT_EQ(w.ListViewSoft->rowCount(), 3);

    prompter.expect(Ask::YesNo, "yes");
    QTest::mouseClick(w.ToolButton2, Qt::LeftButton);
    // One question per command, not one per selected soft.
    EXPECT_EQ(prompter.count(Ask::YesNo), 2);
    EXPECT_EQ(texts("SELECT SoftName FROM SoftDetail ORDER BY SoftID"),
              QStringList({"B", "Other"}));
    EXPECT_EQ(column(0), QStringList({"B"}));
}

TEST_F(SoftCommandsTest, ADeleteThatFailsPartWayTakesTheDeletedRowsOutOfTheList) {
    // The trigger aborts any delete of B, so the command deletes A, fails on B and stops there.
    catalogue("englishdb.mdb",
              std::string(kTypes) + soft("A", 2, "/a") + soft("B", 2, "/b") + soft("C", 2, "/c") +
                  "CREATE TRIGGER KeepB BEFORE DELETE ON SoftDetail WHEN OLD.SoftName = 'B' "
                  "BEGIN SELECT RAISE(ABORT, 'B is kept'); END;\n");
    TFrmMain& w = startReport();
    clickType("Archivers");
    w.ListViewSoft->setFocus();
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier);
    prompter.expect(Ask::YesNo, "yes");
    action("Menu_DeleteSoft2")->trigger();

    ASSERT_EQ(prompter.count(Ask::Error), 1);
    // The error shown includes the database's own message.
    EXPECT_NE(prompter.textsOf(Ask::Error)[0].indexOf("B is kept"), -1);
    // A went, B stopped the command, C was never tried.
    EXPECT_EQ(texts("SELECT SoftName FROM SoftDetail ORDER BY SoftID"), QStringList({"B", "C"}));
    // The list drops only A, whose record is gone.
    EXPECT_EQ(column(0), QStringList({"B", "C"}));
}

TEST_F(SoftCommandsTest, RenameStoresTheTextAsTypedAndAFailureKeepsTheOldCaption) {
    // The trigger refuses any rename to "Locked".
    catalogue("englishdb.mdb",
              std::string(kTypes) + soft("Keep", 2, "/k") + soft("Name", 2, "/n") +
                  "CREATE TRIGGER NoLocked BEFORE UPDATE OF SoftName ON SoftDetail "
                  "WHEN NEW.SoftName = 'Locked' BEGIN SELECT RAISE(ABORT, 'refused'); END;\n");
    startReport();
    clickType("Archivers");

    QLineEdit* editor = startRename(rowOf("Name"));
    ASSERT_NE(editor, nullptr);
    editor->setText("Locked");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the editor commits after the key
    EXPECT_EQ(prompter.count(Ask::Error), 1);
    // A refused rename shows one error, and the row keeps "Name" both in the list and in the
    // catalogue.
    EXPECT_GE(rowOf("Name"), 0) << "the row keeps its old caption";
    EXPECT_EQ(texts("SELECT SoftName FROM SoftDetail WHERE SoftID = 2"), QStringList({"Name"}));

    // Escape cancels: nothing is stored.
    editor = startRename(rowOf("Name"));
    ASSERT_NE(editor, nullptr);
    editor->setText("Other");
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(texts("SELECT SoftName FROM SoftDetail WHERE SoftID = 2"), QStringList({"Name"}));

    // The empty text is stored as it is.
    editor = startRename(rowOf("Name"));
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the editor commits after the key
    // Clearing the editor and pressing Return stores an empty name.
    EXPECT_EQ(texts("SELECT SoftName FROM SoftDetail WHERE SoftID = 2"), QStringList({""}));
    EXPECT_GE(rowOf(""), 0);
    // Only the edited record changes; Keep, SoftID 1, is untouched.
    EXPECT_EQ(texts("SELECT SoftName FROM SoftDetail WHERE SoftID = 1"), QStringList({"Keep"}));
}

struct CloseWhileRenamingCase {
    // The label also names the test instance.
    const char* label;
    const char* typed;
    // "Name" when the catalogue refuses the rename.
    const char* stored;  // the name the catalogue holds afterwards
    const char* error;   // a part of the error shown, "" for none
};

class CloseWhileRenamingTest : public SoftCommandsTest,
                               public ::testing::WithParamInterface<CloseWhileRenamingCase> {};

// The rename is stored while the catalogue is still open; one the catalogue
// refuses shows its own error then, not one of a closed catalogue.
TEST_P(CloseWhileRenamingTest, ClosingTheWindowEndsTheEditAsEnterDoes) {
    const CloseWhileRenamingCase& c = GetParam();
    catalogue("englishdb.mdb",
              std::string(kTypes) + soft("Keep", 2, "/k") + soft("Name", 2, "/n") +
                  "CREATE TRIGGER NoLocked BEFORE UPDATE OF SoftName ON SoftDetail "
                  "WHEN NEW.SoftName = 'Locked' BEGIN SELECT RAISE(ABORT, 'refused'); END;\n");
    TFrmMain& w = startReport();
    // The window is made active so that the editor holds the focus when the close box is used.
    activate();
    clickType("Archivers");
    QLineEdit* editor = startRename(rowOf("Name"));
    ASSERT_NE(editor, nullptr);
    // The editor opens with the caption selected: typing replaces it.
    QTest::keyClicks(editor, c.typed);
    ASSERT_EQ(editor->text(), c.typed);

    // The window's close box, with the editor still open.
    w.close();
    QApplication::processEvents();
    // Deferred deletes run so that the editor and the window are gone before the catalogue is
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.reset();
    QApplication::processEvents();
    // "Stored" ends with Renamed; "Refused" leaves Name.
    EXPECT_EQ(texts("SELECT SoftName FROM SoftDetail ORDER BY SoftID"),
              QStringList({"Keep", c.stored}));
    const std::vector<QString> errors = prompter.textsOf(Ask::Error);
    // An empty error field means that no error may appear; otherwise exactly one, containing that
    // text.
    if (*c.error) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].contains(c.error)) << errors[0].toStdString();
    } else {
        for (const QString& error : errors) ADD_FAILURE() << error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, CloseWhileRenamingTest,
    testing::Values(CloseWhileRenamingCase{"Stored", "Renamed", "Renamed", ""},
                    CloseWhileRenamingCase{"Refused", "Locked", "Name", "refused"}),
    [](const testing::TestParamInfo<CloseWhileRenamingCase>& info) { return info.param.label; });

struct DoubleClickCase {
    const char* name;
    const char* address;  // "@" stands for the test's folder
    // The type click sets the list's mode, which listMode 0 leaves as it is.
    int listMode;         // 0: as a type's selection leaves it
    const char* settings;
    int tab;             // the page shown afterwards
    const char* opened;  // the path handed to the shell, "" for none
};

// Makes gtest print the case by its name instead of its raw bytes.
void PrintTo(const DoubleClickCase& c, std::ostream* os) { *os << c.name; }

class DoubleClickTest : public SoftCommandsTest,
                        public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClickTest, TakesTheFirstRuleThatApplies) {
    const DoubleClickCase& c = GetParam();
    // Replaces only the first "@" with the test folder's path; text without one passes unchanged.
    auto expand = [this](std::string text) {
        const std::size_t at = text.find('@');
        if (at != std::string::npos) text.replace(at, 1, dir.folder());
        return text;
    };
    dir.write("files/run.bin", "x");
    catalogue("englishdb.mdb", std::string(kTypes) + soft("S", 2, expand(c.address)));
    settings(std::string("[windows]\r\nIconType=3\r\n") + c.settings);
    TFrmMain& w = start();
    clickType("Archivers");
    ASSERT_EQ(w.ListViewSoft->rowCount(), 1);
    // A non-zero mode overrides what the type click set, so the row counts as a file of the folder
    // view.
    if (c.listMode) w.FListMode = c.listMode;
    // The edit rule opens the soft editor on the row's soft.
    const bool edits = std::string(c.name) == "SettingTwoEdits";
    QString edited;
    std::optional<testing_support::ModalWait> wait;
    // The hook is armed before the double click because the soft editor runs modally. It reads the
    // name field and presses Cancel, so the catalogue stays unchanged.
    if (edits) {
        wait.emplace(testing_support::whenModal<TFrmSoftManage>([&edited](TFrmSoftManage* editor) {
            edited = editor->EditSoftName->text();
            testing_support::click(editor->Btn_Cancel);
        }));
    }
    doubleClickRow(0);
    EXPECT_EQ(edited, edits ? QString("S") : QString());

    EXPECT_EQ(w.PageControl1->currentIndex(), c.tab);
    // Tab 1 is the explorer page.
    if (c.tab == 1) {
        // The explorer tab lists the folder's files.
        EXPECT_EQ(w.FolderBoxFolder() + "/", dir.folder() + "files/");
        EXPECT_EQ(column(0), QStringList({"run.bin"}));
        // Opening a folder soft switches the list to mode 2.
        EXPECT_EQ(w.FListMode, 2);
    }
    // An empty "opened" means the shell got no path at all.
    const std::string opened = expand(c.opened);
    EXPECT_EQ(shell.openedPaths,
              opened.empty() ? QStringList() : QStringList({QString::fromStdString(opened)}));
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

// A {Dir} address shows the explorer tab and opens nothing. Mode 2 opens the row's file. With no
// DBClick setting or with DBClick=1 the file is executed. DBClick=2 opens the editor and executes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Rules, DoubleClickTest,
    ::testing::Values(
        DoubleClickCase{"FolderSoftShowsTheExplorerTab", "@files/{Dir}", 0, "", 1, ""},
        DoubleClickCase{"FolderModeOpensTheRowsFile", "@files/run.bin", 2, "", 0, "@files/run.bin"},
        DoubleClickCase{"NoSettingExecutes", "@files/run.bin", 0, "", 0, "@files/run.bin"},
        DoubleClickCase{"SettingOneExecutes", "@files/run.bin", 0, "[Configs]\r\nDBClick=1\r\n", 0,
                        "@files/run.bin"},
        DoubleClickCase{"SettingTwoEdits", "@files/run.bin", 0, "[Configs]\r\nDBClick=2\r\n", 0,
                        ""}),
    [](const ::testing::TestParamInfo<DoubleClickCase>& info) { return info.param.name; });

TEST_F(SoftCommandsTest, CopyToCopiesAnExistingFileIntoTheChosenFolder) {
    const std::string source = dir.write("files/tool.bin", "new content");
    dir.write("target/tool.bin", "old");
    const std::string target = dir.folder() + "target";
    catalogue("englishdb.mdb",
              std::string(kTypes) + soft("Tool", 2, source) + soft("Gone", 2, "/nowhere/x.bin"));
    TFrmMain& w = startReport();
    clickType("Archivers");

    clickRow(rowOf("Tool"));
    // An empty folder answer counts as a cancel, and the target keeps "old".
    prompter.expect(Ask::Folder, QString());  // cancelled
    w.Menu_CopyTo->trigger();
    EXPECT_EQ(dir.read("target/tool.bin"), "old");

    prompter.expect(Ask::Folder, QString::fromStdString(target));
    w.Menu_CopyTo->trigger();
    // An existing file of the same name is overwritten, and one OK message follows.
    EXPECT_EQ(dir.read("target/tool.bin"), "new content") << "a file there is replaced";
    EXPECT_EQ(prompter.textsOf(Ask::Message),
              std::vector<QString>(
                  {QString::fromStdString(languageText("English", "Messages", "Msg_FileCopyOK"))}));

    // A soft whose file is missing copies nothing and says nothing.
    clickRow(rowOf("Gone"));
    prompter.expect(Ask::Folder, QString::fromStdString(target));
    w.Menu_CopyTo->trigger();
    // Still only the one message from before, and no file was created.
    EXPECT_EQ(prompter.count(Ask::Message), 1);
    EXPECT_FALSE(fs::exists(dir.path() / "target" / "x.bin"));
}

// The chosen folder holds a symbolic link named like the soft's file and pointing at another file.
// The copy must replace the link itself and leave the other file as it was.
TEST_F(SoftCommandsTest, CopyToReplacesALinkInTheChosenFolderNotItsTarget) {
    const std::string source = dir.write("files/tool.bin", "the soft's file");
    const std::string victim = dir.write("private/key.txt", "victim");
    fs::create_directories(dir.path() / "shared");
    fs::create_symlink(victim, dir.path() / "shared" / "tool.bin");
    catalogue("englishdb.mdb", std::string(kTypes) + soft("Tool", 2, source));
    TFrmMain& w = startReport();
    clickType("Archivers");

    clickRow(rowOf("Tool"));
    prompter.expect(Ask::Folder, QString::fromStdString(dir.folder() + "shared"));
    w.Menu_CopyTo->trigger();
    EXPECT_EQ(dir.read("private/key.txt"), "victim");
    // symlink_status does not follow links, so a regular file here means the link itself was
    // replaced.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / "shared" / "tool.bin")));
    EXPECT_EQ(dir.read("shared/tool.bin"), "the soft's file");
    EXPECT_EQ(prompter.textsOf(Ask::Message),
              std::vector<QString>(
                  {QString::fromStdString(languageText("English", "Messages", "Msg_FileCopyOK"))}));
}

TEST_F(SoftCommandsTest, SearchMatchesNamesAndIntroductionsWithWildcards) {
    // The softs are spread over types 2, 3 and 5, and other's intro mentions ABC, so matches come
    // from several types and from introductions.
    catalogue(
        "englishdb.mdb",
        std::string(kTypes) + soft("abc", 2, "/1") + soft("ABXC", 3, "/2") +
            soft("other", 5, "/3") + soft("a_c", 5, "/4") +
            "UPDATE SoftDetail SET SoftIntro = 'mentions ABC too' WHERE SoftName = 'other';\n");
    TFrmMain& w = startReport();
    clickType("Editors");

    struct Case {
        const char* keyword;
        QStringList rows;
    };
    const Case cases[] = {
        {"abc", {"abc", "other"}},                 // case folded, introductions too
        {"a%c", {"abc", "ABXC", "a_c", "other"}},  // '%' stays a wildcard
        {"a_c", {"abc", "a_c", "other"}},          // and '_'
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        prompter.expect(Ask::Input, QString::fromLatin1(c.keyword));
        action("Menu_SearchSoft")->trigger();
        EXPECT_EQ(column(0), c.rows) << c.keyword;
        // The label keeps the clicked type's name and shows the number of hits.
        EXPECT_EQ(w.Lbl_SoftType->text(), QString("Editors(%1)").arg(c.rows.size())) << c.keyword;
    }

    // Cancel or an empty answer leaves the list.
    prompter.expect(Ask::Input, std::nullopt).expect(Ask::Input, QString());
    action("Menu_SearchSoft")->trigger();
    action("Menu_SearchSoft")->trigger();
    EXPECT_TRUE(column(0).isEmpty());

    // A search keeps the list's mode.
    w.FListMode = 2;
    prompter.expect(Ask::Input, QString("abc"));
    action("Menu_SearchSoft")->trigger();
    // The search does not reset mode 2 to the report mode.
    EXPECT_EQ(w.FListMode, 2);
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

TEST_F(SoftCommandsTest, CtrlASelectsAllRowsOnlyWhileTheListHasTheFocus) {
    catalogue("englishdb.mdb",
              std::string(kTypes) + soft("A", 2, "/a") + soft("B", 2, "/b") + soft("C", 2, "/c"));
    TFrmMain& w = startReport();
    activate();
    clickType("Archivers");
    w.TreeSoftType->setFocus();
    // Ctrl+A while the type tree has the focus selects no rows.
    QTest::keyClick(w.TreeSoftType, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.ListViewSoft->selectedRows().size(), 0);

    QTreeView* view = w.ListViewSoft->reportView();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    // In the report view it selects all three rows.
    EXPECT_EQ(w.ListViewSoft->selectedRows().size(), 3);
}

TEST_F(SoftCommandsTest, PopupEnablesTheSingleRowCommandsForExactlyOneRow) {
    catalogue("englishdb.mdb",
              std::string(kTypes) + soft("File", 2, "/a.bin") + soft("Folder", 2, "/games/{Dir}"));
    TFrmMain& w = startReport();
    clickType("Archivers");
    // Showing and closing the menu lets it set its items' state and text for the current selection
    // before they are checked.
    auto popup = [&] {
        w.MenuListView->popup(w.mapToGlobal(QPoint(10, 10)));
        w.MenuListView->close();
    };
    const QString run =
        QString::fromStdString(languageText("English", "Menus", "Menu_ExeCuteSoft"));
    const QString open =
        QString::fromStdString(languageText("English", "Menus", "Menu_ExeCuteDir"));

    clickRow(rowOf("Folder"));
    popup();
    for (QAction* item : {w.Menu_EditSoftDetail, w.Menu_GotoSoftsHomePage, w.Menu_ExeCuteSoft1})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    // For a {Dir} soft the execute item shows the open-folder text.
    EXPECT_EQ(w.Menu_ExeCuteSoft1->text(), open);

    clickRow(rowOf("File"));
    popup();
    // For a file soft it shows the run text.
    EXPECT_EQ(w.Menu_ExeCuteSoft1->text(), run);

    // Ctrl adds Folder to File, making two rows. The single-row commands turn off, while delete,
    // Copy To and add stay on.
    clickRow(rowOf("Folder"), Qt::ControlModifier);
    popup();
    for (QAction* item : {w.Menu_EditSoftDetail, w.Menu_GotoSoftsHomePage, w.Menu_ExeCuteSoft1})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    for (QAction* item : {w.Menu_DeleteSoft, w.Menu_CopyTo, w.Menu_AddaSoft2})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
}

}  // namespace
}  // namespace manager_tests
