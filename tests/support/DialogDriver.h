#pragma once

// Driving modal dialogs in widget tests as a person does: an action waits
// until a dialog of the wanted class is the active modal window (its exec()
// is running), then clicks and types in it. Actions are queued before the
// command that opens the dialog; a dialog that never comes fails the test
// and the modal window then standing is closed, so nothing hangs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>

namespace testing_support {

template <class Dialog>
void whenModal(std::function<void(Dialog*)> action, int timeoutMs = 5000) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, clock, poll, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal); dialog && dialog->isVisible()) {
            QTimer::singleShot(0, [action, dialog] { action(dialog); });
            *poll = nullptr;  // ends the self-reference
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            ADD_FAILURE() << "no modal " << Dialog::staticMetaObject.className() << " came";
            if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

inline void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Clicks an item's row in the viewport, scrolling it into view first.
inline void clickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    ASSERT_TRUE(rect.isValid()) << "item not shown: " << item->text(0).toStdString();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
}

// The item with a caption, searched depth first; nullptr when none.
inline QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& caption) {
    std::function<QTreeWidgetItem*(QTreeWidgetItem*)> walk =
        [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
        if (item->text(0) == caption) return item;
        for (int i = 0; i < item->childCount(); ++i)
            if (QTreeWidgetItem* found = walk(item->child(i))) return found;
        return nullptr;
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = walk(tree->topLevelItem(i))) return found;
    return nullptr;
}

// Reaches a child type as a person does: click its top-level type, open it
// with the Right key, then click the child.
inline void pickChild(QTreeWidget* tree, const QString& parent, const QString& child) {
    QTreeWidgetItem* top = findItem(tree, parent);
    clickItem(tree, top);
    QTest::keyClick(tree, Qt::Key_Right);
    clickItem(tree, findItem(tree, child));
}

}  // namespace testing_support
