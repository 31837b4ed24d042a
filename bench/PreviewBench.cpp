// The detail pane's speed targets: the picture preview of a 6000 x 4000 JPEG
// in a 185-pixel-wide pane (against a whole decode of the same file), and
// the manager's start to the shown main window (against the same start when
// it also loads the browser engine, which the manager leaves until the first
// web or Flash preview), and the text preview of a 15 MB text file and of a
// 15 MB rich-text file (through unrtf, where it is installed).
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-rel --target bench_preview && build-rel/bench/bench_preview

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLibrary>
#include <QPainter>
#include <QTextEdit>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchFixture.h"
#include "bench/BenchWindows.h"
#include "core/Preview.h"
#include "gui/Jpeg.h"
#include "gui/Picture.h"
#include "gui/RichText.h"
#include "gui/WebView.h"
#include "manager/MainForm.h"

namespace {

namespace fs = std::filesystem;

// The application and the folder of files the benchmarks make; both go at
// the end of main(), before the exit handlers run.
std::unique_ptr<QApplication> application;
std::unique_ptr<bench::TempFolder> files;

QApplication& app() {
    static int argc = 1;
    static char name[] = "bench_preview";
    static char* argv[] = {name, nullptr};
    if (!application) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        application = std::make_unique<QApplication>(argc, argv);
    }
    return *application;
}

fs::path benchFolder() {
    if (!files) files = std::make_unique<bench::TempFolder>("quillory-bench");
    return files->path();
}

// A 6000 x 4000 photo-like JPEG (gradients and shapes, so the coder has work).
QString bigJpeg() {
    static const QString file = [] {
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient sky(0, 0, 6000, 4000);
        sky.setColorAt(0, QColor(30, 80, 160));
        sky.setColorAt(1, QColor(250, 200, 120));
        p.fillRect(image.rect(), sky);
        for (int i = 0; i < 400; ++i) {
            p.setBrush(QColor((i * 37) % 256, (i * 91) % 256, (i * 53) % 256));
            p.drawEllipse((i * 137) % 6000, (i * 71) % 4000, 60 + i % 200, 40 + i % 150);
        }
        p.end();
        const QString path = QString::fromStdString((benchFolder() / "big.jpg").string());
        image.save(path, "JPG", 90);
        return path;
    }();
    return file;
}

void BM_PicturePreview6000x4000In185Pane(benchmark::State& state) {
    const QString file = bigJpeg();
    for (auto _ : state) {
        // As the detail pane loads it.
        const gui::FittedPicture shown = gui::loadPictureFitted(file, [](QSize full) {
            const auto place = core::FitPictureToPane(full.width(), full.height(), 185, 277);
            return QSize(place->width, place->height);
        });
        benchmark::DoNotOptimize(shown.image.constBits());
    }
}
BENCHMARK(BM_PicturePreview6000x4000In185Pane)->Unit(benchmark::kMillisecond);

// The decoding alone, from memory, at 1/8.
void BM_EighthDecode6000x4000(benchmark::State& state) {
    QFile file(bigJpeg());
    file.open(QIODevice::ReadOnly);
    const QByteArray data = file.readAll();
    for (auto _ : state) {
        const gui::ScaledJpeg scaled = gui::decodeJpegDataScaled(data, QSize(185, 123));
        benchmark::DoNotOptimize(scaled.image.constBits());
    }
}
BENCHMARK(BM_EighthDecode6000x4000)->Unit(benchmark::kMillisecond);

void BM_WholeDecode6000x4000(benchmark::State& state) {
    const QString file = bigJpeg();
    for (auto _ : state) {
        const QImage image = gui::decodeJpegFile(file);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_WholeDecode6000x4000)->Unit(benchmark::kMillisecond);

// A text file of about 15 MB: numbered lines of ordinary words.
QString bigText(bool rich) {
    const fs::path file = benchFolder() / (rich ? "big-rich.txt" : "big.txt");
    if (!fs::exists(file)) {
        std::ofstream out(file, std::ios::binary);
        if (rich) out << "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard\n";
        std::size_t written = 0;
        for (int line = 0; written < 15u * 1024 * 1024; ++line) {
            std::string text = "Line " + std::to_string(line) +
                               ": the quick brown fox jumps over the lazy dog, again and again.";
            text = rich ? "{\\b " + text + "}\\par\n" : text + "\r\n";
            out << text;
            written += text.size();
        }
        if (rich) out << "}\n";
    }
    return QString::fromStdString(file.string());
}

// The process's peak resident memory so far, in MB.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// As the detail pane shows it: into a read-only rich edit of the pane's size,
// then one round of events, as the pane gets before the user sees it.
void previewText(benchmark::State& state, bool rich) {
    app();
    const QString file = bigText(rich);
    QTextEdit edit;
    edit.setReadOnly(true);
    edit.setFrameStyle(QFrame::NoFrame);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.resize(185, 277);
    edit.show();
    QApplication::processEvents();
    for (auto _ : state) {
        edit.clear();
        gui::loadTextFile(&edit, file);
        QApplication::processEvents();
        benchmark::DoNotOptimize(edit.document()->characterCount());
    }
    state.counters["shown_chars"] = static_cast<double>(edit.document()->characterCount());
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_TextPreview15MB(benchmark::State& state) { previewText(state, false); }
BENCHMARK(BM_TextPreview15MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RichTextPreview15MB(benchmark::State& state) { previewText(state, true); }
BENCHMARK(BM_RichTextPreview15MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// A copy of the built program folder with the detail pane shown.
std::string programCopy() {
    static const std::string folder = [] {
        const fs::path copy = benchFolder() / "program";
        fs::copy(QUILLORY_PROGRAM_DIR, copy, fs::copy_options::recursive);
        std::ofstream ini(copy / "vostrel.ini", std::ios::trunc);
        ini << "[Windows]\r\nIEWindow=1\r\nExportRootDir=" << copy.string() << "/\r\n";
        return copy.string() + "/";
    }();
    return folder;
}

void startOnce(bool loadEngine) {
    bench::QuietPrompter prompter;  // the start asks nothing: the export root exists
    bench::NoShell shell;
    TFrmMain window(programCopy(), prompter, shell);
    window.show();
    QApplication::processEvents();
    if (loadEngine) {
        QLibrary module(QString::fromStdString(programCopy()) + gui::kWebViewModule);
        if (!module.load()) throw std::runtime_error(module.errorString().toStdString());
    }
    benchmark::DoNotOptimize(window.isVisible());
}

void BM_ManagerStart(benchmark::State& state) {
    app();
    for (auto _ : state) startOnce(false);
}
BENCHMARK(BM_ManagerStart)->Unit(benchmark::kMillisecond);

// Only the first load of the module costs anything; the figure of the first
// iteration is what a start that loaded the engine would add.
void BM_ManagerStartLoadingTheEngineModule(benchmark::State& state) {
    app();
    for (auto _ : state) {
        try {
            startOnce(true);
        } catch (const std::exception& e) {
            // A module that was not built: the files still go at the end.
            state.SkipWithError(e.what());
            break;
        }
    }
}
BENCHMARK(BM_ManagerStartLoadingTheEngineModule)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// benchmark_main's main() with the application and the files gone before
// the program ends.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    application.reset();
    files.reset();
    return 0;
}
