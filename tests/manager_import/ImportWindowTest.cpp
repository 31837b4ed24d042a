// The main window's folder import, dropped files and explorer tab, driven as
// a person does: clicks on items, menu commands, keys, and drops of local
// file URLs.

#include <sys/stat.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "core/FolderImport.h"
#include "gui/TreeAdapter.h"
#include "manager/FormTessik.h"
#include "manager/ManagerFixture.h"
#include "support/CatalogueFixture.h"
#include "support/DialogDriver.h"

namespace manager_tests {
namespace {

class ImportWindowTest : public ManagerTest {
protected:
    // Copies the program's icons folder into the test directory before each test, so the listing
    // finds icon files such as Directory.ico there; FolderSoftsAndMissingIconFiles later deletes
    // this copy to make the listing fail.
    void SetUp() override {
        ManagerTest::SetUp();
        fs::copy(fs::path(testing_support::programDir()) / "icons", dir.path() / "icons",
                 fs::copy_options::recursive);
    }

    // The catalogue file the window opens. count() runs a query on it that must yield one integer,
    // such as a COUNT(*) or a single column of one row.
    std::string db() const { return app() + "englishdb.mdb"; }
    long long count(const std::string& sql) const { return catalogue_test::queryInt(db(), sql); }
    // tree() ends in a slash, so tree() + "X/Y" names a folder below it. file() writes a file
    // below tree/ made of that many 'x' characters; the default of zero bytes gives an empty file.
    std::string tree() const { return dir.folder() + "tree/"; }
    void file(const std::string& relative, std::size_t bytes = 0) {
        dir.write("tree/" + relative, std::string(bytes, 'x'));
    }

    // Searches the whole type tree for an exact caption and returns the first match, or null when
    // none exists. This only picks out one node while captions are unique in the catalogue.
    QTreeWidgetItem* typeNode(const QString& caption) const {
        const auto found =
            window->TreeSoftType->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    // Every ancestor is expanded first because a collapsed item has no visual rectangle to click.
    // The item is then scrolled into view and clicked at its centre, as a person would, and the
    // helper checks that the click really selected it.
    void clickType(const QString& caption) {
        QTreeWidgetItem* item = typeNode(caption);
        ASSERT_NE(item, nullptr) << caption.toStdString();
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
        window->TreeSoftType->scrollToItem(item);
        const QRect rect = window->TreeSoftType->visualItemRect(item);
        QTest::mouseClick(window->TreeSoftType->viewport(), Qt::LeftButton, Qt::NoModifier,
                          rect.center());
        ASSERT_EQ(selectedCaption(), caption);
    }

    // Drags the data from outside the program onto a point of a control and
    // drops it there, as the window system delivers it: to the control
    // under the point that takes drops, or the nearest parent that does. A
    // drag the control refuses on entering is not dropped. Returns whether
    // the drop was taken.
    bool dragAndDrop(QWidget* target, const QMimeData& data) {
        // Walks up from the target to the first widget that accepts drops. The walk stops at the
        // top-level window even when the window refuses drops, so the events still reach something
        // and the refusal shows up when entering. Only a null target yields no receiver.
        QWidget* receiver = target;
        while (receiver && !receiver->acceptDrops() && !receiver->isWindow())
            receiver = receiver->parentWidget();
        if (!receiver) return false;
        // Maps the target's centre into window coordinates and then into the receiver's own
        // coordinates. The drop therefore lands where the target sits, even when a parent widget
        // is the one that takes it.
        const QPoint at = target->mapTo(receiver->window(), target->rect().center());
        const QPoint local = receiver->mapFrom(receiver->window(), at);
        // Offering copy, move and link together leaves the choice of action to the receiver.
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        // The enter, move and drop events are sent in the order the window system uses. A refusal
        // at either of the first two steps ends the drag without a drop, just as a real drag
        // would.
        QDragEnterEvent enter(local, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &enter);
        if (!enter.isAccepted()) return false;
        QDragMoveEvent move(local, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &move);
        if (!move.isAccepted()) return false;
        QDropEvent drop(QPointF(local), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &drop);
        // Runs queued events after the drop, so work the window posts from its drop handler has
        // happened before the caller checks anything.
        QApplication::processEvents();
        return drop.isAccepted();
    }

    // Drops the URLs as files from the file manager; the window takes them.
    void dropOn(QWidget* target, const QList<QUrl>& urls) {
        // Only URLs are set, with no text, as a file manager offers local files.
        QMimeData data;
        data.setUrls(urls);
        ASSERT_TRUE(dragAndDrop(target, data)) << target->objectName().toStdString();
    }

    // Captions of the soft list in row order.
    QStringList listCaptions() const {
        QStringList out;
        for (int r = 0; r < window->ListViewSoft->rowCount(); ++r)
            out << window->ListViewSoft->caption(r);
        return out;
    }

    // Captions of the folder box from row 'from' down. Passing the current row gives the opened
    // folder followed by the entries listed below it.
    QStringList folderBoxCaptions(int from = 0) const {
        QStringList out;
        for (int r = from; r < window->DirectoryListBox1->count(); ++r)
            out << window->DirectoryListBox1->item(r)->text();
        return out;
    }

    // Turns to a tab of the left-hand page control by clicking it.
    void clickTab(QWidget* page) {
        // Clicks the centre of the page's tab instead of setting the index, then checks that the
        // page actually became current.
        QTabBar* bar = window->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          bar->tabRect(window->PageControl1->indexOf(page)).center());
        QApplication::processEvents();
        ASSERT_EQ(window->PageControl1->currentWidget(), page);
    }

    // Opens an entry of the folder box with a double click.
    void openFolderBoxEntry(const QString& caption) {
        // The folder box sits on the explorer tab, so that tab is shown first; items on a hidden
        // page have no rectangle to click.
        if (window->PageControl1->currentWidget() != window->Btn_Explore)
            clickTab(window->Btn_Explore);
        QListWidget* box = window->DirectoryListBox1;
        const auto found = box->findItems(caption, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << caption.toStdString();
        // The last match is used, which is the lowest row with that caption.
        box->scrollToItem(found.back());
        // A double click: press, release, then the second press that the
        // system reports as a double click, and its release.
        const QPoint at = box->visualItemRect(found.back()).center();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Copies the texts the prompter recorded for one kind of prompt into a QStringList, so they
    // compare directly with expected lists.
    QStringList texts(Ask kind) const {
        QStringList out;
        for (const QString& text : prompter.textsOf(kind)) out << text;
        return out;
    }

    // The English text of a key in the Messages section of the language file, as the window shows
    // it.
    std::string message(const char* key) const { return languageText("English", "Messages", key); }
};

// ---------------------------------------------------------------------------
// Folder import

TEST_F(ImportWindowTest, ImportsTheTreeBelowTheSelectedTypeAndSelectsItExpanded) {
    // Five types (see the count in CancellingTheFolderDialogChangesNothing). Archivers has type ID
    // 2 and Games has ID 5.
    catalogue("englishdb.mdb", kFourAndOne);
    // 1534999 bytes is stored as SoftSize 1534, the byte count divided by 1000 and rounded down.
    file("a.txt", 1534999);
    // The apostrophe checks quoting; the query below doubles it to match the stored name and path.
    file("it's.txt");
    file("X/c.txt");
    // Empty folders still become types: Y below X, and the folder whose name has Chinese
    // characters and an apostrophe.
    fs::create_directories(tree() + "X/Y");
    fs::create_directories(tree() + "中文 O'Brien");
    TFrmMain& w = start();
    clickType("Archivers");
    // The folder is given without a trailing slash, yet the stored SoftAddress is tree() plus the
    // name, so the import adds the separator itself.
    prompter.expect(Ask::Folder, QString::fromStdString(dir.folder() + "tree"));
    action("Menu_ImportFromaFile")->trigger();

    EXPECT_EQ(texts(Ask::Folder), QStringList({"Please Select a Directory to Export Files.."}));
    EXPECT_EQ(prompter.count(Ask::Error), 0) << texts(Ask::Error).join("|").toStdString();
    // Only a.txt and it's.txt lie directly in the folder, so two rows go under Archivers. c.txt
    // goes under the new type X, whose father is Archivers.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail WHERE SoftChildID = 2"), 2);
    EXPECT_EQ(count("SELECT SoftSize FROM SoftDetail WHERE SoftName = 'a.txt'"), 1534);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail WHERE SoftName = 'it''s.txt' AND "
                    "SoftAddress = '" +
                    tree() + "it''s.txt'"),
              1);
    EXPECT_EQ(count("SELECT SoftChildID FROM SoftDetail WHERE SoftName = 'c.txt'"),
              count("SELECT TypeID FROM SoftType WHERE TypeName = 'X' AND FatherID = 2"));

    // The rebuilt tree shows the new types; the receiving type is selected
    // and expanded with everything below it.
    EXPECT_EQ(treeCaptions(w.TreeSoftType),
              QStringList({"Utilities", "Archivers", "X", "Y", "中文 O'Brien", "Editors", "Viewers",
                           "Games"}));
    QTreeWidgetItem* archivers = typeNode("Archivers");
    EXPECT_EQ(w.SelectedTypeNode(), archivers);
    EXPECT_TRUE(archivers->isExpanded());
    EXPECT_TRUE(typeNode("X")->isExpanded());
    EXPECT_FALSE(typeNode("Games")->isExpanded());
    // Status panel 0 holds "Packing" after the import reselects Archivers.
    EXPECT_EQ(w.statusPanelText(0), "Packing") << "the reselection shows the introduction";
}

TEST_F(ImportWindowTest, WithoutASelectedTypeItAsksForOneAndImportsNothing) {
    // An empty catalogue, so no type can be selected.
    catalogue("englishdb.mdb", "");
    file("a.txt");
    start();
    prompter.strict();
    prompter.expect(Ask::Message);
    action("Menu_ImportFromaFile")->trigger();
    EXPECT_EQ(texts(Ask::Message),
              QStringList({QString::fromStdString(message("Msg_SelectChild"))}));
    // The folder dialog never opens, so the selection is checked before asking for a folder.
    EXPECT_EQ(prompter.count(Ask::Folder), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail"), 0);
}

TEST_F(ImportWindowTest, CancellingTheFolderDialogChangesNothing) {
    catalogue("englishdb.mdb", kFourAndOne);
    file("a.txt");
    TFrmMain& w = start();
    clickType("Editors");
    // An empty answer cancels the folder dialog.
    prompter.expect(Ask::Folder, QString());
    action("Menu_ImportFromaFile")->trigger();
    EXPECT_TRUE(prompter.allAnswered());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail"), 0);
    // Still only the five types of kFourAndOne; no type was made for the folder.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftType"), 5);
    EXPECT_EQ(selectedCaption(), "Editors");
    EXPECT_EQ(treeCaptions(w.TreeSoftType),
              QStringList({"Utilities", "Archivers", "Editors", "Viewers", "Games"}));
}

TEST_F(ImportWindowTest, AFailingStatementStopsTheImportAndKeepsWhatCameBefore) {
    catalogue("englishdb.mdb", kFourAndOne);
    // A trigger makes the insert of bad.txt fail with an error text the test can find in the
    // message shown.
    catalogue_test::runSql(db(),
                           "CREATE TRIGGER refuse BEFORE INSERT ON SoftDetail WHEN NEW.SoftName "
                           "= 'bad.txt' BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;");
    // a.txt lies at the top; M holds the failing file and one after it; N holds a file in a
    // separate folder.
    file("a.txt");
    file("M/bad.txt");
    file("M/late.txt");
    file("N/never.txt");
    TFrmMain& w = start();
    clickType("Viewers");
    prompter.expect(Ask::Folder, QString::fromStdString(tree()));
    action("Menu_ImportFromaFile")->trigger();

    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_TRUE(texts(Ask::Error).front().contains("refused by the test"));
    // Only a.txt is stored: nothing is undone, and late.txt, which comes after the failure, is
    // never inserted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail"), 1) << "a.txt stays";
    // Type M already exists when its file fails, while no type N is made, so the import stops at
    // the first failure.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftType WHERE TypeName = 'M'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftType WHERE TypeName = 'N'"), 0);
    // The tree is not rebuilt after a failure; the status bar keeps the
    // last progress text.
    EXPECT_EQ(treeCaptions(w.TreeSoftType),
              QStringList({"Utilities", "Archivers", "Editors", "Viewers", "Games"}));
    EXPECT_EQ(w.statusPanelText(0), "Processing file: bad.txt......");
}

TEST_F(ImportWindowTest, ImportingIntoATopLevelTypeFilesTheFilesDirectlyUnderIt) {
    catalogue("englishdb.mdb", kFourAndOne);
    file("a.txt");
    file("b.txt");
    TFrmMain& w = start();
    clickType("Games");
    prompter.expect(Ask::Folder, QString::fromStdString(tree()));
    action("Menu_ImportFromaFile")->trigger();
    // Games is a top-level type (ID 5); the files are filed directly under it, with no type made
    // for the folder.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail WHERE SoftChildID = 5"), 2);
    EXPECT_EQ(selectedCaption(), "Games");
    EXPECT_EQ(w.ListViewSoft->rowCount(), 0) << "a top-level type lists no softs";
}

TEST_F(ImportWindowTest, NamesThatAreNotUtf8StayOutAndTheImportSaysHowMany) {
    catalogue("englishdb.mdb", kFourAndOne);
    file("good.txt");
    // These names hold bytes that are not valid UTF-8: one file name, one folder name, and one
    // file name inside Docs.
    file("bad\xff.bin");
    file("Caf\xe9/inside.txt");
    file("Docs/r\xe9sum\xe9.doc");
    // kept.txt is a valid name beside an invalid one, so Docs itself is imported.
    file("Docs/kept.txt");
    TFrmMain& w = start();
    clickType("Archivers");
    prompter.expect(Ask::Folder, QString::fromStdString(tree()));
    prompter.expect(Ask::ConfirmOk);
    action("Menu_ImportFromaFile")->trigger();

    EXPECT_EQ(prompter.count(Ask::Error), 0) << texts(Ask::Error).join("|").toStdString();
    ASSERT_EQ(prompter.count(Ask::ConfirmOk), 1);
    // The count is 3: the file, the folder (counted once, with its contents left out as well) and
    // the file inside Docs.
    EXPECT_TRUE(texts(Ask::ConfirmOk).front().startsWith("Files or folders left out of the import: 3."))
        << texts(Ask::ConfirmOk).front().toStdString();
    EXPECT_EQ(prompter.asked().back().messageKind, gui::MessageKind::Warning);
    // Every row stored is one the manager can use.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail"), 2);
    // Six types, which are the five of kFourAndOne plus Docs. No type is made for the folder whose
    // name is not UTF-8.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftType"), 6);
    // Only good.txt is listed because Archivers is selected and kept.txt was filed under Docs.
    EXPECT_EQ(listCaptions(), QStringList({"good.txt"}));
    EXPECT_EQ(treeCaptions(w.TreeSoftType),
              QStringList({"Utilities", "Archivers", "Docs", "Editors", "Viewers", "Games"}));
}

// ---------------------------------------------------------------------------
// Dropped files

struct DropCase {
    // Also the suffix of the test's name, so it holds only letters.
    const char* label;
    const char* select;              // the type clicked first, or "" for none
    std::vector<const char*> files;  // relative to the tree
    const char* where;               // the control dropped on
    bool asksForType;                // Msg_SelNode is shown
};

// The same fixture, run once for each DropCase below.
class DropTest : public ImportWindowTest, public testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, OnlyOneExistingFileOnATypeBelowTheTopIsTaken) {
    const DropCase& c = GetParam();
    catalogue("englishdb.mdb", kFourAndOne);
    // one.txt is 2000 bytes and two.txt is empty; Folder is an existing empty folder.
    file("one.txt", 2000);
    file("two.txt");
    fs::create_directories(tree() + "Folder");
    TFrmMain& w = start();
    if (*c.select) clickType(c.select);
    QList<QUrl> urls;
    for (const char* f : c.files) urls << QUrl::fromLocalFile(QString::fromStdString(tree() + f));
    const std::string where = c.where;
    // Maps the case's word to a control: the tree's viewport, the current view of the list, the
    // status bar, or otherwise the caption label above the list.
    QWidget* target = where == "tree"     ? w.TreeSoftType->viewport()
                      : where == "list"   ? w.ListViewSoft->currentView()->viewport()
                      : where == "status" ? static_cast<QWidget*>(w.StatusBar)
                                          : static_cast<QWidget*>(w.Lbl_SoftType);
    prompter.strict();
    // At most one prompt is expected, the Msg_SelNode notice. dropOn still requires the drop to be
    // taken in every case.
    if (c.asksForType) prompter.expect(Ask::ConfirmOk);
    dropOn(target, urls);

    if (c.asksForType) {
        EXPECT_EQ(texts(Ask::ConfirmOk),
                  QStringList({QString::fromStdString(message("Msg_SelNode"))}));
    }
    // Either exactly that notice or nothing at all is shown, and no case stores a row.
    EXPECT_EQ(prompter.asked().size(), c.asksForType ? 1u : 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail"), 0);
}

// Top-level types ask for a type even for two files. Below the top, two files, a folder or a
// missing file are taken without a prompt and store nothing.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    testing::Values(
        DropCase{"TopLevelTypeOnTree", "Utilities", {"one.txt"}, "tree", true},
        DropCase{"TopLevelTypeOnList", "Games", {"one.txt"}, "list", true},
        DropCase{"TopLevelTypeEvenForTwoFiles", "Games", {"one.txt", "two.txt"}, "status", true},
        DropCase{"TwoFiles", "Editors", {"one.txt", "two.txt"}, "tree", false},
        DropCase{"AFolder", "Editors", {"Folder"}, "list", false},
        DropCase{"AFileThatIsGone", "Editors", {"gone.txt"}, "caption", false}),
    [](const testing::TestParamInfo<DropCase>& info) { return info.param.label; });

// A link dragged from a web browser is no file: the window refuses it
// wherever it lands, with or without a type to file it under.
TEST_F(ImportWindowTest, AWebLinkDraggedOntoTheWindowIsNoFileDrop) {
    catalogue("englishdb.mdb", kFourAndOne);
    file("one.txt");
    TFrmMain& w = start();
    prompter.strict();
    const QUrl local = QUrl::fromLocalFile(QString::fromStdString(tree() + "one.txt"));
    // A web address; the next case uses an FTP address to a file, and the third mixes a local file
    // with the web link.
    const QUrl link("https://example.com/one.txt");
    struct Case {
        const char* label;
        QList<QUrl> urls;
    };
    const Case cases[] = {{"a link", {link}},
                          {"a link to a file", {QUrl("ftp://example.com/one.txt")}},
                          {"a file and a link", {local, link}}};
    // Runs once with a top-level type and once with a type below it.
    for (const char* type : {"Utilities", "Editors"}) {
        clickType(type);
        for (const Case& c : cases) {
            QMimeData data;
            data.setUrls(c.urls);
            // The link is also set as text, as a browser offers a dragged link.
            data.setText(link.toString());
            // Each case goes to the list, the tree and the status bar. Each drop must be refused
            // on entering or moving, or its drop event must go unaccepted.
            for (QWidget* target : {w.ListViewSoft->currentView()->viewport(),
                                    w.TreeSoftType->viewport(), static_cast<QWidget*>(w.StatusBar)})
                EXPECT_FALSE(dragAndDrop(target, data))
                    << c.label << " on " << target->objectName().toStdString() << " with " << type;
        }
    }
    // No prompt appears for any of the eighteen drags.
    EXPECT_EQ(prompter.asked().size(), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail"), 0);
}

TEST_F(ImportWindowTest, ADropWithNoTypeSelectedAsksForOne) {
    catalogue("englishdb.mdb", "");
    file("one.txt");
    TFrmMain& w = start();
    // The empty catalogue leaves nothing selected.
    ASSERT_EQ(w.SelectedTypeNode(), nullptr);
    prompter.strict();
    prompter.expect(Ask::ConfirmOk);
    dropOn(w.ListViewSoft->currentView()->viewport(),
           {QUrl::fromLocalFile(QString::fromStdString(tree() + "one.txt"))});
    EXPECT_EQ(texts(Ask::ConfirmOk), QStringList({QString::fromStdString(message("Msg_SelNode"))}));
    // The same Msg_SelNode text as for a top-level type, shown as an information message.
    EXPECT_EQ(prompter.asked().back().messageKind, gui::MessageKind::Information);
}

TEST_F(ImportWindowTest, ADroppedFileWhoseNameIsNotUtf8IsRefusedWithAMessage) {
    catalogue("englishdb.mdb", kFourAndOne);
    // write() returns the full path of the new file. The name holds a byte that is not valid
    // UTF-8.
    const std::string path = dir.write("home/bad\xff name.bin", "x");
    TFrmMain& w = start();
    clickType("Archivers");
    // Should the editor come, it is closed at once and the test fails.
    auto wait = testing_support::whenModal<TFrmSoftManage>([](TFrmSoftManage* e) { e->close(); });
    prompter.strict();
    prompter.expect(Ask::ConfirmOk);
    // As a file manager sends it: the name's bytes percent-encoded.
    dropOn(w.ListViewSoft->currentView()->viewport(),
           {QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"))});
    QApplication::processEvents();

    EXPECT_FALSE(wait.came());
    // Stops the watcher so it does not act on an editor opened later.
    wait.cancel();
    ASSERT_EQ(prompter.count(Ask::ConfirmOk), 1);
    EXPECT_TRUE(texts(Ask::ConfirmOk).front().contains("not UTF-8"));
    EXPECT_EQ(prompter.asked().back().messageKind, gui::MessageKind::Warning);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail"), 0);
}

// One dropped file, its size, and what the editor is expected to show for it.
struct EditorCase {
    const char* label;
    std::string relative;  // below the home folder
    std::size_t bytes;
    // size is the size text the editor proposes: the byte count divided by 1000, rounded down.
    const char* name;  // the name the editor proposes
    const char* size;
};

class DropEditorTest : public ImportWindowTest, public testing::WithParamInterface<EditorCase> {};

TEST_P(DropEditorTest, OneFileOpensTheEditorFilledInAndTheListShowsTheNewSoft) {
    const EditorCase& c = GetParam();
    catalogue("englishdb.mdb", kFourAndOne);
    const std::string path = dir.write("home/" + c.relative, std::string(c.bytes, 'x'));
    TFrmMain& w = start();
    clickType("Archivers");

    // Records the editor's fields, types an introduction and presses OK. The editor is closed if
    // it stays open, so the test cannot hang on a modal dialog.
    bool came = false;
    QString name, address, size, typeName;
    int mode = 0;
    auto wait = testing_support::whenModal<TFrmSoftManage>([&](TFrmSoftManage* e) {
        came = true;
        name = e->EditSoftName->text();
        address = e->EditSoftAddress->text();
        size = e->EditSoftSize->text();
        typeName = e->EditTypeName->text();
        mode = e->FMode;
        QTest::keyClicks(e->MemoSoftIntro, "Dropped here");
        testing_support::click(e->Btn_Ok);
        if (e->isVisible()) e->close();
    });
    // Pressing OK brings a message, which the prompter answers.
    prompter.expect(Ask::Message);  // the editor's note that the soft was added
    dropOn(w.ListViewSoft->currentView()->viewport(),
           {QUrl::fromLocalFile(QString::fromStdString(path))});
    QApplication::processEvents();

    ASSERT_TRUE(came);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(name, QString::fromUtf8(c.name));
    EXPECT_EQ(address.toStdString(), path) << "the whole path arrives";
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(typeName, "Archivers");
    // The new soft is stored under Archivers (ID 2) with the introduction typed into the editor.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail WHERE SoftChildID = 2 AND SoftIntro = "
                    "'Dropped here'"),
              1);
    // The list shows the selected type's softs again, the new one among them.
    EXPECT_EQ(listCaptions(), QStringList({QString::fromUtf8(c.name)}));
    // The caption shows the type's name with the number of its softs in brackets.
    EXPECT_EQ(w.Lbl_SoftType->text(), "Archivers(1)");
}

INSTANTIATE_TEST_SUITE_P(
    Files, DropEditorTest,
    testing::Values(EditorCase{"Setup", "Tools/setup.exe", 1534999, "setup", "1534"},
                    EditorCase{"DoubledExtension", "notes.txt.txt", 999, "notes", "0"},
                    EditorCase{"NoExtension", "README", 12000, "README", "12"},
                    EditorCase{"LongPath",
                               std::string(120, 'a') + "/" + std::string(120, 'b') + "/" +
                                   std::string(40, 'c') + ".dat",
                               0, "cccccccccccccccccccccccccccccccccccccccc", "0"},
                    EditorCase{"Chinese", "软件/中文工具.exe", 2000, "中文工具", "2"}),
    [](const testing::TestParamInfo<EditorCase>& info) { return info.param.label; });

TEST_F(ImportWindowTest, ADropInFolderModeFilesUnderTheLastSelectedTypeAndStaysInFolderMode) {
    catalogue("englishdb.mdb", kFourAndOne);
    const std::string path = dir.write("home/Work/tool.zip", "zip");
    TFrmMain& w = start();
    clickType("Editors");
    // Opening Work switches the list to folder mode, where FListMode is 2; listing a type's softs
    // sets it to 1.
    openFolderBoxEntry("Work");
    ASSERT_EQ(w.FListMode, 2);

    QString typeName;
    auto wait = testing_support::whenModal<TFrmSoftManage>([&](TFrmSoftManage* e) {
        typeName = e->EditTypeName->text();
        // The editor is cancelled, so the drop stores nothing.
        testing_support::click(e->Btn_Cancel);
        if (e->isVisible()) e->close();
    });
    // Dropped onto the folder box, not onto the type tree or the list.
    dropOn(w.DirectoryListBox1->viewport(), {QUrl::fromLocalFile(QString::fromStdString(path))});
    QApplication::processEvents();
    // The editor gets the type selected before folder mode, not the folder that was shown.
    EXPECT_EQ(typeName, "Editors");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail"), 0) << "cancelled";
    // The refill lists the type's softs (none) while the mode stays.
    EXPECT_EQ(listCaptions(), QStringList());
    EXPECT_EQ(w.Lbl_SoftType->text(), "Editors(0)");
    EXPECT_EQ(w.FListMode, 2);
}

TEST_F(ImportWindowTest, DoubleClickingAFolderSoftShowsItsFolderOnTheExplorerTab) {
    dir.write("home/Games/doom.exe", "");
    dir.write("home/Games/quake.exe", "");
    const std::string games = (dir.path() / "home" / "Games").string();
    // An address ending in "/{Dir}" stands for the folder before it, so double-clicking this soft
    // opens Games.
    catalogue("englishdb.mdb", std::string(kFourAndOne) +
                                   "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftAddress) "
                                   "VALUES ('All games', 2, '" +
                                   games + "/{Dir}');\n");
    TFrmMain& w = start();
    clickType("Archivers");
    ASSERT_EQ(listCaptions(), QStringList({"All games"}));
    QAbstractItemView* view = w.ListViewSoft->currentView();
    const QPoint at = view->visualRect(w.ListViewSoft->model()->index(0, 0)).center();
    // A press and release, then a second press reported as a double click, then its release.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);

    // The window turns to the explorer tab, points the folder box at Games and lists its files in
    // folder mode.
    EXPECT_EQ(w.PageControl1->currentWidget(), w.Btn_Explore);
    EXPECT_EQ(w.FolderBoxFolder(), games);
    ASSERT_NE(w.DirectoryListBox1->currentItem(), nullptr);
    EXPECT_EQ(w.DirectoryListBox1->currentItem()->text(), "Games");
    EXPECT_EQ(listCaptions(), QStringList({"doom.exe", "quake.exe"}));
    EXPECT_EQ(w.FListMode, 2);
}

// ---------------------------------------------------------------------------
// The explorer tab

TEST_F(ImportWindowTest, TheBoxesStartAtHomeAndListTheWayDown) {
    catalogue("englishdb.mdb", kFourAndOne);
    fs::create_directories(dir.path() / "home" / "Work");
    fs::create_directories(dir.path() / "home" / "music");
    // .config is a hidden folder and must not be listed.
    fs::create_directories(dir.path() / "home" / ".config");
    TFrmMain& w = start();
    const std::string home = (dir.path() / "home").string();
    // The drive box holds the root first and the home folder second, and starts at home.
    ASSERT_GE(w.DriveComboBox1->count(), 2);
    EXPECT_EQ(w.DriveComboBox1->itemText(0), "/");
    EXPECT_EQ(w.DriveComboBox1->itemText(1).toStdString(), home);
    EXPECT_EQ(w.DriveComboBox1->currentIndex(), 1);
    EXPECT_EQ(w.FolderBoxFolder(), home);

    QListWidget* box = w.DirectoryListBox1;
    ASSERT_NE(box->currentItem(), nullptr);
    EXPECT_EQ(box->currentItem()->text(), "home");
    // The box lists the way down from the root to the open folder, then the open folder's
    // subfolders.
    EXPECT_EQ(box->item(0)->text(), "/");
    // home, then its subfolders sorted without regard to case, with hidden ones left out.
    EXPECT_EQ(folderBoxCaptions(box->currentRow()), QStringList({"home", "music", "Work"}));
    EXPECT_EQ(w.FListMode, 1) << "nothing is listed until a folder is chosen";
}

TEST_F(ImportWindowTest, OpeningAFolderListsItsFilesInFolderMode) {
    catalogue("englishdb.mdb", kFourAndOne);
    const fs::path work = dir.path() / "home" / "Work";
    dir.write("home/Work/b.txt", std::string(2500, 'x'));
    dir.write("home/Work/A.txt", "");
    // A hidden file, unlike a hidden folder, is listed.
    dir.write("home/Work/.hidden", "");
    dir.write("home/Work/Sub/inner.txt", "");
    // A fifo and a dangling symlink; the fifo is left out and the link is listed.
    ASSERT_EQ(::mkfifo((work / "pipe").c_str(), 0644), 0);
    fs::create_symlink(work / "gone", work / "c-dangling");
    TFrmMain& w = start();
    openFolderBoxEntry("Work");

    const std::string folder = work.string() + "/";
    EXPECT_EQ(w.FolderBoxFolder(), work.string());
    EXPECT_EQ(w.statusPanelText(0).toStdString(), work.string());
    EXPECT_EQ(w.FListMode, 2);
    EXPECT_EQ(w.Lbl_SoftType->text(), "");
    EXPECT_TRUE(w.ListViewSoft->isVisible());
    // Sorted by name with a to z taken as A to Z; no sub-folder, no fifo.
    EXPECT_EQ(listCaptions(), QStringList({".hidden", "A.txt", "b.txt", "c-dangling"}));
    for (int r = 0; r < w.ListViewSoft->rowCount(); ++r) {
        const QString name = w.ListViewSoft->caption(r);
        // Every row gets the same placeholder columns, even b.txt with 2500 bytes shows
        // "softsize". Column 4 holds the full path with the folder's trailing slash.
        EXPECT_EQ(w.ListViewSoft->subItem(r, 0), " ");
        EXPECT_EQ(w.ListViewSoft->subItem(r, 1), "softsize");
        EXPECT_EQ(w.ListViewSoft->subItem(r, 2), " ");
        EXPECT_EQ(w.ListViewSoft->subItem(r, 3), " ");
        EXPECT_EQ(w.ListViewSoft->subItem(r, 4), QString::fromStdString(folder) + name);
        EXPECT_EQ(w.ListViewSoft->subItem(r, 5), "0");
        EXPECT_FALSE(w.ListViewSoft->icon(r).isNull()) << name.toStdString();
    }
    // One image is kept for each of the four rows.
    EXPECT_EQ(w.ImageListOfFile.size(), 4);
    // The opened folder, followed by its one subfolder.
    EXPECT_EQ(folderBoxCaptions(w.DirectoryListBox1->currentRow()), QStringList({"Work", "Sub"}));

    // Enter on an ancestor goes up; selecting a type leaves folder mode.
    QListWidget* box = w.DirectoryListBox1;
    const auto home = box->findItems("home", Qt::MatchExactly);
    ASSERT_FALSE(home.isEmpty());
    box->setFocus();
    // A single click on the ancestor only selects it; Return then opens it.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier,
                      box->visualItemRect(home.front()).center());
    EXPECT_EQ(w.FolderBoxFolder(), work.string()) << "a single click only selects";
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(w.FolderBoxFolder(), (dir.path() / "home").string());
    EXPECT_EQ(listCaptions(), QStringList()) << "the home folder holds no files";

    // Clicking a type on the tree tab sets FListMode back to 1.
    clickTab(w.Btn_SoftTree);
    clickType("Archivers");
    EXPECT_EQ(w.FListMode, 1);
}

// A right click on empty space of the list, delivered through the window as
// the window system does; returns whether the list's pop-up menu opened.
bool rightClickOpensListMenu(TFrmMain& w) {
    // Four pixels in from the viewport's bottom-right corner, a spot past the last of the few
    // rows.
    QWidget* viewport = w.ListViewSoft->currentView()->viewport();
    const QPoint at(viewport->width() - 4, viewport->height() - 4);
    // Sent to the window handle, so the window system's routing decides which widget gets the
    // click.
    QTest::mouseClick(w.windowHandle(), Qt::RightButton, Qt::NoModifier, viewport->mapTo(&w, at));
    QApplication::processEvents();
    const bool shown = w.MenuListView->isVisible();
    // Escape closes the menu, so the next call starts with it closed.
    if (shown) QTest::keyClick(w.MenuListView, Qt::Key_Escape);
    return shown;
}

// Whether the menu opens depends on the list mode, not on whether the list holds rows or has one
// selected.
TEST_F(ImportWindowTest, TheListMenuFollowsTheListModeWithNoRowSelected) {
    catalogue("englishdb.mdb", std::string(kFourAndOne) +
                                   "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftAddress) "
                                   "VALUES ('Zip', 2, '/nowhere/zip');\n");
    dir.write("home/Work/a.txt", "");
    TFrmMain& w = start();
    clickType("Archivers");
    ASSERT_EQ(listCaptions(), QStringList({"Zip"}));
    ASSERT_TRUE(w.ListViewSoft->selectedRows().isEmpty());
    EXPECT_TRUE(rightClickOpensListMenu(w)) << "a type's softs";

    openFolderBoxEntry("Work");
    ASSERT_EQ(listCaptions(), QStringList({"a.txt"}));
    // In folder mode the menu stays closed even when files are listed.
    EXPECT_FALSE(rightClickOpensListMenu(w)) << "a folder's files";

    clickTab(w.Btn_SoftTree);
    clickType("Editors");
    ASSERT_EQ(listCaptions(), QStringList());
    EXPECT_TRUE(rightClickOpensListMenu(w)) << "back to a type";

    // From an empty list to a folder without files, and from there to a
    // top-level type, which lists nothing.
    openFolderBoxEntry("home");
    ASSERT_EQ(w.FListMode, 2);
    ASSERT_EQ(listCaptions(), QStringList());
    EXPECT_FALSE(rightClickOpensListMenu(w)) << "an empty folder";
    clickTab(w.Btn_SoftTree);
    clickType("Games");
    // A top-level type lists nothing, yet the menu opens.
    EXPECT_TRUE(rightClickOpensListMenu(w)) << "a top-level type";
    // No prompt appears at any step.
    EXPECT_EQ(prompter.asked().size(), 0u);
}

TEST_F(ImportWindowTest, ChoosingAPlaceInTheDriveBoxMovesTheFolderBox) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = start();
    clickTab(w.Btn_Explore);
    QComboBox* drives = w.DriveComboBox1;
    ASSERT_EQ(drives->currentIndex(), 1);
    drives->setFocus();
    // Up moves from home (index 1) to the root (index 0).
    QTest::keyClick(drives, Qt::Key_Up);
    EXPECT_EQ(drives->currentText(), "/");
    EXPECT_EQ(w.FolderBoxFolder(), "/");
    EXPECT_EQ(w.DirectoryListBox1->currentItem()->text(), "/");
    EXPECT_EQ(w.statusPanelText(0), "/");
    // Choosing a place in the drive box lists that folder and switches to folder mode.
    EXPECT_EQ(w.FListMode, 2);
}

TEST_F(ImportWindowTest, FolderSoftsAndMissingIconFiles) {
    catalogue("englishdb.mdb", kFourAndOne);
    dir.write("home/Games/a.exe", "");
    // A plain file whose name ends in "{Dir}" is listed with the folder icon, as the check of row
    // 1 shows.
    dir.write("home/Games/b{Dir}", "");
    // A symlink to a path that does not exist.
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "home/Games/c-gone");
    dir.write("home/Games/d.txt", "");
    TFrmMain& w = start();
    openFolderBoxEntry("Games");
    ASSERT_EQ(listCaptions(), QStringList({"a.exe", "b{Dir}", "c-gone", "d.txt"}));
    const QIcon directory(QString::fromStdString(app() + "icons/Directory.ico"));
    EXPECT_EQ(w.ListViewSoft->icon(1).pixmap(16).toImage(), directory.pixmap(16).toImage());

    // Without the icon files the listing stops at the first row that needs
    // one: the rows before stay.
    fs::remove_all(dir.path() / "icons");
    prompter.clear();
    // Going up to home and back into Games lists the folder again.
    openFolderBoxEntry("home");
    openFolderBoxEntry("Games");
    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_TRUE(texts(Ask::Error).front().contains("Directory.ico"));
    // a.exe comes before the row that needs Directory.ico, so it stays; the listing stops at
    // b{Dir}.
    EXPECT_EQ(listCaptions(), QStringList({"a.exe"}));
}

TEST_F(ImportWindowTest, ListingAFolderThatIsGoneChangesNothing) {
    catalogue("englishdb.mdb", kFourAndOne);
    dir.write("home/Work/a.txt", "");
    TFrmMain& w = start();
    openFolderBoxEntry("Work");
    ASSERT_EQ(listCaptions(), QStringList({"a.txt"}));
    // A folder that does not exist leaves the list and FListMode as they were.
    w.ListFolderFiles(dir.folder() + "missing");
    EXPECT_EQ(listCaptions(), QStringList({"a.txt"}));
    EXPECT_EQ(w.FListMode, 2);
}

TEST_F(ImportWindowTest, TheDriveBoxSpansTheExplorerTab) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = start();
    clickTab(w.Btn_Explore);
    for (const int width : {700, 520, 900}) {
        w.resize(width, 450);
        // Splits the window one third to two thirds, for example 233 and 467 pixels at width 700.
        w.Splitter1->setSizes({width / 3, width - width / 3});
        QApplication::processEvents();
        // At every width the drive box is as wide as the explorer tab's page.
        EXPECT_EQ(w.DriveComboBox1->width(), w.Btn_Explore->width()) << width;
    }
}

}  // namespace
}  // namespace manager_tests
