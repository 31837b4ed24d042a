#pragma once

// The manager's main window, shown headless, on a program folder of its own
// (removed afterwards) that holds what the manager reads beside its
// catalogue and the catalogue a benchmark writes.

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchFixture.h"
#include "bench/BenchWindows.h"
#include "manager/MainForm.h"

namespace bench {

struct ManagerWindow {
    // writeCatalogue(folder) writes the folder's "englishdb.mdb" and
    // whatever else the benchmark needs there.
    template <typename WriteCatalogue>
    ManagerWindow(const std::string& program, WriteCatalogue&& writeCatalogue)
        : temp("quillory-" + program) {
        makeManagerFolder(folder);
        writeCatalogue(folder);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static std::string name;
        name = program;
        static char* argv[] = {name.data(), nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        window = std::make_unique<TFrmMain>(folder.string() + "/", prompter, shell);
        window->show();
        QApplication::processEvents();
    }
    ~ManagerWindow() {
        window.reset();
        app.reset();
    }
    ManagerWindow(const ManagerWindow&) = delete;
    ManagerWindow& operator=(const ManagerWindow&) = delete;

    // Removed last, after the window and the application.
    TempFolder temp;
    const std::filesystem::path& folder = temp.path();
    QuietPrompter prompter;
    NoShell shell;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<TFrmMain> window;
};

}  // namespace bench
