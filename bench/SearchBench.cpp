// The manager's Search command on a catalogue of a million softs (some
// 85 MB): finding 1,000 of them and listing them, as the user sees it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchFixture.h"
#include "bench/ManagerWindow.h"
#include "core/SoftStatements.h"
#include "manager/MainForm.h"
#include "platform/HeapPages.h"

namespace {

namespace fs = std::filesystem;

using Fixture = bench::ManagerWindow;

Fixture& fixture() {
    // The heap as the manager sets it up first thing.
    static const bool heapReady = (platform::UseLargePagesForHeap(), true);
    static Fixture f("search", [](const fs::path& folder) {
        bench::writeMillionSoftCatalogue((folder / "englishdb.mdb").string());
    });
    (void)heapReady;
    return f;
}

// A first search reads the file in; the timed ones are searches on a
// catalogue searched before, as the user's second search is.
void BM_SearchFindingOneThousandOfAMillion(benchmark::State& state) {
    TFrmMain& w = *fixture().window;
    w.SelectTypeByID(101);  // a type below the top level
    const core::Statement query = core::SoftSearchQuery("needle");
    w.LoadSoftList(query.sql, query.params);
    for (auto _ : state) w.LoadSoftList(query.sql, query.params);
    if (w.ListViewSoft->rowCount() != bench::kMillionNeedles)
        state.SkipWithError("the search found too few");
    if (fixture().prompter.errors) state.SkipWithError("the search showed an error");
}
BENCHMARK(BM_SearchFindingOneThousandOfAMillion)->Unit(benchmark::kMillisecond);

}  // namespace
