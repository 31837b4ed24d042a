// A whole tree built inside an update is put into the view at its end: the
// view then holds exactly what was appended, in order, also when it was
// cleared on the way.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "gui/TreeAdapter.h"

namespace {

std::unique_ptr<core::TNodeData> record(int typeId) {
    auto d = std::make_unique<core::TNodeData>();
    d->TypeID = typeId;
    return d;
}

QString dump(QTreeWidgetItem* item) {
    QString s = item->text(0);
    if (item->childCount() == 0) return s;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i) children << dump(item->child(i));
    return s + "{" + children.join(",") + "}";
}

QString dump(QTreeWidget& tree) {
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) top << dump(tree.topLevelItem(i));
    return top.join(",");
}

TEST(TreeAdapterBatch, AnUpdateEndsWithEveryItemInPlace) {
    QTreeWidget tree;
    gui::TreeAdapter adapter(&tree);
    adapter.setExtraItemFlags(Qt::ItemIsEditable);
    adapter.AppendChild(nullptr, "before", record(9));

    adapter.BeginUpdate();
    adapter.BeginUpdate();  // nested: only the outer end puts them in
    const auto a = adapter.AppendChild(nullptr, "a", record(1));
    adapter.AppendChild(adapter.AppendChild(a, "b", record(2)), "c", record(3));
    adapter.AppendChild(nullptr, "d", record(4));
    adapter.EndUpdate();
    adapter.AppendChild(a, "e", record(5));
    adapter.EndUpdate();

    EXPECT_EQ(dump(tree), "before,a{b{c},e},d");
    EXPECT_EQ(gui::totalItemCount(&tree), 6);
    EXPECT_EQ(gui::nodeData(tree.topLevelItem(1))->TypeID, 1);
    EXPECT_EQ(gui::absoluteIndex(&tree, static_cast<QTreeWidgetItem*>(a)), 1);
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        EXPECT_TRUE(tree.topLevelItem(i)->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(tree.updatesEnabled());
}

TEST(TreeAdapterBatch, ClearInsideAnUpdateDropsWhatWasNotYetInPlace) {
    QTreeWidget tree;
    gui::TreeAdapter adapter(&tree);
    adapter.AppendChild(nullptr, "old", record(1));
    adapter.BeginUpdate();
    adapter.AppendChild(nullptr, "stale", record(2));
    adapter.Clear();
    adapter.AppendChild(nullptr, "new", record(3));
    adapter.EndUpdate();
    EXPECT_EQ(dump(tree), "new");
}

}  // namespace
