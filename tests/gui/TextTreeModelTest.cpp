// The tree text model: rows of branches listed only when asked for, nodes
// added and removed at any depth, and the whole tree given back as read
// plus the changes, whether its branches were ever listed or not.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QTreeView>
#include <QtTest/QTest>

#include "gui/TextTreeView.h"
#include "platform/TreeText.h"

namespace {

platform::FlatTextTree flatTree(const std::string& text) {
    platform::FlatTextTree tree;
    platform::ParseFlatTreeTextInto(text, tree);
    return tree;
}

const std::string kRead = "a\r\n\tb\r\n\t\tc\r\n\td\r\ne\r\n\tf\r\ng\r\n";

struct Fixture {
    gui::TextTreeModel model;
    // Checks the model's answers after every change.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    Fixture() { model.show(flatTree(kRead)); }

    QModelIndex at(std::initializer_list<int> rows) const {
        QModelIndex index;
        for (int row : rows) index = model.index(row, 0, index);
        return index;
    }
    QString textAt(std::initializer_list<int> rows) const { return at(rows).data().toString(); }
    std::string saved() const { return platform::FormatTreeText(model.tree()); }
};

TEST(TextTreeModelTest, ListsABranchOnlyWhenAsked) {
    gui::TextTreeModel model;
    model.show(flatTree(kRead));
    const QModelIndex e = model.index(1, 0);
    EXPECT_TRUE(model.hasChildren(e));
    EXPECT_FALSE(model.rowsListed(e));
    EXPECT_EQ(model.rowCount(e), 1);
    EXPECT_TRUE(model.rowsListed(e));
    EXPECT_FALSE(model.rowsListed(model.index(0, 0)));
    EXPECT_EQ(platform::FormatTreeText(model.tree()), kRead) << "unlisted branches are given whole";

    // A node added below a branch not listed comes after the nodes read.
    model.append(model.index(0, 0), "new");
    EXPECT_EQ(platform::FormatTreeText(model.tree()),
              "a\r\n\tb\r\n\t\tc\r\n\td\r\n\tnew\r\ne\r\n\tf\r\ng\r\n");
}

TEST(TextTreeModelTest, ShowsTheTreeReadAndGivesItBackWhole) {
    Fixture f;
    EXPECT_EQ(f.model.rowCount(), 3);
    EXPECT_EQ(f.textAt({0}), "a");
    EXPECT_EQ(f.textAt({2}), "g");
    EXPECT_TRUE(f.model.hasChildren(f.at({0})));
    EXPECT_FALSE(f.model.hasChildren(f.at({2})));
    EXPECT_EQ(f.saved(), kRead);

    EXPECT_EQ(f.model.rowCount(f.at({0})), 2);
    EXPECT_EQ(f.textAt({0, 0, 0}), "c");
    EXPECT_EQ(f.textAt({0, 1}), "d");
    EXPECT_EQ(f.at({0, 0, 0}).parent(), f.at({0, 0}));
    EXPECT_EQ(f.at({0, 0}).parent(), f.at({0}));
    EXPECT_FALSE(f.at({0}).parent().isValid());
    f.model.clear();
    EXPECT_EQ(f.model.rowCount(), 0);
    EXPECT_EQ(f.saved(), "");
}

TEST(TextTreeModelTest, AddedNodesComeAfterTheNodesReadThere) {
    Fixture f;
    // Below a branch never listed, below a leaf, and at the top level.
    EXPECT_EQ(f.model.append(f.at({1}), "new f").data().toString(), "new f");
    f.model.append(f.at({2}), "under g");
    const QModelIndex top = f.model.append({}, "h");
    f.model.append(top, "under h");
    EXPECT_EQ(f.textAt({1, 0}), "f");
    EXPECT_EQ(f.textAt({1, 1}), "new f");
    EXPECT_EQ(f.textAt({3, 0}), "under h");
    EXPECT_EQ(f.saved(),
              "a\r\n\tb\r\n\t\tc\r\n\td\r\ne\r\n\tf\r\n\tnew f\r\ng\r\n\tunder g\r\n"
              "h\r\n\tunder h\r\n");
}

TEST(TextTreeModelTest, RemovingANodeKeepsTheRowsAfterItAndBelowThem) {
    Fixture f;
    // List every branch so the rows after the removed ones have rows below.
    const QPersistentModelIndex c = f.at({0, 0, 0});
    const QPersistentModelIndex fNode = f.at({1, 0});
    f.model.append(f.at({2}), "under g");

    f.model.remove(f.at({0, 0}));  // b, with c below it
    EXPECT_FALSE(c.isValid());
    EXPECT_EQ(f.textAt({0, 0}), "d");
    EXPECT_FALSE(f.model.hasChildren(f.at({0, 0})));

    f.model.remove(f.at({0}));  // a
    ASSERT_TRUE(fNode.isValid());
    EXPECT_EQ(fNode.data().toString(), "f");
    EXPECT_EQ(fNode.parent(), f.at({0}));
    EXPECT_EQ(f.at({1, 0}).parent().row(), 1) << "g moved up one row";
    EXPECT_EQ(f.textAt({1, 0}), "under g");
    EXPECT_EQ(f.saved(), "e\r\n\tf\r\ng\r\n\tunder g\r\n");

    f.model.remove(f.at({1, 0}));  // an added node
    EXPECT_FALSE(f.model.hasChildren(f.at({1})));
    EXPECT_EQ(f.saved(), "e\r\n\tf\r\ng\r\n");
}

// A flat list far longer than a piece: the view gets the top level a piece at
// a time as it is scrolled down, and the rows never listed still belong to
// the tree given back and come before a node added there.
TEST(TextTreeModelTest, ALongListIsListedAPieceAtATimeAsItIsScrolled) {
    constexpr int kNodes = gui::TextTreeModel::kPieceRows * 4 + 10;
    std::string text;
    for (int i = 0; i < kNodes; ++i) text += "n" + std::to_string(i) + "\r\n";
    text += "last\r\n\tbelow\r\n";

    gui::TextTreeModel model;
    model.show(flatTree(text));
    EXPECT_EQ(model.rowCount(), gui::TextTreeModel::kPieceRows);
    EXPECT_TRUE(model.canFetchMore({}));
    EXPECT_EQ(platform::FormatTreeText(model.tree()), text) << "rows not listed are kept";

    QTreeView view;
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    view.setCurrentIndex(model.index(0, 0));
    // Showing lists a piece or two, far from all.
    const int shown = model.rowCount();
    EXPECT_LE(shown, 2 * gui::TextTreeModel::kPieceRows);
    // End goes to the last row listed, and more come.
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_GT(model.rowCount(), shown);
    for (int press = 0; press < 8 && model.canFetchMore({}); ++press)
        QTest::keyClick(&view, Qt::Key_End);
    EXPECT_FALSE(model.canFetchMore({}));
    QTest::keyClick(&view, Qt::Key_End);
    ASSERT_EQ(model.rowCount(), kNodes + 1);
    EXPECT_EQ(model.index(kNodes, 0).data().toString(), "last");
    EXPECT_EQ(view.currentIndex().row(), kNodes) << "the view reached the end";

    // Added to a list not listed to its end: after every node read.
    gui::TextTreeModel fresh;
    fresh.show(flatTree(text));
    const QModelIndex added = fresh.append({}, "new");
    EXPECT_EQ(added.row(), kNodes + 1);
    EXPECT_EQ(platform::FormatTreeText(fresh.tree()), text + "new\r\n");
}

// A node's text is shown up to a bound, cut between characters; the tree
// given back keeps it whole.
TEST(TextTreeModelTest, AVeryLongLineShowsItsBeginningAndIsKeptWhole) {
    const std::size_t cut = gui::TextTreeModel::kShownTextBytes;
    // A three-byte character across the bound.
    const std::string line = std::string(cut - 1, 'x') + "\xE8\xBD\xAF" + std::string(cut, 'y');
    gui::TextTreeModel model;
    model.show(flatTree(line + "\r\n"));
    const QString shown = model.index(0, 0).data().toString();
    EXPECT_EQ(shown, QString(static_cast<int>(cut) - 1, QLatin1Char('x')));
    EXPECT_EQ(platform::FormatTreeText(model.tree()), line + "\r\n");
}

}  // namespace
