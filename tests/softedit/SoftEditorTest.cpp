// The manager's soft editor, its type picker and the folder warning, driven
// through clicks, typing and the scripted prompter.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <fstream>

#include "../manager/ManagerFixture.h"
#include "core/ConstValue.h"
#include "manager/FormTessik.h"
#include "manager/FormTreeview.h"
#include "manager/Form_Message_Dir_Problem.h"
#include "support/CatalogueFixture.h"
#include "support/DialogDriver.h"

namespace softedit_tests {
namespace {

namespace fs = std::filesystem;
using manager_tests::kFourAndOne;
using testing_support::Ask;
using testing_support::click;
using testing_support::whenModal;

// Watches for a dialog that must not come: records it and closes it, so a
// wrongly opened modal window cannot hang the test.
template <class Dialog>
class MustNotOpen {
public:
    // Polls the active modal widget every 20 ms. A match of the watched type is counted and
    // rejected, so its exec returns and the test goes on instead of blocking. The timer only fires
    // while an event loop spins, which a modal exec provides.
    MustNotOpen() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                ++opened_;
                d->reject();
            }
        });
        timer_.start(20);
    }
    // Counts every time a watched dialog was caught and rejected during this watcher's lifetime.
    // Tests expect 0 when the dialog must stay shut, and 1 when exactly one showing is expected.
    int opened() const { return opened_; }

private:
    // Lives as long as the watcher, so the watch ends when the enclosing scope closes.
    QTimer timer_;
    int opened_ = 0;
};

class SoftEditorTest : public manager_tests::ManagerTest {
protected:
    // Builds on the shared manager fixture and adds an export root folder inside the test
    // directory.
    void SetUp() override {
        ManagerTest::SetUp();
        // The soft list's icons.
        fs::copy(fs::path(testing_support::programDir()) / "icons", dir.path() / "icons",
                 fs::copy_options::recursive);
        fs::create_directories(dir.path() / "root");
        // Keeps a trailing slash. Tests build paths as root + "tools" and compare with values
        // stored as root + "tools/{Dir}", so both depend on it.
        root = dir.folder() + "root/";
    }

    // The catalogue, the settings (export root inside the test folder) and
    // the main window.
    TFrmMain& open(const std::string& inserts = kFourAndOne, const std::string& extra = "") {
        // The catalogue must exist before start(), so the main window finds its tables already
        // filled.
        catalogue("englishdb.mdb", inserts);
        // The extra text is appended after the export root line. It lands in the [Windows] section
        // unless it opens a section of its own, as "[Configs]" does in one test below.
        settings("[Windows]\r\nExportRootDir=" + root + "\r\n" + extra);
        return start();
    }

    std::string db() const { return app() + "englishdb.mdb"; }

    // The condition is pasted into the SQL text as written, so callers quote literal values
    // themselves. The default "1" counts every row of SoftDetail.
    long long count(const std::string& where = "1") const {
        return catalogue_test::queryInt(db(), "SELECT count(*) FROM SoftDetail WHERE " + where);
    }

    // Reads captions from the default language's file, so expectations follow whatever that file
    // holds rather than fixed English text.
    std::string text(const char* section, const char* key) const {
        return languageText(defaultLanguage(), section, key);
    }
    QString qtext(const char* section, const char* key) const {
        return QString::fromStdString(text(section, key));
    }

    // The assertion makes sure the click landed on the wanted child before a test relies on the
    // selection.
    void selectChild(const char* parent, const char* child) {
        testing_support::pickChild(window->TreeSoftType, parent, child);
        ASSERT_EQ(selectedCaption(), child);
    }

    // Runs the add command by its tool button; act runs inside the editor.
    void addWith(const std::function<void(TFrmSoftManage*)>& act) {
        // The callback runs while the editor's modal loop is active, so act can click and type
        // into it directly.
        auto wait = whenModal<TFrmSoftManage>([&](TFrmSoftManage* e) {
            act(e);
            // Closes an editor that act left open, so the modal loop ends and the click below
            // returns.
            if (e->isVisible()) e->close();
        });
        click(window->btn_Tessik);
        // Fails the test when the add button opened no editor at all, instead of passing with act
        // never run.
        EXPECT_TRUE(wait.came());
    }

    // Types the texts a person fills in for a soft, the introduction last.
    static void typeSoft(TFrmSoftManage* e, const QString& intro) {
        // The apostrophes and double quotes are chosen on purpose: the stored values below show
        // them turned into underscores.
        QTest::keyClicks(e->EditSoftName, "Bob's Tool");
        QTest::keyClicks(e->EditSoftVersion, "2.0 \"beta\"");
        QTest::keyClicks(e->EditSoftAuthor, "O'Neil");
        QTest::keyClicks(e->MemoSoftIntro, intro);
    }

    std::string root;
};

// Runs the add command under two conditions that give no usable type: no tree node selected, and a
// top-level node selected.
TEST_F(SoftEditorTest, AddNeedsATypeBelowTheTopLevel) {
    struct Case {
        const char* name;
        const char* settingsExtra;
        // The Case table is walked in order. Each entry rebuilds the main window with its own
        // settings text.
        const char* select;  // a top-level type to click, or nothing
    };
    const Case cases[] = {
        {"no type selected", "TreeViewIndex=-1\r\n", nullptr},
        {"top-level type", "", "Games"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's main window and clears recorded prompts, so textsOf sees only
        // this case's messages.
        window.reset();
        prompter.clear();
        open(kFourAndOne, c.settingsExtra);
        if (c.select)
            testing_support::clickItem(window->TreeSoftType,
                                       testing_support::findItem(window->TreeSoftType, c.select));
        // Any editor that opens anyway is counted and rejected, so a wrong open fails the count
        // rather than hanging the test.
        MustNotOpen<TFrmSoftManage> watch;
        click(window->btn_Tessik);
        EXPECT_EQ(watch.opened(), 0);
        // Exactly one prompt, the "select a node" message, is expected; no other confirmation may
        // appear.
        EXPECT_EQ(prompter.textsOf(Ask::ConfirmOk),
                  std::vector<QString>{qtext("Messages", "Msg_SelNode")});
    }
}

// Walks one add from the editor's starting state, through a refused OK, to a stored record. It
// then checks each column of that record.
TEST_F(SoftEditorTest, AddOpensWithTheTypeAndStartingTextsAndStoresWhatWasTyped) {
    open();
    selectChild("Utilities", "Editors");
    addWith([&](TFrmSoftManage* e) {
        // In this file 1 is the add mode and 2 the edit mode, as the edit tests below set FMode =
        // 2.
        EXPECT_EQ(e->FMode, 1);
        // Editors is the child picked above and carries type id 3 in the seeded catalogue. The
        // type tests below rely on the same id.
        EXPECT_EQ(e->FTypeID, 3);
        EXPECT_EQ(e->EditTypeName->text(), "Editors");
        EXPECT_FALSE(e->EditTypeName->isEnabled());
        EXPECT_EQ(e->EditSoftName->text(), "");
        EXPECT_EQ(e->EditSoftOS->text(), "Wind9x/ME/NT/2000");
        EXPECT_EQ(e->EditSoftHomePage->text(), "http://");
        EXPECT_EQ(e->EditSoftDownLoad->text(), "http://");
        // Size and address cannot be typed; the file and folder buttons fill them.
        EXPECT_TRUE(e->EditSoftSize->isReadOnly());
        EXPECT_TRUE(e->EditSoftAddress->isReadOnly());
        // Captions from the language file.
        EXPECT_EQ(e->Lbl_SoftName->text(), qtext("Labels", "Lbl_SoftName"));
        EXPECT_EQ(e->Btn_Ok->text(), qtext("Buttons", "Btn_Ok"));
        EXPECT_EQ(e->Btn_Cancel->text(), qtext("Buttons", "Btn_Cancel"));
        EXPECT_EQ(e->Btn_ImportaFile->toolTip(), qtext("SpeedButtons", "Btn_ImportaFile"));
        EXPECT_EQ(e->BtnOpenIntro->toolTip(), qtext("Messages", "Msg_ImportSoftIntro"));

        // OK without an introduction: a warning, every empty box a blank.
        QTest::keyClicks(e->EditSoftName, "Bob's Tool");
        // OK with an empty introduction is refused. The following checks show that the refusal
        // also writes a single blank into every empty one-line box.
        click(e->Btn_Ok);
        EXPECT_EQ(prompter.textsOf(Ask::ConfirmOk),
                  std::vector<QString>{qtext("Messages", "Msg_CompleteForm")});
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(e->EditSoftSize->text(), " ");
        EXPECT_EQ(e->EditSoftAddress->text(), " ");
        EXPECT_EQ(e->EditSoftVersion->text(), " ");
        EXPECT_EQ(e->EditSoftName->text(), "Bob's Tool");
        // The introduction itself gets no blank, which keeps it empty and lets a later OK still
        // see it as missing.
        EXPECT_EQ(e->MemoSoftIntro->toPlainText(), "");
        EXPECT_EQ(count(), 0);

        // Typing now appends after the blank the refused OK left. The stored author therefore
        // becomes " O_Neil".
        QTest::keyClicks(e->EditSoftAuthor, "O'Neil");
        QTest::keyClicks(e->MemoSoftIntro, "Say \"hi\"");
        // The blank address lies outside the export root: the warning.
        auto warning = whenModal<TFrmMsgDirProblem>([](TFrmMsgDirProblem* w) { click(w->Btn_OK); });
        click(e->Btn_Ok);
        // A successful OK hides the editor, so addWith does not close it again.
        EXPECT_FALSE(e->isVisible());
    });
    EXPECT_EQ(prompter.textsOf(Ask::Message),
              std::vector<QString>{qtext("Messages", "Msg_TessikOK")});
    ASSERT_EQ(count(), 1);
    catalogue_test::OpenCatalogue check(db());
    check.data.SetCommandText("SELECT * FROM SoftDetail");
    check.data.Open();
    // Single and double quotes are stored as underscores, as "Bob's Tool" becomes "Bob_s Tool" and
    // "Say \"hi\"" becomes "Say _hi_".
    EXPECT_EQ(check.data.FieldAsString("SoftName"), "Bob_s Tool");
    EXPECT_EQ(check.data.FieldAsInteger("SoftChildID"), 3);
    EXPECT_EQ(check.data.FieldAsString("SoftIntro"), "Say _hi_");
    // The blank size box is stored as the number 0.
    EXPECT_EQ(check.data.FieldAsInteger("SoftSize"), 0);
    EXPECT_EQ(check.data.FieldAsString("SoftAddress"), " ");
    EXPECT_EQ(check.data.FieldAsString("SoftVersion"), " ");
    EXPECT_EQ(check.data.FieldAsString("SoftOS"), "Wind9x/ME/NT/2000");
    // Typed behind the blank the refused OK left.
    EXPECT_EQ(check.data.FieldAsString("SoftAuthor"), " O_Neil");
    EXPECT_EQ(check.data.FieldAsString("SoftHomePage"), "http://");
    EXPECT_EQ(check.data.FieldAsString("SoftDownLoad"), "http://");
}

// Pastes a text with line breaks over each one-line box, saves, and compares what is stored column
// by column.
TEST_F(SoftEditorTest, PastedLineBreaksAreStoredAsTheBlanksTheFieldsShow) {
    // Lines copied with their line breaks and pasted over each one-line
    // box, which shows a blank for each break (CR LF is one break); the
    // introduction keeps the line break typed into it.
    open();
    selectChild("Utilities", "Editors");
    addWith([&](TFrmSoftManage* e) {
        const struct {
            QLineEdit* edit;
            const char* pasted;
        } pastes[] = {
            {e->EditSoftName, "Pasted\nName\n"},   {e->EditSoftVersion, "1.0\r\n"},
            {e->EditSoftOS, "Linux\rBSD"},         {e->EditSoftAuthor, "\nAnn"},
            {e->EditSoftHomePage, "http://a/\nb"}, {e->EditSoftDownLoad, "http://d/\r\n"},
        };
        // Each paste replaces the box's whole text. "Pasted\nName\n" shows as "Pasted Name ", and
        // "1.0\r\n" gives one trailing blank, not two.
        for (const auto& paste : pastes)
            testing_support::pasteOver(paste.edit, QString::fromUtf8(paste.pasted));
        QTest::keyClicks(e->MemoSoftIntro, "one");
        // A Return inside the introduction memo is a real line break, and it is stored as "\n".
        QTest::keyClick(e->MemoSoftIntro, Qt::Key_Return);
        QTest::keyClicks(e->MemoSoftIntro, "two");
        // The blank address lies outside the export root: the warning.
        auto warning = whenModal<TFrmMsgDirProblem>([](TFrmMsgDirProblem* w) { click(w->Btn_OK); });
        click(e->Btn_Ok);
        EXPECT_FALSE(e->isVisible());
    });
    ASSERT_EQ(count(), 1);
    catalogue_test::OpenCatalogue check(db());
    check.data.SetCommandText("SELECT * FROM SoftDetail");
    check.data.Open();
    const struct {
        const char* column;
        const char* stored;
    } stored[] = {
        {"SoftName", "Pasted Name "}, {"SoftVersion", "1.0 "},         {"SoftOS", "Linux BSD"},
        {"SoftAuthor", " Ann"},       {"SoftHomePage", "http://a/ b"}, {"SoftDownLoad", "http://d/ "},
        {"SoftIntro", "one\ntwo"},
    };
    // The column name is streamed into each failure message, so a mismatch says which field broke.
    for (const auto& field : stored)
        EXPECT_EQ(check.data.FieldAsString(field.column), field.stored) << field.column;
}

// Typing a full soft and then cancelling must leave the catalogue untouched and raise no prompt of
// any kind.
TEST_F(SoftEditorTest, CancelWritesNothing) {
    open();
    selectChild("Utilities", "Archivers");
    addWith([&](TFrmSoftManage* e) {
        typeSoft(e, "intro");
        click(e->Btn_Cancel);
        EXPECT_FALSE(e->isVisible());
    });
    EXPECT_EQ(count(), 0);
    // Covers every prompt kind at once, including the success message and the folder warning's
    // prompter calls.
    EXPECT_TRUE(prompter.asked().empty());
}

// Checks three ways of leaving the folder warning, then checks whether a second add outside the
// root warns again.
TEST_F(SoftEditorTest, FolderWarningShowsTheRootAndStoresItsSwitch) {
    struct Case {
        const char* name;
        bool tick;
        bool closeBox;
        const char* stored;  // the stored key, or nullptr when none
        bool warnsAgain;
    };
    // Ticking and pressing OK stores "0" and silences later warnings. OK without a tick stores
    // "1". The close box stores nothing, even with the box ticked, so the warning comes back.
    const Case cases[] = {
        {"ticked", true, false, "0", false},
        {"not ticked", false, false, "1", true},
        {"close box", true, true, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        prompter.clear();
        // Removes the settings and catalogue files so the previous case's stored switch and two
        // softs cannot carry over. The count of 2 at the end depends on this.
        fs::remove(dir.path() / "vostrel.ini");
        fs::remove(dir.path() / "englishdb.mdb");
        open();
        selectChild("Utilities", "Viewers");
        int warnings = 0;
        addWith([&](TFrmSoftManage* e) {
            typeSoft(e, "one");
            auto warning = whenModal<TFrmMsgDirProblem>([&](TFrmMsgDirProblem* w) {
                ++warnings;
                const QString label = w->Lbl_WarnningDir->text();
                // The label always begins with a newline, three blanks and a smile before the
                // language text, and the root marker must already be replaced.
                EXPECT_TRUE(label.startsWith("\n   :) ")) << label.toStdString();
                EXPECT_TRUE(label.contains(QString::fromStdString(root))) << label.toStdString();
                EXPECT_FALSE(label.contains("$RootDir"));
                EXPECT_EQ(w->Chk_DonnotShow->text(), qtext("Configs", "Chk_DonnotShow"));
                EXPECT_FALSE(w->Chk_DonnotShow->isChecked());
                // The checkbox starts unticked, so one click ticks it.
                if (c.tick) click(w->Chk_DonnotShow);
                if (c.closeBox)
                    w->close();
                else
                    click(w->Btn_OK);
            });
            click(e->Btn_Ok);
        });
        EXPECT_EQ(warnings, 1);
        platform::ProfileFile ini(dir.path() / "vostrel.ini");
        EXPECT_EQ(ini.ReadString("Windows", "WarnningDir", "<none>"),
                  c.stored ? c.stored : "<none>");

        // A second soft outside the root.
        MustNotOpen<TFrmMsgDirProblem> watch;
        addWith([&](TFrmSoftManage* e) {
            typeSoft(e, "two");
            click(e->Btn_Ok);
        });
        EXPECT_EQ(watch.opened(), c.warnsAgain ? 1 : 0);
        EXPECT_EQ(count(), 2);
    }
}

// Rewrites the warning text in the language file and rebuilds the warning dialog, to see how
// $RootDir markers become the export root.
TEST_F(SoftEditorTest, WarningLabelReplacesEveryRootMarker) {
    struct Case {
        const char* languageText;
        std::string shown;
    };
    open();
    // Every exact "$RootDir" is replaced. A lowercase "$rootdir" is left alone, so the replacement
    // matches case.
    const Case cases[] = {
        {"Twice $RootDir and $RootDir.", "Twice " + root + " and " + root + "."},
        {"Other case $rootdir stays.", "Other case $rootdir stays."},
        {"No marker here.", "No marker here."},
    };
    for (const Case& c : cases) {
        platform::ProfileFile language(dir.path() / "Language" / (defaultLanguage() + ".ini"));
        language.WriteString("Labels", "Lbl_WarnningDir", c.languageText);
        // Reloads the language captions into the running window, so a newly built warning picks up
        // the changed text.
        window->ApplyLanguage();
        TFrmMsgDirProblem warning(window.get());
        EXPECT_EQ(warning.Lbl_WarnningDir->text().toStdString(), "\n   :) " + c.shown);
    }
    // A missing key shows "Lost.." behind the smile.
    const std::string languageFile = "Language/" + defaultLanguage() + ".ini";
    std::string content = dir.read(languageFile);
    const std::size_t at = content.find("Lbl_WarnningDir=");
    ASSERT_NE(at, std::string::npos);
    // Cuts the key's whole line, including its newline. If the key sat on a last line without a
    // newline, npos + 1 would wrap to 0 and the erase would run to the end of the text.
    content.erase(at, content.find('\n', at) + 1 - at);
    dir.write(languageFile, content);
    window->ApplyLanguage();
    TFrmMsgDirProblem warning(window.get());
    EXPECT_EQ(warning.Lbl_WarnningDir->text(), "\n   :) Lost..");
}

// Adds three softs with addresses picked through the file and folder buttons. Only an address
// outside the export root, compared with matching case, should bring up the warning.
TEST_F(SoftEditorTest, WarningFollowsTheAddressAgainstTheExportRoot) {
    struct Case {
        const char* name;
        std::function<void(TFrmSoftManage*)> pick;
        bool warns;
    };
    open();
    const std::string inside = dir.write("root/tools/inside.zip", std::string(1500, 'x'));
    std::string upper = root;
    // Root ends in "root/", so size - 5 points at the "r". For example "/tmp/t/root/" becomes
    // "/tmp/t/ROOT/", a different folder on a case-sensitive file system.
    upper.replace(upper.size() - 5, 4, "ROOT");
    const Case cases[] = {
        {"file inside",
         [&](TFrmSoftManage* e) {
             // The scripted prompter answers the next open-file dialog with this path, as if a
             // person had chosen it.
             prompter.expect(Ask::OpenFile, QString::fromStdString(inside));
             click(e->Btn_ImportaFile);
         },
         false},
        {"folder inside",
         [&](TFrmSoftManage* e) {
             prompter.expect(Ask::Folder, QString::fromStdString(root + "tools"));
             click(e->Btn_ImportaDir);
         },
         false},
        {"root in other letter case",
         [&](TFrmSoftManage* e) {
             // The file really exists under the upper-case folder, so the pick is accepted and
             // only the root comparison decides.
             dir.write("ROOT/x.zip", "zip");
             prompter.expect(Ask::OpenFile, QString::fromStdString(upper + "x.zip"));
             click(e->Btn_ImportaFile);
         },
         true},
    };
    selectChild("Utilities", "Archivers");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MustNotOpen<TFrmMsgDirProblem> watch;
        addWith([&](TFrmSoftManage* e) {
            c.pick(e);
            QTest::keyClicks(e->MemoSoftIntro, "intro");
            click(e->Btn_Ok);
        });
        EXPECT_EQ(watch.opened(), c.warns ? 1 : 0);
    }
    // All three adds are stored, including the one whose warning the watcher rejected.
    EXPECT_EQ(count(), 3);
    // A folder pick is stored with "{Dir}" after the folder and a size of 0.
    EXPECT_EQ(count("SoftAddress = '" + root + "tools/{Dir}' AND SoftSize = 0"), 1);
    // The 1500-byte file is stored with size 1 and a name taken from the file name without its
    // extension.
    EXPECT_EQ(count("SoftAddress = '" + inside + "' AND SoftSize = 1 AND SoftName = 'inside'"), 1);
}

TEST_F(SoftEditorTest, PickingAFileFillsNameAddressSizeAndTheLastFolder) {
    struct Case {
        std::string file;  // below the test folder
        std::size_t bytes;
        const char* name;
        const char* size;
    };
    // The expected sizes are whole thousands of bytes with the remainder dropped: 2500 gives 2,
    // 999 gives 0, and 1000 gives 1.
    const Case cases[] = {
        {"files/setup.exe", 2500, "setup", "2"},
        {"files/README", 999, "README", "0"},
        {"files/x.tar.tar", 1000, "x", "1"},
        {"files/Pic.JPG.jpg", 10, "Pic.JPG", "0"},
    };
    open();
    selectChild("Utilities", "Archivers");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.write(c.file, std::string(c.bytes, 'a'));
        addWith([&](TFrmSoftManage* e) {
            prompter.expect(Ask::OpenFile, QString::fromStdString(path));
            click(e->Btn_ImportaFile);
            EXPECT_EQ(e->EditSoftAddress->text().toStdString(), path);
            EXPECT_EQ(e->EditSoftName->text(), c.name);
            EXPECT_EQ(e->EditSoftSize->text(), c.size);
            click(e->Btn_Cancel);
        });
        // Each accepted pick stores the chosen file's folder, with a trailing slash, as the last
        // open folder.
        EXPECT_EQ(ini().GetLastOpenDir(), dir.folder() + "files/");
    }
}

// Traces which folder each open-file dialog starts in, and whether a typed name survives a later
// pick.
TEST_F(SoftEditorTest, FilePickStartFolderAndATypedName) {
    open(kFourAndOne, "LastOpenDir=/last/\r\n");
    selectChild("Utilities", "Archivers");
    const std::string existing = dir.write("here/a.txt", std::string(2500, 't'));
    addWith([&](TFrmSoftManage* e) {
        // Empty address: the stored folder.
        prompter.expect(Ask::OpenFile, QString::fromStdString(existing));
        // The address is still empty here, so the dialog starts in the stored last folder,
        // "/last/".
        click(e->Btn_ImportaFile);
        // The address's folder exists: that folder. A typed name stays.
        e->EditSoftName->clear();
        // A name typed by hand is kept: the later pick fills address and size but leaves this
        // name.
        QTest::keyClicks(e->EditSoftName, "Mine");
        prompter.expect(Ask::OpenFile, QString::fromStdString(existing));
        click(e->Btn_ImportaFile);
        EXPECT_EQ(e->EditSoftName->text(), "Mine");
        // The address's folder is gone: the folder the dialog had last.
        fs::remove_all(dir.path() / "here");
        // An empty answer stands for a cancelled dialog. It leaves the address and size from the
        // earlier pick.
        prompter.expect(Ask::OpenFile, QString());
        click(e->Btn_ImportaFile);
        EXPECT_EQ(e->EditSoftAddress->text().toStdString(), existing);
        EXPECT_EQ(e->EditSoftSize->text(), "2");
        click(e->Btn_Cancel);
    });
    std::vector<QString> folders;
    // Collects the start folder that each open-file prompt was given, in the order the prompts
    // came.
    for (const auto& asked : prompter.asked())
        if (asked.kind == Ask::OpenFile) folders.push_back(asked.extra);
    EXPECT_EQ(folders,
              (std::vector<QString>{"/last/", QString::fromStdString(dir.folder() + "here/"),
                                    QString::fromStdString(dir.folder() + "here/")}));
}

// Answers the file dialog with names that are not existing files. Each must be refused with a
// warning that leaves the previous pick intact.
TEST_F(SoftEditorTest, FileButtonRefusesANameThatNamesNoFile) {
    // WarnningDir=0 keeps the folder warning away, since the picked file lies outside the export
    // root.
    open(kFourAndOne, "LastOpenDir=/last/\r\nWarnningDir=0\r\n");
    selectChild("Utilities", "Archivers");
    const std::string existing = dir.write("here/a.txt", std::string(2500, 't'));
    // One name is a file that does not exist and the other is an existing folder. Both must be
    // refused.
    const std::string refused[] = {dir.folder() + "here/typed.txt", dir.folder() + "here"};
    addWith([&](TFrmSoftManage* e) {
        prompter.expect(Ask::OpenFile, QString::fromStdString(existing));
        click(e->Btn_ImportaFile);
        ASSERT_EQ(ini().GetLastOpenDir(), dir.folder() + "here/");
        // Resets the stored folder, so the check after the editor closes can prove that refusals
        // store none.
        ini().SetLastOpenDir("/last/");
        e->EditSoftName->clear();
        for (const std::string& name : refused) {
            SCOPED_TRACE(name);
            prompter.expect(Ask::OpenFile, QString::fromStdString(name));
            click(e->Btn_ImportaFile);
            // The last recorded prompt must be the refusal itself, raised after the scripted file
            // dialog.
            const auto shown = prompter.asked().back();
            EXPECT_EQ(shown.kind, Ask::ConfirmOk);
            EXPECT_EQ(shown.messageKind, gui::MessageKind::Warning);
            EXPECT_EQ(shown.text.toStdString(), text("Messages", "Msg_FileNotFound") + "\n" + name);
            EXPECT_EQ(e->EditSoftAddress->text().toStdString(), existing);
            EXPECT_EQ(e->EditSoftSize->text(), "2");
            EXPECT_EQ(e->EditSoftName->text(), "") << "no name from a refused file";
        }
        QTest::keyClicks(e->EditSoftName, "A");
        QTest::keyClicks(e->MemoSoftIntro, "intro");
        click(e->Btn_Ok);
    });
    EXPECT_EQ(ini().GetLastOpenDir(), "/last/") << "a refused name stores no folder";
    // Only the first, accepted file reaches the stored record, with size 2 from its 2500 bytes.
    EXPECT_EQ(count("SoftAddress = '" + existing + "' AND SoftSize = 2"), 1);
    EXPECT_EQ(count(), 1);
}

TEST_F(SoftEditorTest, PickingAFolderMarksTheAddressAndCancelKeepsTheBoxes) {
    open();
    selectChild("Utilities", "Archivers");
    addWith([&](TFrmSoftManage* e) {
        // The folder answer carries no trailing slash. The address still shows one before "{Dir}".
        prompter.expect(Ask::Folder, QString::fromStdString(dir.folder() + "some"));
        click(e->Btn_ImportaDir);
        EXPECT_EQ(e->EditSoftAddress->text().toStdString(), dir.folder() + "some/{Dir}");
        EXPECT_EQ(e->EditSoftSize->text(), "0");
        // A cancelled folder dialog keeps the address and size from the earlier pick.
        prompter.expect(Ask::Folder, QString());
        click(e->Btn_ImportaDir);
        EXPECT_EQ(e->EditSoftAddress->text().toStdString(), dir.folder() + "some/{Dir}");
        click(e->Btn_Cancel);
    });
    EXPECT_EQ(prompter.asked()[0].text, "Please Select a Directory to Export Files..");
}

// Picks types through the type picker twice per editor, closed by OK or by the close box. A third
// pick of a top-level type must change nothing.
TEST_F(SoftEditorTest, TypePickerSelectionIsReadHoweverItCloses) {
    struct Case {
        const char* name;
        bool closeBox;
    };
    const Case cases[] = {{"OK button", false}, {"close box", true}};
    open(kFourAndOne, "WarnningDir=0\r\n");
    selectChild("Utilities", "Archivers");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addWith([&](TFrmSoftManage* e) {
            for (int round = 0; round < 2; ++round) {
                // The picker lists the whole type tree, collapsed and with no icon on the top
                // node, before the child is chosen.
                auto picking = whenModal<TFrmTreeView>([&](TFrmTreeView* p) {
                    EXPECT_EQ(
                        treeCaptions(p->TreeSoftType),
                        QStringList({"Utilities", "Archivers", "Editors", "Viewers", "Games"}));
                    EXPECT_FALSE(p->TreeSoftType->topLevelItem(0)->isExpanded());
                    EXPECT_EQ(p->TreeSoftType->topLevelItem(0)->icon(0).isNull(), true);
                    testing_support::pickChild(p->TreeSoftType, "Utilities",
                                               round == 0 ? "Viewers" : "Editors");
                    if (c.closeBox)
                        p->close();
                    else
                        click(p->BitBtn1);
                });
                click(e->Btn_SelectTreeView);
                EXPECT_EQ(e->EditTypeName->text(), round == 0 ? "Viewers" : "Editors");
                // The picked child's id follows the choice: Viewers 4, Editors 3. FTypeName keeps
                // the editor's opening type.
                EXPECT_EQ(e->FTypeID, round == 0 ? 4 : 3);
                EXPECT_EQ(e->FTypeName, "Archivers");
            }
            // A top-level type changes nothing.
            auto picking = whenModal<TFrmTreeView>([&](TFrmTreeView* p) {
                testing_support::clickItem(p->TreeSoftType,
                                           testing_support::findItem(p->TreeSoftType, "Games"));
                click(p->BitBtn1);
            });
            click(e->Btn_SelectTreeView);
            EXPECT_EQ(e->EditTypeName->text(), "Editors");
            EXPECT_EQ(e->FTypeID, 3);
            QTest::keyClicks(e->MemoSoftIntro, "x");
            click(e->Btn_Ok);
        });
    }
    // Each of the two editors saves with Editors as its type, so both rows carry id 3.
    EXPECT_EQ(count("SoftChildID = 3"), 2);
}

// Loads an introduction from a file over typed text. It then tries a missing file and a cancel,
// and neither may touch the memo.
TEST_F(SoftEditorTest, IntroductionFileReplacesTheMemo) {
    open();
    selectChild("Utilities", "Archivers");
    // The file mixes CR LF, CR and LF line ends and ends with a newline. The memo shows four lines
    // with "\n" between them and no trailing break.
    const std::string notes = dir.write("notes.nfo", "first\r\nsecond\rthird\nlast\n");
    addWith([&](TFrmSoftManage* e) {
        QTest::keyClicks(e->MemoSoftIntro, "old text");
        prompter.expect(Ask::OpenFile, QString::fromStdString(notes));
        click(e->BtnOpenIntro);
        EXPECT_EQ(e->MemoSoftIntro->toPlainText(), "first\nsecond\nthird\nlast");
        // A typed name of a file that is not there: a warning naming it, and
        // the memo keeps its text.
        const std::string missing = dir.folder() + "missing.txt";
        prompter.expect(Ask::OpenFile, QString::fromStdString(missing));
        click(e->BtnOpenIntro);
        EXPECT_EQ(e->MemoSoftIntro->toPlainText(), "first\nsecond\nthird\nlast");
        // A missing introduction file must be reported as a warning, not as an error prompt.
        EXPECT_EQ(prompter.count(Ask::Error), 0);
        const auto refusal = prompter.asked().back();
        EXPECT_EQ(refusal.kind, Ask::ConfirmOk);
        EXPECT_EQ(refusal.messageKind, gui::MessageKind::Warning);
        EXPECT_EQ(refusal.text.toStdString(),
                  text("Messages", "Msg_FileNotFound") + "\n" + missing);
        EXPECT_TRUE(e->isVisible());
        // Cancel changes nothing.
        prompter.expect(Ask::OpenFile, QString());
        click(e->BtnOpenIntro);
        EXPECT_EQ(e->MemoSoftIntro->toPlainText(), "first\nsecond\nthird\nlast");
        click(e->Btn_Cancel);
    });
}

// A trigger makes every insert into SoftDetail fail. The editor must report the error and keep all
// typed text.
TEST_F(SoftEditorTest, ARefusedInsertKeepsTheEditorOpenWithEverythingTyped) {
    // RAISE(ABORT) in the trigger fails the insert statement with "refused here", which the error
    // prompt must pass on.
    open(std::string(kFourAndOne) +
         "CREATE TRIGGER Refuse BEFORE INSERT ON SoftDetail "
         "BEGIN SELECT RAISE(ABORT, 'refused here'); END;\n");
    selectChild("Utilities", "Archivers");
    MustNotOpen<TFrmMsgDirProblem> watch;
    addWith([&](TFrmSoftManage* e) {
        typeSoft(e, "intro");
        click(e->Btn_Ok);
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(e->EditSoftName->text(), "Bob's Tool");
        EXPECT_EQ(e->MemoSoftIntro->toPlainText(), "intro");
        click(e->Btn_Cancel);
    });
    // The same empty address warns after a successful add above. No warning here shows that the
    // warning comes only after a stored record.
    EXPECT_EQ(watch.opened(), 0);
    ASSERT_EQ(prompter.count(Ask::Error), 1);
    const QString error = prompter.textsOf(Ask::Error)[0];
    EXPECT_TRUE(error.contains("refused here")) << error.toStdString();
    // The error text names the catalogue file as well as the database's message.
    EXPECT_TRUE(error.contains(QString::fromStdString(db()))) << error.toStdString();
    EXPECT_EQ(prompter.count(Ask::Message), 0) << "no success message";
}

// The edit mode as every opener runs it: set the mode, the key and the type
// name, show modally, free.
class SoftEditModeTest : public SoftEditorTest {
protected:
    // Builds the editor on the stack in edit mode with the given record key and type name, and
    // runs it modally. The editor is freed when the method returns.
    void edit(std::int64_t softId, const std::function<void(TFrmSoftManage*)>& act) {
        TFrmSoftManage editor(*window);
        editor.FMode = 2;
        editor.FSoftID = softId;
        editor.FTypeName = "Archivers";
        auto wait = whenModal<TFrmSoftManage>([&](TFrmSoftManage* e) {
            act(e);
            if (e->isVisible()) e->close();
        });
        // Blocks until the editor closes. The watcher's callback runs act during this call.
        editor.exec();
        EXPECT_TRUE(wait.came());
    }
};

// Loads a stored record into the editor, edits its name and saves it back. It also checks that an
// address outside the root appears in full.
TEST_F(SoftEditModeTest, LoadsTheRecordShowsRootFilesRelativeAndWritesItBack) {
    // The file lies under the export root, so its stored absolute address is shown relative to
    // that root.
    const std::string file = dir.write("root/pack/tool.zip", "zip");
    open(std::string(kFourAndOne) +
         "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, "
         "SoftVersion, SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad) VALUES ('Tool', 2, "
         "'Packs', 7, '" +
         file +
         "', ' ', 'Linux', 'Me', 'http://h', 'http://d');\n"
         "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftAddress) VALUES ('Outside', 2, "
         "'/elsewhere/x.zip');\n");
    edit(1, [&](TFrmSoftManage* e) {
        EXPECT_EQ(e->EditSoftName->text(), "Tool");
        EXPECT_EQ(e->EditTypeName->text(), "Archivers");
        EXPECT_EQ(e->MemoSoftIntro->toPlainText(), "Packs");
        EXPECT_EQ(e->EditSoftSize->text(), "7");
        EXPECT_EQ(e->EditSoftAddress->text(), "pack/tool.zip");
        EXPECT_EQ(e->EditSoftVersion->text(), " ");
        EXPECT_EQ(e->EditSoftOS->text(), "Linux");
        EXPECT_EQ(e->EditSoftAuthor->text(), "Me");
        EXPECT_EQ(e->EditSoftHomePage->text(), "http://h");
        EXPECT_EQ(e->EditSoftDownLoad->text(), "http://d");
        // The type picker button is disabled in edit mode, so the stored type id stays 2.
        EXPECT_FALSE(e->Btn_SelectTreeView->isEnabled()) << "an edit keeps the type";
        QTest::keyClicks(e->EditSoftName, " 2's");
        click(e->Btn_Ok);
        EXPECT_FALSE(e->isVisible());
    });
    // The record is updated in place under key 1. The relative address is stored as shown, and the
    // typed " 2's" has its quote turned into an underscore.
    EXPECT_EQ(count("SoftID = 1 AND SoftName = 'Tool 2_s' AND SoftAddress = 'pack/tool.zip' AND "
                    "SoftVersion = '  ' AND SoftChildID = 2 AND SoftSize = 7"),
              1);
    EXPECT_EQ(prompter.count(Ask::Message), 0) << "an edit shows no message";
    MustNotOpen<TFrmMsgDirProblem> watch;
    edit(2, [&](TFrmSoftManage* e) {
        // An address outside the root is shown unchanged, and cancelling shows no folder warning.
        EXPECT_EQ(e->EditSoftAddress->text(), "/elsewhere/x.zip");
        click(e->Btn_Cancel);
    });
    EXPECT_EQ(watch.opened(), 0);
}

TEST_F(SoftEditModeTest, AMissingRecordShowsStartingTextsAndSavingChangesNothing) {
    open(std::string(kFourAndOne) +
             "INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES ('Only', 2);\n",
         "WarnningDir=0\r\n");
    // Key 0 and key 99 both name no record. Each must open with the starting texts, and saving
    // must not add a row.
    for (std::int64_t key : {std::int64_t{0}, std::int64_t{99}}) {
        SCOPED_TRACE(key);
        edit(key, [&](TFrmSoftManage* e) {
            EXPECT_EQ(e->EditSoftName->text(), "");
            EXPECT_EQ(e->EditSoftOS->text(), "Wind9x/ME/NT/2000");
            EXPECT_EQ(e->EditTypeName->text(), "Archivers");
            QTest::keyClicks(e->MemoSoftIntro, "x");
            click(e->Btn_Ok);
            EXPECT_FALSE(e->isVisible());
        });
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count("SoftName = 'Only'"), 1);
}

// The list's rows as a person reaches them: the report view's rows.
class SoftEditFromListTest : public SoftEditorTest {
protected:
    // Gives the centre of a row in the report view, where a mouse click or double click will hit
    // that row.
    QPoint rowCentre(int row) const {
        QTreeView* view = window->ListViewSoft->reportView();
        return view->visualRect(window->ListViewSoft->model()->index(row, 0)).center();
    }
    // Reads the list's captions in row order. Tests find rows by caption because the list order is
    // not fixed here.
    QStringList captions() const {
        QStringList out;
        for (int row = 0; row < window->ListViewSoft->rowCount(); ++row)
            out << window->ListViewSoft->caption(row);
        return out;
    }
};

// Opens the editor from the list, first by the edit command and then by double click, and checks
// that the list is refreshed after a save.
TEST_F(SoftEditFromListTest, EditCommandAndDoubleClickOpenTheSelectedSoft) {
    open(std::string(kFourAndOne) +
             "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftAddress) VALUES "
             "('Alpha', 2, 'First', '/a/alpha.zip');\n"
             "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftAddress) VALUES "
             "('Beta', 2, 'Second', '/b/beta.zip');\n",
         "IconType=3\r\nWarnningDir=0\r\n[Configs]\r\nDBClick=0\r\n");
    selectChild("Utilities", "Archivers");
    ASSERT_EQ(captions().size(), 2);

    // Nothing selected: a message, no editor.
    {
        MustNotOpen<TFrmSoftManage> watch;
        // With no row selected, the edit command shows a message and opens no editor.
        click(window->Btn_EditSoftDetail);
        EXPECT_EQ(watch.opened(), 0);
        EXPECT_EQ(prompter.textsOf(Ask::Message),
                  std::vector<QString>{qtext("Messages", "Msg_PleaseSoft")});
    }

    const int beta = captions().indexOf("Beta");
    QTreeView* view = window->ListViewSoft->reportView();
    // A real click on Beta's row selects it, so the edit command opens that record.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(beta));
    auto editing = whenModal<TFrmSoftManage>([&](TFrmSoftManage* e) {
        EXPECT_EQ(e->FMode, 2);
        EXPECT_EQ(e->EditSoftName->text(), "Beta");
        EXPECT_EQ(e->EditTypeName->text(), "Archivers");
        EXPECT_EQ(e->MemoSoftIntro->toPlainText(), "Second");
        e->EditSoftName->clear();
        QTest::keyClicks(e->EditSoftName, "Gamma");
        click(e->Btn_Ok);
    });
    // The editor runs modally inside this click, so by the time it returns the save and the list
    // reload are done.
    click(window->Btn_EditSoftDetail);
    // The list was loaded anew before the editor closed.
    EXPECT_TRUE(captions().contains("Gamma"));
    EXPECT_FALSE(captions().contains("Beta"));
    EXPECT_EQ(count("SoftName = 'Gamma' AND SoftChildID = 2"), 1);

    // A double click on a row opens the same editor (unless set to run it).
    const int alpha = captions().indexOf("Alpha");
    auto cancelling = whenModal<TFrmSoftManage>([&](TFrmSoftManage* e) {
        EXPECT_EQ(e->EditSoftName->text(), "Alpha");
        click(e->Btn_Cancel);
    });
    // Selects the row first, then double clicks it. The editor must open for Alpha and be
    // cancelled unchanged.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(alpha));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowCentre(alpha));
    EXPECT_TRUE(cancelling.came());
    EXPECT_EQ(count("SoftName = 'Alpha'"), 1);
}

// After any add, stored or cancelled, the selected type's list is loaded again from the catalogue.
TEST_F(SoftEditFromListTest, AnAddListsTheTypeAnewEvenWhenCancelled) {
    open(kFourAndOne, "IconType=3\r\nWarnningDir=0\r\n");
    selectChild("Utilities", "Archivers");
    EXPECT_TRUE(captions().isEmpty());
    addWith([&](TFrmSoftManage* e) {
        QTest::keyClicks(e->EditSoftName, "New one");
        QTest::keyClicks(e->MemoSoftIntro, "intro");
        click(e->Btn_Ok);
    });
    EXPECT_EQ(captions(), QStringList({"New one"}));
    // A soft another program added meanwhile shows after a cancelled add.
    catalogue_test::runSql(db(),
                           "INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES ('Other', 2);");
    // Even a cancelled add reloads the list, which now holds both the added soft and the directly
    // inserted one.
    addWith([&](TFrmSoftManage* e) { click(e->Btn_Cancel); });
    EXPECT_EQ(captions().size(), 2);
    EXPECT_TRUE(captions().contains("Other"));
}

}  // namespace
}  // namespace softedit_tests
