// The CD browser's start beside the manager's, on a catalogue of 10,000
// types and 100,000 softs: the type tree built into a real tree view in each
// style (the CD browser's holds every soft as well), the CD browser's former
// way of one query per type, and the whole start of each window.
//
//   build-rel/bench/bench_cdtree --benchmark_counters_tabular=true
//
// Runs headless (QT_QPA_PLATFORM=offscreen unless set).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchFixture.h"
#include "bench/BenchWindows.h"
#include "cdbrowser/single.h"
#include "core/ConstValue.h"
#include "core/SoftTreeNode.h"
#include "gui/TreeAdapter.h"
#include "manager/MainForm.h"
#include "platform/Database.h"
#include "platform/Process.h"

namespace {

namespace fs = std::filesystem;
using bench::NoShell;
using bench::OpenCatalogue;
using bench::QuietPrompter;

constexpr int kTypes = 10000;
constexpr int kSofts = 100000;

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_cdtree";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Types in a few hundred top-level types and two or three levels below them;
// softs spread at random over the types, filed in mixed order.
void makeCatalogue(const std::string& path) {
    bench::CatalogueWriter db(path);
    std::mt19937 random(20261214);
    std::vector<int> shallow;
    for (int id = 1; id <= kTypes; ++id) {
        const bool top = id <= 300 && random() % 10 < 3;
        const int father = top || shallow.empty() ? 0 : shallow[random() % shallow.size()];
        if (father == 0 || shallow.size() < 3000) shallow.push_back(id);
        db.addType(0, "Kind " + std::to_string(id), "What this kind holds", father);
    }
    for (int id = 1; id <= kSofts; ++id) {
        bench::SoftRow row;
        row.name = "Program " + std::to_string(id);
        row.type = 1 + static_cast<int>(random() % kTypes);
        row.intro = "A program that does something useful.\r\nSecond line.";
        row.address = "samples/program" + std::to_string(id) + ".zip";
        row.version = "1.0.2";
        row.author = "Some Author";
        row.homePage = "http://www.example.com/";
        db.addSoft(row);
    }
    db.commit();
}

// The manager's program folder and the CD image folder on one catalogue.
struct Fixture {
    bench::TempFolder manager{"quillory-cdtree"};
    bench::TempFolder disc{"quillory-cdtree"};
    Fixture() {
        const fs::path shipped = fs::path(platform::ProgramFolder()) / ".." / "Vostrel";
        fs::copy(shipped / "Language", manager.folder() + "Language", fs::copy_options::recursive);
        fs::copy(shipped / "CDCollects", manager.folder() + "CDCollects",
                 fs::copy_options::recursive);
        makeCatalogue(manager.folder() + "englishdb.mdb");
        std::ofstream(manager.folder() + "vostrel.ini")
            << "[Windows]\r\nExportRootDir=" << disc.folder() << "\r\nIEWindow=1\r\n";
        fs::copy_file(manager.folder() + "englishdb.mdb", disc.folder() + "soft.mdb");
        std::ofstream(disc.folder() + "soft.ini")
            << "[Power]\r\nRootDir=" << disc.folder()
            << "\r\nCDName =Bench\r\nCDMaker=Quillory\r\nHomepage=www.example.com\r\n";
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

QIcon folderIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkYellow);
    return QIcon(pixmap);
}

// The tree alone: the cache loaded and the tree built into a new tree view,
// as each window does at its start.
void BM_TypeTreeIntoTreeView(benchmark::State& state, core::TreeStyle style) {
    application();
    OpenCatalogue db(fixture().manager.folder() + "englishdb.mdb");
    const QIcon icon = folderIcon();
    core::TSoftTypeNode cache;
    int nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<QTreeWidget>();
        view->resize(233, 377);
        view->show();
        gui::TreeAdapter adapter(
            view.get(), style == core::TreeStyle::CdBrowser ? gui::TreeAdapter::IconSource{}
                                                            : [&icon](int) { return icon; });
        state.ResumeTiming();
        core::ReloadTypeTree({adapter, cache, style, &db.data});
        state.PauseTiming();
        nodes = gui::totalItemCount(view.get());
        view.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK_CAPTURE(BM_TypeTreeIntoTreeView, Manager, core::TreeStyle::Manager)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_TypeTreeIntoTreeView, CdBrowser, core::TreeStyle::CdBrowser)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The CD browser's former tree build: after the types, one query per type
// for its softs. Into a plain list of nodes, so only the queries count.
class NodeList : public core::TypeTree {
public:
    void Clear() override { records_.clear(); }
    Node AppendChild(Node, const std::string&, std::unique_ptr<core::TNodeData> data) override {
        records_.push_back(std::move(data));
        return records_.back().get();
    }
    void SetImageIndex(Node, int, int) override {}
    std::size_t size() const { return records_.size(); }

private:
    std::vector<std::unique_ptr<core::TNodeData>> records_;
};

// The catalogue's part alone: the queries and the build, into a plain list.
void BM_TypeTreeIntoNodeList(benchmark::State& state, core::TreeStyle style) {
    OpenCatalogue db(fixture().manager.folder() + "englishdb.mdb");
    core::TSoftTypeNode cache;
    NodeList tree;
    for (auto _ : state) {
        core::ReloadTypeTree({tree, cache, style, &db.data});
        benchmark::DoNotOptimize(tree.size());
    }
    state.counters["nodes"] = static_cast<double>(tree.size());
}
BENCHMARK_CAPTURE(BM_TypeTreeIntoNodeList, Manager, core::TreeStyle::Manager)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TypeTreeIntoNodeList, CdBrowser, core::TreeStyle::CdBrowser)
    ->Unit(benchmark::kMillisecond);

void BM_CdTreeOneQueryPerType(benchmark::State& state) {
    OpenCatalogue db(fixture().manager.folder() + "englishdb.mdb");
    core::TSoftTypeNode cache;
    NodeList tree;
    for (auto _ : state) {
        tree.Clear();
        core::LoadSoftTypes(cache, db.data);
        core::BuildTypeTree({tree, cache, core::TreeStyle::Picker, &db.data}, 0, nullptr);
        const std::size_t types = tree.size();
        for (std::size_t i = 0; i < types; ++i) {
            core::AppendSoftNodes({tree, cache, core::TreeStyle::CdBrowser, &db.data}, nullptr,
                                  std::stoi(cache.TypeIDs[i]));
        }
        benchmark::DoNotOptimize(tree.size());
    }
    state.counters["nodes"] = static_cast<double>(tree.size());
}
BENCHMARK(BM_CdTreeOneQueryPerType)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole start of each window: created, shown and its first showing run.
void BM_ManagerStart(benchmark::State& state) {
    application();
    NoShell shell;
    for (auto _ : state) {
        QuietPrompter prompter;
        auto form = std::make_unique<TFrmMain>(fixture().manager.folder(), prompter, shell);
        form->show();
        QApplication::processEvents();
        if (prompter.errors + prompter.messages)
            state.SkipWithError("the manager reported an error");
        state.PauseTiming();
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ManagerStart)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CdBrowserStart(benchmark::State& state) {
    application();
    NoShell shell;
    for (auto _ : state) {
        QuietPrompter prompter;
        auto form = std::make_unique<TFrmSingleMain>(prompter, shell, fixture().disc.folder());
        form->show();
        QApplication::processEvents();
        if (prompter.errors + prompter.messages)
            state.SkipWithError("the CD browser reported an error");
        state.PauseTiming();
        state.counters["nodes"] = gui::totalItemCount(form->TreeSoftType);
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CdBrowserStart)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
