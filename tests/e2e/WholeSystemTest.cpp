// The whole system as a user works it, headless: the manager on a fresh copy
// of the program folder adds types, imports a folder tree, searches, exports
// the catalogue to HTML and sets up a CD image folder, and the CD browser
// started in that folder shows the catalogue with the CD's description.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "cdbrowser/single.h"
#include "manager/Form_CDR_Config.h"
#include "manager/MainForm.h"
#include "support/RecordingShell.h"
#include "support/RecordingWebView.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Ask;

QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void click(QTreeWidgetItem* item) {
    QTreeWidget* tree = item->treeWidget();
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

TEST(WholeSystem, FromAFreshProgramFolderToTheCDBrowser) {
    testing_support::TempDir dir;
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    fs::create_directories(dir.path() / "home");
    setenv("HOME", (dir.path() / "home").c_str(), 1);

    fs::copy(testing_support::programDir(), dir.path() / "Vostrel", fs::copy_options::recursive);
    const std::string app = dir.folder() + "Vostrel/";
    const std::string image = dir.folder() + "image/";
    fs::create_directories(image);
    dir.write("Vostrel/vostrel.ini", "[Windows]\r\nExportRootDir=" + image + "\r\n");
    dir.write("source/readme.txt", "Read me first.\n");
    dir.write("source/tools/setup.sh", "#!/bin/sh\n");

    testing_support::ScriptedPrompter prompter;
    testing_support::RecordingShell shell;
    testing_support::RecordingWebViewFactory webViews;
    {
        TFrmMain w(app, prompter, shell);
        w.setWebViewFactory(&webViews);
        w.show();
        ASSERT_EQ(prompter.count(Ask::Error), 0);

        // A top-level type and a type below it.
        prompter.expect(Ask::Input, "End to End");
        w.Menu_AddRoot->trigger();
        QTreeWidgetItem* top = findItem(w.TreeSoftType, "End to End");
        ASSERT_NE(top, nullptr);
        click(top);
        prompter.expect(Ask::Input, "Imported");
        w.Menu_TessikType->trigger();
        QTreeWidgetItem* child = findItem(w.TreeSoftType, "Imported");
        ASSERT_NE(child, nullptr);
        click(child);
        ASSERT_EQ(w.SelectedTypeNode(), child);

        // A small folder tree imported below it.
        prompter.expect(Ask::Folder, QString::fromStdString(dir.folder() + "source"));
        w.Menu_ImportFromaFile->trigger();
        ASSERT_EQ(prompter.count(Ask::Error), 0);
        ASSERT_NE(findItem(w.TreeSoftType, "tools"), nullptr);

        // Search finds the imported file.
        prompter.expect(Ask::Input, "readme");
        w.Menu_SearchSoft->trigger();
        ASSERT_GE(w.ListViewSoft->rowCount(), 1);
        bool listed = false;
        for (int row = 0; row < w.ListViewSoft->rowCount(); ++row)
            listed = listed || w.ListViewSoft->caption(row).contains("readme");
        EXPECT_TRUE(listed);

        // The whole catalogue as an HTML site.
        prompter.expect(Ask::Folder, QString::fromStdString(dir.folder() + "site"))
            .expect(Ask::YesNo, "no");
        fs::create_directories(dir.path() / "site");
        w.Menu_ExportAlltoHtml->trigger();
        ASSERT_EQ(prompter.count(Ask::Message), 0);
        EXPECT_NE(dir.read("site/left.htm").find("End to End"), std::string::npos);

        // The CD image folder.
        prompter.expect(Ask::YesNo, "yes");
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<TFrmCDR*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialog->EditCDName->setText("End to End Disc");
            QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
        });
        w.Menu_BurnCDR->trigger();
        ASSERT_EQ(prompter.count(Ask::Error), 0);
        ASSERT_TRUE(fs::exists(image + "Corvale"));
        ASSERT_TRUE(fs::exists(image + "soft.mdb"));
        EXPECT_TRUE(prompter.allAnswered());
        w.close();
    }

    // The CD browser started in the image folder.
    testing_support::ScriptedPrompter discPrompter;
    testing_support::RecordingShell discShell;
    {
        TFrmSingleMain disc(discPrompter, discShell, image);
        disc.show();
        EXPECT_EQ(discPrompter.count(Ask::Error), 0);
        EXPECT_NE(findItem(disc.TreeSoftType, "[End to End]"), nullptr);
        EXPECT_NE(findItem(disc.TreeSoftType, "[Imported]"), nullptr);
        QTreeWidgetItem* soft = findItem(disc.TreeSoftType, "readme.txt");
        if (!soft) soft = findItem(disc.TreeSoftType, "readme");
        EXPECT_NE(soft, nullptr);
        EXPECT_EQ(disc.LblCDName->text(), "End to End Disc");
    }

    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
