// The catalogue's speed targets: loading the type cache and building the
// manager's type tree, reading many soft rows through one query, and a
// search through a million softs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchFixture.h"
#include "core/SoftStatements.h"
#include "core/SoftTreeNode.h"
#include "platform/Database.h"

namespace {

using bench::CheapTree;
using bench::OpenCatalogue;

bench::TempFolder& fixtures() {
    static bench::TempFolder folder("quillory-bench");
    return folder;
}

// A catalogue shaped like a user's: a few hundred top-level types, the rest
// two or three levels deep, created over time in mixed order; softs spread
// over the types.
std::string makeCatalogue(int types, int softs) {
    const std::string path = fixtures().file(std::string("t") + std::to_string(types) + "_s" +
                                             std::to_string(softs) + ".mdb");
    if (std::filesystem::exists(path)) return path;

    bench::CatalogueWriter db(path);

    std::mt19937 random(20240101);
    const int topTypes = std::min(300, std::max(10, types / 20));
    std::vector<int> level1;
    std::vector<int> level2;
    std::vector<int> depth(static_cast<std::size_t>(types) + 1, 0);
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
        db.addType(id, name, intro, father);
    }

    for (int id = 1; id <= softs; ++id) {
        bench::SoftRow row;
        row.name = "Program " + std::to_string(id);
        row.intro = "A program that does something useful.\r\nSecond line of the introduction.";
        row.address = "/home/user/soft/folder" + std::to_string(id % 97) + "/program" +
                      std::to_string(id) + ".zip";
        row.type = 1 + static_cast<int>(random() % std::max(1, types));
        row.size = static_cast<int>(random() % 100000);
        row.version = "1.0.2";
        row.os = "Linux";
        row.author = "Some Author";
        row.homePage = "http://www.example.com/";
        row.download = "http://www.example.com/get.zip";
        db.addSoft(row);
    }
    db.commit();
    return path;
}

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

std::string makeMillionCatalogue() {
    const std::string path = fixtures().file("million.mdb");
    if (!std::filesystem::exists(path)) bench::writeMillionSoftCatalogue(path);
    return path;
}

// The search of the soft list's Search command run bare: every name and
// introduction of a million softs looked through, the 1,000 found read.
void BM_SearchFindingOneThousandOfAMillion(benchmark::State& state) {
    OpenCatalogue db(makeMillionCatalogue());
    const core::Statement query = core::SoftSearchQuery("needle");
    const auto search = [&] {
        db.data.SetCommandText(query.sql, query.params);
        db.data.Open();
        const int n = db.data.RecordCount();
        db.data.Close();
        return n;
    };
    // A first search reads the file in; the timed ones are searches on a
    // catalogue searched before, as the user's second search is.
    int found = search();
    for (auto _ : state) found = search();
    if (found != bench::kMillionNeedles) state.SkipWithError("the search found too few");
    state.counters["file MB"] =
        static_cast<double>(std::filesystem::file_size(makeMillionCatalogue()) / 1'000'000);
}
BENCHMARK(BM_SearchFindingOneThousandOfAMillion)->Unit(benchmark::kMillisecond);

}  // namespace
