// The catalogue's speed targets: loading the type cache and building the
// manager's type tree, and reading many soft rows through one query.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/SoftTreeNode.h"
#include "platform/Database.h"

namespace {

// A temporary folder holding the fixture catalogues, removed at exit.
class FixtureFolder {
public:
    FixtureFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quillory-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~FixtureFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

FixtureFolder& fixtures() {
    static FixtureFolder folder;
    return folder;
}

std::string schemaText() {
    std::ifstream in(QUILLORY_SCHEMA_FILE, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + std::string(QUILLORY_SCHEMA_FILE));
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

// A catalogue shaped like a user's: a few hundred top-level types, the rest
// two or three levels deep, created over time in mixed order; softs spread
// over the types.
std::string makeCatalogue(int types, int softs) {
    const std::string path = fixtures().file(std::string("t") + std::to_string(types) + "_s" +
                                             std::to_string(softs) + ".mdb");
    if (std::filesystem::exists(path)) return path;

    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owner(db, &sqlite3_close);
    exec(db, schemaText());
    exec(db, "BEGIN");

    std::mt19937 random(20240101);
    const int topTypes = std::min(300, std::max(10, types / 20));
    std::vector<int> level1;
    std::vector<int> level2;
    std::vector<int> depth(static_cast<std::size_t>(types) + 1, 0);
    sqlite3_stmt* insertType = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO SoftType (TypeID, TypeName, TypeIntro, FatherID) "
                       "VALUES (?, ?, ?, ?)",
                       -1, &insertType, nullptr);
    for (int id = 1; id <= types; ++id) {
        int father = 0;
        const bool top = level1.empty() || (static_cast<int>(level1.size()) < topTypes &&
                                            random() % static_cast<unsigned>(types) <
                                                static_cast<unsigned>(topTypes));
        if (!top) {
            if (!level2.empty() && random() % 5 < 2) {
                father = level2[random() % level2.size()];
            } else {
                father = level1[random() % level1.size()];
            }
        }
        depth[id] = father == 0 ? 1 : depth[father] + 1;
        if (depth[id] == 1) level1.push_back(id);
        if (depth[id] == 2) level2.push_back(id);
        const std::string name = "Software kind " + std::to_string(id);
        const std::string intro = "Tools and programs filed under kind " + std::to_string(id);
        sqlite3_bind_int(insertType, 1, id);
        sqlite3_bind_text(insertType, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insertType, 3, intro.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insertType, 4, father);
        sqlite3_step(insertType);
        sqlite3_reset(insertType);
    }
    sqlite3_finalize(insertType);

    sqlite3_stmt* insertSoft = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, "
                       "SoftAddress, SoftVersion, SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insertSoft, nullptr);
    for (int id = 1; id <= softs; ++id) {
        const std::string name = "Program " + std::to_string(id);
        const std::string intro =
            "A program that does something useful.\r\nSecond line of the introduction.";
        const std::string address = "/home/user/soft/folder" + std::to_string(id % 97) +
                                    "/program" + std::to_string(id) + ".zip";
        sqlite3_bind_text(insertSoft, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insertSoft, 2, 1 + static_cast<int>(random() % std::max(1, types)));
        sqlite3_bind_text(insertSoft, 3, intro.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insertSoft, 4, static_cast<int>(random() % 100000));
        sqlite3_bind_text(insertSoft, 5, address.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insertSoft, 6, "1.0.2", -1, SQLITE_STATIC);
        sqlite3_bind_text(insertSoft, 7, "Linux", -1, SQLITE_STATIC);
        sqlite3_bind_text(insertSoft, 8, "Some Author", -1, SQLITE_STATIC);
        sqlite3_bind_text(insertSoft, 9, "http://www.example.com/", -1, SQLITE_STATIC);
        sqlite3_bind_text(insertSoft, 10, "http://www.example.com/get.zip", -1, SQLITE_STATIC);
        sqlite3_step(insertSoft);
        sqlite3_reset(insertSoft);
    }
    sqlite3_finalize(insertSoft);
    exec(db, "COMMIT");
    return path;
}

// A tree that only keeps what a view would: node, caption, record, pictures.
class CheapTree : public core::TypeTree {
public:
    struct Item {
        Item* parent;
        std::string caption;
        std::unique_ptr<core::TNodeData> data;
        int image = -1;
        int selected = -1;
    };
    void Clear() override { items_.clear(); }
    Node AppendChild(Node parent, const std::string& caption,
                     std::unique_ptr<core::TNodeData> data) override {
        items_.push_back(Item{static_cast<Item*>(parent), caption, std::move(data)});
        return &items_.back();
    }
    void SetImageIndex(Node node, int imageIndex, int selectedIndex) override {
        static_cast<Item*>(node)->image = imageIndex;
        static_cast<Item*>(node)->selected = selectedIndex;
    }
    std::size_t size() const { return items_.size(); }

private:
    std::deque<Item> items_;
};

struct OpenCatalogue {
    explicit OpenCatalogue(const std::string& path) : data(connection) {
        connection.SetConnectionString("DBQ=" + path +
                                       ";DRIVER={Microsoft Access Driver (*.mdb)};");
        connection.Open();
    }
    platform::Connection connection;
    platform::DataSet data;
};

// What the manager does at start-up and after every change of the tree's
// shape: load the type cache and build the tree (manager style).
void BM_LoadSoftTypesAndBuildTypeTree(benchmark::State& state) {
    const int types = static_cast<int>(state.range(0));
    OpenCatalogue db(makeCatalogue(types, 0));
    core::TSoftTypeNode cache;
    CheapTree tree;
    const core::TypeTreeContext ctx{tree, cache, core::TreeStyle::Manager, &db.data};
    for (auto _ : state) {
        state.PauseTiming();
        tree.Clear();
        state.ResumeTiming();
        core::LoadSoftTypes(cache, db.data);
        core::BuildTypeTree(ctx, 0, nullptr);
        benchmark::DoNotOptimize(tree.size());
    }
    if (tree.size() == 0) state.SkipWithError("the tree stayed empty");
    state.counters["shown"] = static_cast<double>(tree.size());
    state.SetItemsProcessed(state.iterations() * types);
}
BENCHMARK(BM_LoadSoftTypesAndBuildTypeTree)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The load alone.
void BM_LoadSoftTypes(benchmark::State& state) {
    const int types = static_cast<int>(state.range(0));
    OpenCatalogue db(makeCatalogue(types, 0));
    core::TSoftTypeNode cache;
    for (auto _ : state) {
        core::LoadSoftTypes(cache, db.data);
        benchmark::DoNotOptimize(cache.Count());
    }
    state.SetItemsProcessed(state.iterations() * types);
}
BENCHMARK(BM_LoadSoftTypes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The build alone, from a loaded cache (the manager's type picker).
void BM_BuildTypeTree(benchmark::State& state) {
    const int types = static_cast<int>(state.range(0));
    OpenCatalogue db(makeCatalogue(types, 0));
    core::TSoftTypeNode cache;
    core::LoadSoftTypes(cache, db.data);
    CheapTree tree;
    const core::TypeTreeContext ctx{tree, cache, core::TreeStyle::Picker, nullptr};
    for (auto _ : state) {
        state.PauseTiming();
        tree.Clear();
        state.ResumeTiming();
        core::BuildTypeTree(ctx, 0, nullptr);
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetItemsProcessed(state.iterations() * types);
}
BENCHMARK(BM_BuildTypeTree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One query over 100,000 soft rows, each read the way the soft list reads it.
void BM_ReadSoftDetailRows(benchmark::State& state) {
    const int softs = static_cast<int>(state.range(0));
    OpenCatalogue db(makeCatalogue(10000, softs));
    std::size_t bytes = 0;
    for (auto _ : state) {
        db.data.Close();
        db.data.SetCommandText("SELECT * FROM SoftDetail");
        db.data.Open();
        const int n = db.data.RecordCount();
        for (int row = 0; row < n; ++row) {
            bytes += db.data.FieldAsString("SoftName").size();
            bytes += db.data.FieldAsString("SoftVersion").size();
            bytes += static_cast<std::size_t>(db.data.FieldAsInteger("SoftSize") & 1);
            bytes += db.data.FieldAsString("SoftAuthor").size();
            bytes += db.data.FieldAsString("SoftHomePage").size();
            bytes += db.data.FieldAsString("SoftAddress").size();
            bytes += db.data.FieldAsString("SoftID").size();
            db.data.Next();
        }
        db.data.Close();
        if (n != softs) state.SkipWithError("wrong row count");
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * softs);
}
BENCHMARK(BM_ReadSoftDetailRows)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
