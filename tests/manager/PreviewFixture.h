#pragma once

// The main window with a recording browser, its detail pane shown, and soft
// rows put into the list as the soft-list commands put them.

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include "ManagerFixture.h"
#include "support/RecordingWebView.h"

namespace manager_tests {

class PreviewTest : public ManagerTest {
protected:
    // Starts the window with the detail pane shown and the recording browser.
    TFrmMain& startWithPane(const std::string& extraSettings = {}) {
        settings("[Windows]\r\nIEWindow=1\r\nExportRootDir=" + app() + "\r\n" + extraSettings);
        TFrmMain& w = start();
        w.setWebViewFactory(&webViews);
        return w;
    }

    // Appends a row: caption, address (SubItems[4]) and SoftID (SubItems[5]).
    int addRow(const QString& caption, const QString& address, const QString& softId) {
        return window->ListViewSoft->addRow(caption, {"", "", "", "", address, softId});
    }

    // A click on the row's rectangle in the report view, as a person makes it.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QAbstractItemView* view = window->ListViewSoft->currentView();
        const QModelIndex index = window->ListViewSoft->model()->index(row, 0);
        const QRect rect = view->visualRect(index);
        ASSERT_TRUE(rect.isValid()) << "row " << row << " is not on screen";
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    // Which of the pane's three layers lies on top.
    QWidget* frontLayer() const {
        QWidget* front = nullptr;
        for (QObject* child : window->Panel2->children()) {
            if (child == static_cast<QObject*>(window->RichEdit1) ||
                child == static_cast<QObject*>(window->IEWindow) ||
                child == static_cast<QObject*>(window->Panel_ImgPre))
                front = static_cast<QWidget*>(child);
        }
        return front;
    }

    testing_support::RecordingWebViewFactory webViews;
};

}  // namespace manager_tests
