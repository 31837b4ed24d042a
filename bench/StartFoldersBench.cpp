// Writes the catalogues the whole programs are timed on: N types and 10·N
// softs each (bench::writeSizedCatalogue), as <folder>/t<N>.mdb, where
// QUILLORY_BENCH_OUT names the folder; each benchmark reports how long the
// writing took. Put the catalogue beside a copy of a program as its
// catalogue ("englishdb.mdb" for the manager and the quick-add tool,
// "soft.mdb" for the CD browser) and time the program with
// QUILLORY_RENDER_PNG set, which renders its window once and quits:
//
//   QUILLORY_BENCH_OUT=/tmp/cat build-rel/bench/bench_startfolders

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/BenchFixture.h"

namespace {

void BM_WriteSizedCatalogue(benchmark::State& state) {
    const char* out = getenv("QUILLORY_BENCH_OUT");
    if (!out) {
        state.SkipWithError("QUILLORY_BENCH_OUT names no folder");
        return;
    }
    const int types = static_cast<int>(state.range(0));
    const std::string path =
        (std::filesystem::path(out) / ("t" + std::to_string(types) + ".mdb")).string();
    std::filesystem::create_directories(out);
    for (auto _ : state) bench::writeSizedCatalogue(path, types);
    state.counters["types"] = types;
    state.counters["softs"] = 10.0 * types;
}
BENCHMARK(BM_WriteSizedCatalogue)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
