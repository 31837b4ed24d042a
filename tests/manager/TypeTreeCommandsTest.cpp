// The type tree commands: adding beside and under, new name and introduction,
// deleting a branch, right-click selection, the pop-up, and dropping a soft
// from the list on a type.

#include <QDrag>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

#include "SoftListFixture.h"

namespace manager_tests {
namespace {

class TypeTreeTest : public SoftListTest {
protected:
    QStringList typeRows() const {
        return texts(
            "SELECT TypeName || '|' || TypeIntro || '|' || FatherID FROM SoftType ORDER BY TypeID");
    }

    QString english(const char* key) const {
        return QString::fromStdString(languageText("English", "Messages", key));
    }

    bool fullyExpanded(QTreeWidgetItem* item) const {
        if (item->childCount() && !item->isExpanded()) return false;
        for (int i = 0; i < item->childCount(); ++i)
            if (!fullyExpanded(item->child(i))) return false;
        return true;
    }

    // Sends a drag of data over a point of the tree and drops it there;
    // returns whether the tree took the drop.
    bool dropOn(const QPoint& at, const QMimeData* data) {
        QWidget* viewport = window->TreeSoftType->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }

    QPoint typeCentre(const QString& caption) {
        QTreeWidgetItem* item = typeItem(caption);
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
        return window->TreeSoftType->visualItemRect(item).center();
    }

    // Presses the left button on a row of the list in its current style and
    // moves the mouse with the button held, as a person starts a drag.
    // Returns the data of the drag the list started (empty when it started
    // none); the headless window system ends the drag at once, so the test
    // then delivers the drop itself.
    std::unique_ptr<QMimeData> dragRow(int row) {
        QAbstractItemView* view = window->ListViewSoft->currentView();
        const QRect rect = view->visualRect(window->ListViewSoft->model()->index(row, 0));
        EXPECT_TRUE(rect.isValid()) << "row " << row << " is not on screen";
        const QPoint from = rect.center();
        const int step = QApplication::startDragDistance() + 2;
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), from + QPoint(step, 1));
        QTest::mouseMove(view->viewport(), from + QPoint(2 * step, 2));
        auto data = std::make_unique<QMimeData>();
        QDrag* drag = view->findChild<QDrag*>();
        if (!drag || !drag->mimeData()) return {};
        for (const QString& format : drag->mimeData()->formats())
            data->setData(format, drag->mimeData()->data(format));
        delete drag;
        return data;
    }

    // What the list hands a drag of its selected rows.
    std::unique_ptr<QMimeData> listDrag() const {
        QModelIndexList rows;
        for (int row : window->ListViewSoft->selectedRows())
            rows << window->ListViewSoft->model()->index(row, 0);
        return std::unique_ptr<QMimeData>(window->ListViewSoft->model()->mimeData(rows));
    }
};

TEST_F(TypeTreeTest, AddBesideTakesTheSelectedTypesParent) {
    catalogue("englishdb.mdb", kTypes);
    TFrmMain& w = startReport();

    clickType("Archivers");
    prompter.expect(Ask::Input, QString("Tool's \"box\""));
    action("Menu_AddRoot2")->trigger();
    EXPECT_EQ(prompter.asked().back().text, english("Msg_EnterType"));
    EXPECT_EQ(prompter.asked().back().extra, "");
    EXPECT_EQ(typeRows().last(), "Tool's \"box\"|Tool's \"box\"|1");
    EXPECT_EQ(selectedCaption(), "Utilities");
    EXPECT_TRUE(fullyExpanded(w.TreeSoftType->topLevelItem(0)));
    EXPECT_EQ(treeCaptions(w.TreeSoftType), QStringList({"Utilities", "Archivers", "Editors",
                                                         "Tool's \"box\"", "Games", "Board"}));

    // Beside a top-level type: a new top-level type and no selection.
    clickType("Games");
    prompter.expect(Ask::Input, QString("Music"));
    action("Menu_AddRoot2")->trigger();
    EXPECT_EQ(typeRows().last(), "Music|Music|0");
    EXPECT_EQ(w.SelectedTypeNode(), nullptr);
    EXPECT_EQ(w.TreeSoftType->topLevelItem(2)->text(0), "Music");

    // Cancel or an empty answer adds nothing.
    const int before = static_cast<int>(typeRows().size());
    prompter.expect(Ask::Input, std::nullopt).expect(Ask::Input, QString());
    action("Menu_AddRoot2")->trigger();
    action("Menu_AddRoot2")->trigger();
    EXPECT_EQ(typeRows().size(), before);
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

TEST_F(TypeTreeTest, AnEmptyCatalogueStartsWithATopLevelType) {
    catalogue("englishdb.mdb", "");
    TFrmMain& w = startReport();
    ASSERT_EQ(w.TreeSoftType->topLevelItemCount(), 0);
    prompter.expect(Ask::Input, QString("First"));
    action("Menu_AddRoot2")->trigger();
    EXPECT_EQ(typeRows(), QStringList({"First|First|0"}));
    EXPECT_EQ(treeCaptions(w.TreeSoftType), QStringList({"First"}));
    // Adding under needs a selected type: it asks nothing.
    action("Menu_TessikType2")->trigger();
    EXPECT_EQ(prompter.count(Ask::Input), 1);
}

TEST_F(TypeTreeTest, AddUnderInsertsAChildAndSelectsItsParent) {
    catalogue("englishdb.mdb", std::string(kTypes) + soft("Zip", 2, "/zip"));
    TFrmMain& w = startReport();
    clickType("Archivers");
    prompter.expect(Ask::Input, QString("中文 'x'"));
    QTest::mouseClick(w.Btn_TessikType, Qt::LeftButton);
    EXPECT_EQ(typeRows().last(), "中文 'x'|中文 'x'|2");
    EXPECT_EQ(selectedCaption(), "Archivers");
    EXPECT_EQ(column(0), QStringList({"Zip"})) << "the parent's softs are listed again";
    QTreeWidgetItem* child = typeItem("中文 'x'");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent(), typeItem("Archivers"));
    EXPECT_EQ(gui::nodeData(child)->TypeID, 6);
}

TEST_F(TypeTreeTest, InsertSoftTypeReturnsTheNewKey) {
    catalogue("englishdb.mdb", kTypes);
    TFrmMain& w = startReport();
    EXPECT_EQ(w.InsertSoftType("a'b", 4), 6);
    EXPECT_EQ(w.InsertSoftType("c", 0), 7);
    EXPECT_EQ(typeRows().mid(5), QStringList({"a'b|a'b|4", "c|c|0"}));
    EXPECT_FALSE(w.RsNode->Active());
}

TEST_F(TypeTreeTest, NewNameAndIntroductionChangeTheRowAndTheNodeOnly) {
    catalogue("englishdb.mdb", kTypes);
    TFrmMain& w = startReport();
    clickType("Editors");

    // The unchanged text changes nothing; a change of letter case does.
    prompter.expect(Ask::Input, QString("Editors"));
    w.Menu_EditSoftType->trigger();
    EXPECT_EQ(prompter.asked().back().extra, "Editors");
    prompter.expect(Ask::Input, QString("editors; it's"));
    w.Menu_EditSoftType->trigger();
    EXPECT_EQ(typeRows()[2], "editors; it's|Text|1");
    QTreeWidgetItem* node = w.SelectedTypeNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), "editors; it's");
    EXPECT_EQ(gui::nodeData(node)->TypeName, "editors; it's");

    prompter.expect(Ask::Input, QString("Plain \"text\" 100%"));
    w.Menu_ModiSoftTypeIntro->trigger();
    EXPECT_EQ(prompter.asked().back().text, english("Msg_Intro"));
    EXPECT_EQ(prompter.asked().back().extra, "Text");
    EXPECT_EQ(typeRows()[2], "editors; it's|Plain \"text\" 100%|1");
    EXPECT_EQ(gui::nodeData(node)->TypeIntro, "Plain \"text\" 100%");
    EXPECT_EQ(w.statusPanelText(0), "Text") << "the status bar waits for the next selection";
    EXPECT_EQ(w.SelectedTypeNode(), node) << "the tree is not rebuilt";
}

TEST_F(TypeTreeTest, AFailedNewNameShowsItsMessageAndKeepsTheNode) {
    catalogue("englishdb.mdb", kTypes);
    TFrmMain& w = startReport();
    plant(
        "CREATE TRIGGER NoRename BEFORE UPDATE OF TypeName ON SoftType "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    clickType("Editors");
    prompter.expect(Ask::Input, QString("Other"));
    w.Menu_EditSoftType->trigger();
    EXPECT_EQ(prompter.textsOf(Ask::Message),
              std::vector<QString>({"Something wrong when edit the data in database!"}));
    EXPECT_EQ(prompter.count(Ask::Error), 0);
    EXPECT_EQ(w.SelectedTypeNode()->text(0), "Editors");
    EXPECT_EQ(gui::nodeData(w.SelectedTypeNode())->TypeName, "Editors");
}

// Every delete is logged, so the order of the statements shows; planted
// once the catalogue is open.
const char* kDeleteLog =
    "CREATE TABLE Log (Entry TEXT);\n"
    "CREATE TRIGGER LogSoft AFTER DELETE ON SoftDetail "
    "BEGIN INSERT INTO Log VALUES ('soft ' || OLD.SoftName); END;\n"
    "CREATE TRIGGER LogType AFTER DELETE ON SoftType "
    "BEGIN INSERT INTO Log VALUES ('type ' || OLD.TypeName); END;\n";

// Root (1) > A (2) > A1 (3), A2 (4); Root > B (5) > B1 (6); Other (7).
const char* kBranch =
    "INSERT INTO SoftType (TypeName, FatherID) VALUES ('Root', 0);\n"
    "INSERT INTO SoftType (TypeName, FatherID) VALUES ('A', 1);\n"
    "INSERT INTO SoftType (TypeName, FatherID) VALUES ('A1', 2);\n"
    "INSERT INTO SoftType (TypeName, FatherID) VALUES ('A2', 2);\n"
    "INSERT INTO SoftType (TypeName, FatherID) VALUES ('B', 1);\n"
    "INSERT INTO SoftType (TypeName, FatherID) VALUES ('B1', 5);\n"
    "INSERT INTO SoftType (TypeName, FatherID) VALUES ('Other', 0);\n";

TEST_F(TypeTreeTest, DeleteRemovesTheBranchDepthFirstAndSelectsTheParent) {
    catalogue("englishdb.mdb", std::string(kBranch) + soft("r", 1, "/r") + soft("a", 2, "/a") +
                                   soft("a1", 3, "/a1") + soft("b1", 6, "/b1") +
                                   soft("o", 7, "/o"));
    TFrmMain& w = startReport();
    plant(kDeleteLog);
    clickType("A");
    ASSERT_EQ(column(0), QStringList({"a"}));

    prompter.expect(Ask::YesNo, "no");
    action("Menu_DeleteSoftType2")->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftType"), 7);

    clickType("Root");
    prompter.expect(Ask::YesNo, "yes");
    w.Menu_DeleteSoftType->trigger();
    EXPECT_EQ(prompter.asked().back().text, english("Msg_DelNode"));
    EXPECT_EQ(texts("SELECT Entry FROM Log ORDER BY rowid"),
              QStringList({"soft r", "soft a", "soft a1", "type A1", "type A2", "type A", "soft b1",
                           "type B1", "type B", "type Root"}));
    EXPECT_EQ(treeCaptions(w.TreeSoftType), QStringList({"Other"}));
    EXPECT_EQ(w.SelectedTypeNode(), nullptr) << "a top-level type has no parent to select";
    EXPECT_EQ(texts("SELECT SoftName FROM SoftDetail"), QStringList({"o"}));
}

TEST_F(TypeTreeTest, ADeleteThatFailsKeepsWhatWentBeforeAndTheListShowsNoneOfIt) {
    catalogue("englishdb.mdb", std::string(kBranch) + soft("a", 2, "/a") + soft("a1", 3, "/a1") +
                                   soft("b1", 6, "/b1"));
    TFrmMain& w = startReport();
    plant(std::string(kDeleteLog) +
          "CREATE TRIGGER KeepB BEFORE DELETE ON SoftType WHEN OLD.TypeName = 'B' "
          "BEGIN SELECT RAISE(ABORT, 'B stays'); END;");
    clickType("A");
    ASSERT_EQ(column(0), QStringList({"a"}));
    // A search lists softs of several types of the branch.
    prompter.expect(Ask::Input, QString("a"));
    action("Menu_SearchSoft")->trigger();
    ASSERT_EQ(column(0), QStringList({"a", "a1"}));

    clickType("Root");
    prompter.expect(Ask::Input, QString("%"));
    action("Menu_SearchSoft")->trigger();
    ASSERT_EQ(column(0), QStringList({"a", "a1", "b1"}));
    prompter.expect(Ask::YesNo, "yes");
    action("Menu_DeleteSoftType2")->trigger();

    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_NE(prompter.textsOf(Ask::Error)[0].indexOf("B stays"), -1);
    EXPECT_EQ(
        texts("SELECT Entry FROM Log ORDER BY rowid"),
        QStringList({"soft a", "soft a1", "type A1", "type A2", "type A", "soft b1", "type B1"}));
    EXPECT_EQ(texts("SELECT TypeName FROM SoftType ORDER BY TypeID"),
              QStringList({"Root", "B", "Other"}));
    EXPECT_TRUE(column(0).isEmpty()) << "softs that are gone leave the list";
    // The tree is not rebuilt after the failure.
    EXPECT_EQ(gui::totalItemCount(w.TreeSoftType), 7);

    // The catalogue still takes statements: no transaction is left open.
    prompter.expect(Ask::Input, QString("New"));
    action("Menu_AddRoot2")->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftType WHERE TypeName = 'New'"), 1);
    plant("INSERT INTO SoftType (TypeName) VALUES ('fromOutside')");
}

TEST_F(TypeTreeTest, RightClickSelectsTheTypeAndThePopupNeedsASelection) {
    catalogue("englishdb.mdb", std::string(kTypes) + soft("Chess", 5, "/c"));
    settings("[windows]\r\nIconType=3\r\ntreeviewindex=99\r\n");
    TFrmMain& w = start();
    ASSERT_EQ(w.SelectedTypeNode(), nullptr);

    // The pop-up selects the first type when none is.
    w.PopMenuTree->popup(w.mapToGlobal(QPoint(20, 20)));
    w.PopMenuTree->close();
    EXPECT_EQ(selectedCaption(), "Utilities");

    clickType("Board", Qt::RightButton);
    EXPECT_EQ(selectedCaption(), "Board");
    EXPECT_EQ(column(0), QStringList({"Chess"}));
    EXPECT_EQ(w.Lbl_SoftType->text(), "Board") << "the bare name after a right click";

    // A click of either button on empty space changes nothing.
    QWidget* viewport = w.TreeSoftType->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(5, viewport->height() - 3));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, viewport->height() - 3));
    EXPECT_EQ(selectedCaption(), "Board");
    EXPECT_EQ(column(0), QStringList({"Chess"}));
}

TEST_F(TypeTreeTest, DroppingASoftOnATypeMovesTheFirstSelectedOne) {
    catalogue("englishdb.mdb",
              std::string(kTypes) + soft("A", 2, "/a") + soft("B", 2, "/b") + soft("C", 2, "/c"));
    TFrmMain& w = startReport();
    clickType("Archivers");
    clickRow(rowOf("B"));
    clickRow(rowOf("A"), Qt::ControlModifier);
    clickRow(rowOf("C"), Qt::ControlModifier);
    auto data = listDrag();

    // Nothing is asked for the type the list shows, a top-level type or
    // empty space.
    dropOn(QPoint(5, w.TreeSoftType->viewport()->height() - 3), data.get());
    dropOn(typeCentre("Archivers"), data.get());
    dropOn(typeCentre("Games"), data.get());
    EXPECT_EQ(prompter.count(Ask::YesNo), 0);

    prompter.expect(Ask::YesNo, "no");
    EXPECT_TRUE(dropOn(typeCentre("Board"), data.get()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail WHERE SoftChildID = 5"), 0);

    prompter.expect(Ask::YesNo, "yes");
    dropOn(typeCentre("Board"), data.get());
    EXPECT_EQ(prompter.asked().back().text, english("Msg_ConfimMove"));
    EXPECT_EQ(prompter.asked().back().messageKind, gui::MessageKind::Confirmation);
    EXPECT_EQ(texts("SELECT SoftName FROM SoftDetail WHERE SoftChildID = 5"), QStringList({"A"}));
    EXPECT_EQ(selectedCaption(), "Board");
    EXPECT_EQ(column(0), QStringList({"A"}));
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

// Keys beyond 32 bits: type 2^32 + 1 ('Big') beside type 1 ('Utilities'),
// type 2^32 + 5 ('Big board') beside type 5 ('Board'), soft 2^32 + 2 beside
// soft 2. The window carries them whole through its tree and list, and each
// command touches exactly its own rows.
TEST_F(TypeTreeTest, KeysBeyond32BitsReachEveryCommandWhole) {
    catalogue("englishdb.mdb",
              std::string(kTypes) +
                  "INSERT INTO SoftType (TypeID, TypeName, TypeIntro, FatherID) VALUES "
                  "(4294967297, 'Big', 'Far', 0), (4294967301, 'Big board', 'Farther', "
                  "4294967297);\n" +
                  soft("A", 2, "/a") + soft("Two", 2, "/two") +
                  "INSERT INTO SoftDetail (SoftID, SoftName, SoftChildID, SoftAddress) VALUES "
                  "(4294967298, 'Far soft', 4294967301, '/far');\n" +
                  soft("Near", 5, "/near"));
    TFrmMain& w = startReport();
    EXPECT_EQ(treeCaptions(w.TreeSoftType), QStringList({"Utilities", "Archivers", "Editors",
                                                         "Games", "Board", "Big", "Big board"}));
    clickType("Big board");
    EXPECT_EQ(column(0), QStringList({"Far soft"}));
    EXPECT_EQ(column(6), QStringList({"4294967298"}));

    // Moving a soft from a large key to a small one and back.
    clickRow(rowOf("Far soft"));
    prompter.expect(Ask::YesNo, "yes");
    EXPECT_TRUE(dropOn(typeCentre("Board"), listDrag().get()));
    EXPECT_EQ(selectedCaption(), "Board");
    EXPECT_EQ(texts("SELECT SoftName || ' in ' || SoftChildID FROM SoftDetail ORDER BY SoftID"),
              QStringList({"A in 2", "Two in 2", "Far soft in 5", "Near in 5"}));
    clickRow(rowOf("Near"));
    prompter.expect(Ask::YesNo, "yes");
    EXPECT_TRUE(dropOn(typeCentre("Big board"), listDrag().get()));
    EXPECT_EQ(selectedCaption(), "Big board");
    EXPECT_EQ(column(0), QStringList({"Near"}));
    EXPECT_EQ(texts("SELECT SoftName || ' in ' || SoftChildID FROM SoftDetail ORDER BY SoftID"),
              QStringList({"A in 2", "Two in 2", "Far soft in 5", "Near in 4294967301"}));

    // Renaming the large key's type, and adding a type under it.
    prompter.expect(Ask::Input, QString("Huge board"));
    w.Menu_EditSoftType->trigger();
    prompter.expect(Ask::Input, QString("Deeper"));
    w.Menu_TessikType->trigger();
    EXPECT_EQ(selectedCaption(), "Huge board");
    EXPECT_EQ(typeRows(),
              QStringList({"Utilities|Small tools|0", "Archivers|Packing|1", "Editors|Text|1",
                           "Games|Play|0", "Board|Chess and go|4", "Big|Far|0",
                           "Huge board|Farther|4294967297", "Deeper|Deeper|4294967301"}));

    // Deleting the large key's branch leaves type 1 and its own.
    clickType("Big");
    prompter.expect(Ask::YesNo, "yes");
    w.Menu_DeleteSoftType->trigger();
    EXPECT_EQ(treeCaptions(w.TreeSoftType),
              QStringList({"Utilities", "Archivers", "Editors", "Games", "Board"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftType"), 5);
    EXPECT_EQ(texts("SELECT SoftName FROM SoftDetail ORDER BY SoftID"),
              QStringList({"A", "Two", "Far soft"}));
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

// The list drags its rows in each of its three styles; the drop moves the
// soft to the type it lands on.
class DragStyleTest : public TypeTreeTest, public testing::WithParamInterface<int> {};

TEST_P(DragStyleTest, ARowDraggedOntoATypeByMouseMovesItsSoft) {
    catalogue("englishdb.mdb", std::string(kTypes) + soft("A", 2, "/a") + soft("B", 2, "/b"));
    settings("[windows]\r\nIconType=" + std::to_string(GetParam()) + "\r\n");
    TFrmMain& w = start();
    clickType("Archivers");
    ASSERT_EQ(column(0), QStringList({"A", "B"}));

    auto data = dragRow(rowOf("B"));
    ASSERT_NE(data, nullptr) << "no drag started";
    EXPECT_EQ(w.ListViewSoft->selectedRows(), QList<int>({rowOf("B")}))
        << "the press selected the dragged row";
    prompter.expect(Ask::YesNo, "yes");
    EXPECT_TRUE(dropOn(typeCentre("Board"), data.get()));
    EXPECT_EQ(prompter.asked().back().text, english("Msg_ConfimMove"));
    EXPECT_EQ(texts("SELECT SoftName FROM SoftDetail WHERE SoftChildID = 5"), QStringList({"B"}));
    EXPECT_EQ(selectedCaption(), "Board");
    EXPECT_EQ(column(0), QStringList({"B"}));
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

// 1 small icons, 2 large icons, 3 report.
std::string styleName(const testing::TestParamInfo<int>& info) {
    switch (info.param) {
        case 1:
            return "SmallIcons";
        case 2:
            return "LargeIcons";
        default:
            return "Report";
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, DragStyleTest, testing::Values(1, 2, 3), styleName);

TEST_F(TypeTreeTest, NothingButSoftRowsIsDroppedOnTheTree) {
    catalogue("englishdb.mdb", std::string(kTypes) + soft("A", 2, "/a"));
    TFrmMain& w = startReport();
    clickType("Archivers");
    clickRow(0);

    // A type dragged inside the tree, a text, files from the file manager.
    QTreeWidget* tree = w.TreeSoftType;
    std::unique_ptr<QMimeData> typeDrag(tree->model()->mimeData({tree->model()->index(0, 0)}));
    QMimeData text;
    text.setText("Board");
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.bin")});
    for (const QMimeData* data :
         {static_cast<const QMimeData*>(typeDrag.get()), static_cast<const QMimeData*>(&text)}) {
        EXPECT_FALSE(dropOn(typeCentre("Board"), data));
    }
    // Files from outside go to the window's file drop, which ignores a file
    // that does not exist; the tree takes nothing of them.
    dropOn(typeCentre("Board"), &files);
    QCoreApplication::processEvents();
    EXPECT_EQ(gui::totalItemCount(tree), 5) << "no node without a record";
    EXPECT_EQ(treeCaptions(tree),
              QStringList({"Utilities", "Archivers", "Editors", "Games", "Board"}));
    EXPECT_EQ(prompter.asked().size(), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail WHERE SoftChildID = 2"), 1);
    EXPECT_FALSE(tree->dragEnabled()) << "types are never dragged";
}

}  // namespace
}  // namespace manager_tests
