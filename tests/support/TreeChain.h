#pragma once

// Walks a tree that is one chain of types, each the only child of the one
// before, from its first top-level item.

#include <QTreeWidget>
#include <utility>

namespace testing_support {

// The number of levels and the deepest item; 0 levels when an item on the
// way has more than one child (or the tree is empty).
inline std::pair<int, QTreeWidgetItem*> followChain(QTreeWidget* tree) {
    if (tree->topLevelItemCount() != 1) return {0, nullptr};
    QTreeWidgetItem* item = tree->topLevelItem(0);
    int levels = 1;
    while (item->childCount() > 0) {
        if (item->childCount() != 1) return {0, nullptr};
        item = item->child(0);
        ++levels;
    }
    return {levels, item};
}

}  // namespace testing_support
