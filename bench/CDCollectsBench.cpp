// The CD collections' speed targets.
//  - Scanning a disc of 100,000 entries in 1,000 folders into a listing
//    file, beside a plain walk of the same tree.
//  - Searching 200 listing files of 100,000 names each for a keyword, beside
//    `grep -F -i -l` over the same files, in the same run.
//  - The manager's start with a 20 MB collection catalogue ("index.dat"),
//    and showing a disc listing of 1,000,000 entries on the CD collection
//    tab: time and the peak memory of the whole process (each run in a
//    process of its own, peak_MB is its ru_maxrss), beside the same start
//    with the shipped catalogue.
//  - The worst shapes under the size limits of the files read whole: the
//    manager's start with a 32 MB catalogue of one-letter names, each on its
//    own line, and with one 32 MB line; showing a 128 MB listing of
//    one-letter names.
//
//   build-rel/bench/bench_cdcollects --benchmark_counters_tabular=true
//
// The window runs headless (QT_QPA_PLATFORM=offscreen unless set).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchFixture.h"
#include "bench/BenchWindows.h"
#include "core/CDCollects.h"
#include "manager/MainForm.h"
#include "platform/Process.h"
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

// A tree text as collections and discs grow them: names of 6 to 19
// characters, most with an extension, folders opening and closing down to
// depth 5 (a sixth of the lines at the top level), until either limit is
// reached. The line at needleLine, if any, is the needle.
std::string randomTreeText(unsigned seed, std::size_t maxLines, std::size_t maxBytes,
                           std::size_t needleLine = SIZE_MAX, const char* needle = "") {
    std::mt19937 random(seed);
    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
    const char* extensions[] = {".exe", ".dll", ".txt", ".htm", ".jpg", ".zip", ""};
    std::string text;
    int depth = 0;
    for (std::size_t line = 0; line < maxLines && text.size() < maxBytes; ++line) {
        text.append(static_cast<std::size_t>(depth), '\t');
        if (line == needleLine) {
            text += needle;
        } else {
            const int length = 6 + static_cast<int>(random() % 14);
            for (int i = 0; i < length; ++i) text += letters[random() % 64];
            text += extensions[random() % 7];
        }
        text += "\r\n";
        const unsigned step = random() % 8;
        if (step == 0 && depth < 5)
            ++depth;
        else if (step == 1 && depth > 0)
            --depth;
    }
    return text;
}

// 200 listings of 100,000 names each; the keyword "needle" sits near the end
// of every 50th listing.
const std::string& listingFolder() {
    static const std::string folder = [] {
        const fs::path collects = fixtures().path() / "CDCollects";
        fs::create_directories(collects);
        for (int disc = 0; disc < 200; ++disc) {
            const std::string text =
                randomTreeText(12345 + disc, 100'000, SIZE_MAX, disc % 50 == 49 ? 99'000 : SIZE_MAX,
                               "Needle Setup.exe");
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

// ---- the collection tab in the manager -------------------------------------

// A program folder for the manager: its languages, a small catalogue, and
// the given collection catalogue and listings.
std::string managerFolder(const std::string& name, const std::string& index,
                          const std::vector<std::pair<std::string, std::string>>& listings) {
    const fs::path folder = fixtures().path() / name;
    const fs::path shipped = fs::path(platform::ProgramFolder()) / ".." / "Vostrel";
    fs::create_directories(folder);
    fs::copy(shipped / "Language", folder / "Language", fs::copy_options::recursive);
    fs::create_directories(folder / "CDCollects");
    bench::writeFile(folder / "CDCollects" / "index.dat", index);
    for (const auto& [disc, text] : listings)
        bench::writeFile(folder / "CDCollects" / (disc + ".cdr"), text);
    {
        bench::CatalogueWriter db((folder / "englishdb.mdb").string());
        db.addType(0, "Utilities", "Small tools", 0);
        db.commit();
    }
    return folder.string() + "/";
}

struct Measured {
    double startSeconds = 0;  // the window created and shown
    double showSeconds = 0;   // the disc selected and its listing shown
    double items = 0;         // top-level rows of the view measured
};

// Runs the manager on the folder in a process of its own: starts it, and
// when disc is given selects that catalogue node (as a click does) so its
// listing shows. Returns false when the child failed.
bool runManager(const std::string& folder, const std::string& disc, Measured& measured,
                long& peakKB) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::close(pipeFds[0]);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        int argc = 1;
        char name[] = "bench_cdcollects";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        bench::QuietPrompter prompter;
        bench::NoShell shell;
        Measured result;
        QElapsedTimer clock;
        clock.start();
        auto window = std::make_unique<TFrmMain>(folder, prompter, shell);
        window->show();
        QApplication::processEvents();
        result.startSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        const QAbstractItemModel* nodes = window->TreeView_CDList->model();
        result.items = nodes->rowCount();
        if (!disc.empty()) {
            const QModelIndexList found =
                nodes->match(nodes->index(0, 0), Qt::DisplayRole, QString::fromStdString(disc), 1,
                             Qt::MatchExactly);
            if (found.isEmpty()) ::_exit(3);
            clock.restart();
            window->TreeView_CDList->setCurrentIndex(found.first());
            QApplication::processEvents();
            result.showSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            result.items = window->TreeView_CD->model()->rowCount();
        }
        const bool ok = prompter.errors + prompter.messages == 0;
        if (::write(pipeFds[1], &result, sizeof result) != sizeof result) ::_exit(4);
        ::_exit(ok ? 0 : 2);
    }
    ::close(pipeFds[1]);
    const bool got = ::read(pipeFds[0], &measured, sizeof measured) == sizeof measured;
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    peakKB = usage.ru_maxrss;
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void reportRun(benchmark::State& state, const std::string& folder, const std::string& disc) {
    Measured measured;
    long peakKB = 0;
    for (auto _ : state) {
        if (!runManager(folder, disc, measured, peakKB)) {
            state.SkipWithError("the manager failed or reported an error");
            break;
        }
        state.SetIterationTime(disc.empty() ? measured.startSeconds : measured.showSeconds);
    }
    state.counters["start_s"] = measured.startSeconds;
    state.counters["show_s"] = measured.showSeconds;
    state.counters["items"] = measured.items;
    state.counters["peak_MB"] = static_cast<double>(peakKB) / 1024.0;
}

// The manager's start with the shipped catalogue: its own footprint.
const std::string& shippedCatalogue() {
    static const std::string folder =
        managerFolder("shipped", "Software CDs\r\n\tUtilities 2026\r\nMusic CDs\r\n", {});
    return folder;
}

// A 20 MB collection catalogue: some 1,000,000 nodes, a sixth of them at the
// top level.
const std::string& catalogueOf20MB() {
    static const std::string folder =
        managerFolder("index20", randomTreeText(777, SIZE_MAX, 20u << 20), {});
    return folder;
}

// A 20 MB collection catalogue that is one flat list of 2,000,000 short
// names: every node a top-level row from the start.
const std::string& flatCatalogueOf20MB() {
    static const std::string folder = [] {
        std::string text;
        for (int i = 0; text.size() < (20u << 20); ++i) text += "n" + std::to_string(i) + "\r\n";
        return managerFolder("flat20", text, {});
    }();
    return folder;
}

// Text of `bytes` bytes: one-letter names, each on a line of its own (the
// most nodes a file of that size can hold).
std::string oneLetterLines(std::size_t bytes) {
    std::string text;
    text.reserve(bytes);
    while (text.size() + 2 <= bytes) text += "a\n";
    return text;
}

const std::string& oneLetterCatalogueOf32MB() {
    static const std::string folder =
        managerFolder("letters32", oneLetterLines((32u << 20) - 64), {});
    return folder;
}

// A catalogue of one node whose name is 32 MB long.
const std::string& oneLineCatalogueOf32MB() {
    static const std::string folder =
        managerFolder("line32", std::string((32u << 20) - 64, 'n') + "\r\n", {});
    return folder;
}

const std::string& oneLetterListingOf128MB() {
    static const std::string folder = managerFolder(
        "letters128", "Letters\r\n", {{"Letters", oneLetterLines((128u << 20) - 64)}});
    return folder;
}

// One disc whose listing holds 1,000,000 entries.
const std::string& listingOfAMillion() {
    static const std::string folder = managerFolder(
        "listing", "Large Disc\r\n", {{"Large Disc", randomTreeText(4242, 1'000'000, SIZE_MAX)}});
    return folder;
}

// The manager's start on the folder, and with a disc named the time from
// selecting it until its listing shows; peak_MB is the whole process's.
void BM_ManagerWindow(benchmark::State& state, const std::string& (*folder)(), const char* disc) {
    reportRun(state, folder(), disc);
}
BENCHMARK_CAPTURE(BM_ManagerWindow, StartShippedCatalogue, shippedCatalogue, "")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ManagerWindow, Start20MBCatalogue, catalogueOf20MB, "")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ManagerWindow, Start20MBFlatCatalogue, flatCatalogueOf20MB, "")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ManagerWindow, ShowListingOfAMillion, listingOfAMillion, "Large Disc")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ManagerWindow, Start32MBOneLetterCatalogue, oneLetterCatalogueOf32MB, "")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ManagerWindow, Start32MBOneLineCatalogue, oneLineCatalogueOf32MB, "")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ManagerWindow, Show128MBOneLetterListing, oneLetterListingOf128MB, "Letters")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
