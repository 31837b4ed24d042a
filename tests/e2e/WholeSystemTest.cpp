// The whole system as a user works it, headless: the manager on a fresh copy
// of the program folder adds types, imports a folder tree, edits a soft in
// the soft editor, searches, exports the catalogue to HTML and sets up a CD
// image folder; the CD browser started in that folder shows the catalogue,
// the CD's description and the edited soft's introduction; then Tessik adds
// a file to the same catalogue and the manager, opened again, lists it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "cdbrowser/single.h"
#include "manager/FormTessik.h"
#include "manager/Form_CDR_Config.h"
#include "manager/MainForm.h"
#include "manager/SoftListView.h"
#include "quickadd/FormSelectTreeView.h"
#include "quickadd/FormSingleTessik.h"
#include "support/CatalogueFixture.h"
#include "support/DialogDriver.h"
#include "support/RecordingShell.h"
#include "support/RecordingWebView.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Ask;
using testing_support::whenModal;

const QString kIntro = QStringLiteral("Read this before anything else.");
const QString kVersion = QStringLiteral("1.5");

// Replaces an edit's text as a person does: select all, then type.
template <class Edit>
void retype(Edit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

QStringList softCaptions(const TFrmMain& w) {
    QStringList out;
    for (int row = 0; row < w.ListViewSoft->rowCount(); ++row) out << w.ListViewSoft->caption(row);
    return out;
}

// Where a soft list row shows, in its current view's viewport.
QPoint rowCentre(const TFrmMain& w, int row) {
    QAbstractItemView* view = w.ListViewSoft->currentView();
    return view->visualRect(w.ListViewSoft->model()->index(row, 0)).center();
}

// Walks down a tree by clicking each node in turn, opening it with the
// Right key so that its children show; returns the last node or nullptr.
QTreeWidgetItem* clickDown(QTreeWidget* tree, const QStringList& path) {
    QTreeWidgetItem* item = nullptr;
    for (const QString& caption : path) {
        QTreeWidgetItem* next = nullptr;
        const int count = item ? item->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* child = item ? item->child(i) : tree->topLevelItem(i);
            if (child->text(0) == caption) next = child;
        }
        if (!next) {
            ADD_FAILURE() << "no node " << caption.toStdString() << " under "
                          << (item ? item->text(0).toStdString() : std::string("the top"));
            return nullptr;
        }
        testing_support::clickItem(tree, next);
        if (next->childCount() > 0 && !next->isExpanded()) QTest::keyClick(tree, Qt::Key_Right);
        item = next;
    }
    return item;
}

// Keeps HOME inside the test's folder while it runs.
class HomeInside {
public:
    explicit HomeInside(const fs::path& home) {
        const char* old = std::getenv("HOME");
        had_ = old != nullptr;
        if (had_) saved_ = old;
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
    }
    ~HomeInside() {
        if (had_)
            setenv("HOME", saved_.c_str(), 1);
        else
            unsetenv("HOME");
    }
    HomeInside(const HomeInside&) = delete;
    HomeInside& operator=(const HomeInside&) = delete;

private:
    bool had_ = false;
    std::string saved_;
};

TEST(WholeSystem, FromAFreshProgramFolderToTheCDBrowserAndBack) {
    testing_support::TempDir dir;
    HomeInside home(dir.path() / "home");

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
    QString editedSoft;
    {
        TFrmMain w(app, prompter, shell);
        w.setWebViewFactory(&webViews);
        w.show();
        ASSERT_EQ(prompter.count(Ask::Error), 0);

        // A top-level type and a type below it.
        prompter.expect(Ask::Input, "End to End");
        w.Menu_AddRoot->trigger();
        QTreeWidgetItem* top = testing_support::findItem(w.TreeSoftType, "End to End");
        ASSERT_NE(top, nullptr);
        testing_support::clickItem(w.TreeSoftType, top);
        prompter.expect(Ask::Input, "Imported");
        w.Menu_TessikType->trigger();
        ASSERT_NE(testing_support::findItem(w.TreeSoftType, "Imported"), nullptr);
        testing_support::pickChild(w.TreeSoftType, "End to End", "Imported");
        ASSERT_EQ(w.SelectedTypeNode(), testing_support::findItem(w.TreeSoftType, "Imported"));

        // A small folder tree imported below it.
        prompter.expect(Ask::Folder, QString::fromStdString(dir.folder() + "source"));
        w.Menu_ImportFromaFile->trigger();
        ASSERT_EQ(prompter.count(Ask::Error), 0);
        ASSERT_NE(testing_support::findItem(w.TreeSoftType, "tools"), nullptr);

        // The imported file is edited: its row clicked, the editor opened from
        // the row's pop-up menu, a new introduction and version typed in.
        testing_support::clickItem(w.TreeSoftType,
                                   testing_support::findItem(w.TreeSoftType, "Imported"));
        const QStringList listed = softCaptions(w);
        const int row =
            static_cast<int>(std::find_if(listed.begin(), listed.end(),
                                          [](const QString& c) { return c.contains("readme"); }) -
                             listed.begin());
        ASSERT_LT(row, listed.size()) << listed.join(", ").toStdString();
        editedSoft = listed[row];
        QWidget* viewport = w.ListViewSoft->currentView()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(w, row));
        ASSERT_EQ(w.ListViewSoft->selectedRows(), QList<int>({row}));
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, rowCentre(w, row),
                                     viewport->mapToGlobal(rowCentre(w, row)));
        QApplication::sendEvent(viewport, &rightClick);
        ASSERT_TRUE(w.MenuListView->isVisible());
        ASSERT_TRUE(w.Menu_EditSoftDetail->isEnabled());
        {
            auto editing = whenModal<TFrmSoftManage>([&](TFrmSoftManage* e) {
                EXPECT_EQ(e->FMode, 2);
                EXPECT_EQ(e->EditSoftName->text(), editedSoft);
                EXPECT_EQ(e->EditTypeName->text(), "Imported");
                retype(e->EditSoftVersion, kVersion);
                retype(e->MemoSoftIntro, kIntro);
                testing_support::click(e->Btn_Ok);
                EXPECT_FALSE(e->isVisible()) << "OK closes the editor";
                if (e->isVisible()) e->close();
            });
            QMenu* menu = w.MenuListView;
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(w.Menu_EditSoftDetail).center());
            ASSERT_TRUE(editing.came());
        }
        ASSERT_EQ(prompter.count(Ask::Error), 0);
        EXPECT_TRUE(softCaptions(w).contains(editedSoft)) << "the list is loaded anew";

        // Search finds the imported file.
        prompter.expect(Ask::Input, "readme");
        w.Menu_SearchSoft->trigger();
        EXPECT_TRUE(softCaptions(w).contains(editedSoft))
            << softCaptions(w).join(", ").toStdString();

        // The whole catalogue as an HTML site.
        prompter.expect(Ask::Folder, QString::fromStdString(dir.folder() + "site"))
            .expect(Ask::YesNo, "no");
        fs::create_directories(dir.path() / "site");
        w.Menu_ExportAlltoHtml->trigger();
        ASSERT_EQ(prompter.count(Ask::Message), 0);
        EXPECT_NE(dir.read("site/left.htm").find("End to End"), std::string::npos);

        // The CD image folder.
        prompter.expect(Ask::YesNo, "yes");
        {
            auto setup = whenModal<TFrmCDR>([](TFrmCDR* dialog) {
                retype(dialog->EditCDName, "End to End Disc");
                testing_support::click(dialog->Btn_OK);
                // A failed setup keeps the dialog open: close it, the error
                // shows below.
                if (dialog->isVisible()) dialog->reject();
            });
            w.Menu_BurnCDR->trigger();
        }
        ASSERT_EQ(prompter.count(Ask::Error), 0)
            << prompter.textsOf(Ask::Error).front().toStdString();
        ASSERT_TRUE(fs::exists(image + "Corvale"));
        ASSERT_TRUE(fs::exists(image + "soft.mdb"));
        // The disc's catalogue holds the edit, the version included.
        EXPECT_EQ(catalogue_test::queryInt(image + "soft.mdb",
                                           "SELECT COUNT(*) FROM SoftDetail WHERE SoftVersion = '" +
                                               kVersion.toStdString() + "' AND SoftIntro = '" +
                                               kIntro.toStdString() + "'"),
                  1);
        EXPECT_TRUE(prompter.allAnswered());
        w.close();
    }

    // The CD browser started in the image folder shows the edited soft.
    {
        testing_support::ScriptedPrompter discPrompter;
        testing_support::RecordingShell discShell;
        TFrmSingleMain disc(discPrompter, discShell, image);
        disc.show();
        EXPECT_EQ(discPrompter.count(Ask::Error), 0);
        EXPECT_EQ(disc.LblCDName->text(), "End to End Disc");
        EXPECT_NE(testing_support::findItem(disc.TreeSoftType, "[tools]"), nullptr);
        QTreeWidgetItem* soft =
            clickDown(disc.TreeSoftType, {"[End to End]", "[Imported]", editedSoft});
        ASSERT_NE(soft, nullptr);
        EXPECT_EQ(disc.Label1->text().toStdString(), kIntro.toStdString());
        EXPECT_EQ(discPrompter.count(Ask::Error), 0);
    }

    // Tessik adds a file of the user's to the program folder's catalogue.
    const std::string added = dir.write("downloads/viewer-2.zip", std::string(4096, 'v'));
    {
        testing_support::ScriptedPrompter quickPrompter;
        TFrmSelect picker(app, quickPrompter, {added});
        picker.show();
        ASSERT_EQ(quickPrompter.count(Ask::Error), 0);
        testing_support::pickChild(picker.TreeSoftType, "End to End", "Imported");
        quickPrompter.expect(Ask::Message);  // the soft was added
        auto adding = whenModal<TFrmSingleTessik>([&](TFrmSingleTessik* d) {
            EXPECT_EQ(d->EditSoftAddress->text().toStdString(), added);
            EXPECT_EQ(d->EditTypeName->text(), "Imported");
            QTest::keyClicks(d->EditSoftName, "Quick Viewer");
            QTest::keyClicks(d->MemoSoftIntro, "Shows pictures.");
            testing_support::click(d->Btn_Ok);
            if (d->isVisible()) d->close();
        });
        testing_support::click(picker.Btn_OK);
        ASSERT_TRUE(adding.came());
        EXPECT_EQ(quickPrompter.count(Ask::Error), 0);
        EXPECT_TRUE(quickPrompter.allAnswered());
        EXPECT_FALSE(picker.isVisible()) << "the run is over";
    }

    // The manager, opened again, lists it under its type.
    {
        testing_support::ScriptedPrompter againPrompter;
        testing_support::RecordingShell againShell;
        TFrmMain w(app, againPrompter, againShell);
        w.setWebViewFactory(&webViews);
        w.show();
        ASSERT_EQ(againPrompter.count(Ask::Error), 0);
        testing_support::pickChild(w.TreeSoftType, "End to End", "Imported");
        ASSERT_EQ(w.SelectedTypeNode(), testing_support::findItem(w.TreeSoftType, "Imported"));
        const QStringList listed = softCaptions(w);
        EXPECT_TRUE(listed.contains("Quick Viewer")) << listed.join(", ").toStdString();
        EXPECT_TRUE(listed.contains(editedSoft)) << listed.join(", ").toStdString();
        w.close();
    }
}

}  // namespace
