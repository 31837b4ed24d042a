// The language files, the language index and the index of CD collections
// that ship in data/.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ShippedFiles.h"
#include "core/VostrelResource.h"
#include "platform/TreeText.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using shipped::equalsIgnoreCase;
using shipped::IniDocument;

namespace {

fs::path dataDir() { return testing_support::sourceDataDir(); }
fs::path languageDir() { return dataDir() / "Language"; }

IniDocument loadIni(const fs::path& file) { return shipped::parseIni(shipped::readFile(file)); }

std::vector<std::string> languageList() {
    const auto index = loadIni(languageDir() / "language.ini");
    std::vector<std::string> names;
    if (const auto* list = index.find("LanguageList"))
        for (const auto& key : list->keys) names.push_back(key.name);
    return names;
}

// Every language file: those the index lists, and every other *.ini beside
// the index, so that a file nobody lists cannot drift away unnoticed.
std::vector<fs::path> languageFiles() {
    std::set<fs::path> files;
    // A listed language without a file fails the index test.
    for (const auto& name : languageList())
        if (fs::is_regular_file(languageDir() / (name + ".ini")))
            files.insert(languageDir() / (name + ".ini"));
    for (const auto& entry : fs::directory_iterator(languageDir())) {
        const auto name = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() == ".ini" &&
            !equalsIgnoreCase(name, "language.ini"))
            files.insert(entry.path());
    }
    return {files.begin(), files.end()};
}

// The sections and keys the windows of the manager and the quick-add tool
// read, by window. Keys that several windows share stand once.
const std::map<std::string, std::vector<std::string>>& requiredKeys() {
    static const std::map<std::string, std::vector<std::string>> keys = {
        {"Database", {"Database", "helppath"}},
        {"Menus",
         {// main menu: File
          "Menu_File", "Menu_ExportAlltoHtml", "Menu_ExporThisNodeHtml", "Menu_ImportFromaFile",
          "Menu_BurnCDR", "Menu_SelectDatabase", "Menu_Exit",
          // main menu: Operation
          "Menu_Operation", "Menu_AddRoot2", "Menu_TessikType2", "Menu_DeleteSoftType2",
          "SelectAllListView1", "Menu_AddaSoft1", "Menu_ViewSoftDetail", "Menu_ExeCuteSoft",
          "Menu_DeleteSoft2", "Menu_OpenSoftHomePage", "Menu_SearchSoft",
          // main menu: Configuration
          "Menu_Configuration", "Menu_ViewType", "Menu_BigIcons", "Menu_SmallIcons", "Menu_Report",
          "Menu_SavePosition", "Menu_HideSoftdetailWindow", "Menu_Alwaysontop", "Menu_SystemConfig",
          "Menu_Language",
          // main menu: Help
          "Menu_Help", "Menu_OpenHelp", "Menu_SendMail", "Menu_OpenMyHomePage", "Menu_About",
          // type tree pop-up
          "Menu_AddASoft", "Menu_AddRoot", "Menu_TessikType", "Menu_EditSoftType",
          "Menu_ModiSoftTypeIntro", "Menu_DeleteSoftType", "Menu_Color2", "Menu_SetFontColor2",
          "Menu_SetBgcolor2",
          // soft list pop-up, with the execute caption of a folder soft
          "Menu_AddaSoft2", "Menu_EditSoftDetail", "Menu_GotoSoftsHomePage", "Menu_ExeCuteSoft1",
          "Menu_DeleteSoft", "Menu_CopyTo", "Menu_ViewType2", "Menu_BigIcons2", "Menu_SmallIcons2",
          "Menu_Report2", "Menu_Color", "Menu_SetBgcolor", "Menu_SetFontColor", "Menu_ExeCuteDir",
          // CD collections pop-up
          "Menu_Search_In_CDCollects", "Menu_AddNewCD_Catalog", "Menu_AddNewCD_ChildCatalog",
          "Menu_AddNewCD", "Menu_DeleteCataLog"}},
        {"Buttons",
         {// main window: tool bar, tab sheets, Flash button
          "Btn_TessikType", "btn_Tessik", "Btn_EditSoftDetail", "ToolButton2", "btn_openHomePage",
          "Btn_Search", "Btn_SystemConfig", "ToolButton4", "Btn_Help", "Btn_SendMail",
          "Btn_GotoSoftsHomePage", "btn_About", "ToolButton1", "Btn_SoftTree", "Btn_Explore",
          "Btn_CDImage", "Btn_ZoomFlash",
          // dialogs ("Btn_Ok" of the editors and "Btn_OK" are one key)
          "Btn_Ok", "Btn_OK", "Btn_Cancel"}},
        {"SpeedButtons",
         {"Btn_ImportaFile", "Btn_ImportaDir", "Btn_SelectTreeView", "BtnOpenIntro"}},
        {"Labels",
         {// soft editor, quick-add dialog, list columns, detail summary, HTML pages
          "Lbl_SoftName", "Lbl_SoftType", "Lbl_SoftVersion", "Lbl_SoftVerSion", "Lbl_SoftAuthor",
          "Lbl_SoftOS", "Lbl_SoftSize", "Lbl_K", "Lbl_SoftAddress", "Lbl_SoftHomePage",
          "Lbl_SoftDownLoad", "Lbl_SoftIntro", "Lbl_Intro", "Lbl_ClickDown", "Lbl_Softopen",
          // folder warning, settings dialog, CD image setup, quick-add picker
          "Lbl_WarnningDir", "Lbl_PickDir", "Lbl_TemplateFile", "Lbl_SetupCDR", "Lbl_CDName",
          "Lbl_CDMaker", "Lbl_HomePage", "Lbl_CDRPath", "Lbl_SelectTreeView"}},
        {"Configs",
         {"cfg_SystemConfig", "Cfg_Export", "Rad_DBEdit", "Rad_DBExecute", "Chk_SoftAuthor",
          "Chk_SoftOS", "Chk_SoftSize", "Chk_SoftAddress", "Chk_SoftHomePage", "Chk_SoftDownload",
          "Chk_DonnotShow"}},
        {"Messages",
         {"Msg_NeedRootDir",       "Msg_EnterType",    "Msg_NewType",       "Msg_Intro",
          "Msg_DelNode",           "Msg_SelNode",      "Msg_PleaseSoft",    "Msg_DelSoft",
          "Msg_ConfimMove",        "Msg_SelectChild",  "Msg_ExportANo",     "Msg_ExportAOK",
          "Msg_SearchSoft",        "Msg_MustDatabase", "Msg_DirError",      "Msg_FileCopyOK",
          "Msg_NeedCDName",        "Msg_SearchLT",     "Msg_cant_Found_CD", "Msg_NoTemplateFlag",
          "Msg_BurnCDRSetupStart", "Msg_CopyFileOK",   "Msg_CompleteForm",  "Msg_TessikOK",
          "Msg_ImportSoftIntro",   "Msg_FileNotFound", "Msg_ImportLeftOut", "Msg_ScanLeftOut",
          "Msg_ScanLeftOutWhy",    "Msg_TextCut"}},
    };
    return keys;
}

// Tool-bar separators carry a key but show no hint.
bool mayBeEmpty(const std::string& key) { return key == "ToolButton1" || key == "ToolButton4"; }

std::string lowerAscii(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

TEST(LanguageIndex, DefaultIsListedAndEveryListedLanguageIsAnIdentifierWithAFile) {
    const auto file = languageDir() / "language.ini";
    const auto text = shipped::readFile(file);
    EXPECT_EQ(shipped::lineEndFaults(text), std::vector<std::string>{});
    EXPECT_EQ(shipped::utf8Fault(text), "");
    const auto index = shipped::parseIni(text);
    EXPECT_EQ(index.faults, std::vector<std::string>{});

    const auto* languages = index.find("Languages");
    ASSERT_NE(languages, nullptr);
    const auto* def = languages->find("Default");
    ASSERT_NE(def, nullptr);

    const auto names = languageList();
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                            [&](const std::string& n) { return n == def->value; }))
        << "Default=" << def->value << " is not in [LanguageList]";
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // The name becomes a menu item's name, so it must be an identifier.
        EXPECT_TRUE(shipped::isIdentifier(name));
        // Language files are found by the exact name.
        EXPECT_TRUE(fs::is_regular_file(languageDir() / (name + ".ini")));
    }
}

TEST(LanguageFiles, AreWellFormedUtf8WithCrLfLineEnds) {
    for (const auto& file : languageFiles()) {
        SCOPED_TRACE(file.filename().string());
        const auto text = shipped::readFile(file);
        EXPECT_EQ(shipped::lineEndFaults(text), std::vector<std::string>{});
        EXPECT_EQ(shipped::utf8Fault(text), "");
        // Duplicate sections or keys would be hidden by "first match wins".
        EXPECT_EQ(shipped::parseIni(text).faults, std::vector<std::string>{});
    }
}

TEST(LanguageFiles, EveryPairHasTheSameSectionsAndKeys) {
    const auto files = languageFiles();
    ASSERT_GE(files.size(), 2u);
    std::vector<IniDocument> docs;
    for (const auto& f : files) docs.push_back(loadIni(f));
    for (std::size_t a = 0; a < files.size(); ++a) {
        for (std::size_t b = 0; b < files.size(); ++b) {
            if (a == b) continue;
            for (const auto& section : docs[a].sections) {
                const auto* other = docs[b].find(section.name);
                if (!other) {
                    ADD_FAILURE() << files[b].filename() << " lacks section [" << section.name
                                  << "] of " << files[a].filename();
                    continue;
                }
                for (const auto& key : section.keys)
                    EXPECT_NE(other->find(key.name), nullptr)
                        << files[b].filename() << " lacks [" << section.name << "] " << key.name
                        << " of " << files[a].filename();
            }
        }
    }
}

TEST(LanguageFiles, HoldEveryKeyTheWindowsRead) {
    for (const auto& file : languageFiles()) {
        SCOPED_TRACE(file.filename().string());
        const auto doc = loadIni(file);
        for (const auto& [sectionName, keys] : requiredKeys()) {
            const auto* section = doc.find(sectionName);
            if (!section) {
                ADD_FAILURE() << "no section [" << sectionName << "]";
                continue;
            }
            for (const auto& key : keys) {
                const auto* found = section->find(key);
                if (!found) {
                    ADD_FAILURE() << "no key [" << sectionName << "] " << key;
                    continue;
                }
                if (!mayBeEmpty(key)) {
                    EXPECT_FALSE(found->value.empty()) << "[" << sectionName << "] " << key;
                }
            }
        }
    }
}

TEST(LanguageFiles, HoldNoMissingTextMarkerAndKeepThePlaceholders) {
    for (const auto& file : languageFiles()) {
        SCOPED_TRACE(file.filename().string());
        const auto doc = loadIni(file);
        for (const auto& section : doc.sections)
            for (const auto& key : section.keys)
                EXPECT_EQ(key.value.find("Lost.."), std::string::npos)
                    << "[" << section.name << "] " << key.name;

        const auto value = [&](const char* section, const char* key) -> std::string {
            const auto* s = doc.find(section);
            const auto* k = s ? s->find(key) : nullptr;
            return k ? k->value : std::string();
        };
        // The folder warning replaces "$RootDir" with letter case counting;
        // the CD image messages replace "$RootDir$" in any letter case.
        EXPECT_NE(value("Labels", "Lbl_WarnningDir").find("$RootDir"), std::string::npos);
        for (const char* key : {"Msg_BurnCDRSetupStart", "Msg_CopyFileOK"})
            EXPECT_NE(lowerAscii(value("Messages", key)).find("$rootdir$"), std::string::npos)
                << key;
    }
}

TEST(LanguageFiles, NameACatalogueThatShipsAndARelativeHelpFolder) {
    for (const auto& file : languageFiles()) {
        SCOPED_TRACE(file.filename().string());
        const auto doc = loadIni(file);
        const auto* database = doc.find("Database");
        ASSERT_NE(database, nullptr);

        const auto* name = database->find("Database");
        ASSERT_NE(name, nullptr);
        const fs::path mdb = name->value;
        // A bare file name in the program folder, ending exactly in ".mdb".
        EXPECT_EQ(mdb.parent_path(), fs::path());
        EXPECT_EQ(mdb.extension(), ".mdb");
        // The build makes <name>.mdb from data/catalogues/<name>.sql.
        EXPECT_TRUE(fs::is_regular_file(dataDir() / "catalogues" / mdb.stem().concat(".sql")))
            << name->value;

        const auto* help = database->find("helppath");
        ASSERT_NE(help, nullptr);
        // Joined to the program folder and "index.htm" with nothing between.
        ASSERT_FALSE(help->value.empty());
        EXPECT_NE(help->value.front(), '/');
        EXPECT_EQ(help->value.back(), '/');
    }
}

TEST(LanguageFiles, NoTwoLanguagesShareOneCatalogue) {
    std::map<std::string, fs::path> seen;
    for (const auto& file : languageFiles()) {
        const auto doc = loadIni(file);
        const auto* s = doc.find("Database");
        const auto* k = s ? s->find("Database") : nullptr;
        ASSERT_NE(k, nullptr) << file;
        const auto [it, fresh] = seen.emplace(lowerAscii(k->value), file);
        EXPECT_TRUE(fresh) << file.filename() << " and " << it->second.filename() << " both name "
                           << k->value;
    }
}

TEST(LanguageFiles, ReadThroughTheAccessorInEveryLanguage) {
    // The program folder's language files as the programs see them: switch
    // to each language and read every key the windows read.
    testing_support::TempDir program;
    fs::copy(languageDir(), program.path() / "Language", fs::copy_options::recursive);
    EXPECT_EQ(core::GetDefaultLanguage(testing_support::sourceDataDir()), "English");
    EXPECT_EQ(core::GetLanguageList(program.folder()), languageList());

    for (const auto& language : languageList()) {
        SCOPED_TRACE(language);
        core::SetDefaultLanguage(program.folder(), language);
        const core::TVostrelResource resource(program.folder());
        ASSERT_EQ(resource.Language(), language);
        for (const auto& [section, keys] : requiredKeys()) {
            for (const auto& key : keys) {
                EXPECT_NE(resource.ReadText(section, key), core::kLostText)
                    << "[" << section << "] " << key;
            }
        }
        // Start-up reads the catalogue's name with its default, the language
        // switch without one: both must find the same file.
        EXPECT_EQ(resource.ReadText("DataBase", "DataBase"), resource.GetDatabase());
    }
}

TEST(CDCollectionIndex, ExistsAsTabIndentedTreeTextWithCrLf) {
    const auto file = dataDir() / "CDCollects" / "index.dat";
    ASSERT_TRUE(fs::is_regular_file(file));
    const auto text = shipped::readFile(file);
    EXPECT_EQ(shipped::lineEndFaults(text), std::vector<std::string>{});
    EXPECT_EQ(shipped::utf8Fault(text), "");

    // Each line is its depth in tabs and a text; no line is more than one
    // level deeper than the one before, and the first is at the top level.
    int previous = -1;
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        const auto line = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 2;
        ++number;
        SCOPED_TRACE("line " + std::to_string(number));
        const auto depth = static_cast<int>(line.find_first_not_of('\t'));
        ASSERT_GE(depth, 0) << "a line without text";
        EXPECT_NE(line[depth], ' ') << "a node text may not begin with a blank";
        EXPECT_LE(depth, previous + 1);
        previous = depth;
    }

    // The tree codec reads it, and writes it back byte for byte.
    const auto tree = platform::LoadTreeText(file);
    EXPECT_FALSE(tree.empty());
    EXPECT_EQ(platform::FormatTreeText(tree), text);
}
