/*
 * Gives each test a temporary program folder for the main window. SetUp points HOME at a folder
 * inside it and copies the shipped Language and CDCollects folders there. catalogue() builds a
 * database from the schema plus INSERT text, and settings() writes vostrel.ini. start() then
 * creates the window with the scripted prompter and recording shell and shows it, so the
 * first-showing steps run. Tests read results back through ini(), treeCaptions() and
 * selectedCaption(). TearDown destroys the window before it restores HOME and Qt's English texts.
 */
#pragma once

// A program folder in a temporary folder for the main window: the shipped
// language files and CD catalogue, and catalogues built from SQL text.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTreeView>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClickHelpers.h"
#include "core/QorIniAccess.h"
#include "core/VostrelResource.h"
#include "gui/QtTranslations.h"
#include "manager/MainForm.h"
#include "platform/Profile.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "tools/CatalogueBuilder.h"

namespace manager_tests {

namespace fs = std::filesystem;
using testing_support::Ask;

// Each test gets its own TempDir, prompter, shell and window; the fixture owns the window, so
// TearDown can destroy it.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old HOME is kept so TearDown can restore it, or unset it if it was not set before.
        if (const char* home = std::getenv("HOME")) oldHome_ = home;
        fs::create_directories(dir.path() / "home");
        // HOME points into the temporary folder, so the window's home-folder default for the
        // export root never touches the real home folder.
        setenv("HOME", (dir.path() / "home").c_str(), 1);
        const fs::path shipped = testing_support::programDir();
        fs::copy(shipped / "Language", dir.path() / "Language", fs::copy_options::recursive);
        fs::copy(shipped / "CDCollects", dir.path() / "CDCollects", fs::copy_options::recursive);
    }

    void TearDown() override {
        // The window is destroyed and pending events are run before HOME and the translations are
        // put back.
        window.reset();
        QApplication::processEvents();
        // Qt's texts go back to English for the tests that follow.
        gui::useQtTranslationsFor(core::kDefaultLanguage);
        if (oldHome_)
            setenv("HOME", oldHome_->c_str(), 1);
        else
            unsetenv("HOME");
    }

    // Tests append file names to this directly, as in app() + "vostrel.ini".
    std::string app() const { return dir.folder(); }

    // A catalogue from the schema and INSERT statements.
    void catalogue(const std::string& name, const std::string& inserts) {
        // The INSERT text is written to a file under sql/ so the builder can read it alongside the
        // schema; the database lands in the program folder under the given name.
        const std::string sql = dir.write("sql/" + name + ".sql", inserts);
        tools::buildCatalogue(testing_support::sourceDataDir() + "schema.sql", sql,
                              dir.path() / name);
    }

    // This replaces the whole settings file, so each call starts from only the given text.
    void settings(const std::string& content) { dir.write("vostrel.ini", content); }

    // Showing the window runs the first-showing steps before start() returns.
    TFrmMain& start() {
        window = std::make_unique<TFrmMain>(app(), prompter, shell);
        window->show();
        return *window;
    }

    // Each call opens the file anew, so it sees whatever the window has written so far.
    core::TQorIniAccess ini() const { return core::TQorIniAccess(app() + "vostrel.ini"); }

    std::string languageText(const std::string& language, const std::string& section,
                             const std::string& key) const {
        platform::ProfileFile file(dir.path() / "Language" / (language + ".ini"));
        // "Lost.." comes back when the key is missing, which lets tests tell a missing key apart
        // from a real text.
        return file.ReadString(section, key, "Lost..");
    }

    std::string defaultLanguage() const {
        platform::ProfileFile file(dir.path() / "Language" / "language.ini");
        return file.ReadString("Languages", "Default", "English");
    }

    // Returns null when the window has no action with that name.
    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }

    // The captions of the tree's items in depth-first order.
    QStringList treeCaptions(QTreeWidget* tree) const {
        QStringList out;
        // A std::function lets the lambda call itself for each child.
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
            out << item->text(0);
            for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
        return out;
    }

    // The captions of every node of a tree view over a model, in pre-order.
    static QStringList treeCaptions(const QTreeView* tree) {
        QStringList out;
        click_helpers::walkNodes(
            tree,
            [&](const QModelIndex& at) {
                out << at.data().toString();
                return true;
            },
            [](const QModelIndex&) { return true; });
        return out;
    }

    QString selectedCaption() const {
        QTreeWidgetItem* item = window->SelectedTypeNode();
        // Gives an empty string when nothing is selected, which the test cases compare against "".
        return item ? item->text(0) : QString();
    }

    testing_support::TempDir dir;
    testing_support::ScriptedPrompter prompter;
    testing_support::RecordingShell shell;
    std::unique_ptr<TFrmMain> window;

private:
    // Stays empty when HOME was unset at SetUp.
    std::optional<std::string> oldHome_;
};

// Utilities (1) with three children, then Games (5); ids ascending.
inline const char* kFourAndOne =
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Utilities', 'Small tools', 0);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Archivers', 'Packing', 1);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Editors', 'Text', 1);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Viewers', 'Pictures', 1);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Games', 'Play', 0);\n";

// Two top-level types whose names and intros are Chinese text.
inline const char* kChineseTypes =
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('工具', '小工具', 0);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('游戏', '玩', 0);\n";

}  // namespace manager_tests
