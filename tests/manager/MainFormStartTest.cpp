// The main window's creation, first showing, saved selection, export-root
// check, closing and the failures of start-up.

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "ManagerFixture.h"
#include "core/ConstValue.h"
#include "gui/TreeAdapter.h"
#include "platform/Database.h"
#include "support/ShownText.h"

// Exported by QtGui: delivers a key press to the shortcut map as a real key
// press would.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace manager_tests {
namespace {

// With no vostrel.ini the window falls back to built-in values: 550x400 at (50,50), small icons,
// white backgrounds with black text, and Panel2 hidden.
TEST_F(ManagerTest, StartsWithDefaultsWhenThereIsNoSettingsFile) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = start();

    EXPECT_EQ(prompter.asked().size(), 0u) << "no question at a plain start";
    EXPECT_TRUE(w.FShownOnce);
    EXPECT_EQ(w.ListViewSoft->viewStyle(), TSoftListView::ViewStyle::SmallIcon);
    EXPECT_EQ(w.width(), 550);
    EXPECT_EQ(w.height(), 400);
    EXPECT_EQ(w.pos(), QPoint(50, 50));
    // The cast to QWidget* gives the initializer list one element type for all three trees.
    for (QWidget* tree :
         {static_cast<QWidget*>(w.TreeSoftType), static_cast<QWidget*>(w.TreeView_CDList),
          static_cast<QWidget*>(w.TreeView_CD)}) {
        EXPECT_EQ(tree->palette().color(QPalette::Base), QColor(Qt::white))
            << tree->objectName().toStdString();
        EXPECT_EQ(tree->palette().color(QPalette::Text), QColor(Qt::black))
            << tree->objectName().toStdString();
    }
    EXPECT_EQ(w.ListViewSoft->backgroundColour(), QColor(Qt::white));
    EXPECT_EQ(w.ListViewSoft->textColour(), QColor(Qt::black));
    EXPECT_TRUE(w.Panel2->isHidden());

    // The first node is selected and expanded with everything below it.
    ASSERT_EQ(treeCaptions(w.TreeSoftType),
              QStringList({"Utilities", "Archivers", "Editors", "Viewers", "Games"}));
    // In kFourAndOne, top-level item 0 is Utilities, holding Archivers, Editors and Viewers, and
    // item 1 is Games.
    QTreeWidgetItem* first = w.TreeSoftType->topLevelItem(0);
    EXPECT_EQ(w.SelectedTypeNode(), first);
    EXPECT_TRUE(first->isExpanded());
    EXPECT_FALSE(w.TreeSoftType->topLevelItem(1)->isExpanded());
    // Panel 0 shows the selected type's intro, which is the TypeIntro value of Utilities.
    EXPECT_EQ(w.statusPanelText(0), "Small tools");
    EXPECT_EQ(w.FListMode, 1);

    // The first showing turns to the software-tree tab, although the designed active tab is the CD
    // tab.
    EXPECT_EQ(w.PageControl1->currentWidget(), w.Btn_SoftTree);
    // The title is the program name, two spaces, then the full database path in parentheses.
    EXPECT_EQ(w.windowTitle().toStdString(), "Quillory  (" + app() + "englishdb.mdb)");
    EXPECT_EQ(w.FDBPath, app() + "englishdb.mdb");
    EXPECT_EQ(w.Lbl_SoftType->text(), "Quillory");
    EXPECT_GT(w.TreeView_CDList->model()->rowCount(), 0) << "the CD catalogue is loaded";
    // The export root default (the home folder) exists and was accepted
    // without being written.
    EXPECT_FALSE(fs::exists(dir.path() / "vostrel.ini"));
}

// Each designed object must be found by its object name, because tests and the rest of the window
// look components up that way.
TEST_F(ManagerTest, WindowHoldsEveryNamedComponentMenuItemAndButton) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = start();
    const char* names[] = {
        "CoolBar1", "ToolBar1", "Panel4", "PageControl1", "Btn_SoftTree", "Btn_Explore",
        "Btn_CDImage", "TreeSoftType", "Panel5", "DriveComboBox1", "DirectoryListBox1",
        "TreeView_CDList", "Splitter1", "Panel1", "Lbl_SoftType", "Panel3", "ListViewSoft",
        "TreeView_CD", "Splitter2", "Panel2", "RichEdit1", "IEWindow", "Btn_ZoomFlash",
        "Panel_ImgPre", "ImgPre", "StatusBar", "MainMenu", "PopMenuTree", "MenuListView",
        "PopupMenuCD",
        // tool buttons and separators
        "Btn_TessikType", "btn_Tessik", "Btn_EditSoftDetail", "ToolButton2", "btn_openHomePage",
        "Btn_Search", "Btn_SystemConfig", "ToolButton4", "Btn_Help", "Btn_SendMail",
        "Btn_GotoSoftsHomePage", "btn_About", "ToolButton1",
        // menus and items
        "Menu_File", "Menu_ExportAlltoHtml", "Menu_ExporThisNodeHtml", "Menu_ImportFromaFile",
        "Menu_BurnCDR", "Menu_SelectDatabase", "Menu_Exit", "Menu_Operation", "Menu_AddRoot2",
        "Menu_TessikType2", "Menu_DeleteSoftType2", "SelectAllListView1", "Menu_AddaSoft1",
        "Menu_ViewSoftDetail", "Menu_ExeCuteSoft", "Menu_DeleteSoft2", "Menu_OpenSoftHomePage",
        "Menu_SearchSoft", "Menu_Configuration", "Menu_ViewType", "Menu_BigIcons",
        "Menu_SmallIcons", "Menu_Report", "Menu_SavePosition", "Menu_HideSoftdetailWindow",
        "Menu_Alwaysontop", "Menu_SystemConfig", "Menu_Language", "Menu_Help", "Menu_OpenHelp",
        "Menu_SendMail", "Menu_OpenMyHomePage", "Menu_About", "Menu_AddASoft", "Menu_AddRoot",
        "Menu_TessikType", "Menu_EditSoftType", "Menu_ModiSoftTypeIntro", "Menu_DeleteSoftType",
        "Menu_Color2", "Menu_SetFontColor2", "Menu_SetBgcolor2", "Menu_AddaSoft2",
        "Menu_EditSoftDetail", "Menu_GotoSoftsHomePage", "Menu_ExeCuteSoft1", "Menu_DeleteSoft",
        "Menu_CopyTo", "Menu_ViewType2", "Menu_BigIcons2", "Menu_SmallIcons2", "Menu_Report2",
        "Menu_Color", "Menu_SetBgcolor", "Menu_SetFontColor", "Menu_Search_In_CDCollects",
        "Menu_AddNewCD_Catalog", "Menu_AddNewCD_ChildCatalog", "Menu_AddNewCD",
        "Menu_DeleteCataLog"};
    // findChild searches all descendants, so menu actions and items nested inside panels are found
    // too.
    for (const char* name : names)
        EXPECT_NE(w.findChild<QObject*>(name), nullptr) << "missing " << name;

    // Tabs in order, the CD tab designed as the active one.
    ASSERT_EQ(w.PageControl1->count(), 3);
    EXPECT_EQ(w.PageControl1->widget(0)->objectName(), "Btn_SoftTree");
    EXPECT_EQ(w.PageControl1->widget(1)->objectName(), "Btn_Explore");
    EXPECT_EQ(w.PageControl1->widget(2)->objectName(), "Btn_CDImage");

    // Tool buttons left to right.
    QStringList order;
    // Separators are named through their action and buttons through the widget the tool bar made
    // for them.
    for (QAction* a : w.ToolBar1->actions()) {
        QWidget* widget = w.ToolBar1->widgetForAction(a);
        order << (a->isSeparator() ? a->objectName() : widget->objectName());
    }
    EXPECT_EQ(order, QStringList({"Btn_TessikType", "btn_Tessik", "Btn_EditSoftDetail",
                                  "ToolButton2", "btn_openHomePage", "Btn_Search",
                                  "Btn_SystemConfig", "ToolButton4", "Btn_Help", "Btn_SendMail",
                                  "Btn_GotoSoftsHomePage", "btn_About", "ToolButton1"}));

    // Order of a menu, separators as "-".
    QStringList operation;
    for (QAction* a : w.Menu_Operation->actions())
        operation << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(operation, QStringList({"Menu_AddRoot2", "Menu_TessikType2", "Menu_DeleteSoftType2",
                                      "-", "SelectAllListView1", "Menu_AddaSoft1",
                                      "Menu_ViewSoftDetail", "Menu_ExeCuteSoft", "Menu_DeleteSoft2",
                                      "Menu_OpenSoftHomePage", "-", "Menu_SearchSoft"}));

    // Short cuts.
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"SelectAllListView1", QKeySequence("Ctrl+A")},
        {"Menu_AddaSoft1", QKeySequence(Qt::Key_Insert)},
        {"Menu_ViewSoftDetail", QKeySequence(Qt::Key_F4)},
        {"Menu_DeleteSoft2", QKeySequence(Qt::Key_Delete)},
        {"Menu_SearchSoft", QKeySequence(Qt::Key_F3)},
    };
    // The structured binding reads each pair as an action name and its expected key sequence.
    for (const auto& [name, key] : shortcuts) EXPECT_EQ(action(name)->shortcut(), key) << name;
    // This action is hidden, yet the next test shows that its Ctrl+A still fires through a
    // separate QShortcut.
    EXPECT_FALSE(action("SelectAllListView1")->isVisible());
    EXPECT_FALSE(w.Menu_ViewType->menuAction()->isVisible());

    // The tree's pictures: houses at the top level, folders below.
    auto* top = dynamic_cast<gui::TypeTreeItem*>(w.TreeSoftType->topLevelItem(0));
    auto* child = dynamic_cast<gui::TypeTreeItem*>(w.TreeSoftType->topLevelItem(0)->child(0));
    ASSERT_TRUE(top && child);
    EXPECT_EQ(top->imageIndex(), 3);
    EXPECT_EQ(top->selectedIndex(), 18);
    EXPECT_EQ(child->imageIndex(), 58);
    EXPECT_EQ(child->selectedIndex(), 60);
    // Each image index used by the two items must have a picture in ImgListMenuIcons.
    for (int index : {3, 18, 58, 60}) EXPECT_FALSE(w.ImgListMenuIcons.value(index).isNull());
    EXPECT_FALSE(top->icon(0).isNull());

    // Status bar: three panels.
    EXPECT_EQ(w.StatusPanels.size(), 3);
    // The panels hint widths of 330, 200 and 50 pixels, from left to right.
    EXPECT_EQ(w.StatusPanels[0]->sizeHint().width(), 330);
    EXPECT_EQ(w.StatusPanels[1]->sizeHint().width(), 200);
    EXPECT_EQ(w.StatusPanels[2]->sizeHint().width(), 50);
    EXPECT_TRUE(w.RichEdit1->isReadOnly());
    EXPECT_TRUE(w.Btn_ZoomFlash->isHidden());
    EXPECT_TRUE(w.TreeView_CD->isHidden());
}

// Key presses go through Qt's shortcut map as real ones would, so a shortcut whose action is
// hidden must still be reached.
TEST_F(ManagerTest, ShortCutsWorkAlsoForTheHiddenItem) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = start();
    // Window-context shortcuts only match while their window is active, so the window is activated
    // and its events are run first.
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    QApplication::processEvents();

    // Ctrl+A is carried by a QShortcut of its own, because the SelectAllListView1 action is
    // invisible.
    auto* selectAll = w.findChild<QShortcut*>("SelectAllListView1Shortcut");
    ASSERT_NE(selectAll, nullptr);
    int selectAllHits = 0;
    QObject::connect(selectAll, &QShortcut::activated, [&] { ++selectAllHits; });
    int searchHits = 0;
    QObject::connect(action("Menu_SearchSoft"), &QAction::triggered, [&] { ++searchHits; });

    // F3 asks for a search keyword; cancelling it ends the search.
    prompter.expect(Ask::Input, std::nullopt);
    w.TreeSoftType->setFocus();
    // Timestamp 0, no autorepeat and a count of 1 describe a single plain key press carrying the
    // text "a".
    qt_sendShortcutOverrideEvent(w.TreeSoftType, 0, Qt::Key_A, Qt::ControlModifier, "a", false, 1);
    qt_sendShortcutOverrideEvent(w.TreeSoftType, 0, Qt::Key_F3, Qt::NoModifier, QString(), false,
                                 1);
    // Each key fires exactly once; a count of 2 would mean the action and the QShortcut both took
    // the key.
    EXPECT_EQ(selectAllHits, 1);
    EXPECT_EQ(searchHits, 1);
}

// One start-up case: the treeviewindex value written to the settings, and the caption expected to
// end up selected.
struct SelectionCase {
    int stored;
    const char* selected;  // "" for none
};

// Google Test uses this to name a failing case by its stored index instead of printing raw bytes.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << "treeviewindex=" << c.stored; }

class SavedSelectionTest : public ManagerTest,
                           public ::testing::WithParamInterface<SelectionCase> {};

// The stored index counts nodes depth-first: 0 Utilities, 1 Archivers, 2 Editors, 3 Viewers, 4
// Games. Indexes 5, 40 and -1 fall outside those five nodes and leave nothing selected.
TEST_P(SavedSelectionTest, RestoresTheNodeAtTheAbsoluteIndex) {
    const SelectionCase& c = GetParam();
    catalogue("englishdb.mdb", kFourAndOne);
    settings("[Windows]\r\ntreeviewindex=" + std::to_string(c.stored) + "\r\n");
    TFrmMain& w = start();

    // Built twice at start-up, yet every type shows once.
    EXPECT_EQ(gui::totalItemCount(w.TreeSoftType), 5);
    EXPECT_EQ(selectedCaption(), QString::fromUtf8(c.selected));
    if (QTreeWidgetItem* item = w.SelectedTypeNode()) {
        // A selected node is expanded unless it has no children, and so is every one of its
        // ancestors.
        EXPECT_TRUE(item->isExpanded() || item->childCount() == 0);
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            EXPECT_TRUE(up->isExpanded());
    } else {
        // With no selection the list stays empty, panel 0 stays blank and no root is expanded.
        EXPECT_EQ(w.ListViewSoft->rowCount(), 0);
        EXPECT_TRUE(w.statusPanelText(0).isEmpty());
        for (int i = 0; i < w.TreeSoftType->topLevelItemCount(); ++i)
            EXPECT_FALSE(w.TreeSoftType->topLevelItem(i)->isExpanded());
    }
}

// Index 4 reaches Games only after stepping past Utilities' three children, which proves the count
// is absolute and not per level.
INSTANTIATE_TEST_SUITE_P(Indexes, SavedSelectionTest,
                         ::testing::Values(SelectionCase{0, "Utilities"},
                                           SelectionCase{2, "Editors"},
                                           SelectionCase{4, "Games"},  // the second root
                                           SelectionCase{5, ""}, SelectionCase{40, ""},
                                           SelectionCase{-1, ""}));

// Records what the settings file holds each time the folder dialog opens.
class RootPrompter : public testing_support::ScriptedPrompter {
public:
    // The path of the settings file that is read each time the dialog opens.
    std::string iniFile;
    // Holds one entry per folder dialog, in the order the dialogs opened.
    std::vector<std::string> storedBeforeDialog;
    // The stored export root is read before the scripted answer is returned, so the list shows
    // what the previous round wrote.
    QString chooseFolder(QWidget* parent, const QString& title, const QString& start) override {
        storedBeforeDialog.push_back(core::TQorIniAccess(iniFile).GetExportRootDir());
        return ScriptedPrompter::chooseFolder(parent, title, start);
    }
};

// The stored root "gone/" does not exist, so the check loops three times. "missing" does not exist
// and is stored as "missing/". The cancel is stored as "". The third answer, "burn", exists, so
// the loop ends there.
TEST_F(ManagerTest, ExportRootCheckAsksUntilAnExistingFolderIsStored) {
    catalogue("englishdb.mdb", kFourAndOne);
    settings("[Windows]\r\nExportRootDir=" + app() + "gone/\r\n");
    // Only "burn" is created, so the first two answers still fail the check.
    fs::create_directories(dir.path() / "burn");
    RootPrompter root;
    root.iniFile = app() + "vostrel.ini";
    // Each round is a confirm followed by a folder dialog; the prompter must see exactly these six
    // questions in this order.
    root.expect(Ask::ConfirmOk)
        .expect(Ask::Folder, QString::fromStdString(app() + "missing"))
        .expect(Ask::ConfirmOk)
        .expect(Ask::Folder, QString())  // cancelled
        .expect(Ask::ConfirmOk)
        .expect(Ask::Folder, QString::fromStdString(app() + "burn"));
    // The window is built here instead of through start(), so the recording RootPrompter answers
    // the questions.
    window = std::make_unique<TFrmMain>(app(), root, shell);
    window->show();

    EXPECT_TRUE(root.allAnswered());
    // languageText falls back to "Lost.." when the key is missing, so the ASSERT makes sure a real
    // message is compared.
    const std::string message = languageText("English", "Messages", "Msg_NeedRootDir");
    ASSERT_NE(message, "Lost..");
    EXPECT_EQ(root.textsOf(Ask::ConfirmOk),
              std::vector<QString>(3, QString::fromStdString(message)));
    EXPECT_EQ(root.textsOf(Ask::Folder),
              std::vector<QString>(3, "Please Select a Directory to Export Files.."));
    // Each answer was stored before the check ran again, a cancel as empty text.
    EXPECT_EQ(root.storedBeforeDialog,
              (std::vector<std::string>{app() + "gone/", app() + "missing/", ""}));
    // The accepted folder is stored with one trailing slash added.
    EXPECT_EQ(ini().GetExportRootDir(), app() + "burn/");
    EXPECT_EQ(window->PageControl1->currentWidget(), window->Btn_SoftTree);
    EXPECT_EQ(root.count(Ask::Error), 0);
}

// A second showing repeats the export-root check and the switch to the first tab. It does not
// reapply the stored settings.
TEST_F(ManagerTest, ALaterShowingChecksTheRootAndTurnsToTheFirstTabButKeepsTheWindowAsItIs) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = start();
    // Selects Editors, which is child 1 of Utilities.
    w.TreeSoftType->setCurrentItem(w.TreeSoftType->topLevelItem(0)->child(1));
    w.PageControl1->setCurrentWidget(w.Btn_Explore);
    fs::create_directories(dir.path() / "burn");
    // The root is made invalid after start-up, so only the second showing can notice it.
    ini().SetExportRootDir(app() + "gone/");
    prompter.expect(Ask::ConfirmOk).expect(Ask::Folder, QString::fromStdString(app() + "burn"));

    // hide() then show() gives the window a second show event.
    w.hide();
    w.show();

    EXPECT_TRUE(prompter.allAnswered());
    EXPECT_EQ(ini().GetExportRootDir(), app() + "burn/");
    // The tab switch happened again on this showing, even though the user had turned to
    // Btn_Explore.
    EXPECT_EQ(w.PageControl1->currentWidget(), w.Btn_SoftTree);
    // The settings were not applied again: the stored index 0 would have
    // rebuilt the tree and selected its first node.
    EXPECT_EQ(selectedCaption(), "Editors");
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

// Each call asks the prompter for one folder.
TEST_F(ManagerTest, BrowseForFolderAddsOneTrailingSlashAndGivesEmptyTextOnCancel) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = start();
    prompter.expect(Ask::Folder, "/tmp").expect(Ask::Folder, "/").expect(Ask::Folder, "");
    // "/tmp" gains one slash.
    EXPECT_EQ(w.BrowseForFolder(), "/tmp/");
    // "/" already ends in a slash and stays "/", so the slash is never doubled.
    EXPECT_EQ(w.BrowseForFolder(), "/");
    EXPECT_EQ(w.BrowseForFolder(), "");
}

// On close, the window stores the selected node's absolute index and closes its database
// connection.
TEST_F(ManagerTest, ClosingStoresTheSelectedNodesIndex) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = start();
    // Child 2 of Utilities is Viewers, which is absolute index 3.
    w.TreeSoftType->setCurrentItem(w.TreeSoftType->topLevelItem(0)->child(2));
    EXPECT_TRUE(w.close());
    EXPECT_EQ(ini().GetTreeViewIndex(), 3);
    EXPECT_FALSE(w.ADOConnection1->Connected());
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

// When nothing is selected at close, the first node is selected before the index is stored.
TEST_F(ManagerTest, ClosingWithNothingSelectedSelectsAndStoresTheFirstNode) {
    catalogue("englishdb.mdb", kFourAndOne);
    // -1 is outside the tree, so the window opens with no selection.
    settings("[Windows]\r\ntreeviewindex=-1\r\n");
    TFrmMain& w = start();
    ASSERT_EQ(w.SelectedTypeNode(), nullptr);
    w.close();
    EXPECT_EQ(w.SelectedTypeNode(), w.TreeSoftType->topLevelItem(0));
    EXPECT_EQ(ini().GetTreeViewIndex(), 0);
    // The raw key is read as well, to prove the text "0" was really written to the file.
    EXPECT_EQ(platform::ProfileFile(dir.path() / "vostrel.ini").Read("Windows", "treeviewindex"),
              "0");
}

// With no types there is no index to store, so the settings file is never created.
TEST_F(ManagerTest, ClosingWithAnEmptyTreeStoresNothing) {
    // An empty INSERT text builds a catalogue holding only the schema.
    catalogue("englishdb.mdb", "");
    TFrmMain& w = start();
    EXPECT_EQ(w.TreeSoftType->topLevelItemCount(), 0);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(fs::exists(dir.path() / "vostrel.ini"));
    EXPECT_FALSE(w.ADOConnection1->Connected());
}

// A write failure at close is reported but does not stop the window from closing.
TEST_F(ManagerTest, AnUnwritableSettingsFileShowsTheWriteErrorAndTheWindowStillCloses) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = start();
    // A folder in the settings file's place refuses every write, also to root.
    fs::create_directories(dir.path() / "vostrel.ini" / "blocked");
    // close() still returns true after the failed write.
    EXPECT_TRUE(w.close());
    // The failed write is reported once, and the message names the settings file.
    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains("vostrel.ini"))
        << prompter.textsOf(Ask::Error)[0].toStdString();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.ADOConnection1->Connected());
}

// Without englishdb.mdb, creation and the first showing each fail once. The window stays open and
// FShownOnce stays false.
TEST_F(ManagerTest, AMissingDatabaseShowsTheErrorAndLeavesAUsableWindow) {
    // No catalogue at all: the language file names englishdb.mdb.
    TFrmMain& w = start();
    // Once at creation, once when the first showing builds the tree.
    EXPECT_EQ(prompter.count(Ask::Error), 2);
    // Both errors name the missing database file.
    for (const QString& text : prompter.textsOf(Ask::Error))
        EXPECT_TRUE(text.contains("englishdb.mdb")) << text.toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.TreeSoftType->topLevelItemCount(), 0);
    // Because FShownOnce stays false, a later showing will try the first-showing steps again.
    EXPECT_FALSE(w.FShownOnce);
    // The steps after the tree were skipped: still on the CD tab.
    EXPECT_EQ(w.PageControl1->currentWidget(), w.Btn_CDImage);
    // The type-node list exists and is empty, so later code can read it without a null check.
    ASSERT_NE(w.FTypeNodes, nullptr);
    EXPECT_EQ(w.FTypeNodes->Count(), 0u);
    // Settings before the tree were applied.
    EXPECT_EQ(w.width(), 550);
    EXPECT_EQ(w.windowTitle().toStdString(), "Quillory  (" + app() + "englishdb.mdb)");

    // Later commands fail in order, and a good database can still be chosen.
    EXPECT_THROW(w.ReloadTypeTree(), platform::Error);
    // A good catalogue under another name is built while the broken window is still open.
    catalogue("other.mdb", kFourAndOne);
    // Earlier errors and answers are dropped, so the Message count below covers only the database
    // switch.
    prompter.clear();
    prompter.expect(Ask::OpenFile, QString::fromStdString(app() + "other.mdb"));
    // The OpenFile answer points at other.mdb; the tree is rebuilt from it with all five types.
    w.Menu_SelectDatabaseClick();
    EXPECT_EQ(treeCaptions(w.TreeSoftType).size(), 5);
    EXPECT_EQ(prompter.count(Ask::Message), 0);
}

// Without CDCollects/index.dat, the CD catalogue load fails at creation and again on the first
// showing.
TEST_F(ManagerTest, AMissingCDCatalogueShowsTheFileErrorTwice) {
    catalogue("englishdb.mdb", kFourAndOne);
    // Only the CD catalogue's index is removed; the software database stays intact.
    fs::remove(dir.path() / "CDCollects" / "index.dat");
    TFrmMain& w = start();
    ASSERT_EQ(prompter.count(Ask::Error), 2);
    EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains("index.dat"))
        << prompter.textsOf(Ask::Error)[0].toStdString();
    // Everything before the CD catalogue was applied.
    EXPECT_EQ(treeCaptions(w.TreeSoftType).size(), 5);
    // The stored-index default of 0 selected Utilities before the CD step failed.
    EXPECT_EQ(selectedCaption(), "Utilities");
    EXPECT_NE(w.windowTitle(), "Quillory");
    // The first showing stopped there: no tab switch.
    EXPECT_EQ(w.PageControl1->currentWidget(), w.Btn_CDImage);
}

// An unknown colour name stops the settings step partway through. Everything read before it is
// kept, and everything after it is skipped.
TEST_F(ManagerTest, ABadColourTextShowsTheErrorAndSkipsTheLaterSteps) {
    catalogue("englishdb.mdb", kFourAndOne);
    // Width comes before the list colour in the reading order, so it is applied; the colour fails.
    settings("[Windows]\r\nWidth=600\r\nListViewBackColor=clNoSuchColour\r\n");
    TFrmMain& w = start();
    // Two errors again, one at creation and one at the first showing, and the first names the bad
    // colour text.
    EXPECT_EQ(prompter.count(Ask::Error), 2);
    EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains("clNoSuchColour"))
        << prompter.textsOf(Ask::Error)[0].toStdString();
    EXPECT_EQ(w.width(), 600);  // applied before the colours
    // The tree colours came before the bad one; the rest did not happen.
    EXPECT_EQ(w.TreeSoftType->palette().color(QPalette::Base), QColor(Qt::white));
    // The title, Panel2, the tree and the CD list all come after the colours, so none of them was
    // set.
    EXPECT_EQ(w.windowTitle(), QString());
    EXPECT_FALSE(w.Panel2->isHidden());
    EXPECT_EQ(w.TreeSoftType->topLevelItemCount(), 0);
    EXPECT_EQ(w.TreeView_CDList->model()->rowCount(), 0);
}

// The section name "[windows]" is matched regardless of case, and so is "clwhite".
TEST_F(ManagerTest, StoredStyleBoundsAndColoursAreApplied) {
    catalogue("englishdb.mdb", kFourAndOne);
    // Width=0x300 is read as hex and gives 768. "$00FF0000" is read as $00BBGGRR and gives blue. A
    // plain 255 sets the low, red byte and gives red.
    settings(
        "[windows]\r\nIconType=2\r\nWidth=0x300\r\nHeight=500\r\nLeft=120\r\nTop=80\r\n"
        "TreeViewBackColor=$00FF0000\r\nTreeViewFontColor=clYellow\r\n"
        "ListViewBackColor=255\r\nListViewFontColor=clwhite\r\nIEWindow=1\r\n");
    TFrmMain& w = start();
    EXPECT_EQ(prompter.count(Ask::Error), 0);
    // IconType=2 selects the Icon style.
    EXPECT_EQ(w.ListViewSoft->viewStyle(), TSoftListView::ViewStyle::Icon);
    EXPECT_EQ(w.size(), QSize(768, 500));
    EXPECT_EQ(w.pos(), QPoint(120, 80));
    // Both tree views share the tree colours.
    EXPECT_EQ(w.TreeSoftType->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(w.TreeSoftType->palette().color(QPalette::Text), QColor(255, 255, 0));
    EXPECT_EQ(w.TreeView_CDList->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(w.ListViewSoft->backgroundColour(), QColor(255, 0, 0));
    EXPECT_EQ(w.ListViewSoft->textColour(), QColor(255, 255, 255));
    // TreeView_CD takes the list's background colour, not the tree's.
    EXPECT_EQ(w.TreeView_CD->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_FALSE(w.Panel2->isHidden());
}

// Only known IconType values change the style; 4 leaves the Report style.
TEST_F(ManagerTest, AnUnknownListStyleKeepsTheReportStyle) {
    catalogue("englishdb.mdb", kFourAndOne);
    settings("[windows]\r\nIconType=4\r\n");
    TFrmMain& w = start();
    EXPECT_EQ(w.ListViewSoft->viewStyle(), TSoftListView::ViewStyle::Report);
}

// A resize re-sorts the list by the global SortColumn; clicking a column sets SortColumn and sorts
// at once.
TEST_F(ManagerTest, ResizingSortsTheListByTheLastClickedColumn) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = start();
    w.ListViewSoft->addRow("beta", {"1", "3K"});
    w.ListViewSoft->addRow("Alpha", {"3", "100K"});
    w.ListViewSoft->addRow("_under", {"2", "20K"});
    // SortColumn is shared global state, so it is set here and reset at the end for later tests.
    SortColumn = 0;
    // Adding 10 pixels to the width produces a real resize event.
    w.resize(w.width() + 10, w.height());
    // a-z count as A-Z; '_' sorts after the capitals.
    EXPECT_EQ(w.ListViewSoft->caption(0), "Alpha");
    EXPECT_EQ(w.ListViewSoft->caption(1), "beta");
    EXPECT_EQ(w.ListViewSoft->caption(2), "_under");
    w.ListViewSoftColumnClick(2);  // the size column sorts as text: 100K, 20K, 3K
    EXPECT_EQ(SortColumn, 2);
    EXPECT_EQ(w.ListViewSoft->caption(0), "Alpha");
    EXPECT_EQ(w.ListViewSoft->caption(1), "_under");
    EXPECT_EQ(w.ListViewSoft->caption(2), "beta");
    // Puts the global back, so a later resize in another test sorts by column 0.
    SortColumn = 0;
}

// Moving the mouse over the status bar copies panel 0's text into the bar's tool tip, so text cut
// off in the panel can still be read.
TEST_F(ManagerTest, TheStatusBarHintShowsPanelZero) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = start();
    w.setStatusPanelText(0, "a long introduction that does not fit");
    w.StatusBarMouseMove();
    EXPECT_EQ(testing_support::shownToolTip(w.StatusBar->toolTip()),
              "a long introduction that does not fit");
}

// The Exit menu item goes through close(), so the selected index is stored just as it is on a
// normal close.
TEST_F(ManagerTest, ExitClosesTheWindowThroughTheClosePath) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = start();
    // Top-level item 1 is Games, which is absolute index 4.
    w.TreeSoftType->setCurrentItem(w.TreeSoftType->topLevelItem(1));
    action("Menu_Exit")->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ini().GetTreeViewIndex(), 4);
}

// Another program changes the types after the window is created and before
// it is first shown: the first showing shows the catalogue as it is then,
// and the stored index picks its node in the tree as shown.
TEST_F(ManagerTest, TypesChangedBeforeTheFirstShowingAreShown) {
    // One change to the types, the captions and selection expected after the first showing, and
    // the status text for that selection.
    struct Case {
        const char* what;
        const char* sql;
        QStringList captions;
        QString selected;
        QString status;
        // Changed through the window's own connection, not another program's.
        bool own = false;
    };
    // With stored index 4: "added" puts Music (id 6, parent 1) after Viewers, so index 4 is Music.
    // "moved" puts Archivers under Games, so index 4 is then Archivers. "removed" deletes Editors,
    // leaving four nodes, so index 4 selects nothing.
    const Case cases[] = {
        {"unchanged",
         "",
         {"Utilities", "Archivers", "Editors", "Viewers", "Games"},
         "Games",
         "Play"},
        {"added",
         "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Music', 'Sound', 1)",
         {"Utilities", "Archivers", "Editors", "Viewers", "Music", "Games"},
         "Music",
         "Sound"},
        {"renamed",
         "UPDATE SoftType SET TypeName = 'Toys' WHERE TypeID = 5",
         {"Utilities", "Archivers", "Editors", "Viewers", "Toys"},
         "Toys",
         "Play"},
        {"new intro",
         "UPDATE SoftType SET TypeIntro = 'Fun' WHERE TypeID = 5",
         {"Utilities", "Archivers", "Editors", "Viewers", "Games"},
         "Games",
         "Fun"},
        {"moved",
         "UPDATE SoftType SET FatherID = 5 WHERE TypeID = 2",
         {"Utilities", "Editors", "Viewers", "Games", "Archivers"},
         "Archivers",
         "Packing"},
        {"removed",
         "DELETE FROM SoftType WHERE TypeID = 3",
         {"Utilities", "Archivers", "Viewers", "Games"},
         "",
         ""},
        {"renamed by the window itself",
         "UPDATE SoftType SET TypeName = 'Toys' WHERE TypeID = 5",
         {"Utilities", "Archivers", "Editors", "Viewers", "Toys"},
         "Toys",
         "Play",
         true},
    };
    // Each case starts from a fresh catalogue and settings file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous window, and with it its open connection, is destroyed before its database
        // file is removed.
        window.reset();
        // The old file is removed so the catalogue is rebuilt from kFourAndOne alone.
        fs::remove(dir.path() / "englishdb.mdb");
        catalogue("englishdb.mdb", kFourAndOne);
        settings("[Windows]\r\ntreeviewindex=4\r\n");

        window = std::make_unique<TFrmMain>(app(), prompter, shell);
        // Creation alone already applies the stored index.
        ASSERT_EQ(selectedCaption(), "Games") << "creation selects the stored node";
        // The window's own connection runs the statement, to check that its own changes are shown
        // as well.
        if (c.own) {
            window->ADOConnection1->Execute(c.sql);
        } else if (*c.sql) {
            // A separate connection opens the same file and is closed before the window is shown.
            platform::Connection other;
            other.SetConnectionString(core::ConnectionText(app() + "englishdb.mdb"));
            other.Open();
            other.Execute(c.sql);
            other.Close();
        }
        window->show();

        // The first showing rebuilds the tree from the database as it is now and applies the
        // stored index to that new tree.
        EXPECT_EQ(treeCaptions(window->TreeSoftType), c.captions);
        EXPECT_EQ(selectedCaption(), c.selected);
        if (!c.selected.isEmpty()) {
            EXPECT_EQ(window->statusPanelText(0), c.status);
        }
    }
}
}  // namespace
}  // namespace manager_tests
