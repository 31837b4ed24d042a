#pragma once

// Stand-ins the window benchmarks hand to the windows they measure: a
// prompter that answers no question and counts what it was asked to show
// (a benchmark that shows an error measures the wrong thing), and a shell
// that opens nothing.

#include <QString>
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

}  // namespace bench
