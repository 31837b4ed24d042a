#pragma once

// Mouse clicks as a person makes them: a press and a release of the left
// button at a point of a widget, delivered through the application.

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>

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

// Clicks the arrow that opens or closes an item's branch: the indentation
// just left of the item's rectangle.
inline void clickBranchArrow(QTreeWidget* tree, QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    click(tree->viewport(), QPoint(rect.left() - tree->indentation() / 2, rect.center().y()));
}

// Clicks the tab of a page.
inline void clickTab(QTabWidget* tabs, QWidget* page) {
    QTabBar* bar = tabs->tabBar();
    click(bar, bar->tabRect(tabs->indexOf(page)).center());
}

}  // namespace click_helpers
