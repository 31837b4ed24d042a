#pragma once

// Driving modal dialogs in widget tests as a person does: an action waits
// until a dialog of the wanted class is the active modal window (its exec()
// is running), then clicks and types in it. Actions are queued before the
// command that opens the dialog and stay queued while the handle whenModal
// returns lives; a dialog that never comes fails the test and the modal
// window then standing is closed, so nothing hangs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>

namespace testing_support {

// A queued wait for a dialog. It lives no longer than the handle: when the
// handle goes (or cancel() is called) the poll stops and the action is never
// run afterwards, so an action that captures the caller's locals by
// reference cannot outlive them. A handle that goes without its dialog
// having come fails the test; cancel() first where the dialog may rightly
// not come.
class ModalWait {
public:
    struct State {
        bool cancelled = false;
        bool ran = false;
        bool timedOut = false;
        const char* dialogClass = "";
    };

    ModalWait(std::shared_ptr<State> state, std::unique_ptr<QTimer> poll)
        : state_(std::move(state)), poll_(std::move(poll)) {}
    ModalWait(ModalWait&&) noexcept = default;
    ModalWait& operator=(ModalWait&&) = delete;
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;

    ~ModalWait() {
        if (!state_) return;  // moved from
        const bool missed = !state_->cancelled && !state_->ran && !state_->timedOut;
        stop();
        if (missed) ADD_FAILURE() << "no modal " << state_->dialogClass << " came";
    }

    // Stops waiting quietly; the action will not run from now on.
    void cancel() { stop(); }

    // Whether the action has started.
    bool came() const { return state_ && state_->ran; }

private:
    void stop() {
        if (!state_) return;
        state_->cancelled = true;
        poll_.reset();
    }

    std::shared_ptr<State> state_;
    std::unique_ptr<QTimer> poll_;
};

// Runs action on the first visible modal Dialog that comes while the handle
// lives; after timeoutMs without one the test fails and whatever modal
// dialog then stands is rejected, so nothing hangs.
template <class Dialog>
[[nodiscard]] ModalWait whenModal(std::function<void(Dialog*)> action, int timeoutMs = 5000) {
    auto state = std::make_shared<ModalWait::State>();
    state->dialogClass = Dialog::staticMetaObject.className();
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(10);
    QTimer* timer = poll.get();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal); dialog && dialog->isVisible()) {
            timer->stop();
            // Run outside the timer's slot; the handle may be gone by then.
            QTimer::singleShot(0, [state, action, target = QPointer<Dialog>(dialog)] {
                if (state->cancelled || !target) return;
                state->ran = true;
                action(target.data());
            });
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            state->timedOut = true;
            ADD_FAILURE() << "no modal " << state->dialogClass << " came";
            if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
        }
    });
    timer->start();
    return ModalWait(std::move(state), std::move(poll));
}

inline void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Pastes text over a one-line box's content as a person does: a click into
// the box, Ctrl+A, then Ctrl+V with the text on the clipboard.
inline void pasteOver(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    QGuiApplication::clipboard()->setText(text);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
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
