#pragma once

// Stand-ins the window benchmarks hand to the windows they measure: a
// prompter that answers no question and counts what it was asked to show
// (a benchmark that shows an error measures the wrong thing), and a shell
// that opens nothing.

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "gui/Prompter.h"
#include "gui/Shell.h"

namespace bench {

class QuietPrompter : public gui::Prompter {
public:
    int errors = 0;    // error boxes
    int messages = 0;  // message boxes and confirmations
    QString lastText;  // the text of the last box of either kind

    void showError(QWidget*, const QString& text) override {
        ++errors;
        lastText = text;
    }
    void showMessage(QWidget*, const QString& text) override {
        ++messages;
        lastText = text;
    }
    void confirmOk(QWidget*, gui::MessageKind, const QString& text) override {
        ++messages;
        lastText = text;
    }
    bool askYesNo(QWidget*, gui::MessageKind, const QString&) override { return false; }
    int askYesNoCancel(QWidget*, const QString&) override { return -1; }
    std::optional<QString> inputText(QWidget*, const QString&, const QString&,
                                     const QString&) override {
        return std::nullopt;
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    QString chooseOpenFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString chooseSaveFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QColor> chooseColour(QWidget*, const QColor&) override { return std::nullopt; }
};

class NoShell : public gui::Shell {
public:
    bool openPath(const QString&) override { return false; }
    bool openAddress(const QString&) override { return false; }
};

// What the manager needs beside its catalogue in a program folder: the
// shipped language files and icons, an empty CD collection index, the soft
// list in report style, and a home folder of its own (set as HOME).
inline void makeManagerFolder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(QUILLORY_SCHEMA_FILE).parent_path();
    fs::copy(data / "Language", folder / "Language", fs::copy_options::recursive);
    fs::copy(data / "icons", folder / "icons", fs::copy_options::recursive);
    fs::create_directories(folder / "CDCollects");
    std::ofstream(folder / "CDCollects" / "index.dat") << "";
    fs::create_directories(folder / "home");
    setenv("HOME", (folder / "home").c_str(), 1);
    std::ofstream(folder / "vostrel.ini") << "[windows]\r\nIconType=3\r\n";
}

}  // namespace bench
