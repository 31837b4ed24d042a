// The soft list's speed targets on a catalogue of 10,000 types and 100,000
// softs: listing a type of 10,000 softs whose files exist (icons of the rows
// in view included, as the shown list paints them), a search that finds
// 1,000 softs, and deleting a branch of 1,000 types and 10,000 softs. A
// further type holds 100,000 softs of its own: listing it, or a search that
// finds all of them, is timed with the list shown and painted, and the
// memory it takes (resident set above an empty list) is reported, and again
// after a small type replaced it; and one step of resizing the window while
// it lists them.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/BenchFixture.h"
#include "bench/BenchWindows.h"
#include "bench/ManagerWindow.h"
#include "core/SoftStatements.h"
#include "core/TypeTreeCommands.h"
#include "gui/FileIcons.h"
#include "manager/MainForm.h"
#include "platform/Database.h"
#include "platform/HeapPages.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTypes = 10000;
constexpr int kSofts = 100000;
constexpr int kListedType = 2;  // a type below the top level with 10,000 softs
constexpr int kBranchRoot = 3;  // types 3 .. 1002 form one branch
constexpr int kBranchTypes = 1000;
constexpr int kFound = 1000;           // softs whose name holds the search word
constexpr int kHugeType = kTypes + 1;  // below type 1, with 100,000 softs of its own
constexpr int kHugeSofts = 100000;
constexpr int kSmallType = 1051;  // a type below the top level with nine softs

// Type 1 is top-level; type 2 below it holds 10,000 softs whose files exist.
// Types 3 .. 1002 form a branch below type 1 (a chain of ten levels with
// the rest spread below), holding 10,000 softs. The rest of the types and
// softs fill the catalogue; 1,000 softs spread over it carry the word
// "needle" in their names.
void makeCatalogue(const fs::path& file, const fs::path& files) {
    bench::CatalogueWriter db(file.string());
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
        db.addType(id, name, name, father);
    }

    const char* extensions[] = {".zip", ".exe", ".txt", ".pdf", ".tar.gz"};
    for (int i = 0; i < kSofts; ++i) {
        bench::SoftRow row;
        if (i < 10000) {
            row.type = kListedType;
            row.address = (files / ("file" + std::to_string(i) + extensions[i % 5])).string();
            std::ofstream(row.address) << "x";
        } else if (i < 20000) {
            row.type = kBranchRoot + (i % kBranchTypes);
            row.address = "/nowhere/branch" + std::to_string(i) + ".zip";
        } else {
            row.type = kBranchRoot + kBranchTypes + (i % (kTypes - kBranchRoot - kBranchTypes + 1));
            row.address = "/nowhere/rest" + std::to_string(i) + ".zip";
        }
        const bool found = i % (kSofts / kFound) == 7;
        row.name = (found ? "Needle program " : "Program ") + std::to_string((i * 7919) % kSofts);
        row.intro = "A program that does something useful.";
        row.size = (i * 31) % 100000;
        row.version = "1.0";
        row.author = "Some Author";
        row.homePage = "http://www.example.com/";
        db.addSoft(row);
    }

    // The large type: every soft's file exists (empty files of five kinds),
    // each soft has an introduction of some length the list never shows.
    db.addType(kHugeType, "Large kind", "Large kind", 1);
    fs::create_directories(files / "large");
    const std::string intro(400, 'i');
    for (int i = 0; i < kHugeSofts; ++i) {
        bench::SoftRow row = bench::largeSoftRow(i, kHugeSofts, kHugeType);
        row.address =
            (files / "large" / ("large" + std::to_string(i) + extensions[i % 5])).string();
        std::ofstream{row.address};
        row.intro = intro;
        db.addSoft(row);
    }
    db.commit();
}

// The resident set of the process in megabytes.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The main window on a program folder with the catalogue.
using Fixture = bench::ManagerWindow;

Fixture& fixture() {
    // The heap as the manager sets it up first thing.
    static const bool heapReady = (platform::UseLargePagesForHeap(), true);
    static Fixture f("softlist", [](const fs::path& folder) {
        fs::create_directories(folder / "files");
        makeCatalogue(folder / "englishdb.mdb", folder / "files");
        fs::copy_file(folder / "englishdb.mdb", folder / "pristine.mdb");
    });
    (void)heapReady;
    return f;
}

// Counts the icons asked of the desktop.
class CountingIconProvider : public gui::DesktopFileIconProvider {
public:
    explicit CountingIconProvider(int& asked) : asked_(asked) {}
    QIcon iconFor(const QFileInfo& file) override {
        ++asked_;
        return gui::DesktopFileIconProvider::iconFor(file);
    }

private:
    int& asked_;
};

// The list of a type of 10,000 softs whose files exist, with the desktop's
// icons asked anew (an empty icon cache) at every fill, and painted as the
// window paints it, which asks for the icons of the rows in view.
void BM_LoadSoftListOfTenThousand(benchmark::State& state) {
    TFrmMain& w = *fixture().window;
    w.SelectTypeByID(kListedType);
    int asked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.setFileIconProvider(std::make_unique<CountingIconProvider>(asked));
        state.ResumeTiming();
        w.LoadSoftList();
        w.ListViewSoft->currentView()->viewport()->repaint();
        QApplication::processEvents();
    }
    if (w.ListViewSoft->rowCount() != 10000) state.SkipWithError("the list is not full");
    if (fixture().prompter.errors) state.SkipWithError("the list showed an error");
    if (asked == 0) state.SkipWithError("no icon was asked for: nothing was painted");
    state.counters["icons_asked_per_fill"] =
        static_cast<double>(asked) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadSoftListOfTenThousand)->Unit(benchmark::kMillisecond);

void BM_SearchFindingOneThousand(benchmark::State& state) {
    TFrmMain& w = *fixture().window;
    w.SelectTypeByID(kListedType);
    const core::Statement query = core::SoftSearchQuery("needle");
    for (auto _ : state) w.LoadSoftList(query.sql, query.params);
    if (w.ListViewSoft->rowCount() != kFound) state.SkipWithError("the search found too few");
    if (fixture().prompter.errors) state.SkipWithError("the search showed an error");
}
BENCHMARK(BM_SearchFindingOneThousand)->Unit(benchmark::kMillisecond);

// Fills the list with the softs of the small type; returns the resident set
// then. trim first hands every freed page back, for a clean reference;
// without it the figure is what the program itself keeps.
double residentWithSmallList(TFrmMain& w, bool trim) {
    w.SelectTypeByID(kSmallType);
    w.LoadSoftList();
    QApplication::processEvents();
    if (trim) platform::GiveBackFreedHeap();
    return residentMegabytes();
}

// A list of 100,000 softs, filled by fill, shown and painted: the time, the
// memory above a small list, and what a small list afterwards keeps. The
// large type is selected (and so listed) before the timing.
template <typename Fill>
void measureLargeList(benchmark::State& state, Fill fill) {
    TFrmMain& w = *fixture().window;
    w.setFileIconProvider(std::make_unique<gui::DesktopFileIconProvider>());
    // One large list first, so the reference holds what any earlier list
    // left in the heap.
    w.SelectTypeByID(kHugeType);
    const double empty = residentWithSmallList(w, true);
    w.SelectTypeByID(kHugeType);
    double full = 0;
    for (auto _ : state) {
        fill(w);
        // Laid out and painted, as the person sees it.
        w.ListViewSoft->currentView()->viewport()->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        full = std::max(full, residentMegabytes());
        state.ResumeTiming();
    }
    if (w.ListViewSoft->rowCount() != kHugeSofts) state.SkipWithError("the list is not full");
    if (fixture().prompter.errors) state.SkipWithError("the list showed an error");
    const double after = residentWithSmallList(w, false);
    state.counters["MB_above_small_list"] = full - empty;
    state.counters["MB_with_small_list_before"] = empty;
    state.counters["MB_kept_after_small_list"] = after - empty;
}

void BM_LoadSoftListOfOneHundredThousand(benchmark::State& state) {
    measureLargeList(state, [](TFrmMain& w) { w.LoadSoftList(); });
}
BENCHMARK(BM_LoadSoftListOfOneHundredThousand)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SearchFindingOneHundredThousand(benchmark::State& state) {
    const core::Statement query = core::SoftSearchQuery("Largesoft");
    measureLargeList(state, [&query](TFrmMain& w) { w.LoadSoftList(query.sql, query.params); });
}
BENCHMARK(BM_SearchFindingOneHundredThousand)->Unit(benchmark::kMillisecond)->Iterations(5);

// One step of dragging the window's edge while it lists the 100,000 softs
// of the large type (or, for comparison, the nine of a small one): the
// resize, the list's resize and the paint of the window.
void BM_ResizeStep(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    TFrmMain& w = *fixture().window;
    w.SelectTypeByID(rows == kHugeSofts ? kHugeType : kSmallType);
    w.resize(900, 600);
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        w.resize(900 + (++step % 2), 600);
        QApplication::processEvents();
    }
    if (w.ListViewSoft->rowCount() != rows) state.SkipWithError("the list is not as asked");
    if (fixture().prompter.errors) state.SkipWithError("the list showed an error");
}
BENCHMARK(BM_ResizeStep)->Arg(9)->Arg(kHugeSofts)->Unit(benchmark::kMillisecond);

// A branch of 1,000 types and 10,000 softs, deleted from a fresh copy of the
// catalogue each time.
void BM_DeleteSoftTypeTreeOfABranch(benchmark::State& state) {
    Fixture& f = fixture();
    const fs::path copy = f.folder / "delete.mdb";
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(f.folder / "pristine.mdb", copy, fs::copy_options::overwrite_existing);
        auto db = std::make_unique<bench::OpenCatalogue>(copy.string());
        state.ResumeTiming();
        core::DeleteSoftTypeTree(db->connection, db->data, kBranchRoot);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteSoftTypeTreeOfABranch)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
