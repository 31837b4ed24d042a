// The folder import's speed target: a tree of 100,000 files in 1,000 folders
// imported into a catalogue, and the type tree rebuilt afterwards. The walk
// alone is measured beside it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchFixture.h"
#include "core/FolderImport.h"
#include "core/SoftTreeNode.h"
#include "platform/Database.h"

namespace {

namespace fs = std::filesystem;
using bench::CheapTree;
using bench::OpenCatalogue;

bench::TempFolder& fixtures() {
    static bench::TempFolder folder("quillory-import");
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

// A fresh catalogue holding one top-level type and one type below it.
std::string makeCatalogue(const std::string& name) {
    const std::string path = fixtures().file(name);
    bench::CatalogueWriter db(path);
    db.addType(0, "Top", "Top", 0);
    db.addType(0, "Imported", "Imported", 1);
    db.commit();
    return path;
}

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
