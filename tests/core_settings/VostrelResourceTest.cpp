/*
 * Tests a language resource under a "Language/" folder. language.ini names the current language in
 * [Languages] Default and lists languages as the keys of [LanguageList], and each language's texts
 * live in Language/<name>.ini. A resource keeps the language it found at construction. A text that
 * is not found reads "Lost..", while the database name falls back to "englishdb.mdb". Refused
 * writes throw IniWriteError naming the file, and a name that is not a plain file name throws
 * LanguageNameError quoting it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/VostrelResource.h"
#include "platform/Error.h"
#include "support/TempDir.h"

namespace {

using core::TVostrelResource;
using testing_support::TempDir;

// Without a Language folder the default is English and the list is empty. FileName is still built
// from the language even though the file does not exist.
TEST(VostrelResource, NoLanguageFolderGivesLostAndTheEnglishDatabase) {
    TempDir dir;
    EXPECT_EQ(core::GetDefaultLanguage(dir.folder()), "English");
    EXPECT_TRUE(core::GetLanguageList(dir.folder()).empty());
    const TVostrelResource resource(dir.folder());
    EXPECT_EQ(resource.Language(), "English");
    EXPECT_EQ(resource.FileName(), dir.folder() + "Language/English.ini");
    EXPECT_EQ(resource.ReadText("Labels", "Lbl_SoftName"), "Lost..");
    EXPECT_EQ(resource.ReadText("Messages", "Msg_NeedRootDir"), "Lost..");
    EXPECT_EQ(resource.ReadText("DataBase", "DataBase"), "Lost..");
    EXPECT_EQ(resource.GetDatabase(), "englishdb.mdb");
}

// Language() reports the named language although its file is missing.
TEST(VostrelResource, DefaultNamingAMissingFileBehavesTheSame) {
    TempDir dir;
    dir.write("Language/language.ini", "[Languages]\r\nDefault=Klingon\r\n");
    const TVostrelResource resource(dir.folder());
    EXPECT_EQ(resource.Language(), "Klingon");
    EXPECT_EQ(resource.ReadText("Menus", "Menu_File"), "Lost..");
    EXPECT_EQ(resource.GetDatabase(), "englishdb.mdb");
}

TEST(VostrelResource, ReadsTextsOfTheCurrentLanguage) {
    TempDir dir;
    // The Default value " Chinese " is trimmed. List entries are the key names in file order,
    // whatever their values, so the empty "Chinese=" is still listed.
    dir.write("Language/language.ini",
              "[Languages]\nDefault = Chinese \n[LanguageList]\nEnglish=1\nChinese=\n");
    dir.write("Language/Chinese.ini",
              "[DataBase]\r\nDataBase=chinesedb.mdb\r\nhelppath=help/cn\r\n"
              "[Labels]\r\nLbl_SoftVersion = 版本 \r\nLbl_Empty=\r\n"
              "[Messages]\r\nMsg_DelSoft=Delete?\r\n");
    EXPECT_EQ(core::GetLanguageList(dir.folder()),
              (std::vector<std::string>{"English", "Chinese"}));
    const TVostrelResource resource(dir.folder());
    EXPECT_EQ(resource.Language(), "Chinese");
    EXPECT_EQ(resource.GetDatabase(), "chinesedb.mdb");
    // Section and key match ignoring case: "Database"/"HelpPath" finds "DataBase"/"helppath".
    // Values are trimmed.
    EXPECT_EQ(resource.ReadText("Database", "HelpPath"), "help/cn");
    EXPECT_EQ(resource.ReadText("Labels", "Lbl_SoftVersion"), "版本");
    EXPECT_EQ(resource.ReadText("labels", "Lbl_SoftVerSion"), "版本");
    // An empty value reads as empty, not as "Lost..".
    EXPECT_EQ(resource.ReadText("Labels", "Lbl_Empty"), "");
    EXPECT_EQ(resource.ReadText("Labels", "Lbl_Missing"), "Lost..");
    EXPECT_EQ(resource.ReadText("Buttons", "Lbl_SoftVersion"), "Lost..");
    EXPECT_EQ(resource.ReadText("Messages", "Msg_DelSoft"), "Delete?");
}

TEST(VostrelResource, SwitchingLanguageAndDatabase) {
    TempDir dir;
    dir.write("Language/English.ini", "; shipped\r\n[Labels]\r\nLbl_A=A\r\n");
    dir.write("Language/German.ini", "[Labels]\r\nLbl_A=Ä\r\n");
    TVostrelResource english(dir.folder());

    // With no index file present, one is created holding just [Languages] and Default.
    core::SetDefaultLanguage(dir.folder(), "German");
    EXPECT_EQ(dir.read("Language/language.ini"), "[Languages]\r\nDefault=German\r\n");
    // The existing resource keeps its language; only a new one picks up German.
    EXPECT_EQ(english.ReadText("Labels", "Lbl_A"), "A");  // stays on its language
    EXPECT_EQ(TVostrelResource(dir.folder()).ReadText("Labels", "Lbl_A"), "Ä");

    // With no [Database] section present, one is appended after the existing lines, which stay
    // unchanged, comment included. GetDatabase and ReadText then both see it.
    english.SetDatabase("other.mdb");
    EXPECT_EQ(dir.read("Language/English.ini"),
              "; shipped\r\n[Labels]\r\nLbl_A=A\r\n[Database]\r\nDatabase=other.mdb\r\n");
    EXPECT_EQ(english.GetDatabase(), "other.mdb");
    EXPECT_EQ(english.ReadText("DataBase", "DataBase"), "other.mdb");
}

// Neither refused write creates the missing Language folder.
TEST(VostrelResource, RefusedWritesNameTheFile) {
    TempDir dir;  // no Language folder
    try {
        core::SetDefaultLanguage(dir.folder(), "German");
        ADD_FAILURE() << "no error";
    } catch (const platform::IniWriteError& e) {
        EXPECT_NE(std::string(e.what()).find(dir.folder() + "Language/language.ini"),
                  std::string::npos)
            << e.what();
    }
    TVostrelResource resource(dir.folder());
    EXPECT_THROW(resource.SetDatabase("x.mdb"), platform::IniWriteError);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Language"));
}

TEST(VostrelResource, ALanguageNameThatIsNoPlainFileNameIsRefusedByName) {
    // The name would lead out of "Language/" to a file planted elsewhere.
    TempDir dir;
    dir.write("elsewhere/evil.ini",
              "[Database]\r\nDatabase=evil.mdb\r\n[Labels]\r\nLbl_A=evil\r\n");
    dir.write("Language/sub/evil.ini", "[Labels]\r\nLbl_A=evil\r\n");
    // A slash, a backslash or two dots anywhere in a name, even inside "a..b", make it refused.
    const std::string names[] = {"../elsewhere/evil", "sub/evil", "sub\\evil", "..", "a..b"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto refusedByName = [&](const std::function<void()>& act) {
            try {
                act();
                ADD_FAILURE() << "no error";
            } catch (const core::LanguageNameError& e) {
                EXPECT_NE(std::string(e.what()).find("\"" + name + "\""), std::string::npos)
                    << e.what();
            }
        };
        // Picking it leaves the index as it was.
        dir.write("Language/language.ini", "[Languages]\r\nDefault=English\r\n");
        refusedByName([&] { core::SetDefaultLanguage(dir.folder(), name); });
        EXPECT_EQ(dir.read("Language/language.ini"), "[Languages]\r\nDefault=English\r\n");
        refusedByName([&] { core::LanguageFile(dir.folder(), name); });

        // Found as the current language: no file is opened, and the
        // accessor says why when asked and when it would write.
        dir.write("Language/language.ini", "[Languages]\r\nDefault=" + name + "\r\n");
        // Construction does not throw for such a name. Reads fall back instead, and CheckLanguage
        // and SetDatabase report the name.
        TVostrelResource resource(dir.folder());
        EXPECT_EQ(resource.ReadText("Labels", "Lbl_A"), "Lost..");
        EXPECT_EQ(resource.GetDatabase(), "englishdb.mdb");
        refusedByName([&] { resource.CheckLanguage(); });
        refusedByName([&] { resource.SetDatabase("x.mdb"); });
    }
    // The planted file outside "Language/" is unchanged after every attempt.
    EXPECT_EQ(dir.read("elsewhere/evil.ini"),
              "[Database]\r\nDatabase=evil.mdb\r\n[Labels]\r\nLbl_A=evil\r\n");
    // A plain name passes.
    EXPECT_NO_THROW(core::CheckLanguageName("Chinese (Traditional) v.2"));
    // Spaces, parentheses and a single dot pass. A folder without Language/ defaults to English,
    // which also passes.
    EXPECT_NO_THROW(TVostrelResource(dir.folder() + "none/").CheckLanguage());
}

}  // namespace
