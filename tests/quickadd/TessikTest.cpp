// The quick-add tool: its type picker, the command line, the add dialog, and
// adding while the manager holds the same catalogue open.

#include <sqlite3.h>

#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "../manager/ManagerFixture.h"
#include "gui/TreeAdapter.h"
#include "manager/FormTessik.h"
#include "quickadd/FormSelectTreeView.h"
#include "quickadd/FormSingleTessik.h"
#include "support/CatalogueFixture.h"
#include "support/DialogDriver.h"
#include "support/ShownText.h"
#include "support/TreeChain.h"

namespace quickadd_tests {
namespace {

namespace fs = std::filesystem;
using manager_tests::kFourAndOne;
using testing_support::Ask;
using testing_support::click;
using testing_support::whenModal;

class TessikTest : public manager_tests::ManagerTest {
protected:
    // After the base fixture, the program's icons folder is copied recursively into the temp dir.
    void SetUp() override {
        ManagerTest::SetUp();
        // The manager's soft list shows these.
        fs::copy(fs::path(testing_support::programDir()) / "icons", dir.path() / "icons",
                 fs::copy_options::recursive);
    }

    // The picker, built with the fixture's prompter and app folder, is destroyed first, so it
    // never outlives them.
    void TearDown() override {
        picker.reset();
        ManagerTest::TearDown();
    }

    std::string db() const { return app() + "englishdb.mdb"; }

    // Counts SoftDetail rows matching a raw SQL condition; the default "1" counts every row.
    long long count(const std::string& where = "1") const {
        return catalogue_test::queryInt(db(), "SELECT count(*) FROM SoftDetail WHERE " + where);
    }

    QString qtext(const char* section, const char* key) const {
        return QString::fromStdString(languageText(defaultLanguage(), section, key));
    }

    // Replaces any earlier picker with one built from the app folder, the shared prompter and the
    // given command-line arguments, then shows it.
    TFrmSelect& run(std::vector<std::string> arguments = {}) {
        picker = std::make_unique<TFrmSelect>(app(), prompter, std::move(arguments));
        picker->show();
        return *picker;
    }

    // Confirms a child type; act runs inside the add dialog when it comes.
    bool confirm(const char* parent, const char* child,
                 const std::function<void(TFrmSingleTessik*)>& act) {
        // The watcher for the add dialog is armed before OK is clicked, because the modal dialog
        // opens inside that click. It runs act and closes the dialog if act left it open, and
        // gives up after 1500 ms.
        testing_support::pickChild(picker->TreeSoftType, parent, child);
        auto wait = whenModal<TFrmSingleTessik>(
            [&](TFrmSingleTessik* d) {
                act(d);
                if (d->isVisible()) d->close();
            },
            1500);
        click(picker->Btn_OK);
        // A refused file brings no dialog; the caller checks which it was.
        const bool came = wait.came();
        // The watcher is cancelled whether or not the dialog came.
        wait.cancel();
        return came;
    }

    // Whatever the confirmation led to, the run is over.
    void expectEnded() {
        // After a run the picker is hidden, its connection is closed and its settings pointer is
        // null.
        EXPECT_FALSE(picker->isVisible());
        EXPECT_FALSE(picker->ADOConnection1->Connected());
        EXPECT_EQ(picker->FSettings, nullptr);
    }

    // Owned by the fixture; replaced on each run and reset in TearDown.
    std::unique_ptr<TFrmSelect> picker;
};

TEST_F(TessikTest, PickerShowsTheTranslatedTypeTree) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmSelect& p = run();
    // A valid catalogue brings no prompt at all.
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(p.windowTitle(), "Quillory");
    // The position, size and base colour are checked as exact values.
    EXPECT_EQ(p.pos(), QPoint(321, 169));
    EXPECT_EQ(p.size(), QSize(263, 318));
    EXPECT_EQ(p.Lbl_SelectTreeView->text(), qtext("Labels", "Lbl_SelectTreeView"));
    EXPECT_EQ(p.Btn_OK->text(), qtext("Buttons", "Btn_OK"));
    EXPECT_EQ(treeCaptions(p.TreeSoftType),
              QStringList({"Utilities", "Archivers", "Editors", "Viewers", "Games"}));
    // The top-level types start collapsed and without icons.
    EXPECT_FALSE(p.TreeSoftType->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(p.TreeSoftType->topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(p.TreeSoftType->palette().color(QPalette::Base), QColor(238, 238, 238));
    EXPECT_TRUE(p.ADOConnection1->Connected());
}

TEST_F(TessikTest, ConfirmingNeedsATypeBelowTheTopLevel) {
    catalogue("englishdb.mdb", kFourAndOne);
    const std::string file = dir.write("f.txt", "x");
    TFrmSelect& p = run({file});
    // The first OK has no selection; the second has only a top-level type. Both answer
    // Msg_SelNode, and the picker stays open and connected.
    click(p.Btn_OK);  // nothing selected
    testing_support::clickItem(p.TreeSoftType, testing_support::findItem(p.TreeSoftType, "Games"));
    click(p.Btn_OK);
    EXPECT_EQ(prompter.textsOf(Ask::Message),
              std::vector<QString>(2, qtext("Messages", "Msg_SelNode")));
    EXPECT_TRUE(p.isVisible());
    EXPECT_TRUE(p.ADOConnection1->Connected());
    // A deeper type then opens the dialog.
    EXPECT_TRUE(confirm("Utilities", "Viewers", [&](TFrmSingleTessik* d) {
        EXPECT_EQ(d->EditTypeName->text(), "Viewers");
        // Viewers carries type ID 4 in the kFourAndOne catalogue.
        EXPECT_EQ(d->FTypeID, 4);
        EXPECT_EQ(d->FMode, 1);
        click(d->Btn_Cancel);
    }));
    expectEnded();
}

TEST_F(TessikTest, CommandLineDecidesWhatTheDialogStartsWith) {
    catalogue("englishdb.mdb", kFourAndOne);
    // The sizes fix the expected size texts: a 3000-byte file shows "3", a 1000-byte one shows
    // "1", and the one-byte files show "0".
    const std::string plain = dir.write("in/plain.txt", std::string(3000, 'p'));
    const std::string blanks = dir.write("in/My Tool 2.zip", std::string(1000, 'b'));
    const std::string dash = dir.write("in/-rf", "d");
    const std::string quoted = dir.write("in/say \"hi\".txt", "q");
    const std::string apostrophe = dir.write("in/it's.txt", "a");
    const std::string nonUtf8 = dir.write("in/bad\xff.txt", "n");
    const std::string folder = dir.folder() + "in";
    const std::string in = dir.folder() + "in/";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool warning;         // no file given: the fixed warning, no dialog
        std::string address;  // what the address box starts with
        const char* size;
    };
    // Only no arguments, or only blanks, gives the warning and no dialog. Every other case opens
    // the dialog. A single path, or one split at single blanks, fills the address; leading blanks
    // are dropped. Runs of blanks, several files, a folder, a missing file or a name that is not
    // UTF-8 leave the address and size empty.
    const Case cases[] = {
        {"no arguments", {}, true, "", ""},
        {"blanks only", {"   ", ""}, true, "", ""},
        {"a plain file", {plain}, false, plain, "3"},
        {"a quoted path with blanks", {blanks}, false, blanks, "1"},
        {"an unquoted path with single blanks", {in + "My", "Tool", "2.zip"}, false, blanks, "1"},
        {"runs of blanks", {in + "My  Tool", "2.zip"}, false, "", ""},
        {"several files", {plain, blanks}, false, "", ""},
        {"a folder", {folder}, false, "", ""},
        {"a missing file", {in + "gone.txt"}, false, "", ""},
        {"a leading dash", {dash}, false, dash, "0"},
        {"double quotes in the name", {quoted}, false, quoted, "0"},
        {"an apostrophe in the name", {apostrophe}, false, apostrophe, "0"},
        {"bytes that are no UTF-8", {nonUtf8}, false, "", ""},
        {"leading blanks", {"  " + plain}, false, plain, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        run(c.args);
        const bool came = confirm("Utilities", "Archivers", [&](TFrmSingleTessik* d) {
            EXPECT_EQ(d->EditSoftAddress->text().toStdString(), c.address);
            EXPECT_EQ(d->EditSoftSize->text().toStdString(), c.size);
            EXPECT_EQ(d->EditSoftName->text(), "") << "the name is never filled";
            EXPECT_EQ(d->EditTypeName->text(), "Archivers");
            EXPECT_EQ(d->EditSoftOS->text(), "Wind9x/ME/NT/2000");
            EXPECT_EQ(d->EditSoftHomePage->text(), "http://");
            EXPECT_EQ(d->EditSoftDownLoad->text(), "http://");
            click(d->Btn_Cancel);
        });
        // The dialog comes exactly when no warning is expected.
        EXPECT_EQ(came, !c.warning);
        if (c.warning) {
            ASSERT_EQ(prompter.textsOf(Ask::ConfirmOk).size(), 1u);
            EXPECT_EQ(prompter.textsOf(Ask::ConfirmOk)[0],
                      "Please select a soft, click right mouse button, and select \"Add \nto "
                      "Quillory\" to run this program! \nthank you :)");
            EXPECT_EQ(prompter.asked().back().messageKind, gui::MessageKind::Warning);
        } else {
            EXPECT_EQ(prompter.count(Ask::ConfirmOk), 0);
        }
        EXPECT_EQ(prompter.count(Ask::Error), 0);
        expectEnded();
    }
    // Every dialog here was cancelled, so no row was added.
    EXPECT_EQ(count(), 0);
}

TEST_F(TessikTest, AddsOneSoftAndEnds) {
    catalogue("englishdb.mdb", kFourAndOne);
    // The apostrophe in the path makes the query below double it with ReplaceAll, as SQL quoting
    // needs.
    const std::string file = dir.write("in/it's mine.zip", std::string(4321, 'z'));
    run({file});
    EXPECT_TRUE(confirm("Utilities", "Editors", [&](TFrmSingleTessik* d) {
        EXPECT_EQ(d->Btn_Ok->text(), qtext("Buttons", "Btn_Ok"));
        EXPECT_EQ(d->Lbl_SoftIntro->text(), qtext("Labels", "Lbl_SoftIntro"));
        EXPECT_EQ(d->BtnOpenIntro->toolTip(), qtext("Messages", "Msg_ImportSoftIntro"));
        EXPECT_EQ(d->SpeedButton1->text(), "...");
        EXPECT_EQ(d->SpeedButton1->toolTip(), "");
        // OK without an introduction: a warning; every empty box, the name
        // included, now holds a blank.
        click(d->Btn_Ok);
        EXPECT_EQ(prompter.textsOf(Ask::ConfirmOk),
                  std::vector<QString>{qtext("Messages", "Msg_CompleteForm")});
        EXPECT_EQ(prompter.asked().back().messageKind, gui::MessageKind::Warning);
        EXPECT_EQ(d->EditSoftName->text(), " ");
        EXPECT_EQ(d->EditSoftVersion->text(), " ");
        EXPECT_TRUE(d->isVisible());
        // The typed double quotes are stored as underscores, as the expected 'Zips _it_' shows.
        QTest::keyClicks(d->MemoSoftIntro, "Zips \"it\"");
        click(d->Btn_Ok);
        EXPECT_FALSE(d->isVisible());
    }));
    EXPECT_EQ(prompter.textsOf(Ask::Message),
              std::vector<QString>{qtext("Messages", "Msg_TessikOK")});
    expectEnded();
    // SoftChildID 3 is Editors, and 4321 bytes are stored as size 4; the name that the first OK
    // filled with a blank is stored as ' '.
    EXPECT_EQ(count("SoftName = ' ' AND SoftChildID = 3 AND SoftIntro = 'Zips _it_' AND "
                    "SoftSize = 4 AND SoftAddress = '" +
                    core::ReplaceAll(file, "'", "''") + "'"),
              1);
    EXPECT_EQ(count(), 1);
}

TEST_F(TessikTest, PastedLineBreaksAreStoredAsTheBlanksTheFieldsShow) {
    catalogue("englishdb.mdb", kFourAndOne);
    run({dir.write("in/a.zip", "zip")});
    EXPECT_TRUE(confirm("Utilities", "Editors", [&](TFrmSingleTessik* d) {
        const struct {
            QLineEdit* edit;
            const char* pasted;
        } pastes[] = {{d->EditSoftName, "Pasted\nName"}, {d->EditSoftHomePage, "http://a/\r\n"}};
        for (const auto& paste : pastes)
            testing_support::pasteOver(paste.edit, QString::fromUtf8(paste.pasted));
        QTest::keyClicks(d->MemoSoftIntro, "one");
        QTest::keyClick(d->MemoSoftIntro, Qt::Key_Return);
        QTest::keyClicks(d->MemoSoftIntro, "two");
        click(d->Btn_Ok);
        EXPECT_FALSE(d->isVisible());
    }));
    EXPECT_EQ(count("SoftName = 'Pasted Name' AND SoftHomePage = 'http://a/ ' AND "
                    "SoftIntro = 'one' || char(10) || 'two'"),
              1);
    EXPECT_EQ(count(), 1);
}

TEST_F(TessikTest, FileButtonStartsInTheLastFolderAndNeverNamesTheSoft) {
    catalogue("englishdb.mdb", kFourAndOne);
    settings("[Windows]\r\nLastOpenDir=/last/\r\n");
    const std::string given = dir.write("given/a.txt", "a");
    const std::string picked = dir.write("picked/b.bin", std::string(2000, 'b'));
    run({given});
    EXPECT_TRUE(confirm("Utilities", "Editors", [&](TFrmSingleTessik* d) {
        // expect queues the answer for the next open-file prompt; the picked 2000-byte file fills
        // the address and size "2", but never the name.
        prompter.expect(Ask::OpenFile, QString::fromStdString(picked));
        click(d->SpeedButton1);
        EXPECT_EQ(d->EditSoftAddress->text().toStdString(), picked);
        EXPECT_EQ(d->EditSoftSize->text(), "2");
        EXPECT_EQ(d->EditSoftName->text(), "");
        // An empty answer stands for a cancelled file dialog and leaves the address as it was.
        prompter.expect(Ask::OpenFile, QString());
        click(d->SpeedButton1);
        EXPECT_EQ(d->EditSoftAddress->text().toStdString(), picked);
        click(d->Btn_Cancel);
    }));
    std::vector<QString> folders;
    // Collects the folder that each open-file prompt started in: the first comes from LastOpenDir,
    // the second from the folder of the file picked before.
    for (const auto& asked : prompter.asked())
        if (asked.kind == Ask::OpenFile) folders.push_back(asked.extra);
    EXPECT_EQ(folders,
              (std::vector<QString>{"/last/", QString::fromStdString(dir.folder() + "picked/")}));
    // The folder of the picked file is written back to the settings.
    EXPECT_EQ(ini().GetLastOpenDir(), dir.folder() + "picked/");
    EXPECT_EQ(count(), 0);
}

TEST_F(TessikTest, FileButtonRefusesANameThatNamesNoFile) {
    catalogue("englishdb.mdb", kFourAndOne);
    settings("[Windows]\r\nLastOpenDir=/last/\r\n");
    const std::string given = dir.write("given/a.txt", std::string(3000, 'a'));
    // A path to a file that does not exist and a path to a folder are both refused.
    const std::string refused[] = {dir.folder() + "given/typed.txt", dir.folder() + "given"};
    run({given});
    EXPECT_TRUE(confirm("Utilities", "Editors", [&](TFrmSingleTessik* d) {
        for (const std::string& name : refused) {
            SCOPED_TRACE(name);
            prompter.expect(Ask::OpenFile, QString::fromStdString(name));
            click(d->SpeedButton1);
            const auto shown = prompter.asked().back();
            EXPECT_EQ(shown.kind, Ask::ConfirmOk);
            EXPECT_EQ(shown.messageKind, gui::MessageKind::Warning);
            // The warning is Msg_FileNotFound, a newline, then the refused name; the address and
            // size keep the given file's values.
            EXPECT_EQ(shown.text,
                      qtext("Messages", "Msg_FileNotFound") + "\n" + QString::fromStdString(name));
            EXPECT_EQ(d->EditSoftAddress->text().toStdString(), given);
            EXPECT_EQ(d->EditSoftSize->text(), "3");
        }
        QTest::keyClicks(d->MemoSoftIntro, "kept");
        click(d->Btn_Ok);
    }));
    expectEnded();
    EXPECT_EQ(ini().GetLastOpenDir(), "/last/") << "a refused name stores no folder";
    EXPECT_EQ(count("SoftAddress = '" + given + "' AND SoftSize = 3"), 1);
    EXPECT_EQ(count(), 1);
}

TEST_F(TessikTest, DialogIsTheEditorWithoutItsManagerButtons) {
    catalogue("englishdb.mdb", kFourAndOne);
    run({});
    // The dialog is built straight from the picker, without confirming a type.
    TFrmSingleTessik dialog(*picker);
    EXPECT_EQ(dialog.Btn_SelectTreeView, nullptr);
    EXPECT_EQ(dialog.Btn_ImportaFile, nullptr);
    EXPECT_EQ(dialog.Btn_ImportaDir, nullptr);
    EXPECT_EQ(dialog.findChildren<QToolButton*>().size(), 2);  // "..." and the intro button
    // The widths, the button height and alignment, the memo colour and the dialog size are checked
    // as exact values.
    EXPECT_EQ(dialog.EditTypeName->width(), 184);
    EXPECT_EQ(dialog.EditSoftAddress->width(), 161);
    EXPECT_EQ(dialog.Btn_Ok->height(), 29);
    EXPECT_EQ(dialog.Btn_Ok->y(), dialog.Btn_Cancel->y());
    EXPECT_EQ(dialog.MemoSoftIntro->palette().color(QPalette::Base), QColor(255, 255, 238));
    EXPECT_EQ(dialog.size(), QSize(621, 301));
}

TEST_F(TessikTest, AMissingOrForeignCatalogueIsNamedAndNothingIsWritten) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file at all
    };
    // One case has no catalogue file at all; the other has a file that is not a catalogue.
    const Case cases[] = {{"missing", nullptr}, {"no catalogue", "just some text\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        fs::remove(dir.path() / "englishdb.mdb");
        if (c.content) dir.write("englishdb.mdb", c.content);
        TFrmSelect& p = run({dir.write("f.txt", "x")});
        // The load error is shown exactly once and names the catalogue's path.
        ASSERT_EQ(prompter.count(Ask::Error), 1);
        EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains(QString::fromStdString(db())))
            << prompter.textsOf(Ask::Error)[0].toStdString();
        EXPECT_EQ(p.TreeSoftType->topLevelItemCount(), 0);
        // With no catalogue, the tree is empty and the label and button show their bare keys
        // instead of texts.
        EXPECT_EQ(p.Lbl_SelectTreeView->text(), "Lbl_SelectTreeView");
        EXPECT_EQ(p.Btn_OK->text(), "Btn_OK");
        // OK still answers Msg_SelNode and the picker stays open, so it is closed by hand.
        click(p.Btn_OK);
        EXPECT_EQ(prompter.textsOf(Ask::Message),
                  std::vector<QString>{qtext("Messages", "Msg_SelNode")});
        EXPECT_TRUE(p.isVisible());
        p.close();
        EXPECT_FALSE(p.isVisible());
        // Opening the picker must neither alter the foreign file nor create a missing one.
        if (c.content) {
            EXPECT_EQ(dir.read("englishdb.mdb"), c.content);
        } else {
            EXPECT_FALSE(fs::exists(dir.path() / "englishdb.mdb")) << "never created";
        }
    }
}

TEST_F(TessikTest, ALockHeldPastTheTimeoutIsReportedAndTheUserCanRetry) {
    catalogue("englishdb.mdb", kFourAndOne);
    run({dir.write("in/t.txt", "t")});
    sqlite3* other = nullptr;
    // A second connection takes an exclusive transaction and holds the write lock through the
    // first OK.
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(confirm("Utilities", "Editors", [&](TFrmSingleTessik* d) {
        QTest::keyClicks(d->MemoSoftIntro, "intro");
        // The locked save shows one error naming the catalogue and no success message, and the
        // dialog keeps what was typed. After ROLLBACK releases the lock, a second OK stores the
        // row.
        click(d->Btn_Ok);
        EXPECT_TRUE(d->isVisible()) << "the dialog stays with everything typed";
        EXPECT_EQ(d->MemoSoftIntro->toPlainText(), "intro");
        ASSERT_EQ(prompter.count(Ask::Error), 1);
        EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains(QString::fromStdString(db())));
        EXPECT_EQ(prompter.count(Ask::Message), 0);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        click(d->Btn_Ok);
        EXPECT_FALSE(d->isVisible());
    }));
    sqlite3_close(other);
    expectEnded();
    EXPECT_EQ(count(), 1);
}

// The same texts typed into the manager's editor and into Tessik's dialog,
// while the manager holds the catalogue open the whole time.
TEST_F(TessikTest, BothProgramsStoreTheSameRowWhileSharingTheCatalogue) {
    catalogue("englishdb.mdb", kFourAndOne);
    fs::create_directories(dir.path() / "root");
    // ExportRootDir points at an existing folder under the temp dir, and WarnningDir is set to 0.
    settings("[Windows]\r\nExportRootDir=" + dir.folder() + "root/\r\nWarnningDir=0\r\n");
    // The name holds an apostrophe and double quotes, and 12345 bytes give size 12.
    const std::string file = dir.write("in/It's \"new\".zip", std::string(12345, 'n'));
    auto typeAll = [](gui::SoftEditForm* f) {
        QTest::keyClicks(f->EditSoftName, "Name's");
        QTest::keyClicks(f->EditSoftAuthor, "Au\"thor");
        f->EditSoftOS->clear();
        QTest::keyClicks(f->EditSoftOS, "Linux");
        QTest::keyClicks(f->EditSoftHomePage, "example.org/'h'");
        QTest::keyClicks(f->MemoSoftIntro, "Line one");
        QTest::keyClick(f->MemoSoftIntro, Qt::Key_Return);
        QTest::keyClicks(f->MemoSoftIntro, "line \"two\"");
    };

    TFrmMain& manager = start();
    testing_support::pickChild(manager.TreeSoftType, "Utilities", "Viewers");
    // Armed before the manager's button is clicked, since its editor opens modally; inside it, the
    // same file is chosen through Btn_ImportaFile.
    auto wait = whenModal<TFrmSoftManage>([&](TFrmSoftManage* e) {
        typeAll(e);
        prompter.expect(Ask::OpenFile, QString::fromStdString(file));
        click(e->Btn_ImportaFile);
        click(e->Btn_Ok);
    });
    // The manager keeps running, with its catalogue connection open, while the picker below adds
    // the second row.
    click(manager.btn_Tessik);

    run({file});
    EXPECT_TRUE(confirm("Utilities", "Viewers", [&](TFrmSingleTessik* d) {
        typeAll(d);
        click(d->Btn_Ok);
    }));
    expectEnded();
    EXPECT_EQ(prompter.textsOf(Ask::Message),
              std::vector<QString>(2, qtext("Messages", "Msg_TessikOK")));

    const std::string columns =
        "SoftName, SoftChildID, SoftIntro, SoftSize, typeof(SoftSize), SoftAddress, SoftVersion, "
        "SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad";
    // DISTINCT over every compared column, typeof(SoftSize) included, leaves one row only if both
    // programs stored identical values.
    EXPECT_EQ(catalogue_test::queryInt(
                  db(), "SELECT count(*) FROM (SELECT DISTINCT " + columns + " FROM SoftDetail)"),
              1);
    EXPECT_EQ(count("SoftName = 'Name_s' AND SoftChildID = 4 AND SoftSize = 12 AND SoftAuthor = "
                    "'Au_thor' AND SoftHomePage = 'http://example.org/_h_' AND SoftIntro = 'Line "
                    "one' || char(10) || 'line _two_'"),
              2);

    // The manager, its connection open all along, reads what Tessik added.
    manager.RsNode->SetCommandText("SELECT * FROM SoftDetail WHERE SoftChildID=?",
                                   {std::int64_t{4}});
    manager.RsNode->Open();
    // Both rows with child ID 4 are visible through the manager's connection, which stayed open
    // the whole time.
    EXPECT_EQ(manager.RsNode->RecordCount(), 2);
    manager.RsNode->Close();
}

TEST_F(TessikTest, QtsOwnButtonsSpeakTheChosenLanguage) {
    // Skipped where Qt's Chinese translation file is not installed.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm"))
        GTEST_SKIP() << "Qt's Chinese texts are not installed here";
    catalogue("chinesedb.mdb", manager_tests::kChineseTypes);
    core::SetDefaultLanguage(app(), "Chinese");
    run();
    // The input box's OK and Cancel buttons use Qt's own Chinese texts, not English.
    EXPECT_EQ(testing_support::inputBoxButtonTexts(), QStringList({"确定", "取消"}));
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

}  // namespace
}  // namespace quickadd_tests

namespace quickadd_tests {
namespace {

// A catalogue whose types nest 200,000 deep: the picker starts, shows the
// first 1,000 levels, opens them all, takes a type for the soft and closes
// without running out of call stack.
TEST_F(TessikTest, DeeplyNestedTypesShowTheirFirstThousandLevels) {
    // The recursive CTE inserts 200,000 types: TypeID n, name 'L' || n, parent n - 1, a single
    // chain starting at L1.
    catalogue("englishdb.mdb",
              "WITH RECURSIVE chain(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM chain "
              "WHERE n < 200000) INSERT INTO SoftType (TypeID, TypeName, FatherID) "
              "SELECT n, 'L' || n, n - 1 FROM chain;");
    const std::string file = dir.write("f.txt", "x");
    TFrmSelect& p = run({file});
    EXPECT_TRUE(prompter.asked().empty());
    ASSERT_EQ(p.TreeSoftType->topLevelItemCount(), 1);
    // The whole tree stops at 1000 items, one per level.
    EXPECT_EQ(gui::totalItemCount(p.TreeSoftType), 1000);

    // followChain walks the single chain down and returns its depth and the deepest item, L1000.
    const auto [levels, item] = testing_support::followChain(p.TreeSoftType);
    ASSERT_EQ(levels, 1000);
    EXPECT_EQ(item->text(0), "L1000");

    // The whole branch opened with '*' and a type below the top confirmed.
    testing_support::clickItem(p.TreeSoftType, p.TreeSoftType->topLevelItem(0));
    // In a Qt tree view, '*' expands every item below the current one, so the deepest shown item's
    // parent ends up expanded.
    QTest::keyClick(p.TreeSoftType, Qt::Key_Asterisk);
    EXPECT_TRUE(item->parent()->isExpanded());
    EXPECT_TRUE(confirm("L1", "L2", [&](TFrmSingleTessik* d) {
        EXPECT_EQ(d->FTypeID, 2);
        EXPECT_EQ(d->EditTypeName->text(), "L2");
        click(d->Btn_Cancel);
    }));
    expectEnded();
    // The picker and its thousand nested items are destroyed before the final error count.
    picker.reset();
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

}  // namespace
}  // namespace quickadd_tests
