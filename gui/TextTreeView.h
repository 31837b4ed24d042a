#pragma once

// Tree texts shown in a QTreeWidget. The items of a branch are made when the
// branch is first opened, so a tree of a million nodes shows at once and
// costs little more than its text; what the view shows, and in which order,
// is the same as with every item made up front.

#include <QTreeWidget>

#include "platform/TreeText.h"

namespace gui {

// Appends the tree's top-level nodes as the last children of parent, or as
// the last top-level items of the view when parent is null. The nodes below
// them stay in the tree, which the view keeps until it is emptied, and become
// items when their branch is opened (by the user or by setExpanded).
void AppendTextTree(QTreeWidget* view, QTreeWidgetItem* parent, platform::FlatTextTree tree);
// Empties the view and shows the tree.
void ShowTextTree(QTreeWidget* view, platform::FlatTextTree tree);
// Makes the item's children now if its branch has not been opened yet. Call
// it before adding an item below one that came from a tree text, so the new
// item comes after the ones read.
void MakeChildItems(QTreeWidgetItem* item);
// The view's whole tree: the items made so far and, below each branch not
// yet opened, the nodes that wait there. Nothing here recurses.
platform::TextTree ShownTextTree(const QTreeWidget* view);

}  // namespace gui
