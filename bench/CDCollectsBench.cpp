// The CD collections' speed targets.
//  - Scanning a disc of 100,000 entries in 1,000 folders into a listing
//    file, beside a plain walk of the same tree.
//  - Searching 200 listing files of 100,000 names each for a keyword, beside
//    `grep -F -i -l` over the same files, in the same run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchFixture.h"
#include "core/CDCollects.h"
#include "platform/TreeText.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bench::TempFolder& fixtures() {
    static bench::TempFolder folder("quillory-cd");
    return folder;
}

// 10 top folders with 99 folders each (1,000 folders below the root) and 99
// empty files in each of them: 100,000 entries.
const std::string& discTree() {
    static const std::string root = [] {
        const fs::path disc = fixtures().path() / "disc";
        for (int top = 0; top < 10; ++top) {
            const fs::path topFolder = disc / ("Top folder " + std::to_string(top));
            for (int sub = -1; sub < 99; ++sub) {
                const fs::path folder =
                    sub < 0 ? topFolder : topFolder / ("Folder " + std::to_string(sub));
                fs::create_directories(folder);
                for (int f = 0; f < 99; ++f)
                    std::ofstream(folder / ("file_" + std::to_string(f) + ".dat"));
            }
        }
        return disc.string();
    }();
    return root;
}

void BM_PlainWalk(benchmark::State& state) {
    const std::string& root = discTree();
    for (auto _ : state) {
        std::size_t entries = 0;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            benchmark::DoNotOptimize(entry.path().filename().native().size());
            ++entries;
        }
        state.counters["entries"] = static_cast<double>(entries);
    }
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);

void BM_ScanDiscIntoListing(benchmark::State& state) {
    const std::string& root = discTree();
    const fs::path listing = fixtures().path() / "Disc.cdr";
    for (auto _ : state) {
        std::size_t reported = 0;
        const platform::TextTree tree =
            core::ScanCDFolder(root, [&](std::string_view) { ++reported; });
        platform::SaveTreeText(listing, tree);
        state.counters["entries"] = static_cast<double>(reported);
    }
}
BENCHMARK(BM_ScanDiscIntoListing)->Unit(benchmark::kMillisecond);

// 200 listings of 100,000 names each; the keyword "needle" sits near the end
// of every 50th listing.
const std::string& listingFolder() {
    static const std::string folder = [] {
        const fs::path collects = fixtures().path() / "CDCollects";
        fs::create_directories(collects);
        std::mt19937 random(12345);
        const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
        const char* extensions[] = {".exe", ".dll", ".txt", ".htm", ".jpg", ".zip", ""};
        for (int disc = 0; disc < 200; ++disc) {
            std::string text;
            text.reserve(2'400'000);
            int depth = 0;
            for (int name = 0; name < 100'000; ++name) {
                text.append(static_cast<std::size_t>(depth), '\t');
                if (disc % 50 == 49 && name == 99'000) {
                    text += "Needle Setup.exe";
                } else {
                    const int length = 6 + static_cast<int>(random() % 14);
                    for (int i = 0; i < length; ++i) text += letters[random() % 64];
                    text += extensions[random() % 7];
                }
                text += "\r\n";
                // Folders open and close as a disc's would.
                const unsigned step = random() % 8;
                if (step == 0 && depth < 5)
                    ++depth;
                else if (step == 1 && depth > 0)
                    --depth;
            }
            std::ofstream(collects / ("Disc " + std::to_string(disc) + ".cdr"), std::ios::binary)
                << text;
        }
        return collects.string() + "/";
    }();
    return folder;
}

void BM_SearchCollections(benchmark::State& state, const char* keyword) {
    const std::string& folder = listingFolder();
    for (auto _ : state) {
        const auto found = core::SearchCDCollects(folder, keyword);
        state.counters["found"] = static_cast<double>(found.size());
    }
}
BENCHMARK_CAPTURE(BM_SearchCollections, absent, "no such name here")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchCollections, present, "NEEDLE setup")->Unit(benchmark::kMillisecond);

// grep -F -i -l keyword <the 200 listings>, output thrown away.
void BM_GrepCollections(benchmark::State& state, const char* keyword) {
    const std::string& folder = listingFolder();
    std::vector<std::string> args = {"grep", "-F", "-i", "-l", "--", keyword};
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".cdr") args.push_back(entry.path().string());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("grep cannot be started");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK_CAPTURE(BM_GrepCollections, absent, "no such name here")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GrepCollections, present, "NEEDLE setup")->Unit(benchmark::kMillisecond);

}  // namespace
