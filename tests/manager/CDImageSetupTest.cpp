// The CD image dialog as a user drives it: its captions and proposals, the
// question, the files it leaves in the export root, and its refusals.

#include <sys/stat.h>

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <functional>

#include "ManagerFixture.h"
#include "manager/Form_CDR_Config.h"
#include "support/CatalogueFixture.h"
#include "support/DialogDriver.h"

namespace manager_tests {
namespace {

// Tests drive the CD image dialog as a user would and then check the prompter's messages and the
// files left in the export root. SetUp builds a template cdr folder (an executable browser,
// autorun.inf and soft.ini), an empty image folder and a catalogue. Each test must store
// ExportRootDir with settings() before start(), and must queue prompter answers before runSetup
// fires the menu action. runSetup hands the modal dialog to the test's steps and closes it if the
// steps left it open.
class CDImageSetupTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        dir.write("cdr/Corvale", "corvale program");
        // The owner run bit set here is what the first test expects to find on the copy in the
        // image folder.
        fs::permissions(dir.path() / "cdr/Corvale", fs::perms(0755));
        dir.write("cdr/autorun.inf", "[autorun]\r\nopen=Corvale\r\n");
        // The written soft.ini is compared byte for byte against these CRLF lines, so any key or
        // value changed here must also change in the expected texts below.
        dir.write("cdr/soft.ini",
                  "[Power]\r\nCDName=Quillory Softs\r\nCDMaker=Maker\r\nHomePage=http://h/\r\n");
        fs::create_directories(dir.path() / "image");
        // Later checks count five SoftType rows from this catalogue, both in the copied soft.mdb
        // and in the manager's tree.
        catalogue("englishdb.mdb", kFourAndOne);
    }

    // Chooses "Set Up CD Image..." and hands the dialog to the user's steps
    // once it is up; returns whether the dialog appeared.
    bool runSetup(const std::function<void(TFrmCDR&)>& steps) {
        // The steps are registered before trigger() shows the dialog. Closing a dialog that is
        // still visible ends the run, which matters in the refusal cases, where OK leaves the
        // dialog open.
        auto wait = testing_support::whenModal<TFrmCDR>([&](TFrmCDR* dialog) {
            steps(*dialog);
            if (dialog->isVisible()) dialog->close();
        });
        action("Menu_BurnCDR")->trigger();
        // The caller asserts it came; the wait must not outlive this call.
        const bool seen = wait.came();
        wait.cancel();
        return seen;
    }

    // Select-all followed by Delete empties the field through key events, so retyping an empty
    // string (as for the home page) leaves the field blank rather than unchanged.
    static void retype(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // The export root with the trailing '/' that the messages and the written RootDir line use.
    std::string image() const { return dir.folder() + "image/"; }
};

TEST_F(CDImageSetupTest, CaptionsProposalsAndTheFilesOfAConfirmedRun) {
    // Stored without its trailing '/': shown so, used with one everywhere.
    settings("[Windows]\r\nExportRootDir=" + dir.folder() + "image\r\n");
    start();
    // This one "yes" is used up by the question that OK asks; allAnswered() below proves that the
    // question came.
    prompter.expect(Ask::YesNo, "yes");
    bool closed = false;
    ASSERT_TRUE(runSetup([&](TFrmCDR& d) {
        EXPECT_EQ(d.Lbl_SetupCDR->text(), "Set Up the CD Image");
        EXPECT_EQ(d.Lbl_CDName->text(), "CD name:");
        EXPECT_EQ(d.Lbl_CDRPath->text(), "Image folder:");
        EXPECT_EQ(d.Btn_OK->text(), "OK");
        EXPECT_EQ(d.Btn_OK->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(d.EditCDRPath->text(), QString::fromStdString(dir.folder() + "image"));
        EXPECT_FALSE(d.EditCDRPath->isEnabled());
        EXPECT_EQ(d.EditCDName->text(), "Quillory Softs");
        EXPECT_EQ(d.EditCDMaker->text(), "Maker");
        EXPECT_EQ(d.EditHomePage->text(), "http://h/");
        EXPECT_EQ(d.font().family(), "Courier New");
        retype(d.EditCDName, "My Disc");
        retype(d.EditHomePage, "");
        QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
        // This is read inside the steps because runSetup closes a still-visible dialog afterwards,
        // which would hide a run that failed to close it.
        closed = !d.isVisible();
    }));
    EXPECT_TRUE(closed) << "a confirmed run closes the dialog";
    EXPECT_TRUE(prompter.allAnswered());
    const QString root = QString::fromStdString(image());
    ASSERT_EQ(prompter.textsOf(Ask::YesNo).size(), 1u);
    // Only the start of the question is fixed, so the message may go on after this sentence.
    EXPECT_TRUE(
        prompter.textsOf(Ask::YesNo)[0].startsWith("Set up the CD image in " + root + " now?"))
        << prompter.textsOf(Ask::YesNo)[0].toStdString();
    ASSERT_EQ(prompter.textsOf(Ask::ConfirmOk).size(), 1u);
    EXPECT_EQ(prompter.textsOf(Ask::ConfirmOk)[0],
              "The CD image in " + root + " is ready to be burned.");
    EXPECT_EQ(prompter.count(Ask::Error), 0);

    // RootDir comes first, with the slashed root, then the typed name, the untouched maker, and an
    // empty Homepage from the cleared field.
    EXPECT_EQ(
        dir.read("image/soft.ini"),
        "[Power]\r\nRootDir=" + image() + "\r\nCDName =My Disc\r\nCDMaker=Maker\r\nHomepage=\r\n");
    EXPECT_EQ(dir.read("image/Corvale"), "corvale program");
    struct stat info {};
    ASSERT_EQ(::stat((image() + "Corvale").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR) << "the CD browser keeps its run bit";
    EXPECT_EQ(dir.read("image/autorun.inf"), "[autorun]\r\nopen=Corvale\r\n");
    EXPECT_EQ(catalogue_test::queryInt(image() + "soft.mdb", "SELECT COUNT(*) FROM SoftType"), 5);
    // The template is never written.
    EXPECT_EQ(dir.read("cdr/soft.ini"),
              "[Power]\r\nCDName=Quillory Softs\r\nCDMaker=Maker\r\nHomePage=http://h/\r\n");
}

TEST_F(CDImageSetupTest, PastedLineBreaksAddNoLineToSoftIniAndBecomeBlanks) {
    // Text copied with its line break, pasted over each proposal: a second
    // "Homepage=" line would be the one the CD browser uses. Each break is
    // kept as the blank the field shows, so the words stay apart.
    settings("[Windows]\r\nExportRootDir=" + image() + "\r\n");
    start();
    prompter.expect(Ask::YesNo, "yes");
    ASSERT_TRUE(runSetup([&](TFrmCDR& d) {
        const struct {
            QLineEdit* edit;
            const char* pasted;
        } pastes[] = {
            {d.EditCDName, "My\nDisc"},
            {d.EditCDMaker, "Me\r\n"},
            {d.EditHomePage, "http://h/\nHomepage=http://evil/"},
        };
        for (const auto& paste : pastes)
            testing_support::pasteOver(paste.edit, QString::fromUtf8(paste.pasted));
        QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
    }));
    EXPECT_TRUE(prompter.allAnswered());
    // Each break becomes one blank: "My\nDisc" gives "My Disc", and "Me\r\n" gives "Me " (the CR
    // and LF pair yields a single blank). The home page stays on one line, so the file still has
    // only one Homepage key.
    EXPECT_EQ(dir.read("image/soft.ini"), "[Power]\r\nRootDir=" + image() +
                                              "\r\nCDName =My Disc\r\nCDMaker=Me \r\n"
                                              "Homepage=http://h/ Homepage=http://evil/\r\n");
}

// The first run answers "no" and the dialog still closes; the second run closes the window without
// pressing OK, so only one question is queued. Neither run replaces the old soft.ini or copies the
// browser or the catalogue.
TEST_F(CDImageSetupTest, AnsweringNoOrClosingTheWindowLeavesTheFolderAlone) {
    settings("[Windows]\r\nExportRootDir=" + image() + "\r\n");
    dir.write("image/soft.ini", "old");
    start();
    prompter.expect(Ask::YesNo, "no");
    bool closed = false;
    ASSERT_TRUE(runSetup([&](TFrmCDR& d) {
        QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
        closed = !d.isVisible();
    }));
    EXPECT_TRUE(closed);
    ASSERT_TRUE(runSetup([](TFrmCDR& d) { d.close(); }));
    EXPECT_EQ(dir.read("image/soft.ini"), "old");
    EXPECT_FALSE(fs::exists(image() + "Corvale"));
    EXPECT_FALSE(fs::exists(image() + "soft.mdb"));
    EXPECT_EQ(prompter.count(Ask::ConfirmOk), 0);
    EXPECT_TRUE(prompter.allAnswered());
}

// Each case restarts the manager with its own export root. OK must then show exactly one error
// naming the cause, show no ready message, leave the template browser untouched, and put no
// soft.mdb in cdr.
TEST_F(CDImageSetupTest, ARefusalShowsItsErrorTouchesNothingAndKeepsTheDialogOpen) {
    const struct {
        const char* what;
        std::function<std::string()> root;  // the export root to store
        const char* message;
    } cases[] = {
        {"the program's own cdr folder", [this] { return dir.folder() + "cdr/"; },
         "\"cdr\" folder"},
        {"the program folder, whose soft.mdb is the open catalogue",
         [this] {
             // With the catalogue renamed to soft.mdb and the language file pointing at it, the
             // program folder's soft.mdb is the open catalogue, which an image written there would
             // overwrite.
             fs::rename(dir.path() / "englishdb.mdb", dir.path() / "soft.mdb");
             platform::ProfileFile(dir.path() / "Language/English.ini")
                 .WriteString("Database", "Database", "soft.mdb");
             return dir.folder();
         },
         "would be lost"},
        {"a template soft.ini missing",
         [this] {
             // The lambdas change the folder for good, so later cases run on top of earlier
             // changes; this one comes last so that the missing template is the only thing it can
             // be refused for.
             fs::remove(dir.path() / "cdr/soft.ini");
             return image();
         },
         "cdr/soft.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Freeing the previous manager lets start() read this case's root, and clearing the
        // prompter drops the previous case's messages.
        window.reset();
        prompter.clear();
        const std::string root = c.root();
        settings("[Windows]\r\nExportRootDir=" + root + "\r\n");
        start();
        // start() must accept the root without an error, so the error counted later comes from the
        // dialog's OK.
        ASSERT_EQ(prompter.count(Ask::Error), 0);
        const std::string before = testing_support::readFile(dir.path() / "cdr/Corvale");
        prompter.expect(Ask::YesNo, "yes");
        bool stayedOpen = false;
        ASSERT_TRUE(runSetup([&](TFrmCDR& d) {
            QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
            stayedOpen = d.isVisible();
        }));
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(prompter.count(Ask::Error), 1);
        EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains(c.message))
            << prompter.textsOf(Ask::Error)[0].toStdString();
        EXPECT_EQ(prompter.count(Ask::ConfirmOk), 0);
        EXPECT_EQ(testing_support::readFile(dir.path() / "cdr/Corvale"), before);
        EXPECT_FALSE(fs::exists(dir.path() / "cdr/soft.mdb"));
        // The manager goes on with its catalogue.
        EXPECT_EQ(treeCaptions(window->TreeSoftType).size(), 5);
    }
}

}  // namespace
}  // namespace manager_tests
