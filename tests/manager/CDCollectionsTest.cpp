// The CD collection tab as a user works it: the drive submenu, scanning a
// folder posing as a mounted disc, the catalogue commands, showing a disc,
// the keyword search page, and the names and files that must never reach
// outside "CDCollects".

#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest/QTest>

#include "ClickHelpers.h"
#include "ManagerFixture.h"
#include "gui/TextTreeView.h"
#include "platform/TreeText.h"
#include "platform/Volume.h"
#include "support/NestedFolders.h"
#include "support/RecordingWebView.h"

namespace manager_tests {
namespace {

// Tab depth sets the nesting and every line ends in CR LF, so "Utilities 2026" is the one child of
// "Software CDs".
const std::string kShippedIndex = "Software CDs\r\n\tUtilities 2026\r\nMusic CDs\r\n";

class CDCollectionsTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        catalogue("englishdb.mdb", kFourAndOne);
        dir.write("CDCollects/index.dat", kShippedIndex);
        dir.write(
            "htmlresources/htmlup.htm",
            testing_support::readFile(testing_support::programDir() + "htmlresources/htmlup.htm"));
        // One drive holding a disc labelled MYDISC, mounted on a folder,
        // and one empty drive.
        dir.write("sys/block/sr0/dev", "11:0\n");
        dir.write("sys/block/sr1/dev", "11:1\n");
        const std::string device = dir.write("dev/sr0", "");
        fs::create_directories(dir.path() / "by-label");
        // The link in by-label that points at the device file gives drive sr0 the label MYDISC.
        fs::create_symlink(device, dir.path() / "by-label" / "MYDISC");
        disc = dir.folder() + "media/disc";
        dir.write("media/disc/docs/manual.txt", "x");
        // This mount line ties device 11:0 to the disc folder, so sr0 reads as mounted there; sr1
        // has no line and shows as an empty drive.
        dir.write("mountinfo", "51 22 11:0 / " + disc + " ro - iso9660 " + device + " ro\n");
        // Points the volume lookup at these files. TearDown passes empty paths back before the
        // base fixture ends.
        platform::SetVolumeSystemRoots(dir.path() / "mountinfo", dir.path() / "sys/block",
                                       dir.path() / "by-label");
    }
    void TearDown() override {
        platform::SetVolumeSystemRoots({}, {}, {});
        ManagerTest::TearDown();
    }

    TFrmMain& startOnCDTab() {
        TFrmMain& w = start();
        w.setWebViewFactory(&webViews);
        QTabBar* tabs = w.PageControl1->tabBar();
        // Clicks the third tab (index 2) as a user would, then checks that it is the CD page.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        EXPECT_EQ(w.PageControl1->currentWidget(), w.Btn_CDImage);
        return w;
    }

    // The catalogue node of that text, opening closed branches by their
    // arrows until it shows.
    QModelIndex node(const QString& text) const {
        QTreeView* tree = window->TreeView_CDList;
        // Each round opens one more closed branch. The loop ends when the text is found, when no
        // closed branch is left, or when a click fails to open one.
        for (;;) {
            const QModelIndex found = shownNode(tree, text);
            if (found.isValid()) return found;
            const QModelIndex closed = click_helpers::firstClosedBranch(tree);
            if (!closed.isValid()) return {};
            click_helpers::clickBranchArrow(tree, closed);
            // Without this check a branch that stays closed would be found and clicked forever.
            if (!tree->isExpanded(closed)) return {};
        }
    }

    // The first node of that text on view: at the top level or in an open
    // branch.
    static QModelIndex shownNode(const QTreeView* tree, const QString& text) {
        const QModelIndexList found = shownNodes(tree, text);
        return found.isEmpty() ? QModelIndex() : found.first();
    }
    static QModelIndexList shownNodes(const QTreeView* tree, const QString& text) {
        QModelIndexList found;
        // The second callback lets the walk descend only into expanded nodes, so only nodes on
        // view can match. The first callback returns true to keep walking.
        click_helpers::walkNodes(
            tree,
            [&](const QModelIndex& at) {
                if (at.data().toString() == text) found << at;
                return true;
            },
            [&](const QModelIndex& at) { return tree->isExpanded(at); });
        return found;
    }

    static int topLevelCount(const QTreeView* tree) { return tree->model()->rowCount(); }

    // The whole tree a view holds, as tree text, opened or not (for a view
    // that is hidden, where nobody can open it).
    static std::string heldText(QTreeView* view) {
        return platform::FormatTreeText(gui::TextTreeModel::of(view).tree());
    }

    // The captions of the disc view with every branch opened.
    QStringList discCaptions() const {
        // EXPECT rather than ASSERT, since a fatal assertion cannot return a value.
        EXPECT_TRUE(window->TreeView_CD->isVisible());
        click_helpers::openAllBranches(window->TreeView_CD);
        return treeCaptions(window->TreeView_CD);
    }

    void click(const QModelIndex& item, Qt::MouseButton button = Qt::LeftButton) {
        QTreeView* tree = window->TreeView_CDList;
        ASSERT_TRUE(item.isValid());
        ASSERT_EQ(item.model(), tree->model());
        // Scrolls first so that visualRect lies inside the viewport; a click on a row out of view
        // would miss it.
        tree->scrollTo(item);
        QTest::mouseClick(tree->viewport(), button, {}, tree->visualRect(item).center());
        // A right click opens the pop-up; the user closes it again.
        if (window->PopupMenuCD->isVisible()) window->PopupMenuCD->close();
    }

    // Opens the pop-up menu (which builds the drive submenu) and closes it.
    QList<QAction*> driveItems() {
        // The drive submenu is built when the pop-up opens, so its actions are read only after
        // popup.
        window->PopupMenuCD->popup(window->TreeView_CDList->mapToGlobal(QPoint(5, 5)));
        const QList<QAction*> items = window->Menu_AddNewCD->actions();
        window->PopupMenuCD->close();
        return items;
    }

    QAction* discDrive() {
        for (QAction* item : driveItems())
            if (item->data().toString().toStdString() == disc) return item;
        return nullptr;
    }

    std::string index() const { return dir.read("CDCollects/index.dat"); }

    std::string disc;
    testing_support::RecordingWebViewFactory webViews;
};

TEST_F(CDCollectionsTest, TheDriveSubmenuShowsEachDriveWithItsLabel) {
    startOnCDTab();
    // The menu is opened twice to show that the list is built anew each time and not added to.
    for (int opening = 0; opening < 2; ++opening) {
        QStringList captions;
        for (QAction* item : driveItems()) captions << item->text();
        // The empty drive shows its device path with a trailing blank; the mounted one shows its
        // folder and then its label.
        EXPECT_EQ(captions, QStringList({"[ /dev/sr1 ] ",
                                         QString::fromStdString("[ " + disc + " ]  (MYDISC)")}))
            << "opening " << opening;
    }
}

TEST_F(CDCollectionsTest, ScanSaveAndShowADisc) {
    TFrmMain& w = startOnCDTab();
    click(node("Utilities 2026"));
    ASSERT_EQ(w.TreeView_CDList->currentIndex(), node("Utilities 2026"));
    const QString caption = w.Lbl_SoftType->text();

    // The scan first asks for the disc's name.
    prompter.expect(Ask::Input, "Backup 1");
    QAction* drive = discDrive();
    ASSERT_NE(drive, nullptr);
    drive->trigger();
    EXPECT_EQ(prompter.count(Ask::Error), 0);
    ASSERT_EQ(prompter.asked().back().text, "Need CD's Name..");

    // The listing uses the same tab depth and CR LF line ends as the index.
    EXPECT_EQ(dir.read("CDCollects/Backup 1.cdr"), "docs\r\n\tmanual.txt\r\n");
    // The disc is added below the selected node.
    EXPECT_EQ(index(), "Software CDs\r\n\tUtilities 2026\r\n\t\tBackup 1\r\nMusic CDs\r\n");
    // The status panel shows the last file scanned.
    EXPECT_EQ(w.statusPanelText(0), "File:manual.txt");
    // The new node is not selected, and the disc is shown only when it is.
    EXPECT_EQ(w.TreeView_CDList->currentIndex(), node("Utilities 2026"));
    EXPECT_EQ(w.Lbl_SoftType->text(), caption);

    click(node("Backup 1"));
    EXPECT_TRUE(w.TreeView_CD->isVisible());
    EXPECT_EQ(discCaptions(), QStringList({"docs", "manual.txt"}));
    EXPECT_EQ(w.Lbl_SoftType->text(), "CDROM:[Backup 1]");

    // A node without a listing empties the view and keeps the caption.
    click(node("Music CDs"));
    EXPECT_EQ(topLevelCount(w.TreeView_CD), 0);
    EXPECT_EQ(w.Lbl_SoftType->text(), "CDROM:[Backup 1]");

    // A second scan under the same name replaces the listing and adds a node.
    dir.write("media/disc/new.txt", "x");
    fs::remove_all(dir.path() / "media/disc/docs");
    prompter.expect(Ask::Input, "Backup 1");
    discDrive()->trigger();
    EXPECT_EQ(dir.read("CDCollects/Backup 1.cdr"), "new.txt\r\n");
    click_helpers::openAllBranches(w.TreeView_CDList);
    // Both "Backup 1" nodes stay in the catalogue, so two of them are on view.
    EXPECT_EQ(shownNodes(w.TreeView_CDList, "Backup 1").size(), 2);
    EXPECT_TRUE(prompter.allAnswered());
}

TEST_F(CDCollectionsTest, TheScanGoesDepthFirstAndEndsOnTheLastEntry) {
    TFrmMain& w = startOnCDTab();
    // The root's last entry in directory order must be a file that comes
    // after the folder "docs", so a folder scanned late would show last.
    std::string last;
    // Directory order is not known in advance, so files are added, up to 50, until an entry other
    // than "docs" comes last.
    for (int i = 0; i < 50; ++i) {
        dir.write("media/disc/file" + std::to_string(i) + ".txt", "x");
        fs::path lastEntry;
        for (const auto& entry : fs::directory_iterator(disc)) lastEntry = entry.path();
        if (lastEntry.filename() != "docs") {
            last = lastEntry.filename().string();
            break;
        }
    }
    ASSERT_FALSE(last.empty());

    prompter.expect(Ask::Input, "Depth");
    discDrive()->trigger();
    EXPECT_EQ(prompter.count(Ask::Error), 0);
    // A depth-first scan reports the root's last entry last, whatever was inside "docs".
    EXPECT_EQ(w.statusPanelText(0).toStdString(), "File:" + last);
}

TEST_F(CDCollectionsTest, NamesTheListingCannotHoldAreLeftOutAndTheRestIsSaved) {
    TFrmMain& w = startOnCDTab();
    // Names with a leading blank, a tab, a line break or a byte that is not UTF-8, plus a folder
    // with a leading blank. A folder that is left out counts once and its contents are not
    // counted; with the name below, that makes 6.
    for (const char* name :
         {" readme.txt", "\tnotes.txt", "two\nlines.txt", "bad\xff.bin", " old/inside.txt"})
        dir.write(std::string("media/disc/") + name, "x");
    dir.write("media/disc/docs/\xe9t\xe9.txt", "x");

    prompter.expect(Ask::Input, "Odd Disc");
    // A box says how many were left out and why;
    // the status bar keeps the count alone, short enough for its panel.
    prompter.expect(Ask::ConfirmOk);
    discDrive()->trigger();
    EXPECT_EQ(prompter.count(Ask::Error), 0);
    ASSERT_EQ(prompter.count(Ask::ConfirmOk), 1);
    EXPECT_EQ(prompter.asked().back().messageKind, gui::MessageKind::Warning);
    EXPECT_TRUE(prompter.asked().back().text.startsWith("Entries left out of the listing: 6,"))
        << prompter.asked().back().text.toStdString();
    // Only the entries that can be held reach the saved listing.
    EXPECT_EQ(dir.read("CDCollects/Odd Disc.cdr"), "docs\r\n\tmanual.txt\r\n");
    // With no node selected, the disc goes to the top level.
    EXPECT_EQ(index(), kShippedIndex + "Odd Disc\r\n");
    EXPECT_EQ(w.statusPanelText(0).toStdString(), "Left out of the listing: 6");
    EXPECT_EQ(heldText(w.TreeView_CD), "docs\r\n\tmanual.txt\r\n");

    click(node("Odd Disc"));
    EXPECT_EQ(discCaptions(), QStringList({"docs", "manual.txt"}));
    EXPECT_EQ(w.Lbl_SoftType->text(), "CDROM:[Odd Disc]");
}

TEST_F(CDCollectionsTest, AFolderTooDeepToOpenIsLeftOutAndTheRestIsSaved) {
    TFrmMain& w = startOnCDTab();
    dir.write("media/disc/ readme.txt", "x");
    // Twenty nested folders reach past the longest path that can be opened, so the deepest level
    // and its bottom.txt are left out.
    const testing_support::NestedFolders deep(dir.path() / "media/disc", 20);

    prompter.expect(Ask::Input, "Deep Disc");
    prompter.expect(Ask::ConfirmOk);
    discDrive()->trigger();
    EXPECT_EQ(prompter.count(Ask::Error), 0);
    ASSERT_EQ(prompter.count(Ask::ConfirmOk), 1);
    EXPECT_TRUE(prompter.asked().back().text.contains("nor a path longer than the system allows"))
        << prompter.asked().back().text.toStdString();
    const std::string listing = dir.read("CDCollects/Deep Disc.cdr");
    EXPECT_NE(listing.find("docs\r\n\tmanual.txt\r\n"), std::string::npos);
    // The upper levels of the deep chain are still listed.
    EXPECT_NE(listing.find(testing_support::kLongFolderName + "\r\n\t" +
                           testing_support::kLongFolderName + "\r\n"),
              std::string::npos);
    EXPECT_EQ(listing.find("bottom.txt"), std::string::npos);
    EXPECT_EQ(index(), kShippedIndex + "Deep Disc\r\n");
    // The count is 2: the name with the leading blank and the folder too deep to open.
    EXPECT_EQ(w.statusPanelText(0).toStdString(), "Left out of the listing: 2");
}

TEST_F(CDCollectionsTest, ALargeListingMakesABranchsItemsWhenItIsOpened) {
    std::string listing = "Folder\r\n";
    // 20000 files under one folder make a listing whose rows are made only when their branch is
    // opened.
    for (int i = 0; i < 20000; ++i) listing += "\tfile" + std::to_string(i) + "\r\n";
    listing += "After\r\n\tinner\r\n\t\tdeepest\r\n";
    dir.write("CDCollects/Big.cdr", listing);
    dir.write("CDCollects/index.dat", kShippedIndex + "Big\r\n");
    TFrmMain& w = startOnCDTab();
    click(node("Big"));
    ASSERT_TRUE(w.TreeView_CD->isVisible());
    QTreeView* view = w.TreeView_CD;
    const gui::TextTreeModel& model = gui::TextTreeModel::of(view);
    ASSERT_EQ(topLevelCount(view), 2);
    const QModelIndex folder = model.index(0, 0);
    // rowsListed tells whether a branch's rows have been made yet.
    EXPECT_FALSE(model.rowsListed(folder)) << "nothing below a closed branch is made yet";

    click_helpers::clickBranchArrow(view, folder);
    ASSERT_TRUE(view->isExpanded(folder));
    ASSERT_EQ(model.rowCount(folder), 20000);
    EXPECT_EQ(model.index(0, 0, folder).data().toString(), "file0");
    EXPECT_EQ(model.index(19999, 0, folder).data().toString(), "file19999");
    // The opened rows are on view below it.
    EXPECT_EQ(view->indexAt(view->visualRect(folder).center() +
                            QPoint(0, view->visualRect(folder).height())),
              model.index(0, 0, folder));
    const QStringList all = discCaptions();
    // 20004 is "Folder", its 20000 files, "After", "inner" and "deepest".
    ASSERT_EQ(all.size(), 20004);
    EXPECT_EQ(all.mid(20001), QStringList({"After", "inner", "deepest"}));
}

TEST_F(CDCollectionsTest, SavingTheCatalogueKeepsTheNodesOfBranchesNeverOpened) {
    // "Old disc" and "Part 1" lie under a branch that is never opened in this test.
    dir.write("CDCollects/index.dat",
              "Software CDs\r\n\tUtilities 2026\r\n\t\tOld disc\r\n\t\t\tPart 1\r\n"
              "Music CDs\r\n\tJazz\r\n");
    TFrmMain& w = startOnCDTab();
    click(node("Utilities 2026"));  // opens "Software CDs" only
    ASSERT_FALSE(w.TreeView_CDList->isExpanded(node("Utilities 2026")));
    prompter.expect(Ask::Input, "New");
    action("Menu_AddNewCD_ChildCatalog")->trigger();
    // The saved index still holds the nodes of the branch that was never opened.
    EXPECT_EQ(index(),
              "Software CDs\r\n\tUtilities 2026\r\n\t\tOld disc\r\n\t\t\tPart 1\r\n"
              "\t\tNew\r\nMusic CDs\r\n\tJazz\r\n");
    // The new node comes after the ones read, on view as well.
    click_helpers::openAllBranches(w.TreeView_CDList);
    EXPECT_EQ(treeCaptions(w.TreeView_CDList),
              QStringList({"Software CDs", "Utilities 2026", "Old disc", "Part 1", "New",
                           "Music CDs", "Jazz"}));
}

TEST_F(CDCollectionsTest, BadDiscNamesAndAnUnwritableFolderLoseNothing) {
    TFrmMain& w = startOnCDTab();
    // Names with path parts, a leading blank or tab, and "..": each one is refused with a single
    // error.
    const char* badNames[] = {"../outside", "a/b", " lead", "..", "\tx"};
    for (const char* name : badNames) {
        prompter.clear();
        prompter.expect(Ask::Input, QString::fromUtf8(name));
        discDrive()->trigger();
        ASSERT_EQ(prompter.count(Ask::Error), 1) << name;
        EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains("cannot be used as a name")) << name;
    }
    // Cancel ends the command quietly.
    prompter.clear();
    // std::nullopt answers the prompt as if it were cancelled.
    prompter.expect(Ask::Input, std::nullopt);
    discDrive()->trigger();
    EXPECT_EQ(prompter.count(Ask::Error), 0);

    EXPECT_EQ(index(), kShippedIndex);
    EXPECT_FALSE(fs::exists(dir.path() / "outside.cdr"));
    // Only index.dat is left in the folder.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(dir.path() / "CDCollects"), fs::directory_iterator{}),
        1);

    // A folder where the listing should go: the write fails, the disc is not
    // added, and the scan stays on view.
    fs::create_directories(dir.path() / "CDCollects/Taken.cdr");
    prompter.clear();
    prompter.expect(Ask::Input, "Taken");
    discDrive()->trigger();
    EXPECT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_EQ(index(), kShippedIndex);
    EXPECT_FALSE(node("Taken").isValid());
    EXPECT_EQ(heldText(w.TreeView_CD), "docs\r\n\tmanual.txt\r\n");
}

TEST_F(CDCollectionsTest, CatalogueNodesAreAddedDeletedAndSaved) {
    TFrmMain& w = startOnCDTab();
    // Cancel, an empty answer and a bad name ask again.
    prompter.expect(Ask::Input, std::nullopt)
        .expect(Ask::Input, "")
        .expect(Ask::Input, "x/y")
        .expect(Ask::Input, "Archive");
    action("Menu_AddNewCD_Catalog")->trigger();  // nothing selected: top level
    EXPECT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_EQ(index(), kShippedIndex + "Archive\r\n");

    click(node("Utilities 2026"), Qt::RightButton);  // a right click selects
    EXPECT_EQ(w.TreeView_CDList->currentIndex(), node("Utilities 2026"));
    prompter.expect(Ask::Input, "Tools 2027");
    action("Menu_AddNewCD_Catalog")->trigger();  // beside the selected node
    prompter.expect(Ask::Input, "Old");
    action("Menu_AddNewCD_ChildCatalog")->trigger();  // below it
    EXPECT_EQ(index(),
              "Software CDs\r\n\tUtilities 2026\r\n\t\tOld\r\n\tTools 2027\r\nMusic CDs\r\n"
              "Archive\r\n");

    // Listings of the node and of a disc below it.
    dir.write("CDCollects/Utilities 2026.cdr", "a\r\n");
    dir.write("CDCollects/Old.cdr", "b\r\n");
    click(node("Utilities 2026"));
    // Answering no keeps the node and its listing.
    prompter.expect(Ask::YesNo, "no");
    action("Menu_DeleteCataLog")->trigger();
    EXPECT_TRUE(node("Utilities 2026").isValid());
    EXPECT_TRUE(fs::exists(dir.path() / "CDCollects/Utilities 2026.cdr"));

    prompter.expect(Ask::YesNo, "yes");
    action("Menu_DeleteCataLog")->trigger();
    // The confirmation text comes from the English language file.
    EXPECT_EQ(prompter.textsOf(Ask::YesNo).back(),
              QString::fromStdString(languageText("English", "Messages", "Msg_DelSoft")));
    EXPECT_FALSE(node("Utilities 2026").isValid());
    EXPECT_FALSE(node("Old").isValid());
    EXPECT_FALSE(fs::exists(dir.path() / "CDCollects/Utilities 2026.cdr"));
    // Only the listing of the deleted node itself is removed.
    EXPECT_TRUE(fs::exists(dir.path() / "CDCollects/Old.cdr")) << "listings below stay";
    EXPECT_EQ(index(), "Software CDs\r\n\tTools 2027\r\nMusic CDs\r\nArchive\r\n");
    EXPECT_TRUE(prompter.allAnswered());
}

TEST_F(CDCollectionsTest, NodeTextsThatAreNoPlainNamesNeverReachOutsideFiles) {
    // A file just outside CDCollects that the node text "../victim" would name if it were used as
    // a path.
    dir.write("victim.cdr", "secret\r\n");
    dir.write("CDCollects/index.dat", "../victim\r\nSafe\r\n");
    TFrmMain& w = startOnCDTab();
    ASSERT_EQ(prompter.count(Ask::Error), 0);
    click(node("../victim"));
    // A node text that is no plain name leaves the view empty and the caption unset.
    EXPECT_EQ(topLevelCount(w.TreeView_CD), 0);
    EXPECT_NE(w.Lbl_SoftType->text(), "CDROM:[../victim]");
    prompter.expect(Ask::YesNo, "yes");
    action("Menu_DeleteCataLog")->trigger();
    // Deleting that node leaves the outside file as it was and drops only the node from the index.
    EXPECT_EQ(dir.read("victim.cdr"), "secret\r\n");
    EXPECT_EQ(index(), "Safe\r\n");
}

TEST_F(CDCollectionsTest, AnUnreadableCatalogueIsShownAsFarAsReadAndNeverSavedOver) {
    const struct {
        const char* what;
        std::string content;
        const char* message;
    } cases[] = {
        {"a line indented too deep", "One\r\n\tTwo\r\n\t\t\tFour\r\nFive\r\n", "Invalid level"},
        {"text that is no UTF-8", "One\r\nCaf\xE9\r\n", "not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Dropping the window makes each case start afresh and read its own index.
        window.reset();
        prompter.clear();
        dir.write("CDCollects/index.dat", c.content);
        TFrmMain& w = startOnCDTab();
        ASSERT_GE(prompter.count(Ask::Error), 1);
        EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains(c.message))
            << prompter.textsOf(Ask::Error)[0].toStdString();
        // For the depth case the lines read before the bad one are on view; the UTF-8 case skips
        // this check.
        if (c.content.find('\xE9') == std::string::npos) {
            click_helpers::openAllBranches(w.TreeView_CDList);
            EXPECT_EQ(treeCaptions(w.TreeView_CDList), QStringList({"One", "Two"}));
        }
        prompter.clear();
        prompter.expect(Ask::Input, "New");
        action("Menu_AddNewCD_Catalog")->trigger();
        ASSERT_EQ(prompter.count(Ask::Error), 1);
        EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains("not saved over"));
        // The unreadable index is left byte for byte as it was.
        EXPECT_EQ(index(), c.content);
        // The rest of the manager goes on.
        EXPECT_EQ(treeCaptions(w.TreeSoftType).size(), 5);
    }
}

TEST_F(CDCollectionsTest, TheSearchPageListsEveryDiscHoldingTheKeyword) {
    TFrmMain& w = startOnCDTab();
    // A disc name with '&' and a tag checks the escaping, and "doom.exe" must match DOOM.EXE
    // whatever the letter case.
    dir.write("CDCollects/Games & <i>Fun.cdr", "Doom\r\n\tDOOM.EXE\r\n");
    dir.write("CDCollects/Music CDs.cdr", "song.mp3\r\n");
    prompter.expect(Ask::Input, "doom.exe");
    action("Menu_Search_In_CDCollects")->trigger();
    EXPECT_EQ(prompter.asked().back().text, "Enter Keyword");
    EXPECT_EQ(prompter.count(Ask::Error), 0);

    std::string top = dir.read("htmlresources/htmlup.htm");
    // Turns the template's LF into CR LF; adding 2 steps past the pair just inserted.
    for (std::size_t at = 0; (at = top.find('\n', at)) != std::string::npos; at += 2)
        top.replace(at, 1, "\r\n");
    ASSERT_TRUE(fs::exists(dir.path() / "temp.htm"));
    const std::string page = dir.read("temp.htm");
    const std::string result =
        "<P ALIGN=CENTER>" + languageText("English", "Messages", "Msg_SearchLT") +
        "</P>\r\nFound in CD :-->[<font color=Red>Games &amp; &lt;i&gt;Fun</font>]<BR>\r\n"
        "</body></html>\r\n";
    ASSERT_GE(page.size(), result.size());
    // The page ends with the heading, the escaped disc name and the closing tags.
    EXPECT_EQ(page.substr(page.size() - result.size()), result);
    EXPECT_EQ(page.substr(0, top.size()), top) << "the template's lines, ended by CR LF";
    EXPECT_EQ(page.find("<i>"), std::string::npos);
    EXPECT_TRUE(w.RichEdit1->isHidden());
    EXPECT_EQ(webViews.last().path, QString::fromStdString(app() + "temp.htm"));
    EXPECT_EQ(webViews.last().kind, testing_support::RecordingWebViewFactory::Kind::Page);
    // The web view is the last child, so it is drawn in front.
    EXPECT_EQ(w.Panel2->children().last(), static_cast<QObject*>(w.IEWindow))
        << "IEWindow in front";

    // No match: the language's line alone.
    prompter.expect(Ask::Input, "nowhere");
    action("Menu_Search_In_CDCollects")->trigger();
    // With no match, the page carries only the language's not-found line.
    EXPECT_NE(dir.read("temp.htm")
                  .find("\r\n" + languageText("English", "Messages", "Msg_cant_Found_CD") +
                        "\r\n</body></html>\r\n"),
              std::string::npos);

    // Without the page template the search ends with an error, writing nothing.
    fs::remove(dir.path() / "temp.htm");
    fs::remove(dir.path() / "htmlresources/htmlup.htm");
    prompter.expect(Ask::Input, "doom");
    action("Menu_Search_In_CDCollects")->trigger();
    EXPECT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_FALSE(fs::exists(dir.path() / "temp.htm"));
    // The failed search opens no third page.
    EXPECT_EQ(webViews.visits.size(), 2u);
    EXPECT_TRUE(prompter.allAnswered());
}

}  // namespace
}  // namespace manager_tests
