// The HTML export's speed and memory targets: the whole catalogue of 10,000
// types and 100,000 softs written as a site (100,000 soft pages, the menu
// page and the site files) within 1.5 times the floor of creating as many
// files; and 100,000 types with 1,000,000 softs with a peak memory under
// 200 MB, measured in a child process that does the export alone.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchFixture.h"
#include "core/HtmlExport.h"
#include "core/QorIniAccess.h"
#include "core/SoftTreeNode.h"
#include "core/VostrelResource.h"
#include "platform/Database.h"

namespace {

namespace fs = std::filesystem;
using bench::readFile;
using bench::writeFile;

// A program folder with the shipped template and language texts, and a
// catalogue of `types` types (a third of them top-level, the rest below
// earlier ones) and `softs` softs spread over them.
void makeProgramFolder(const std::string& app, int types, int softs) {
    // A settings file as a user's looks.
    writeFile(app + "vostrel.ini",
              "[Windows]\r\nWidth=800\r\nHeight=600\r\nTop=50\r\nLeft=50\r\n"
              "ExportRootDir=/media/burn/\r\nLastOpenDir=/home/u/\r\ntreeviewindex=3\r\n"
              "[Configs]\r\nDBClick=1\r\nIconType=2\r\nHtmlTemplate=" +
                  app +
                  "htmlresources/QuilloryTemplate.htm\r\n[Export]\r\nExportSet=111111\r\n"
                  "[Skins]\r\nListViewBackColor=clWhite\r\nListViewFontColor=clBlack\r\n");
    writeFile(app + "Language/language.ini", "[Languages]\r\nDefault=English\r\n");
    writeFile(app + "Language/English.ini",
              "[Labels]\r\nLbl_SoftName=Name:\r\nLbl_SoftVersion=Version:\r\n"
              "Lbl_SoftOS=Systems:\r\nLbl_SoftAuthor=Author:\r\nLbl_SoftSize=Size:\r\n"
              "Lbl_Intro=Introduction:\r\nLbl_SoftHomePage=Home page:\r\n"
              "Lbl_SoftDownLoad=Download:\r\nLbl_ClickDown=Click to download\r\n"
              "Lbl_SoftAddress=Location:\r\nLbl_Softopen=Open\r\n");
    const fs::path shipped = fs::path(QUILLORY_SCHEMA_FILE).parent_path() / "htmlresources";
    for (const auto& entry : fs::directory_iterator(shipped))
        writeFile(app + "htmlresources/" + entry.path().filename().string(),
                  readFile(entry.path().string()));

    bench::CatalogueWriter db(app + "englishdb.mdb");
    std::mt19937 random(7);
    for (int i = 1; i <= types; ++i) {
        const int father = i <= types / 3 ? 0 : static_cast<int>(random() % (i - 1)) + 1;
        db.addType(0, "Type " + std::to_string(i), "An introduction of the type", father);
    }
    for (int i = 1; i <= softs; ++i) {
        bench::SoftRow row;
        row.name = "Soft " + std::to_string(random() % 1000000);
        row.address = "/media/cdrom/softs/" + row.name + ".zip";
        row.type = static_cast<int>(random() % types) + 1;
        row.intro = "A soft that does something useful.\nIt has a second line of text.";
        row.size = static_cast<int>(random() % 100000);
        row.version = "1.0";
        row.os = "Linux";
        row.author = "Someone";
        row.homePage = "https://example.org/";
        row.download = "https://example.org/get.zip";
        db.addSoft(row);
    }
    db.commit();
}

void exportWholeCatalogue(benchmark::State& state, bool background) {
    const int types = static_cast<int>(state.range(0));
    const int softs = static_cast<int>(state.range(1));
    bench::TempFolder folder("quillory-export");
    const std::string app = folder.folder() + "app/";
    makeProgramFolder(app, types, softs);

    bench::OpenCatalogue db(app + "englishdb.mdb");
    core::TSoftTypeNode cache;
    const core::TQorIniAccess settings(app + "vostrel.ini");
    const core::TVostrelResource resource(app);
    std::size_t progressCalls = 0;

    int round = 0;
    for (auto _ : state) {
        const std::string out = folder.folder() + "out" + std::to_string(round++) + "/";
        fs::create_directories(out);
        core::LoadSoftTypes(cache, db.data);
        core::HtmlExportContext ctx{db.data,  cache, settings,
                                    resource, app,   [&](const std::string&) { ++progressCalls; }};
        ctx.writeInBackground = background;
        core::ExportToHtml(ctx, 0, out);
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
    }
    state.counters["pages"] = softs;
    benchmark::DoNotOptimize(progressCalls);
}

void BM_ExportWholeCatalogue(benchmark::State& state) { exportWholeCatalogue(state, true); }
BENCHMARK(BM_ExportWholeCatalogue)
    ->Args({1000, 10000})
    ->Args({10000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same export with every page written on the caller's thread.
// Runs work in a child process and waits for it; returns the child's peak
// resident memory in kB, or -1 when it failed.
long inChild(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 0;
        try {
            work();
        } catch (...) {
            code = 1;
        }
        ::_exit(code);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// The whole export done by a child process of this small one (the
// catalogue is made by another child before): the catalogue opened, the
// type cache loaded and the site written. "peakMB" is that child's peak
// resident memory (wait4's ru_maxrss); the time is the child's from fork
// to exit.
void BM_ExportPeakMemory(benchmark::State& state) {
    const int types = static_cast<int>(state.range(0));
    const int softs = static_cast<int>(state.range(1));
    bench::TempFolder folder("quillory-export");
    const std::string app = folder.folder() + "app/";
    if (inChild([&] { makeProgramFolder(app, types, softs); }) < 0) {
        state.SkipWithError("the catalogue could not be made");
        return;
    }
    long peakKb = 0;
    int round = 0;
    for (auto _ : state) {
        const std::string out = folder.folder() + "out" + std::to_string(round++) + "/";
        fs::create_directories(out);
        const long kb = inChild([&] {
            bench::OpenCatalogue db(app + "englishdb.mdb");
            core::TSoftTypeNode cache;
            const core::TQorIniAccess settings(app + "vostrel.ini");
            const core::TVostrelResource resource(app);
            core::LoadSoftTypes(cache, db.data);
            core::HtmlExportContext ctx{db.data, cache, settings, resource, app, {}};
            core::ExportToHtml(ctx, 0, out);
        });
        if (kb < 0) {
            state.SkipWithError("the exporting child failed");
            break;
        }
        peakKb = std::max(peakKb, kb);
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
    }
    state.counters["pages"] = softs;
    state.counters["peakMB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_ExportPeakMemory)
    ->Args({1000, 10000})
    ->Args({10000, 100000})
    ->Args({100000, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_ExportWholeCatalogueInTurn(benchmark::State& state) { exportWholeCatalogue(state, false); }
BENCHMARK(BM_ExportWholeCatalogueInTurn)
    ->Args({1000, 10000})
    ->Args({10000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The floor under the export on this file system: creating as many files of
// a soft page's size with one open, write and close each, on the calling
// thread (threads 1) or on several threads each taking the next number.
void createFiles(benchmark::State& state, int files, int threads) {
    bench::TempFolder folder("quillory-export");
    const std::string page(2000, 'x');
    int round = 0;
    for (auto _ : state) {
        const std::string out = folder.folder() + "out" + std::to_string(round++) + "/";
        fs::create_directories(out);
        std::atomic<int> next{1};
        auto create = [&] {
            for (int i = next++; i <= files; i = next++) {
                const std::string name = out + "soft" + std::to_string(i) + ".htm";
                const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
                if (fd < 0 ||
                    ::write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size()) ||
                    ::close(fd) != 0)
                    throw std::runtime_error("cannot write " + name);
            }
        };
        if (threads == 1) {
            create();
        } else {
            std::vector<std::thread> pool;
            for (int t = 0; t < threads; ++t) pool.emplace_back(create);
            for (auto& thread : pool) thread.join();
        }
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
    }
}

void BM_CreateFilesFloor(benchmark::State& state) {
    createFiles(state, static_cast<int>(state.range(0)), 1);
}
BENCHMARK(BM_CreateFilesFloor)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CreateFilesFloor)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// How far the floor drops when the file system creates in parallel.
void BM_CreateFilesFloorThreads(benchmark::State& state) {
    createFiles(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_CreateFilesFloorThreads)
    ->Args({100000, 2})
    ->Args({100000, 4})
    ->Args({100000, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
