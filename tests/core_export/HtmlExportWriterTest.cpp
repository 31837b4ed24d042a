// The export writes its soft pages on a background thread while the next
// ones are read. These tests hold it to what writing each page on the
// caller's thread gives: the same files byte for byte, the same progress
// texts in the same order, and after a failure the same files and texts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/HtmlExport.h"
#include "core/QorIniAccess.h"
#include "core/SoftTreeNode.h"
#include "core/VostrelResource.h"
#include "platform/Error.h"
#include "support/CatalogueFixture.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using catalogue_test::makeCatalogue;
using catalogue_test::OpenCatalogue;
using catalogue_test::runSql;
using testing::HasSubstr;
using testing_support::FileSizeLimit;
using testing_support::TempDir;

// What an export left behind: every file of the target folder with its
// bytes, and the progress texts in order.
struct Outcome {
    std::map<std::string, std::string> files;
    std::vector<std::string> progress;
};

const char* const kModes[] = {"background", "caller"};

class HtmlExportWriter : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("app/Language/language.ini", "[Languages]\r\nDefault=English\r\n");
        dir.write("app/Language/English.ini",
                  "[Labels]\r\nLbl_SoftName=Name:\r\nLbl_SoftVersion=Version:\r\n"
                  "Lbl_SoftOS=Systems:\r\nLbl_SoftAuthor=Author:\r\nLbl_SoftSize=Size:\r\n"
                  "Lbl_Intro=Introduction:\r\nLbl_SoftHomePage=Home:\r\n"
                  "Lbl_SoftDownLoad=Download:\r\nLbl_ClickDown=get it\r\n"
                  "Lbl_SoftAddress=Location:\r\nLbl_Softopen=open\r\n");
        // Mixed line ends and the tag twice, once in other letter case.
        dir.write("app/htmlresources/template_Export.htm",
                  "<html>\r\n<body>\n<Quillory>\r<hr><quillory>\n</body>\n</html>");
        for (const auto name : core::kSiteFiles)
            dir.write("app/htmlresources/" + std::string(name), "site " + std::string(name));
    }

    std::string app() const { return dir.folder() + "app/"; }

    void open(const std::string& path) {
        db.emplace(path);
        core::LoadSoftTypes(types, db->data);
    }

    // Exports into a fresh folder named after the mode; prepare runs on the
    // empty folder first. A failure is kept in error.
    Outcome run(bool background, std::int32_t fatherId = 0,
                const std::function<void(const std::string&)>& prepare = {}) {
        const std::string out = dir.folder() + (background ? "back/" : "plain/");
        fs::remove_all(out);
        fs::create_directories(out);
        if (prepare) prepare(out);
        Outcome outcome;
        core::HtmlExportContext ctx{
            db->data, types, settings,
            resource, app(), [&](const std::string& text) { outcome.progress.push_back(text); }};
        ctx.writeInBackground = background;
        error.clear();
        try {
            core::ExportToHtml(ctx, fatherId, out);
        } catch (const platform::FileError& e) {
            error = std::string("FileError: ") + e.what();
        } catch (const platform::DbError& e) {
            error = std::string("DbError: ") + e.what();
        }
        for (const auto& entry : fs::directory_iterator(out)) {
            const std::string name = entry.path().filename();
            outcome.files[name] =
                entry.is_symlink() ? "(link)" : dir.read(out.substr(dir.folder().size()) + name);
        }
        EXPECT_FALSE(db->data.Active());
        return outcome;
    }

    TempDir dir;
    std::optional<OpenCatalogue> db;
    core::TSoftTypeNode types;
    core::TQorIniAccess settings{dir.folder() + "app/vostrel.ini"};
    core::TVostrelResource resource{dir.folder() + "app/"};
    std::string error;
};

// Numbers 1..n for INSERT ... SELECT.
std::string numbers(int n) {
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(n) + ") ";
}

// 40 nested types and 1500 softs: names that tie, names and
// introductions with line breaks, markup and quotes, sizes, empty values.
std::string richCatalogue() {
    return "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) " + numbers(40) +
           "SELECT 'Type ' || i || CASE WHEN i % 9 = 0 THEN char(10) || 'second line' ELSE '' "
           "END, 'intro', CASE WHEN i <= 6 THEN 0 ELSE (i * 7) % (i - 1) + 1 END FROM n;\n"
           "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, "
           "SoftVersion, SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad) " +
           numbers(1500) +
           "SELECT CASE WHEN i % 5 = 0 THEN 'Same name' ELSE 'Soft <' || (i * 37 % 1000) || "
           "'> & co' END, i % 41 + 1, 'Line one of ' || i || char(13) || char(10) || "
           "'line \"two\"' || char(13) || 'three', i * 13, '/media/cd/soft' || i || '.zip', "
           "'1.' || i, CASE WHEN i % 3 = 0 THEN '' ELSE 'Linux' END, 'Author ' || i, "
           "'http://example.org/?q=\"' || i || '\"', 'ftp://example.org/' || i FROM n;\n";
}

TEST_F(HtmlExportWriter, BackgroundWritingGivesTheSameFilesAndTextsAsWritingInTurn) {
    open(makeCatalogue(dir, richCatalogue()));
    struct Case {
        const char* exportSet;
        std::int32_t fatherId;
    } cases[] = {{"111111", 0}, {"101010", 0}, {"111111", 3}, {"010101", 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.exportSet) + " below " + std::to_string(c.fatherId));
        settings.SetExportSet(c.exportSet);
        const Outcome plain = run(false, c.fatherId);
        ASSERT_EQ(error, "");
        const Outcome back = run(true, c.fatherId);
        ASSERT_EQ(error, "");
        // Compared name by name, so a difference names its file.
        ASSERT_EQ(back.files.size(), plain.files.size());
        for (const auto& [name, bytes] : plain.files) {
            const auto it = back.files.find(name);
            ASSERT_NE(it, back.files.end()) << name;
            EXPECT_EQ(it->second, bytes) << name;
        }
        EXPECT_EQ(back.progress, plain.progress);
    }
    // The whole catalogue's pages are all there, so the comparison covered
    // every soft that has a type.
    settings.SetExportSet("111111");
    const Outcome whole = run(true);
    const auto pages = std::count_if(whole.files.begin(), whole.files.end(),
                                     [](const auto& f) { return f.first.rfind("soft", 0) == 0; });
    EXPECT_EQ(pages, 1500 - 1500 / 41);  // SoftChildID 41 names no type
    EXPECT_THAT(whole.files.at("soft7.htm"), HasSubstr("q=%227%22"));
}

// One type of 600 softs whose names sort as their ids do; soft 300 has an
// introduction of 300 KB.
std::string longType() {
    return "INSERT INTO SoftType (TypeName, FatherID) VALUES ('Only', 0);\n"
           "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftVersion) " +
           numbers(600) +
           "SELECT printf('Soft %04d', i), 1, CASE WHEN i = 300 THEN printf('%.*c', 300000, "
           "'x') ELSE 'intro' END, 'v' FROM n;\n";
}

std::vector<std::string> pagesUpTo(int last) {
    std::vector<std::string> names;
    for (int i = 1; i <= last; ++i) names.push_back("soft" + std::to_string(i) + ".htm");
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> namesOf(const Outcome& outcome) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : outcome.files) names.push_back(name);
    return names;
}

TEST_F(HtmlExportWriter, APageThatFailsStopsTheExportThereInEitherWay) {
    // Page 300 fails: it is larger than the file size limit, the stand-in
    // for a disk that fills up. The pages before it are written; no page
    // after it is written or left behind, though the writers had them
    // queued and new files are created several at a time; pages of an
    // earlier export after it stay as they were, and so does its own old
    // page, which is replaced whole or not at all. The last progress text
    // is the failing page's.
    open(makeCatalogue(dir, longType()));
    struct Case {
        const char* name;
        bool stale;  // the folder holds every page of an earlier export
    } cases[] = {
        {"fresh folder", false},
        {"earlier export", true},
    };
    for (const auto& c : cases) {
        std::map<std::string, Outcome> outcomes;
        for (const char* mode : kModes) {
            SCOPED_TRACE(std::string(c.name) + ", " + mode);
            auto prepare = [&c](const std::string& out) {
                if (c.stale) {
                    for (int i = 1; i <= 600; ++i)
                        std::ofstream(out + "soft" + std::to_string(i) + ".htm") << "stale";
                }
            };
            std::optional<FileSizeLimit> limit;
            limit.emplace(100000);
            const Outcome outcome = run(mode == kModes[0], 0, prepare);
            limit.reset();
            EXPECT_THAT(error, HasSubstr("FileError"));
            EXPECT_THAT(error, HasSubstr("soft300.htm"));
            EXPECT_THAT(error, HasSubstr("File too large"));
            EXPECT_EQ(namesOf(outcome), pagesUpTo(c.stale ? 600 : 300));
            EXPECT_THAT(outcome.files.at("soft299.htm"), HasSubstr("<TD>Soft 0299</TD>"));
            if (c.stale) {
                for (int i = 300; i <= 600; ++i)
                    EXPECT_EQ(outcome.files.at("soft" + std::to_string(i) + ".htm"), "stale") << i;
            }
            ASSERT_EQ(outcome.progress.size(), 300u);
            EXPECT_EQ(outcome.progress.back(), "Processing Soft:Soft 0300......");
            outcomes[mode] = outcome;
        }
        EXPECT_TRUE(outcomes[kModes[0]].files == outcomes[kModes[1]].files) << c.name;
    }
}

TEST_F(HtmlExportWriter, ALinkInTheFolderIsReplacedNeverWrittenThrough) {
    // Links planted in the target folder point at files outside it: the
    // menu page, a soft page, a soft page's dangling link and a site file.
    // The pages replace their links; the site file's name is taken, so it
    // is kept as it is; nothing outside changes or appears.
    open(makeCatalogue(dir, longType()));
    const std::string outside = dir.folder() + "outside/";
    fs::create_directories(outside);
    for (const char* mode : kModes) {
        SCOPED_TRACE(mode);
        for (const char* name : {"left.htm", "soft5.htm", "index.htm"})
            dir.write("outside/" + std::string(name), "precious");
        const Outcome outcome = run(mode == kModes[0], 0, [&](const std::string& out) {
            for (const char* name : {"left.htm", "soft5.htm", "index.htm"})
                fs::create_symlink(outside + name, out + name);
            fs::create_symlink(outside + "nothing.htm", out + "soft6.htm");
        });
        ASSERT_EQ(error, "");
        for (const char* name : {"left.htm", "soft5.htm", "index.htm"})
            EXPECT_EQ(dir.read("outside/" + std::string(name)), "precious") << name;
        EXPECT_FALSE(fs::exists(outside + "nothing.htm"));
        EXPECT_THAT(outcome.files.at("left.htm"), HasSubstr("id=aMenu"));
        EXPECT_THAT(outcome.files.at("soft5.htm"), HasSubstr("<TD>Soft 0005</TD>"));
        EXPECT_THAT(outcome.files.at("soft6.htm"), HasSubstr("<TD>Soft 0006</TD>"));
        EXPECT_EQ(outcome.files.at("index.htm"), "(link)");
        EXPECT_EQ(outcome.files.size(), 600u + 6u + 1u) << "no temporary file is left";
    }
}

TEST_F(HtmlExportWriter, AValueThatFailsWaitsForThePagesBeforeIt) {
    // Soft 400 has no introduction: a read on the caller's thread fails
    // while pages before it may still be queued for writing.
    const std::string path = dir.folder() + "loose.mdb";
    runSql(path,
           "CREATE TABLE SoftType (TypeID INTEGER PRIMARY KEY AUTOINCREMENT, TypeName TEXT, "
           "TypeIntro TEXT, FatherID INTEGER);\n"
           "CREATE TABLE SoftDetail (SoftID INTEGER PRIMARY KEY AUTOINCREMENT, SoftName TEXT, "
           "SoftChildID INTEGER, SoftIntro TEXT, SoftSize, SoftAddress TEXT, SoftVersion TEXT, "
           "SoftOS TEXT, SoftAuthor TEXT, SoftHomePage TEXT, SoftDownLoad TEXT);\n"
           "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Only', '', 0);\n"
           "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftVersion, "
           "SoftAddress, SoftAuthor, SoftHomePage, SoftDownLoad, SoftOS) " +
               numbers(600) +
               "SELECT printf('Soft %04d', i), 1, CASE WHEN i = 400 THEN NULL ELSE 'i' END, 1, "
               "'v', '', '', '', '', '' FROM n;\n");
    open(path);
    for (const char* mode : kModes) {
        SCOPED_TRACE(mode);
        const Outcome outcome = run(mode == kModes[0]);
        EXPECT_THAT(error, HasSubstr("DbError"));
        EXPECT_THAT(error, HasSubstr("SoftIntro"));
        EXPECT_EQ(namesOf(outcome), pagesUpTo(399));
        ASSERT_EQ(outcome.progress.size(), 400u);
        EXPECT_EQ(outcome.progress.back(), "Processing Soft:Soft 0400......");
    }
}

}  // namespace
