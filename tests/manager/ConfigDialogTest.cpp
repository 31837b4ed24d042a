// The settings dialog: what it shows of the settings file, its captions,
// its two pickers, and what confirming or cancelling stores.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "ClickHelpers.h"
#include "ManagerFixture.h"
#include "manager/frmSystemConfig.h"
#include "support/DialogDriver.h"

namespace manager_tests {
namespace {

using click_helpers::click;
using click_helpers::clickBox;
using click_helpers::clickTab;

// Tests open the settings dialog and check what it shows from vostrel.ini and what it writes back.
// They open it either through open(), which builds it on the main window, or through the menu item
// or tool button. The dialog is driven with click_helpers clicks, and pickers and messages are
// answered by the prompter. Settings must be written with settings() before open(), which reads
// them. Results are read back through ProfileFile or ini(). The dialog is a child of the main
// window, so it is freed before the window.
class ConfigDialogTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        catalogue("englishdb.mdb", kFourAndOne);
    }
    void TearDown() override {
        dialog.reset();  // a child of the main window: freed before it
        ManagerTest::TearDown();
    }

    // The dialog as the user sees it: created by the main window and shown.
    TFrmConfig& open() {
        // start() runs only when no window exists yet, so tests that started the manager
        // themselves keep their window.
        if (!window) start();
        // A new dialog on each call replaces the last one, so every loop case reads the settings
        // as they stand at that moment.
        dialog = std::make_unique<TFrmConfig>(*window);
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }

    // The check boxes top to bottom.
    std::vector<QCheckBox*> boxes() const {
        return {dialog->Chk_SoftAuthor,  dialog->Chk_SoftOS,       dialog->Chk_SoftSize,
                dialog->Chk_SoftAddress, dialog->Chk_SoftHomePage, dialog->Chk_SoftDownload};
    }

    // Ticks the boxes named by a pattern over boxes() ('1' ticked) by clicking.
    void tick(const std::string& pattern) {
        // The boxes live on the export tab, so its tab is clicked first. Only boxes whose state
        // differs from the pattern are clicked, so the pattern becomes the final state whatever
        // was stored. The pattern needs at least six characters.
        clickTab(dialog->cfg_system, dialog->Cfg_Export);
        const auto all = boxes();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i]->isChecked() != (pattern[i] == '1')) clickBox(all[i]);
    }

    std::string stored(const std::string& section, const std::string& key) const {
        platform::ProfileFile file(dir.path() / "vostrel.ini");
        // The "(missing)" default tells an absent key apart from an empty value.
        return file.ReadString(section, key, "(missing)");
    }

    std::unique_ptr<TFrmConfig> dialog;
};

// The stored ExportSet shows rotated one place right: stored char k ticks box k+1, and the last
// char ticks Author. For example, "010101" shows "101010" and "000001" shows "100000". "11" is
// padded to "110000" and shows "011000". An absent ExportSet ticks all six boxes, while an empty
// one ticks none. DBClick 2 selects edit, 3 selects neither button, and anything else selects
// execute.
TEST_F(ConfigDialogTest, ShowsTheStoredSettings) {
    struct Case {
        const char* ini;
        bool edit, execute;
        const char* ticked;  // Author, OS, Size, Address, HomePage, Download
        std::string root;
        std::string templ;
    };
    const std::string proposed = app() + "htmlresources/QuilloryTemplate.htm";
    const Case cases[] = {
        {"", false, true, "111111", app() + "home/", proposed},
        {"[Configs]\r\nDBClick=2\r\n[Export]\r\nExportSet=100000\r\n", true, false, "010000",
         app() + "home/", proposed},
        {"[Configs]\r\nDBClick=3\r\n[Export]\r\nExportSet=010101\r\n", false, false, "101010",
         app() + "home/", proposed},
        {"[Export]\r\nExportSet=000001\r\n", false, true, "100000", app() + "home/", proposed},
        // Edited by hand to fewer than six characters: missing positions are "0".
        {"[Export]\r\nExportSet=11\r\n", false, true, "011000", app() + "home/", proposed},
        {"[Export]\r\nExportSet=\r\n", false, true, "000000", app() + "home/", proposed},
        {"[Windows]\r\nExportRootDir=/media/burn/\r\n[Configs]\r\nHtmlTemplate=default\r\n", false,
         true, "111111", "/media/burn/", "default"},
        {"[Configs]\r\nHtmlTemplate=/t/mine.htm\r\n", false, true, "111111", app() + "home/",
         "/t/mine.htm"},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        settings(c.ini);
        TFrmConfig& d = open();
        // Whatever was stored, the dialog opens on the first tab.
        EXPECT_EQ(d.cfg_system->currentWidget(), d.cfg_SystemConfig);
        EXPECT_EQ(d.Rad_DBEdit->isChecked(), c.edit);
        EXPECT_EQ(d.Rad_DBExecute->isChecked(), c.execute);
        std::string ticked;
        for (QCheckBox* box : boxes()) ticked += box->isChecked() ? '1' : '0';
        EXPECT_EQ(ticked, c.ticked);
        EXPECT_EQ(d.EdtExportRootDir->text().toStdString(), c.root);
        EXPECT_EQ(d.EditTemplateFile->text().toStdString(), c.templ);
        EXPECT_TRUE(d.EdtExportRootDir->isReadOnly());
        EXPECT_TRUE(d.EditTemplateFile->isReadOnly());
    }
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

TEST_F(ConfigDialogTest, CaptionsComeFromTheLanguageFile) {
    TFrmConfig& d = open();
    EXPECT_EQ(d.windowTitle(), "Config...");
    EXPECT_EQ(d.size(), QSize(453, 228));
    auto text = [&](const char* section, const char* key) {
        const std::string value = languageText("English", section, key);
        // Every caption key must resolve to real text from the language file, not to "Lost..".
        EXPECT_NE(value, "Lost..") << key;
        return QString::fromStdString(value);
    };
    EXPECT_EQ(d.cfg_system->tabText(0), text("Configs", "cfg_SystemConfig"));
    EXPECT_EQ(d.cfg_system->tabText(1), text("Configs", "Cfg_Export"));
    EXPECT_EQ(d.Rad_DBEdit->text(), text("Configs", "Rad_DBEdit"));
    EXPECT_EQ(d.Rad_DBExecute->text(), text("Configs", "Rad_DBExecute"));
    for (QCheckBox* box : boxes())
        EXPECT_EQ(box->text(), text("Configs", box->objectName().toLatin1().constData()));
    EXPECT_EQ(d.Lbl_PickDir->text(), text("Labels", "Lbl_PickDir"));
    EXPECT_EQ(d.Lbl_TemplateFile->text(), text("Labels", "Lbl_TemplateFile"));
    EXPECT_EQ(d.Btn_Ok->text(), text("Buttons", "Btn_Ok"));
    EXPECT_EQ(d.Btn_Cancel->text(), text("Buttons", "Btn_Cancel"));
    EXPECT_TRUE(d.SpeedButton1->text().isEmpty());
    EXPECT_FALSE(d.SpeedButton1->icon().isNull());
}

// Storing reverses the rotation that showing applies: ticked box k+1 writes stored char k, and a
// ticked Author writes the last char. So ticking "100000" stores "000001" and "001001" stores
// "010010". DBClick is taken from the selected button, or it keeps its old value when neither
// button is selected.
TEST_F(ConfigDialogTest, ConfirmingStoresTheTickedRowsAndTheChosenDoubleClick) {
    struct Case {
        const char* ini;
        const char* tick;       // Author, OS, Size, Address, HomePage, Download
        const char* radio;      // "edit", "execute" or "" (none clicked)
        const char* exportSet;  // stored
        const char* dbClick;    // stored
    };
    const Case cases[] = {
        // No settings file: the default 1 shows "runs the soft" selected.
        {"", "000000", "", "000000", "1"},
        {"", "111111", "edit", "111111", "2"},
        {"[Configs]\r\nDBClick=2\r\n", "100000", "execute", "000001", "1"},
        {"", "010000", "", "100000", "1"},
        {"", "001001", "", "010010", "1"},
        {"", "000110", "", "001100", "1"},
        // Neither button selected and none clicked: the odd value stays.
        {"[Configs]\r\nDBClick=3\r\n", "111111", "", "111111", "3"},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tick) + " " + c.radio);
        fs::remove(dir.path() / "vostrel.ini");
        // With no settings file at all, the dialog shows its defaults.
        if (*c.ini) settings(c.ini);
        TFrmConfig& d = open();
        if (std::string(c.radio) == "edit") clickBox(d.Rad_DBEdit);
        if (std::string(c.radio) == "execute") clickBox(d.Rad_DBExecute);
        tick(c.tick);
        click(d.Btn_Ok);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(stored("Export", "ExportSet"), c.exportSet);
        EXPECT_EQ(stored("Configs", "DBClick"), c.dbClick);
        // The shown root and template are written as they are.
        EXPECT_EQ(stored("Windows", "ExportRootDir"), app() + "home/");
        EXPECT_EQ(stored("Configs", "HtmlTemplate"), app() + "htmlresources/QuilloryTemplate.htm");
    }
}

// The chosen folder gains a trailing '/', giving app()+"burn/". The second pick is cancelled with
// an empty answer and keeps that folder, and OK then stores it.
TEST_F(ConfigDialogTest, FolderPickerAddsTheSlashAndCancelKeepsTheFolder) {
    fs::create_directories(dir.path() / "burn");
    TFrmConfig& d = open();
    clickTab(d.cfg_system, d.Cfg_Export);
    prompter.expect(Ask::Folder, QString::fromStdString(app() + "burn"));
    click(d.SpeedButton1);
    EXPECT_EQ(d.EdtExportRootDir->text().toStdString(), app() + "burn/");
    prompter.expect(Ask::Folder, QString());
    click(d.SpeedButton1);
    EXPECT_EQ(d.EdtExportRootDir->text().toStdString(), app() + "burn/");
    EXPECT_EQ(prompter.textsOf(Ask::Folder),
              std::vector<QString>(2, "Please Select a Directory to Export Files.."));
    click(d.Btn_Ok);
    EXPECT_EQ(ini().GetExportRootDir(), app() + "burn/");
}

// A file is accepted only when it contains the tag in exactly this case. A file with the tag in
// another case, or with no tag, is refused with Msg_NoTemplateFlag. A folder named .htm is refused
// with an error. In every refusal the field keeps its text, and the last case shows that a refusal
// after a good pick keeps the good file.
TEST_F(ConfigDialogTest, TemplatePickerTakesOnlyAFileWithTheExactTag) {
    const std::string good = dir.write("t/good.htm", "<html><Quillory></html>");
    const std::string otherCase = dir.write("t/case.htm", "<html><QUILLORY></html>");
    const std::string none = dir.write("t/none.html", "<html></html>");
    fs::create_directories(dir.path() / "t" / "folder.htm");
    TFrmConfig& d = open();
    clickTab(d.cfg_system, d.Cfg_Export);
    const QString before = d.EditTemplateFile->text();

    struct Case {
        std::string answer;  // "" cancels
        Ask complaint;       // what else is shown; Ask::Colour stands for nothing
        QString expected;
    };
    const Case cases[] = {
        {"", Ask::Colour, before},
        {otherCase, Ask::ConfirmOk, before},
        {none, Ask::ConfirmOk, before},
        {app() + "t/folder.htm", Ask::Error, before},
        {good, Ask::Colour, QString::fromStdString(good)},
        {none, Ask::ConfirmOk, QString::fromStdString(good)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        prompter.clear();
        prompter.expect(Ask::OpenFile, QString::fromStdString(c.answer));
        click(d.SpeedButton2);
        EXPECT_TRUE(prompter.allAnswered());
        ASSERT_FALSE(prompter.asked().empty());
        EXPECT_EQ(prompter.asked()[0].kind, Ask::OpenFile);
        if (c.complaint == Ask::Colour) {
            EXPECT_EQ(prompter.asked().size(), 1u);
        } else {
            ASSERT_EQ(prompter.asked().size(), 2u);
            EXPECT_EQ(prompter.asked()[1].kind, c.complaint);
        }
        if (c.complaint == Ask::ConfirmOk) {
            EXPECT_EQ(prompter.asked()[1].text.toStdString(),
                      languageText("English", "Messages", "Msg_NoTemplateFlag"));
        }
        EXPECT_EQ(d.EditTemplateFile->text(), c.expected);
        EXPECT_TRUE(d.isVisible());
    }
    click(d.Btn_Ok);
    // Only the one accepted file reaches the settings.
    EXPECT_EQ(ini().GetHtmlTemplate(), good);
}

TEST_F(ConfigDialogTest, CancelOrCloseAfterPickingStoresNothing) {
    fs::create_directories(dir.path() / "burn");
    const std::string good = dir.write("t/good.htm", "<Quillory>");
    start();
    // Pass 0 uses Cancel and pass 1 the close box. Both must reject the dialog and write no
    // settings file, even after a radio click, untickings and both picks.
    for (int closeBox = 0; closeBox < 2; ++closeBox) {
        TFrmConfig& d = open();
        prompter.expect(Ask::Folder, QString::fromStdString(app() + "burn"))
            .expect(Ask::OpenFile, QString::fromStdString(good));
        clickBox(d.Rad_DBEdit);
        tick("000000");
        click(d.SpeedButton1);
        click(d.SpeedButton2);
        if (closeBox)
            d.close();
        else
            click(d.Btn_Cancel);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(fs::exists(dir.path() / "vostrel.ini"));
    }
}

TEST_F(ConfigDialogTest, AFailedSaveShowsTheErrorAndKeepsTheDialogOpen) {
    TFrmConfig& d = open();
    // A folder in the settings file's place refuses every write.
    fs::create_directories(dir.path() / "vostrel.ini" / "blocked");
    click(d.Btn_Ok);
    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains("vostrel.ini"));
    EXPECT_TRUE(d.isVisible());
}

TEST_F(ConfigDialogTest, MenuItemAndToolButtonOpenTheDialogModally) {
    TFrmMain& w = start();
    // Pass 0 uses the menu item and pass 1 the tool button; each must show the dialog modally, as
    // whenModal sees it.
    for (int viaButton = 0; viaButton < 2; ++viaButton) {
        fs::remove(dir.path() / "vostrel.ini");
        settings("[Export]\r\nExportSet=000000\r\n");
        TFrmConfig* seen = nullptr;
        auto wait = testing_support::whenModal<TFrmConfig>([&](TFrmConfig* dialog) {
            seen = dialog;
            clickTab(seen->cfg_system, seen->Cfg_Export);
            clickBox(seen->Chk_SoftSize);
            click(seen->Btn_Ok);
        });
        if (viaButton)
            click(w.Btn_SystemConfig);
        else
            action("Menu_SystemConfig")->trigger();
        ASSERT_NE(seen, nullptr);
        // Stored "000000" shows every box unticked, so ticking only Size gives the pattern
        // "001000", which is stored rotated as "010000".
        EXPECT_EQ(ini().GetExportSet(), "010000");
        // The dialog is freed when it closes.
        EXPECT_TRUE(w.findChildren<TFrmConfig*>().isEmpty());
    }
}

// Before any confirmation, the export's left.htm has no banner. After the first OK, HtmlTemplate
// is stored as the proposed QuilloryTemplate.htm, and the next export carries its banner.
TEST_F(ConfigDialogTest, TheFirstConfirmationSwitchesTheExportToTheProposedTemplate) {
    fs::copy(fs::path(testing_support::programDir()) / "htmlresources",
             dir.path() / "htmlresources", fs::copy_options::recursive);
    fs::create_directories(dir.path() / "site");
    TFrmMain& w = start();
    auto exportSite = [&] {
        // Removing left.htm first means the file read afterwards can only be this export's output.
        fs::remove(dir.path() / "site" / "left.htm");
        prompter.expect(Ask::Folder, QString::fromStdString(app() + "site"))
            .expect(Ask::YesNo, "no");
        action("Menu_ExportAlltoHtml")->trigger();
        return testing_support::readFile(dir.path() / "site" / "left.htm");
    };
    const std::string fallback =
        testing_support::readFile(dir.path() / "htmlresources" / "template_Export.htm");
    const std::string proposed =
        testing_support::readFile(dir.path() / "htmlresources" / "QuilloryTemplate.htm");
    ASSERT_NE(fallback, proposed);
    EXPECT_EQ(exportSite().find("class=\"banner\""), std::string::npos);
    open();
    click(dialog->Btn_Ok);
    EXPECT_NE(exportSite().find("class=\"banner\""), std::string::npos);
    EXPECT_EQ(w.FSettings->GetHtmlTemplate(), app() + "htmlresources/QuilloryTemplate.htm");
}

}  // namespace
}  // namespace manager_tests
