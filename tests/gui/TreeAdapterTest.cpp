// The tree adapter: appended nodes keep their order and records; absolute
// indexes count every item depth-first, expanded or not.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QTreeWidget>

#include "gui/TreeAdapter.h"

namespace {

// Builds a boxed record with only TypeID and SoftID set; SoftID defaults to 0, so c, built with
// SoftID 30, is the one node whose soft number the tests read back.
std::unique_ptr<core::TNodeData> record(int typeId, int softId = 0) {
    auto d = std::make_unique<core::TNodeData>();
    d->TypeID = typeId;
    d->SoftID = softId;
    return d;
}

// a (b (c), d), e (f)
struct Fixture {
    QTreeWidget tree;
    // Members are built in the order declared, so tree already exists when the adapter is given
    // its address.
    gui::TreeAdapter adapter{&tree};
    core::TypeTree::Node a, b, c, d, e, f;
    Fixture() {
        // Passing nullptr appends at the top level; each child is appended after its parent, so
        // append order a, b, c, d, e, f is also the depth-first order the index test counts in.
        a = adapter.AppendChild(nullptr, "a", record(1));
        b = adapter.AppendChild(a, "b", record(2));
        c = adapter.AppendChild(b, "c", record(0, 30));
        d = adapter.AppendChild(a, "d", record(4));
        e = adapter.AppendChild(nullptr, "e", record(5));
        f = adapter.AppendChild(e, "f", record(6));
    }
    // The handle AppendChild returns is cast straight to the widget item, as every test here does.
    QTreeWidgetItem* item(core::TypeTree::Node n) { return static_cast<QTreeWidgetItem*>(n); }
};

TEST(TreeAdapter, AppendsInOrderWithCaptionsAndRecords) {
    Fixture fx;
    ASSERT_EQ(fx.tree.topLevelItemCount(), 2);
    EXPECT_EQ(fx.tree.topLevelItem(0)->text(0), "a");
    EXPECT_EQ(fx.tree.topLevelItem(1)->text(0), "e");
    ASSERT_EQ(fx.item(fx.a)->childCount(), 2);
    EXPECT_EQ(fx.item(fx.a)->child(0)->text(0), "b");
    EXPECT_EQ(fx.item(fx.a)->child(1)->text(0), "d");
    ASSERT_NE(gui::nodeData(fx.item(fx.c)), nullptr);
    EXPECT_EQ(gui::nodeData(fx.item(fx.c))->SoftID, 30);
    EXPECT_EQ(gui::nodeData(fx.item(fx.d))->TypeID, 4);

    // An item made outside the adapter carries no record, so nodeData gives null for it, just as
    // for a null pointer.
    QTreeWidgetItem plain(QStringList{"plain"});
    EXPECT_EQ(gui::nodeData(&plain), nullptr);
    EXPECT_EQ(gui::nodeData(nullptr), nullptr);
}

TEST(TreeAdapter, AbsoluteIndexCountsCollapsedItems) {
    Fixture fx;
    // Everything is collapsed first, so the counts cannot come from rows on screen.
    fx.tree.collapseAll();
    // Position i in this list is the expected absolute index: a, then its whole subtree b, c, d,
    // then e and f.
    const std::vector<core::TypeTree::Node> order{fx.a, fx.b, fx.c, fx.d, fx.e, fx.f};
    EXPECT_EQ(gui::totalItemCount(&fx.tree), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gui::absoluteIndex(&fx.tree, fx.item(order[i])), i);
        EXPECT_EQ(gui::itemAtAbsoluteIndex(&fx.tree, i), fx.item(order[i]));
    }
    EXPECT_EQ(gui::absoluteIndex(&fx.tree, nullptr), -1);
    // 6 equals the item count, so it is one past the last index.
    EXPECT_EQ(gui::itemAtAbsoluteIndex(&fx.tree, 6), nullptr);
    EXPECT_EQ(gui::itemAtAbsoluteIndex(&fx.tree, -1), nullptr);

    // Expanding changes nothing.
    fx.tree.expandAll();
    EXPECT_EQ(gui::absoluteIndex(&fx.tree, fx.item(fx.f)), 5);

    // An item is looked up only among the items of the widget given, so an item of another tree
    // gives -1.
    QTreeWidget other;
    EXPECT_EQ(gui::absoluteIndex(&other, fx.item(fx.a)), -1);
    EXPECT_EQ(gui::totalItemCount(&other), 0);
}

TEST(TreeAdapter, ClearRemovesEverything) {
    Fixture fx;
    fx.adapter.BeginUpdate();
    fx.adapter.Clear();
    fx.adapter.EndUpdate();
    EXPECT_EQ(gui::totalItemCount(&fx.tree), 0);
    // After EndUpdate the widget paints again.
    EXPECT_TRUE(fx.tree.updatesEnabled());
}

TEST(TreeAdapter, ImageIndexesAreKeptAndIconsSetFromTheSource) {
    QTreeWidget tree;
    std::vector<int> asked;
    // Each index asked for is recorded, and index 3 is painted red, so the test can see which
    // picture the item's icon came from.
    gui::TreeAdapter adapter(&tree, [&](int index) {
        asked.push_back(index);
        QPixmap pixmap(16, 16);
        pixmap.fill(index == 3 ? Qt::red : Qt::green);
        return QIcon(pixmap);
    });
    auto node = adapter.AppendChild(nullptr, "top", record(1));
    adapter.SetImageIndex(node, core::kImageTopType, core::kImageTopTypeSelected);
    auto* item = dynamic_cast<gui::TypeTreeItem*>(static_cast<QTreeWidgetItem*>(node));
    ASSERT_NE(item, nullptr);
    // Both indexes are kept on the item and both are asked for, unselected first; the icon's plain
    // state shows the red unselected picture.
    EXPECT_EQ(item->imageIndex(), 3);
    EXPECT_EQ(item->selectedIndex(), 18);
    EXPECT_EQ(asked, (std::vector<int>{3, 18}));
    EXPECT_FALSE(item->icon(0).isNull());
    EXPECT_EQ(item->icon(0).pixmap(16, 16).toImage().pixelColor(4, 4), QColor(Qt::red));
}

// Every node that shows the same pair of pictures shares one composed
// icon: the source is asked once per pair, not once per node, and the
// selected picture still shows when the item is selected.
TEST(TreeAdapter, NodesShowingTheSamePicturesShareOneIcon) {
    QTreeWidget tree;
    std::vector<int> asked;
    gui::TreeAdapter adapter(&tree, [&](int index) {
        asked.push_back(index);
        QPixmap pixmap(16, 16);
        pixmap.fill(index == core::kImageTypeSelected ? Qt::blue : Qt::green);
        return QIcon(pixmap);
    });
    std::vector<QTreeWidgetItem*> items;
    // Both builds run inside one update, with Clear between them, so each pair of pictures is
    // asked for once across the two builds and all 101 nodes.
    adapter.BeginUpdate();
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        adapter.Clear();
        items.clear();
        auto top = adapter.AppendChild(nullptr, "top", record(1));
        adapter.SetImageIndex(top, core::kImageTopType, core::kImageTopTypeSelected);
        for (int i = 0; i < 50; ++i) {
            auto node = adapter.AppendChild(top, "type", record(2 + i));
            adapter.SetImageIndex(node, core::kImageType, core::kImageTypeSelected);
            items.push_back(static_cast<QTreeWidgetItem*>(node));
        }
    }
    adapter.EndUpdate();
    EXPECT_EQ(asked, (std::vector<int>{3, 18, 58, 60}));
    for (QTreeWidgetItem* item : items)
        EXPECT_EQ(item->icon(0).cacheKey(), items.front()->icon(0).cacheKey());
    const QIcon icon = items.front()->icon(0);
    // The plain state shows the unselected picture (green) and the selected state shows the
    // selected one (blue).
    EXPECT_EQ(icon.pixmap(16, 16, QIcon::Normal).toImage().pixelColor(4, 4), QColor(Qt::green));
    EXPECT_EQ(icon.pixmap(16, 16, QIcon::Selected).toImage().pixelColor(4, 4), QColor(Qt::blue));
}

// Freeing a long chain of items takes them one at a time.
TEST(TreeAdapter, ClearFreesADeepChain) {
    QTreeWidget tree;
    gui::TreeAdapter adapter(&tree);
    adapter.BeginUpdate();
    core::TypeTree::Node node = nullptr;
    // Each node goes below the one before, so the widget gets a single chain 300000 levels deep.
    for (int i = 1; i <= 300000; ++i) node = adapter.AppendChild(node, "level", record(i));
    adapter.EndUpdate();
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    adapter.Clear();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

}  // namespace
