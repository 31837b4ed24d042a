// The folder import's speed target: a tree of 100,000 files in 1,000 folders
// imported into a catalogue, and the type tree rebuilt afterwards. The walk
// alone is measured beside it.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/FolderImport.h"
#include "core/SoftTreeNode.h"
#include "platform/Database.h"

namespace {

namespace fs = std::filesystem;

class FixtureFolder {
public:
    FixtureFolder() {
        std::string pattern = (fs::temp_directory_path() / "quillory-import-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~FixtureFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

FixtureFolder& fixtures() {
    static FixtureFolder folder;
    return folder;
}

// 10 top folders, each holding 99 sub-folders: 1,000 folders below the
// root, with `files` files spread evenly over them (sizes from 0 to 4 KB).
std::string makeTree(int files) {
    const fs::path root = fixtures().path() / ("tree-" + std::to_string(files));
    if (fs::exists(root)) return root.string() + "/";
    const int perFolder = files / 1000;
    int made = 0;
    for (int top = 0; top < 10; ++top) {
        const fs::path topFolder = root / ("Top folder " + std::to_string(top));
        for (int sub = -1; sub < 99; ++sub) {
            const fs::path folder =
                sub < 0 ? topFolder : topFolder / ("Sub's folder " + std::to_string(sub));
            fs::create_directories(folder);
            for (int f = 0; f < perFolder; ++f, ++made) {
                std::ofstream out(folder / ("file " + std::to_string(f) + ".dat"));
                out << std::string(static_cast<std::size_t>(made % 5) * 1000, 'x');
            }
        }
    }
    return root.string() + "/";
}

std::string schemaText() {
    std::ifstream in(QUILLORY_SCHEMA_FILE, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + std::string(QUILLORY_SCHEMA_FILE));
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh catalogue holding one top-level type and one type below it.
std::string makeCatalogue(const std::string& name) {
    const std::string path = (fixtures().path() / name).string();
    fs::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const std::string sql = schemaText() +
                            "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) "
                            "VALUES ('Top','Top',0);"
                            "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) "
                            "VALUES ('Imported','Imported',1);";
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot build the catalogue");
    return path;
}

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

// The whole command: the import in one transaction, progress reported for
// every file, then the type cache reloaded and the tree rebuilt.
void BM_ImportFolderAndRebuildTree(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const std::string tree = makeTree(files);
    std::int64_t imported = 0;
    std::size_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = makeCatalogue("import.mdb");
        auto db = std::make_unique<OpenCatalogue>(path);
        std::size_t progressCalls = 0;
        state.ResumeTiming();

        const core::ImportCounts counts = core::ImportFolder(
            db->connection, tree, 2, [&](const std::string&) { ++progressCalls; });
        core::TSoftTypeNode cache;
        CheapTree view;
        core::ReloadTypeTree({view, cache, core::TreeStyle::Manager, &db->data});

        imported = counts.softs;
        shown = view.size();
        benchmark::DoNotOptimize(progressCalls);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    if (imported != files) state.SkipWithError("not every file was imported");
    state.counters["softs"] = static_cast<double>(imported);
    state.counters["types shown"] = static_cast<double>(shown);
    state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_ImportFolderAndRebuildTree)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The walk with the sizes of every file, no statements.
class NullSink : public core::ImportSink {
public:
    std::int64_t InsertSoftType(const std::string&, std::int64_t) override { return ++types; }
    void InsertSoft(const std::string&, std::int64_t, const std::string&,
                    std::int32_t sizeKB) override {
        total += sizeKB;
        ++softs;
    }
    std::int64_t types = 0;
    std::int64_t softs = 0;
    std::int64_t total = 0;
};

void BM_WalkFolderTree(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const std::string tree = makeTree(files);
    for (auto _ : state) {
        NullSink sink;
        core::WalkFolderImport(tree, 1, sink, nullptr);
        benchmark::DoNotOptimize(sink.total);
        if (sink.softs != files) state.SkipWithError("the walk missed files");
    }
    state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_WalkFolderTree)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
