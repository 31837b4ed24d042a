// Large lists of one type: the manager's whole start (a process of its own,
// rendering its window once through QUILLORY_RENDER_PNG and quitting) when
// the type the settings restore holds none, 100,000 or 1,000,000 softs, and
// listing such a type in a shown window (read, sort and first paint).
//
// A start's figure is the CPU time of the process (user + system), its peak
// resident memory and its wall time; "x_empty_start" is its CPU time against
// the start with an empty type of the same run. The program timed is the
// manager built beside this benchmark, or the one QUILLORY_BENCH_PROGRAM
// names (to compare two builds on the same catalogues).
//
//   cmake --build build-rel --target Vostrel bench_startlist
//   build-rel/bench/bench_startlist

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTreeView>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/BenchFixture.h"
#include "bench/BenchWindows.h"
#include "manager/MainForm.h"
#include "platform/HeapPages.h"

namespace {

namespace fs = std::filesystem;

constexpr int kListedType = 2;  // below the top-level type 1; its node is the second

// A catalogue of two types, the second holding softs softs with names in
// no order, as a user's grow.
void writeCatalogue(const fs::path& file, int softs) {
    bench::CatalogueWriter db(file.string());
    db.addType(1, "Kinds", "All kinds", 0);
    db.addType(kListedType, "Listed kind", "The large one", 1);
    for (int i = 0; i < softs; ++i) {
        bench::SoftRow row = bench::largeSoftRow(i, softs, kListedType);
        row.intro = "A program that does something.";
        row.address = "/nowhere/large" + std::to_string(i) + ".zip";
        db.addSoft(row);
    }
    db.commit();
}

// A program folder for each size: the shipped language files and icons, an
// empty CD catalogue, the catalogue, and settings that restore the large
// type in report style with an export root that exists (so the start asks
// nothing).
class ProgramFolders {
public:
    const fs::path& folderFor(int softs) {
        auto found = folders_.find(softs);
        if (found != folders_.end()) return found->second;
        const fs::path folder = temp_.path() / ("p" + std::to_string(softs));
        const fs::path data = fs::path(QUILLORY_SCHEMA_FILE).parent_path();
        fs::create_directories(folder / "CDCollects");
        fs::copy(data / "Language", folder / "Language", fs::copy_options::recursive);
        fs::copy(data / "icons", folder / "icons", fs::copy_options::recursive);
        std::ofstream(folder / "CDCollects" / "index.dat") << "";
        fs::create_directories(folder / "home");
        std::ofstream(folder / "vostrel.ini")
            << "[Windows]\r\nIconType=3\r\ntreeviewindex=1\r\nExportRootDir=" << folder.string()
            << "/\r\n";
        writeCatalogue(folder / "englishdb.mdb", softs);
        const char* other = getenv("QUILLORY_BENCH_PROGRAM");
        const fs::path program =
            other ? fs::path(other) : fs::path(QUILLORY_PROGRAM_DIR) / "Vostrel";
        fs::copy_file(program, folder / "Vostrel");
        return folders_.emplace(softs, folder).first->second;
    }

private:
    bench::TempFolder temp_{"quillory-startlist"};
    std::map<int, fs::path> folders_;
};

ProgramFolders& folders() {
    static ProgramFolders instance;
    return instance;
}

struct StartFigures {
    double cpuSeconds = 0;
    double wallSeconds = 0;
    double peakMegabytes = 0;
};

// Runs the manager in the folder until it has rendered its window and quit.
StartFigures startOnce(const fs::path& folder) {
    const std::string program = (folder / "Vostrel").string();
    const std::string picture = (folder / "shot.png").string();
    const std::string home = (folder / "home").string();
    const auto began = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot start the manager");
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QUILLORY_RENDER_PNG", picture.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        // What the program says on its way is no part of the figures.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    const auto deadline = began + std::chrono::minutes(3);
    for (;;) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (done < 0) throw std::runtime_error("lost the manager's process");
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            throw std::runtime_error("the manager did not quit (a prompt?)");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the manager failed to render its window");
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    StartFigures figures;
    figures.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    figures.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    figures.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return figures;
}

// The CPU time of the start with an empty type, from the first run of this
// process that measured it.
double emptyStartCpu = 0;

void BM_StartListingTheRestoredType(benchmark::State& state) {
    const int softs = static_cast<int>(state.range(0));
    fs::path folder;
    try {
        folder = folders().folderFor(softs);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    double cpu = 0, wall = 0, peak = 0;
    for (auto _ : state) {
        StartFigures figures;
        try {
            figures = startOnce(folder);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.SetIterationTime(figures.cpuSeconds);
        cpu += figures.cpuSeconds;
        wall += figures.wallSeconds;
        peak = std::max(peak, figures.peakMegabytes);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu_s"] = cpu / runs;
    state.counters["wall_s"] = wall / runs;
    state.counters["peak_MB"] = peak;
    if (softs == 0) emptyStartCpu = cpu / runs;
    if (emptyStartCpu > 0) state.counters["x_empty_start"] = cpu / runs / emptyStartCpu;
}
BENCHMARK(BM_StartListingTheRestoredType)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The main window on a program folder, in this process.
struct Window {
    explicit Window(const fs::path& folder) {
        // The heap as the manager sets it up first thing.
        static const bool heapReady = (platform::UseLargePagesForHeap(), true);
        (void)heapReady;
        static int argc = 1;
        static char name[] = "bench_startlist";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QApplication>(argc, argv);
        }
        setenv("HOME", (folder / "home").c_str(), 1);
        window = std::make_unique<TFrmMain>(folder.string() + "/", prompter, shell);
        window->show();
        QApplication::processEvents();
    }
    ~Window() {
        window.reset();
        app.reset();
    }
    bench::QuietPrompter prompter;
    bench::NoShell shell;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<TFrmMain> window;
};

// Listing the type again in the shown window: reading, sorting, and the
// first paint of the rows in view.
void BM_ListOneType(benchmark::State& state) {
    const int softs = static_cast<int>(state.range(0));
    Window shown(folders().folderFor(softs));
    TFrmMain& w = *shown.window;
    w.SelectTypeByID(kListedType);
    for (auto _ : state) {
        w.LoadSoftList();
        w.ListViewSoft->currentView()->viewport()->repaint();
        QApplication::processEvents();
    }
    if (w.ListViewSoft->rowCount() != softs) state.SkipWithError("the list is not full");
    if (shown.prompter.errors) state.SkipWithError("the list showed an error");
}
BENCHMARK(BM_ListOneType)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
