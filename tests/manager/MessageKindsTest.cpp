// Every message of the manager in the kind of box it belongs in: each
// command is driven as a person drives it, and the box it shows is checked
// for its text, its buttons and its kind (the icon the user sees).

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "ClickHelpers.h"
#include "SoftListFixture.h"
#include "manager/FormTessik.h"
#include "manager/Form_CDR_Config.h"
#include "manager/frmSystemConfig.h"
#include "support/DialogDriver.h"

namespace manager_tests {
namespace {

using gui::MessageKind;
using testing_support::whenModal;

// Each instance of this suite runs one entry of cases(), picked by its integer parameter, on a
// SoftListTest fixture of its own. The entry drives a command and names the text, prompt kind and
// message kind the test body then looks for.
class MessageKindsTest : public SoftListTest, public ::testing::WithParamInterface<int> {
public:
    // The label becomes the test's name, so labels must stay unique and made only of letters,
    // digits or underscores.
    struct Case {
        const char* label;
        // Starts the window and runs the command, answering its questions.
        std::function<void(MessageKindsTest&)> drive;
        // The text of the box, or how it begins.
        std::function<QString(const MessageKindsTest&)> text;
        // The kind of prompt that must carry the text; a prompt of another kind with the same text
        // does not count.
        Ask ask;
        // The icon kind that the matched prompt must report.
        MessageKind kind;
    };

    // Returns one function-local static vector, built on first use, so the Range of indices and
    // the test body's lookup always agree on the same order.
    static const std::vector<Case>& cases();

protected:
    // The report style, no folder warning after an add; extra lines go into
    // section [Windows].
    TFrmMain& open(const std::string& windows = "") {
        // Extra lines are appended after WarnningDir, so they fall in [Windows] and must end in
        // "\r\n" like the fixed ones.
        settings("[Windows]\r\nIconType=3\r\nWarnningDir=0\r\n" + windows);
        TFrmMain& w = start();
        w.setFileIconProvider(std::make_unique<gui::FixedFileIconProvider>());
        return w;
    }

    QString english(const char* key) const {
        // Looks up the key in the English language text's Messages section. Expected texts are
        // built at run time from this, not written out in the cases.
        return QString::fromStdString(languageText("English", "Messages", key));
    }

    // Runs the soft editor that the command opens through the user's steps;
    // the steps leave it open or closed, and it is closed afterwards.
    void inEditor(const char* command, const std::function<void(TFrmSoftManage*)>& steps) {
        // The handler is registered before the trigger because the editor is modal and the trigger
        // only returns once it has closed. The steps run inside that modal loop.
        auto wait = whenModal<TFrmSoftManage>([&](TFrmSoftManage* e) {
            steps(e);
            // When the steps leave the editor open, for example after a refused save, Cancel
            // closes it so the trigger can return.
            if (e->isVisible()) testing_support::click(e->Btn_Cancel);
        });
        action(command)->trigger();
        // came() is false when no editor appeared at all.
        EXPECT_TRUE(wait.came());
    }

    // Builds a cdr folder holding a program, an autorun naming it and a soft.ini with a CDName,
    // for the CD-image command.
    void writeCdrFolder() {
        dir.write("cdr/Corvale", "corvale program");
        dir.write("cdr/autorun.inf", "[autorun]\r\nopen=Corvale\r\n");
        dir.write("cdr/soft.ini", "[Power]\r\nCDName=Disc\r\n");
    }

    void pressCdImageOk() {
        auto wait = whenModal<TFrmCDR>([](TFrmCDR* d) {
            // Pressing OK starts the command. Any box it raises is answered by the prompter while
            // the dialog stays in its modal loop.
            QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
            // Closes the dialog if OK left it open, so the trigger returns.
            if (d->isVisible()) d->close();
        });
        action("Menu_BurnCDR")->trigger();
        EXPECT_TRUE(wait.came());
    }

    // The soft's address in the catalogue that each test writes; the test body creates the file
    // there first.
    std::string zip() const { return dir.folder() + "files/zip.exe"; }
};

const std::vector<MessageKindsTest::Case>& MessageKindsTest::cases() {
    // Defers the lookup: it returns a function that reads the key from whichever fixture runs the
    // case. Each parameterised instance has its own fixture.
    auto message = [](const char* key) {
        return [key](const MessageKindsTest& t) { return t.english(key); };
    };
    static const std::vector<Case> all = {
        {"NoExportRoot",
         [](MessageKindsTest& t) {
             // Answers are queued before open() because the missing export folder is reported
             // while the window starts. The confirmation is answered first, then the folder picker
             // gets the app folder.
             t.prompter.expect(Ask::ConfirmOk).expect(Ask::Folder, QString::fromStdString(t.app()));
             // Points the export root at a "gone/" folder that the test never creates.
             t.open("ExportRootDir=" + t.app() + "gone/\r\n");
         },
         message("Msg_NeedRootDir"), Ask::ConfirmOk, MessageKind::Confirmation},
        {"AddSoftToATopLevelType",
         [](MessageKindsTest& t) {
             t.open();
             // Selects a top-level type, where adding a soft is refused with Msg_SelNode.
             t.clickType("Utilities");
             t.action("Menu_AddaSoft1")->trigger();
         },
         message("Msg_SelNode"), Ask::ConfirmOk, MessageKind::Information},
        {"EditWithNoSoftSelected",
         [](MessageKindsTest& t) {
             t.open();
             t.clickType("Editors");
             t.action("Menu_ViewSoftDetail")->trigger();
         },
         message("Msg_PleaseSoft"), Ask::Message, MessageKind::Plain},
        {"DeleteSofts",
         [](MessageKindsTest& t) {
             t.open();
             t.clickType("Archivers");
             t.clickRow(0);
             // Answering "no" keeps the soft.
             t.prompter.expect(Ask::YesNo, "no");
             t.action("Menu_DeleteSoft2")->trigger();
         },
         message("Msg_DelSoft"), Ask::YesNo, MessageKind::Warning},
        {"CopySoftToAFolder",
         [](MessageKindsTest& t) {
             // The .keep file makes the copies folder exist, so the folder answer names a real
             // folder.
             t.dir.write("copies/.keep", "");
             t.open();
             t.clickType("Archivers");
             t.clickRow(0);
             t.prompter.expect(Ask::Folder, QString::fromStdString(t.app() + "copies"));
             t.action("Menu_CopyTo")->trigger();
         },
         message("Msg_FileCopyOK"), Ask::Message, MessageKind::Plain},
        {"DeleteAType",
         [](MessageKindsTest& t) {
             t.open();
             t.clickType("Editors");
             t.prompter.expect(Ask::YesNo, "no");
             t.action("Menu_DeleteSoftType2")->trigger();
         },
         message("Msg_DelNode"), Ask::YesNo, MessageKind::Warning},
        {"SaveASoftWithoutIntroduction",
         [](MessageKindsTest& t) {
             t.open();
             t.clickType("Archivers");
             // OK with the introduction left empty is refused; inEditor then cancels the
             // still-open editor.
             t.inEditor("Menu_AddaSoft1",
                        [](TFrmSoftManage* e) { testing_support::click(e->Btn_Ok); });
         },
         message("Msg_CompleteForm"), Ask::ConfirmOk, MessageKind::Warning},
        {"SaveANewSoft",
         [](MessageKindsTest& t) {
             t.open();
             t.clickType("Archivers");
             // With an introduction typed, the save succeeds and reports Msg_TessikOK.
             t.inEditor("Menu_AddaSoft1", [](TFrmSoftManage* e) {
                 QTest::keyClicks(e->MemoSoftIntro, "Packs files");
                 testing_support::click(e->Btn_Ok);
             });
         },
         message("Msg_TessikOK"), Ask::Message, MessageKind::Plain},
        {"ImportWithNoTypeSelected",
         [](MessageKindsTest& t) {
             t.open("treeviewindex=40\r\n");
             t.action("Menu_ImportFromaFile")->trigger();
         },
         message("Msg_SelectChild"), Ask::Message, MessageKind::Plain},
        {"ExportFinished",
         [](MessageKindsTest& t) {
             // Copies the program's html resources into the app folder, so the export has its
             // template; ExportFailed below skips this step.
             fs::copy(fs::path(testing_support::programDir()) / "htmlresources",
                      t.dir.path() / "htmlresources", fs::copy_options::recursive);
             t.dir.write("site/.keep", "");
             t.open();
             t.prompter.expect(Ask::Folder, QString::fromStdString(t.app() + "site"))
                 .expect(Ask::YesNo, "no");
             t.action("Menu_ExportAlltoHtml")->trigger();
         },
         message("Msg_ExportAOK"), Ask::YesNo, MessageKind::Information},
        {"ExportFailed",
         [](MessageKindsTest& t) {
             // No template in the program folder.
             t.dir.write("site/.keep", "");
             t.open();
             t.prompter.expect(Ask::Folder, QString::fromStdString(t.app() + "site"));
             t.action("Menu_ExportAlltoHtml")->trigger();
         },
         message("Msg_ExportANo"), Ask::Message, MessageKind::Plain},
        {"TemplateWithoutTag",
         [](MessageKindsTest& t) {
             t.dir.write("plain.htm", "<html></html>");
             t.open();
             auto wait = whenModal<TFrmConfig>([&t](TFrmConfig* d) {
                 // Switches to the Export tab first, because SpeedButton2 sits there.
                 click_helpers::clickTab(d->cfg_system, d->Cfg_Export);
                 // The answer is queued inside the handler, just before the button that opens the
                 // file picker, and names plain.htm, a page without the template's tag.
                 t.prompter.expect(Ask::OpenFile, QString::fromStdString(t.app() + "plain.htm"));
                 testing_support::click(d->SpeedButton2);
                 testing_support::click(d->Btn_Cancel);
             });
             t.action("Menu_SystemConfig")->trigger();
             EXPECT_TRUE(wait.came());
         },
         message("Msg_NoTemplateFlag"), Ask::ConfirmOk, MessageKind::Warning},
        {"CdImageQuestion",
         [](MessageKindsTest& t) {
             t.open();
             t.prompter.expect(Ask::YesNo, "no");
             t.pressCdImageOk();
         },
         [](const MessageKindsTest& t) {
             // Only the part before the placeholder is matched, since the shown text has a folder
             // in its place. For example, "Burn from $RootDir$ ?" gives "Burn from ", which the
             // test body then compares with startsWith.
             return t.english("Msg_BurnCDRSetupStart").section("$RootDir$", 0, 0);
         },
         Ask::YesNo, MessageKind::Information},
        {"CdImageReady",
         [](MessageKindsTest& t) {
             t.writeCdrFolder();
             t.dir.write("image/.keep", "");
             // Here the export root is the existing image/ folder with the cdr files beside it.
             // Answering "yes" lets the copy run to Msg_CopyFileOK.
             t.open("ExportRootDir=" + t.app() + "image/\r\n");
             t.prompter.expect(Ask::YesNo, "yes");
             t.pressCdImageOk();
         },
         [](const MessageKindsTest& t) {
             return t.english("Msg_CopyFileOK").section("$RootDir$", 0, 0);
         },
         Ask::ConfirmOk, MessageKind::Information},
        {"DeleteACdCatalogue",
         [](MessageKindsTest& t) {
             // A file in CDCollects appears in the CD tree under its name without the .cdr
             // extension.
             t.dir.write("CDCollects/Music CDs.cdr", "a\r\n");
             TFrmMain& w = t.open();
             click_helpers::clickTab(w.PageControl1, w.Btn_CDImage);
             const QAbstractItemModel* nodes = w.TreeView_CDList->model();
             // Searches from row 0 for exactly one exact "Music CDs" node. value(0) gives an
             // invalid index when none matches.
             click_helpers::clickItem(
                 w.TreeView_CDList,
                 nodes->match(nodes->index(0, 0), Qt::DisplayRole, "Music CDs", 1,
                              Qt::MatchExactly)
                     .value(0));
             t.prompter.expect(Ask::YesNo, "no");
             t.action("Menu_DeleteCataLog")->trigger();
         },
         message("Msg_DelSoft"), Ask::YesNo, MessageKind::Warning},
        {"DatabaseOfAnotherKind",
         [](MessageKindsTest& t) {
             t.open();
             // The file need not exist; the command rejects it for not being a database.
             t.prompter.expect(Ask::OpenFile, QString::fromStdString(t.app() + "notes.txt"));
             t.action("Menu_SelectDatabase")->trigger();
         },
         message("Msg_MustDatabase"), Ask::Message, MessageKind::Plain},
        {"DatabaseInAnotherFolder",
         [](MessageKindsTest& t) {
             t.open();
             // A database name in a sub-folder, not in the app folder itself.
             t.prompter.expect(Ask::OpenFile, QString::fromStdString(t.app() + "sub/other.mdb"));
             t.action("Menu_SelectDatabase")->trigger();
         },
         message("Msg_DirError"), Ask::Message, MessageKind::Plain},
        {"DatabaseThatFailsToOpen",
         [](MessageKindsTest& t) {
             // A file with the database extension whose contents cannot be opened as one.
             t.dir.write("broken.mdb", "no catalogue");
             t.open();
             t.prompter.expect(Ask::OpenFile, QString::fromStdString(t.app() + "broken.mdb"));
             t.action("Menu_SelectDatabase")->trigger();
         },
         [](const MessageKindsTest&) {
             // This text is fixed in the program, not read from the language file.
             return QStringLiteral(
                 "[You/Software] Made Some Terrible Mistakes, Please Restart This SoftWare");
         },
         Ask::Message, MessageKind::Plain},
    };
    return all;
}

TEST_P(MessageKindsTest, TheCommandShowsItsMessageInTheRightKindOfBox) {
    const Case& c = cases()[static_cast<std::size_t>(GetParam())];
    // Every case starts from the same catalogue: the kTypes rows plus one soft named "Zip" whose
    // address is the zip file written here.
    dir.write("files/zip.exe", "zip program");
    catalogue("englishdb.mdb", std::string(kTypes) + soft("Zip", 2, zip(), 0));

    c.drive(*this);

    // Any answer still queued means a prompt the case expected never appeared.
    EXPECT_TRUE(prompter.allAnswered());
    const QString text = c.text(*this);
    // An empty text would make startsWith match any prompt, so the case stops here instead.
    ASSERT_FALSE(text.isEmpty());
    const auto& asked = prompter.asked();
    // Takes the first prompt of the expected kind whose text begins with the expected text. Other
    // prompts, such as folder pickers, may come before it.
    const auto shown = std::find_if(asked.begin(), asked.end(), [&](const auto& a) {
        return a.kind == c.ask && a.text.startsWith(text);
    });
    ASSERT_NE(shown, asked.end()) << "no " << testing_support::askName(c.ask) << " showing "
                                  << text.toStdString();
    // Compares names rather than enum values, so a failure prints readable kinds.
    EXPECT_EQ(testing_support::messageKindName(shown->messageKind),
              testing_support::messageKindName(c.kind));
    // The streamed message is only evaluated when the check fails, and then at least one Error
    // text exists for [0] to read.
    EXPECT_EQ(prompter.count(Ask::Error), 0) << prompter.textsOf(Ask::Error)[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Messages, MessageKindsTest,
    ::testing::Range(0, static_cast<int>(MessageKindsTest::cases().size())),
    [](const ::testing::TestParamInfo<int>& info) {
        // Names each instance by its case's label.
        return std::string(MessageKindsTest::cases()[static_cast<std::size_t>(info.param)].label);
    });

}  // namespace
}  // namespace manager_tests
