// The soft list's speed targets on a catalogue of 10,000 types and 100,000
// softs: listing a type of 10,000 softs whose files exist (icons included),
// a search that finds 1,000 softs, and deleting a branch of 1,000 types and
// 10,000 softs.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/SoftStatements.h"
#include "core/TypeTreeCommands.h"
#include "gui/FileIcons.h"
#include "gui/Prompter.h"
#include "gui/Shell.h"
#include "manager/MainForm.h"
#include "platform/Database.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTypes = 10000;
constexpr int kSofts = 100000;
constexpr int kListedType = 2;  // a type below the top level with 10,000 softs
constexpr int kBranchRoot = 3;  // types 3 .. 1002 form one branch
constexpr int kBranchTypes = 1000;
constexpr int kFound = 1000;  // softs whose name holds the search word

// Answers nothing and fails loudly on an error box: a benchmark that shows
// errors measures the wrong thing.
class SilentPrompter : public gui::Prompter {
public:
    void showError(QWidget*, const QString& text) override {
        throw std::runtime_error("error box: " + text.toStdString());
    }
    void showMessage(QWidget*, const QString&) override {}
    void confirmOk(QWidget*, const QString&) override {}
    bool askYesNo(QWidget*, const QString&) override { return false; }
    int askYesNoCancel(QWidget*, const QString&) override { return -1; }
    std::optional<QString> inputText(QWidget*, const QString&, const QString&,
                                     const QString&) override {
        return std::nullopt;
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    QString chooseOpenFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString chooseSaveFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QColor> chooseColour(QWidget*, const QColor&) override { return std::nullopt; }
};

class NoShell : public gui::Shell {
public:
    bool openPath(const QString&) override { return true; }
    bool openAddress(const QString&) override { return true; }
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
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

// Type 1 is top-level; type 2 below it holds 10,000 softs whose files exist.
// Types 3 .. 1002 form a branch below type 1 (a chain of ten levels with
// the rest spread below), holding 10,000 softs. The rest of the types and
// softs fill the catalogue; 1,000 softs spread over it carry the word
// "needle" in their names.
void makeCatalogue(const fs::path& file, const fs::path& files) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    exec(db.get(), readFile(QUILLORY_SCHEMA_FILE));
    exec(db.get(), "BEGIN");
    sqlite3_stmt* type = nullptr;
    sqlite3_prepare_v2(db.get(),
                       "INSERT INTO SoftType (TypeID, TypeName, TypeIntro, FatherID) "
                       "VALUES (?, ?, ?, ?)",
                       -1, &type, nullptr);
    for (int id = 1; id <= kTypes; ++id) {
        int father = 0;
        if (id == kListedType || id == kBranchRoot)
            father = 1;
        else if (id > kBranchRoot && id < kBranchRoot + kBranchTypes)
            father = id <= kBranchRoot + 10 ? id - 1 : kBranchRoot + (id % 10);
        else if (id >= kBranchRoot + kBranchTypes)
            father =
                id % 50 == 0 || (id / 50) * 50 < kBranchRoot + kBranchTypes ? 0 : (id / 50) * 50;
        const std::string name = "Kind " + std::to_string(id);
        sqlite3_bind_int(type, 1, id);
        sqlite3_bind_text(type, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(type, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(type, 4, father);
        sqlite3_step(type);
        sqlite3_reset(type);
    }
    sqlite3_finalize(type);

    const char* extensions[] = {".zip", ".exe", ".txt", ".pdf", ".tar.gz"};
    sqlite3_stmt* soft = nullptr;
    sqlite3_prepare_v2(db.get(),
                       "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, "
                       "SoftAddress, SoftVersion, SoftAuthor, SoftHomePage) "
                       "VALUES (?, ?, ?, ?, ?, '1.0', 'Some Author', 'http://www.example.com/')",
                       -1, &soft, nullptr);
    for (int i = 0; i < kSofts; ++i) {
        int typeId;
        std::string address;
        if (i < 10000) {
            typeId = kListedType;
            address = (files / ("file" + std::to_string(i) + extensions[i % 5])).string();
            std::ofstream(address) << "x";
        } else if (i < 20000) {
            typeId = kBranchRoot + (i % kBranchTypes);
            address = "/nowhere/branch" + std::to_string(i) + ".zip";
        } else {
            typeId = kBranchRoot + kBranchTypes + (i % (kTypes - kBranchRoot - kBranchTypes + 1));
            address = "/nowhere/rest" + std::to_string(i) + ".zip";
        }
        const bool found = i % (kSofts / kFound) == 7;
        const std::string name =
            (found ? "Needle program " : "Program ") + std::to_string((i * 7919) % kSofts);
        sqlite3_bind_text(soft, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(soft, 2, typeId);
        sqlite3_bind_text(soft, 3, "A program that does something useful.", -1, SQLITE_STATIC);
        sqlite3_bind_int(soft, 4, (i * 31) % 100000);
        sqlite3_bind_text(soft, 5, address.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(soft);
        sqlite3_reset(soft);
    }
    sqlite3_finalize(soft);
    exec(db.get(), "COMMIT");
}

// A program folder with the shipped language files and icons and the
// catalogue, and the main window on it.
struct Fixture {
    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "quillory-softlist-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a folder");
        folder = pattern;
        const fs::path data = fs::path(QUILLORY_SCHEMA_FILE).parent_path();
        fs::copy(data / "Language", folder / "Language", fs::copy_options::recursive);
        fs::copy(data / "icons", folder / "icons", fs::copy_options::recursive);
        fs::create_directories(folder / "CDCollects");
        std::ofstream(folder / "CDCollects" / "index.dat") << "";
        fs::create_directories(folder / "files");
        fs::create_directories(folder / "home");
        setenv("HOME", (folder / "home").c_str(), 1);
        makeCatalogue(folder / "englishdb.mdb", folder / "files");
        fs::copy_file(folder / "englishdb.mdb", folder / "pristine.mdb");
        std::ofstream(folder / "vostrel.ini") << "[windows]\r\nIconType=3\r\n";

        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_softlist";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        window = std::make_unique<TFrmMain>(folder.string() + "/", prompter, shell);
        window->show();
        QApplication::processEvents();
    }
    ~Fixture() {
        window.reset();
        app.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    fs::path folder;
    SilentPrompter prompter;
    NoShell shell;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<TFrmMain> window;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The list of a type of 10,000 softs whose files exist, with the desktop's
// icons asked anew (an empty icon cache) at every fill.
void BM_LoadSoftListOfTenThousand(benchmark::State& state) {
    TFrmMain& w = *fixture().window;
    w.SelectTypeByID(kListedType);
    for (auto _ : state) {
        state.PauseTiming();
        w.setFileIconProvider(std::make_unique<gui::DesktopFileIconProvider>());
        state.ResumeTiming();
        w.LoadSoftList();
    }
    if (w.ListViewSoft->rowCount() != 10000) state.SkipWithError("the list is not full");
}
BENCHMARK(BM_LoadSoftListOfTenThousand)->Unit(benchmark::kMillisecond);

void BM_SearchFindingOneThousand(benchmark::State& state) {
    TFrmMain& w = *fixture().window;
    w.SelectTypeByID(kListedType);
    const core::Statement query = core::SoftSearchQuery("needle");
    for (auto _ : state) w.LoadSoftList(query.sql, query.params);
    if (w.ListViewSoft->rowCount() != kFound) state.SkipWithError("the search found too few");
}
BENCHMARK(BM_SearchFindingOneThousand)->Unit(benchmark::kMillisecond);

// A branch of 1,000 types and 10,000 softs, deleted from a fresh copy of the
// catalogue each time.
void BM_DeleteSoftTypeTreeOfABranch(benchmark::State& state) {
    Fixture& f = fixture();
    const fs::path copy = f.folder / "delete.mdb";
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(f.folder / "pristine.mdb", copy, fs::copy_options::overwrite_existing);
        auto connection = std::make_unique<platform::Connection>();
        connection->SetConnectionString("DBQ=" + copy.string() +
                                        ";DRIVER={Microsoft Access Driver (*.mdb)};");
        connection->Open();
        platform::DataSet data(*connection);
        state.ResumeTiming();
        core::DeleteSoftTypeTree(*connection, data, kBranchRoot);
        state.PauseTiming();
        data.Close();
        connection.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteSoftTypeTreeOfABranch)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
