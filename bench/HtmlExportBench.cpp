// The HTML export's speed target: the whole catalogue of 10,000 types and
// 100,000 softs written as a site (100,000 soft pages, the menu page and the
// site files).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/HtmlExport.h"
#include "core/QorIniAccess.h"
#include "core/SoftTreeNode.h"
#include "core/VostrelResource.h"
#include "platform/Database.h"

namespace {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "quillory-export-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string folder() const { return path_.string() + "/"; }

private:
    fs::path path_;
};

void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string error = message ? message : "";
        sqlite3_free(message);
        throw std::runtime_error("fixture SQL failed: " + error);
    }
}

// A program folder with the shipped template and language texts, and a
// catalogue of `types` types (a third of them top-level, the rest below
// earlier ones) and `softs` softs spread over them.
void makeProgramFolder(const std::string& app, int types, int softs) {
    // A settings file as a user's looks, read for every type.
    writeFile(app + "vostrel.ini",
              "[Windows]\r\nWidth=800\r\nHeight=600\r\nTop=50\r\nLeft=50\r\n"
              "ExportRootDir=/media/burn/\r\nLastOpenDir=/home/u/\r\ntreeviewindex=3\r\n"
              "[Configs]\r\nDBClick=1\r\nIconType=2\r\nHtmlTemplate=" +
                  app +
                  "htmlresources/QuilloryTemplate.htm\r\n[Export]\r\nExportSet=111111\r\n"
                  "[Skins]\r\nListViewBackColor=clWhite\r\nListViewFontColor=clBlack\r\n");
    writeFile(app + "Language/language.ini", "[Languages]\r\nDefault=English\r\n");
    writeFile(app + "Language/English.ini",
              "[Labels]\r\nLbl_SoftName=Name:\r\nLbl_SoftVersion=Version:\r\n"
              "Lbl_SoftOS=Systems:\r\nLbl_SoftAuthor=Author:\r\nLbl_SoftSize=Size:\r\n"
              "Lbl_Intro=Introduction:\r\nLbl_SoftHomePage=Home page:\r\n"
              "Lbl_SoftDownLoad=Download:\r\nLbl_ClickDown=Click to download\r\n"
              "Lbl_SoftAddress=Location:\r\nLbl_Softopen=Open\r\n");
    const fs::path shipped = fs::path(QUILLORY_SCHEMA_FILE).parent_path() / "htmlresources";
    for (const auto& entry : fs::directory_iterator(shipped))
        writeFile(app + "htmlresources/" + entry.path().filename().string(),
                  readFile(entry.path().string()));

    sqlite3* db = nullptr;
    sqlite3_open_v2((app + "englishdb.mdb").c_str(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owner(db, &sqlite3_close);
    exec(db, readFile(QUILLORY_SCHEMA_FILE));
    exec(db, "BEGIN");
    std::mt19937 random(7);
    sqlite3_stmt* type = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES (?,?,?)",
                       -1, &type, nullptr);
    for (int i = 1; i <= types; ++i) {
        const int father = i <= types / 3 ? 0 : static_cast<int>(random() % (i - 1)) + 1;
        const std::string name = "Type " + std::to_string(i);
        sqlite3_bind_text(type, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(type, 2, "An introduction of the type", -1, SQLITE_STATIC);
        sqlite3_bind_int(type, 3, father);
        sqlite3_step(type);
        sqlite3_reset(type);
    }
    sqlite3_finalize(type);
    sqlite3_stmt* soft = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, "
                       "SoftAddress, SoftVersion, SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?)",
                       -1, &soft, nullptr);
    for (int i = 1; i <= softs; ++i) {
        const std::string name = "Soft " + std::to_string(random() % 1000000);
        const std::string address = "/media/cdrom/softs/" + name + ".zip";
        sqlite3_bind_text(soft, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(soft, 2, static_cast<int>(random() % types) + 1);
        sqlite3_bind_text(soft, 3,
                          "A soft that does something useful.\nIt has a second line of text.", -1,
                          SQLITE_STATIC);
        sqlite3_bind_int(soft, 4, static_cast<int>(random() % 100000));
        sqlite3_bind_text(soft, 5, address.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(soft, 6, "1.0", -1, SQLITE_STATIC);
        sqlite3_bind_text(soft, 7, "Linux", -1, SQLITE_STATIC);
        sqlite3_bind_text(soft, 8, "Someone", -1, SQLITE_STATIC);
        sqlite3_bind_text(soft, 9, "https://example.org/", -1, SQLITE_STATIC);
        sqlite3_bind_text(soft, 10, "https://example.org/get.zip", -1, SQLITE_STATIC);
        sqlite3_step(soft);
        sqlite3_reset(soft);
    }
    sqlite3_finalize(soft);
    exec(db, "COMMIT");
}

void BM_ExportWholeCatalogue(benchmark::State& state) {
    const int types = static_cast<int>(state.range(0));
    const int softs = static_cast<int>(state.range(1));
    TempFolder folder;
    const std::string app = folder.folder() + "app/";
    makeProgramFolder(app, types, softs);

    platform::Connection connection;
    connection.SetConnectionString("DBQ=" + app +
                                   "englishdb.mdb;DRIVER={Microsoft Access Driver (*.mdb)};");
    connection.Open();
    platform::DataSet data(connection);
    core::TSoftTypeNode cache;
    const core::TQorIniAccess settings(app + "vostrel.ini");
    const core::TVostrelResource resource(app);
    std::size_t progressCalls = 0;

    int round = 0;
    for (auto _ : state) {
        const std::string out = folder.folder() + "out" + std::to_string(round++) + "/";
        fs::create_directories(out);
        core::LoadSoftTypes(cache, data);
        core::HtmlExportContext ctx{data,     cache, settings,
                                    resource, app,   [&](const std::string&) { ++progressCalls; }};
        core::ExportToHtml(ctx, 0, out);
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
    }
    state.counters["pages"] = softs;
    benchmark::DoNotOptimize(progressCalls);
}
BENCHMARK(BM_ExportWholeCatalogue)
    ->Args({1000, 10000})
    ->Args({10000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The floor under the export on this file system: creating as many files of
// a soft page's size with one open, write and close each.
void BM_CreateFilesFloor(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    TempFolder folder;
    const std::string page(2000, 'x');
    int round = 0;
    for (auto _ : state) {
        const std::string out = folder.folder() + "out" + std::to_string(round++) + "/";
        fs::create_directories(out);
        for (int i = 1; i <= files; ++i)
            core::WriteTextFile(out + "soft" + std::to_string(i) + ".htm", page);
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateFilesFloor)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
