#pragma once

// Mouse clicks as a person makes them: a press and a release of the left
// button at a point of a widget, delivered through the application.

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>
#include <vector>

namespace click_helpers {

inline void click(QWidget* widget, QPoint pos = QPoint(-1, -1)) {
    if (pos == QPoint(-1, -1)) pos = widget->rect().center();
    const QPointF local(pos);
    const QPointF global(widget->mapToGlobal(pos));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    QApplication::processEvents();
}

// Clicks a check box's or radio button's indicator at its left end.
inline void clickBox(QWidget* box) { click(box, QPoint(6, box->height() / 2)); }

// Clicks an item's rectangle in the tree's viewport.
inline void clickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    click(tree->viewport(), tree->visualItemRect(item).center());
}

// Clicks the arrow left of an item, which opens or closes its branch without
// selecting it.
inline void clickBranchArrow(QTreeWidget* tree, QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    click(tree->viewport(), QPoint(rect.left() - tree->indentation() / 2, rect.center().y()));
}

// Opens every closed branch of the tree by its arrow, top down, as a person
// looking at everything would.
inline void openAllBranches(QTreeWidget* tree) {
    for (;;) {
        QTreeWidgetItem* closed = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !closed; ++it) {
            const bool hasBranch = (*it)->childCount() > 0 ||
                                   (*it)->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
            if (hasBranch && !(*it)->isExpanded()) closed = *it;
        }
        if (!closed) return;
        clickBranchArrow(tree, closed);
        if (!closed->isExpanded()) return;  // the arrow did not open it
    }
}

// The same for a tree view over a model, whose nodes are model indexes.
inline void clickItem(QTreeView* tree, const QModelIndex& item) {
    tree->scrollTo(item);
    click(tree->viewport(), tree->visualRect(item).center());
}

inline void clickBranchArrow(QTreeView* tree, const QModelIndex& item) {
    tree->scrollTo(item);
    const QRect rect = tree->visualRect(item);
    click(tree->viewport(), QPoint(rect.left() - tree->indentation() / 2, rect.center().y()));
}

// Visits the nodes of a tree view over a model in pre-order (the order
// shown), going below a node when below(node) says so, until visit returns
// false. Nothing here recurses.
template <typename Visit, typename Below>
void walkNodes(const QTreeView* tree, Visit visit, Below below) {
    const QAbstractItemModel* model = tree->model();
    std::vector<QModelIndex> next;  // last row on top, so the first comes next
    const auto pushChildren = [&](const QModelIndex& parent) {
        for (int row = model->rowCount(parent) - 1; row >= 0; --row)
            next.push_back(model->index(row, 0, parent));
    };
    pushChildren({});
    while (!next.empty()) {
        const QModelIndex at = next.back();
        next.pop_back();
        if (!visit(at)) return;
        if (below(at)) pushChildren(at);
    }
}

// The first node of the view, in the order shown, whose branch is closed.
inline QModelIndex firstClosedBranch(const QTreeView* tree) {
    QModelIndex closed;
    walkNodes(
        tree,
        [&](const QModelIndex& at) {
            if (tree->model()->hasChildren(at) && !tree->isExpanded(at)) closed = at;
            return !closed.isValid();
        },
        [&](const QModelIndex& at) { return tree->isExpanded(at); });
    return closed;
}

inline void openAllBranches(QTreeView* tree) {
    for (;;) {
        const QModelIndex closed = firstClosedBranch(tree);
        if (!closed.isValid()) return;
        clickBranchArrow(tree, closed);
        if (!tree->isExpanded(closed)) return;  // the arrow did not open it
    }
}

// Clicks the tab of a page.
inline void clickTab(QTabWidget* tabs, QWidget* page) {
    QTabBar* bar = tabs->tabBar();
    click(bar, bar->tabRect(tabs->indexOf(page)).center());
}

}  // namespace click_helpers
