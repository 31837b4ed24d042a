// Language texts of the main window, the language switch and the database
// switch.

#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "ManagerFixture.h"
#include "core/VostrelResource.h"
#include "support/ShownText.h"

namespace manager_tests {
namespace {

// Both catalogues sit in the program folder, so a switch to Chinese can open chinesedb.mdb.
// start() is left to each test so files can be changed first.
class LanguageTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        catalogue("englishdb.mdb", kFourAndOne);
        catalogue("chinesedb.mdb", kChineseTypes);
    }

    // Looks up a key in that language's file through languageText and returns it as a QString for
    // comparison with widget texts.
    QString text(const std::string& language, const char* section, const QString& key) const {
        return QString::fromStdString(languageText(language, section, key.toStdString()));
    }

    // Every caption, hint, tab and column of the window against the file.
    void expectTextsOf(const std::string& language) {
        TFrmMain& w = *window;
        int checked = 0;
        // Only actions owned by the window itself and carrying no data are checked. The language
        // items carry data and are skipped.
        for (QAction* a : w.findChildren<QAction*>()) {
            if (a->isSeparator() || a->objectName().isEmpty()) continue;
            if (a->parent() != &w || a->data().isValid()) continue;  // language items
            EXPECT_EQ(a->text(), text(language, "Menus", a->objectName()))
                << a->objectName().toStdString();
            // A missing key reads as Lost.. on both sides, so equality alone would pass. This
            // check makes a missing key fail.
            EXPECT_NE(a->text(), "Lost..") << a->objectName().toStdString();
            ++checked;
        }
        for (QMenu* m : w.findChildren<QMenu*>()) {
            if (m == w.PopMenuTree || m == w.MenuListView || m == w.PopupMenuCD) continue;
            // Unnamed menus and Qt's own qt_ objects have no key in the file.
            if (m->objectName().isEmpty() || m->objectName().startsWith("qt_")) continue;
            EXPECT_EQ(m->title(), text(language, "Menus", m->objectName()))
                << m->objectName().toStdString();
            EXPECT_NE(m->title(), "Lost..") << m->objectName().toStdString();
        }
        for (QToolButton* b : w.ToolBar1->findChildren<QToolButton*>()) {
            if (b->objectName().isEmpty() || b->objectName().startsWith("qt_")) continue;
            EXPECT_EQ(b->toolTip(), text(language, "Buttons", b->objectName()))
                << b->objectName().toStdString();
            EXPECT_NE(b->toolTip(), "Lost..") << b->objectName().toStdString();
        }
        EXPECT_EQ(w.Btn_ZoomFlash->text(), text(language, "Buttons", "Btn_ZoomFlash"));
        // Each of the first three tabs takes its caption from the Buttons section, keyed by its
        // page widget's object name.
        for (int i = 0; i < 3; ++i) {
            const QString name = w.PageControl1->widget(i)->objectName();
            EXPECT_EQ(w.PageControl1->tabText(i), text(language, "Buttons", name));
            EXPECT_NE(w.PageControl1->tabText(i), "Lost..");
        }
        const char* columns[] = {"Lbl_SoftName", "Lbl_SoftVersion", "Lbl_SoftSize",
                                 "Lbl_SoftAuthor", "Lbl_SoftHomePage"};
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(w.ListViewSoft->columnCaption(c), text(language, "Labels", columns[c]));
        // The last two columns keep the same fixed captions in every language.
        EXPECT_EQ(w.ListViewSoft->columnCaption(5), "SoftAddress");
        EXPECT_EQ(w.ListViewSoft->columnCaption(6), "SoftID");
        // Guards against the loop passing with nothing found.
        EXPECT_GE(checked, 49) << "every menu item of the window";
    }

    // Matches by object name, which is the language name. A switch rebuilds the menu, so callers
    // look the item up again after each switch instead of keeping the pointer.
    QAction* languageItem(const char* name) const {
        for (QAction* a : window->Menu_Language->actions())
            if (a->objectName() == name) return a;
        return nullptr;
    }
};

TEST_F(LanguageTest, CaptionsHintsTabsAndColumnsComeFromTheLanguageFile) {
    start();
    expectTextsOf("English");
    QStringList items;
    for (QAction* a : window->Menu_Language->actions()) items << a->text();
    EXPECT_EQ(items, QStringList({"English", "Chinese"}));
}

// This English file has an empty Menu_File, one Btn_Search entry and no Labels section. Empty
// values stay empty, while missing keys, column captions included, show Lost..
TEST_F(LanguageTest, AMissingKeyShowsLostAndAnEmptyValueStaysEmpty) {
    dir.write("Language/English.ini",
              "[Database]\r\nDatabase=englishdb.mdb\r\n[Menus]\r\nMenu_File=\r\n"
              "[Buttons]\r\nBtn_Search=Find\r\n");
    TFrmMain& w = start();
    EXPECT_EQ(w.Menu_File->title(), "");
    EXPECT_EQ(w.Menu_Exit->text(), "Lost..");
    EXPECT_EQ(w.Btn_Search->toolTip(), "Find");
    EXPECT_EQ(w.Btn_Help->toolTip(), "Lost..");
    EXPECT_EQ(w.ListViewSoft->columnCaption(0), "Lost..");
}

TEST_F(LanguageTest, SwitchingLanguageChangesTextsTitleDatabaseAndTree) {
    TFrmMain& w = start();
    ASSERT_EQ(w.statusPanelText(0), "Small tools");
    // A stale row that the switch must clear.
    w.ListViewSoft->addRow("stale", {});
    QAction* chinese = languageItem("Chinese");
    ASSERT_NE(chinese, nullptr);
    // QPointer turns null once the action is deleted. The switch defers deleting the old menu
    // items, so the item whose click is running stays alive until the posted DeferredDelete events
    // are sent.
    QPointer<QAction> clicked(chinese);
    chinese->trigger();
    // The clicked item lives until its click has been handled.
    EXPECT_FALSE(clicked.isNull());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(clicked.isNull());

    EXPECT_EQ(prompter.count(Ask::Error), 0);
    EXPECT_EQ(defaultLanguage(), "Chinese");
    EXPECT_EQ(w.FDBPath, app() + "chinesedb.mdb");
    // The title shows the open database path in parentheses after the program's name.
    EXPECT_EQ(w.windowTitle().toStdString(), "Quillory  (" + app() + "chinesedb.mdb)");
    EXPECT_EQ(w.ADOConnection1->DatabasePath(), app() + "chinesedb.mdb");
    EXPECT_EQ(treeCaptions(w.TreeSoftType), QStringList({"工具", "游戏"}));
    // Reloading the tree leaves no type selected.
    EXPECT_EQ(w.SelectedTypeNode(), nullptr);
    EXPECT_EQ(w.ListViewSoft->rowCount(), 0);
    EXPECT_EQ(w.FResource->Language(), "Chinese");
    EXPECT_EQ(w.statusPanelText(0), "Small tools") << "the status bar keeps its text";
    expectTextsOf("Chinese");

    // The menu was rebuilt with new items of the same names.
    QStringList items;
    for (QAction* a : w.Menu_Language->actions()) items << a->objectName();
    EXPECT_EQ(items, QStringList({"English", "Chinese"}));

    // And back.
    languageItem("English")->trigger();
    // Flushes the deferred deletion of the Chinese menu's items before the next lookup.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(defaultLanguage(), "English");
    EXPECT_EQ(treeCaptions(w.TreeSoftType).size(), 5);
    expectTextsOf("English");
}

// With chinesedb.mdb removed, the switch must fail with one error naming that file and leave
// language, database, captions, tree and menu as they were.
TEST_F(LanguageTest, ALanguageWhoseDatabaseIsMissingLeavesTheManagerOnTheOldOne) {
    fs::remove(dir.path() / "chinesedb.mdb");
    TFrmMain& w = start();
    const QString title = w.windowTitle();
    const QString fileCaption = w.Menu_File->title();
    languageItem("Chinese")->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains("chinesedb.mdb"))
        << prompter.textsOf(Ask::Error)[0].toStdString();
    // Nothing changed, and the next start opens English again.
    EXPECT_EQ(defaultLanguage(), "English");
    EXPECT_EQ(w.FDBPath, app() + "englishdb.mdb");
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_EQ(w.Menu_File->title(), fileCaption);
    EXPECT_TRUE(w.ADOConnection1->Connected());
    EXPECT_EQ(treeCaptions(w.TreeSoftType).size(), 5);
    // The old connection still works: a reload finds the same five types.
    EXPECT_NO_THROW(w.ReloadTypeTree());
    EXPECT_EQ(treeCaptions(w.TreeSoftType).size(), 5);
    EXPECT_EQ(w.Menu_Language->actions().size(), 2);
}

// A language name with ../ would lead to elsewhere/evil.ini, outside the Language folder. It must
// be refused by name, with an error quoting it, so that file's caption and database are never
// used.
TEST_F(LanguageTest, ALanguageNameLeadingOutOfTheLanguageFolderIsRefusedByName) {
    // The index offers, and later names as current, a language whose file
    // would be a file planted outside "Language/".
    const std::string evil = "../elsewhere/evil";
    dir.write("Language/language.ini",
              "[Languages]\r\nDefault=English\r\n[LanguageList]\r\n"
              "English=\r\n" +
                  evil + "=\r\n");
    dir.write("elsewhere/evil.ini",
              "[Database]\r\nDatabase=chinesedb.mdb\r\n"
              "[Menus]\r\nMenu_File=Evil\r\n");
    TFrmMain& w = start();
    const QString fileCaption = w.Menu_File->title();
    languageItem(evil.c_str())->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains(QString::fromStdString(evil)))
        << prompter.textsOf(Ask::Error)[0].toStdString();
    EXPECT_EQ(defaultLanguage(), "English");
    EXPECT_EQ(w.FDBPath, app() + "englishdb.mdb");
    EXPECT_EQ(w.Menu_File->title(), fileCaption);

    // Named as current: the start says so and goes on without that file.
    dir.write("Language/language.ini", "[Languages]\r\nDefault=" + evil + "\r\n");
    // Destroying the window lets the next start read the rewritten index afresh.
    window.reset();
    prompter.clear();
    TFrmMain& again = start();
    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains(QString::fromStdString(evil)))
        << prompter.textsOf(Ask::Error)[0].toStdString();
    EXPECT_EQ(again.FDBPath, app() + "englishdb.mdb");
    // No language file was loaded, so captions fall back to Lost..
    EXPECT_EQ(again.Menu_File->title(), "Lost..");
    EXPECT_EQ(treeCaptions(again.TreeSoftType).size(), 5);
}

TEST_F(LanguageTest, ALanguageFileWithoutDatabaseEntryIsRefusedOnSwitch) {
    // The switch reads the entry as a text, so a missing one names "Lost..".
    dir.write("Language/Chinese.ini", "[Menus]\r\nMenu_File=Wenjian\r\n");
    TFrmMain& w = start();
    languageItem("Chinese")->trigger();
    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains("Lost.."));
    EXPECT_EQ(defaultLanguage(), "English");
    EXPECT_EQ(w.FDBPath, app() + "englishdb.mdb");
}

struct RefusedFile {
    const char* relative;  // to the program folder, or absolute when it starts with '/'
    // Key in the Messages section of the expected refusal text.
    const char* messageKey;
};

// Lets googletest show each parameter by its path in test names and failure output.
void PrintTo(const RefusedFile& c, std::ostream* os) { *os << c.relative; }

class RefusedDatabaseTest : public LanguageTest,
                            public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedDatabaseTest, IsRefusedWithItsMessageAndChangesNothing) {
    const RefusedFile& c = GetParam();
    TFrmMain& w = start();
    // Relative entries are joined to the program folder; absolute ones are used as they stand.
    const std::string chosen = c.relative[0] == '/' ? std::string(c.relative) : app() + c.relative;
    prompter.expect(Ask::OpenFile, QString::fromStdString(chosen));
    action("Menu_SelectDatabase")->trigger();

    ASSERT_EQ(prompter.count(Ask::Message), 1);
    EXPECT_EQ(prompter.textsOf(Ask::Message)[0], text("English", "Messages", c.messageKey));
    EXPECT_EQ(w.FDBPath, app() + "englishdb.mdb");
    EXPECT_EQ(w.ADOConnection1->DatabasePath(), app() + "englishdb.mdb");
    // The English file's Database entry must still name the old catalogue.
    EXPECT_EQ(languageText("English", "Database", "Database"), "englishdb.mdb");
    EXPECT_EQ(treeCaptions(w.TreeSoftType).size(), 5);
}

// An upper-case .MDB and a .txt are both refused as not being databases, so the extension check is
// case-sensitive. A file in a sub-folder or outside the program folder gets Msg_DirError instead.
INSTANTIATE_TEST_SUITE_P(Files, RefusedDatabaseTest,
                         ::testing::Values(RefusedFile{"chinesedb.MDB", "Msg_MustDatabase"},
                                           RefusedFile{"notes.txt", "Msg_MustDatabase"},
                                           RefusedFile{"sub/chinesedb.mdb", "Msg_DirError"},
                                           RefusedFile{"/elsewhere/chinesedb.mdb",
                                                       "Msg_DirError"}));

// A catalogue in the program folder opens at once: the tree is reloaded, the list cleared, and its
// name written to the language file's Database entry so the next start opens it.
TEST_F(LanguageTest, AGoodDatabaseIsOpenedAndNamedInTheLanguageFile) {
    catalogue("second.mdb", kChineseTypes);
    TFrmMain& w = start();
    const QString title = w.windowTitle();
    w.ListViewSoft->addRow("stale", {});
    prompter.expect(Ask::OpenFile, QString::fromStdString(app() + "second.mdb"));
    action("Menu_SelectDatabase")->trigger();

    EXPECT_EQ(prompter.count(Ask::Message), 0);
    // The dialog's extra value is the folder it opens in.
    EXPECT_EQ(prompter.asked()[0].extra.toStdString(), app()) << "the dialog opens in the folder";
    EXPECT_EQ(w.FDBPath, app() + "second.mdb");
    EXPECT_EQ(w.ADOConnection1->DatabasePath(), app() + "second.mdb");
    EXPECT_EQ(treeCaptions(w.TreeSoftType), QStringList({"工具", "游戏"}));
    EXPECT_EQ(w.ListViewSoft->rowCount(), 0);
    EXPECT_EQ(languageText("English", "Database", "Database"), "second.mdb");
    EXPECT_EQ(w.windowTitle(), title) << "the title follows at the next language application";

    // The next start opens it.
    window.reset();
    prompter.clear();
    TFrmMain& again = start();
    EXPECT_EQ(again.FDBPath, app() + "second.mdb");
    EXPECT_EQ(treeCaptions(again.TreeSoftType), QStringList({"工具", "游戏"}));
}

// A file that does not exist and one that is not a catalogue both fail to open. The message is a
// fixed text rather than one from the language file, and the old database stays open and usable.
TEST_F(LanguageTest, ADatabaseThatCannotBeOpenedShowsTheFixedTextAndKeepsTheOldOne) {
    TFrmMain& w = start();
    dir.write("broken.mdb", "this is no catalogue");
    for (const char* name : {"missing.mdb", "broken.mdb"}) {
        prompter.clear();
        prompter.expect(Ask::OpenFile, QString::fromStdString(app() + name));
        action("Menu_SelectDatabase")->trigger();
        ASSERT_EQ(prompter.count(Ask::Message), 1) << name;
        EXPECT_EQ(prompter.textsOf(Ask::Message)[0],
                  "[You/Software] Made Some Terrible Mistakes, Please Restart This SoftWare");
        EXPECT_EQ(w.FDBPath, app() + "englishdb.mdb");
        EXPECT_EQ(languageText("English", "Database", "Database"), "englishdb.mdb");
        EXPECT_EQ(treeCaptions(w.TreeSoftType).size(), 5);
        EXPECT_NO_THROW(w.ReloadTypeTree());
    }
}

TEST_F(LanguageTest, CancellingTheOpenDialogChangesNothing) {
    TFrmMain& w = start();
    prompter.expect(Ask::OpenFile, QString());
    // Calls the handler directly; the empty answer means Cancel.
    w.Menu_SelectDatabaseClick();
    EXPECT_TRUE(prompter.allAnswered());
    EXPECT_EQ(prompter.count(Ask::Message), 0);
    EXPECT_EQ(w.FDBPath, app() + "englishdb.mdb");
}

TEST_F(LanguageTest, QtsOwnButtonsSpeakTheChosenLanguage) {
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm";
    // Skipped where Qt's Chinese translation file is not installed, since there is nothing for the
    // switch to load.
    if (!QFile::exists(catalogue)) GTEST_SKIP() << "Qt's Chinese texts are not installed here";
    start();
    const QStringList english = testing_support::inputBoxButtonTexts();
    ASSERT_EQ(english, QStringList({"OK", "Cancel"}));

    languageItem("Chinese")->trigger();
    EXPECT_EQ(testing_support::inputBoxButtonTexts(), QStringList({"确定", "取消"}));
    // A button that stands already follows the switch back.
    QDialogButtonBox standing(QDialogButtonBox::Ok);
    EXPECT_EQ(standing.button(QDialogButtonBox::Ok)->text(), "确定");

    languageItem("English")->trigger();
    EXPECT_EQ(testing_support::inputBoxButtonTexts(), english);
    EXPECT_EQ(standing.button(QDialogButtonBox::Ok)->text(), "OK");

    // The next start in Chinese speaks Chinese from the first.
    languageItem("Chinese")->trigger();
    window.reset();
    // Puts Qt's translations back to English before the new start, so the Chinese buttons must
    // come from the start applying the saved language.
    gui::useQtTranslationsFor("English");
    start();
    EXPECT_EQ(testing_support::inputBoxButtonTexts(), QStringList({"确定", "取消"}));
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

}  // namespace
}  // namespace manager_tests
