#pragma once

// A prompter for widget tests: answers every question from a queue of
// scripted answers and records what was asked. A question nobody scripted,
// or one of another kind than the next answer, fails the test.

#include <QColor>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "gui/Prompter.h"

namespace testing_support {

enum class Ask {
    Error,
    Message,
    ConfirmOk,
    YesNo,
    YesNoCancel,
    Input,
    Folder,
    OpenFile,
    SaveFile,
    Colour,
};

const char* askName(Ask kind);

const char* messageKindName(gui::MessageKind kind);

struct Asked {
    Ask kind;
    QString text;   // the message, or the dialog's title
    QString extra;  // the input box's initial text, the dialog's start folder
    // The kind of a message box or question (its icon); Plain for the rest.
    gui::MessageKind messageKind = gui::MessageKind::Plain;
};

struct Answer {
    Ask kind;
    // Yes/No: "yes"/"no"/"cancel"; input: the text (nullopt = Cancel);
    // folder/file: the path ("" = cancel); colour: a colour name.
    std::optional<QString> value;
};

class ScriptedPrompter : public gui::Prompter {
public:
    // Queue the next answers, in order.
    ScriptedPrompter& expect(Ask kind, std::optional<QString> value = QString());
    // Error, message and OK boxes need no answer unless strict() is set:
    // they are only recorded.
    ScriptedPrompter& strict(bool on = true);

    const std::vector<Asked>& asked() const { return asked_; }
    std::vector<QString> textsOf(Ask kind) const;
    // What was asked with a text, the last time; nothing when it never was.
    std::optional<Asked> lastWith(const QString& text) const;
    int count(Ask kind) const;
    bool allAnswered() const { return answers_.empty(); }
    void clear();

    void showError(QWidget* parent, const QString& text) override;
    void showMessage(QWidget* parent, const QString& text) override;
    void confirmOk(QWidget* parent, gui::MessageKind kind, const QString& text) override;
    bool askYesNo(QWidget* parent, gui::MessageKind kind, const QString& text) override;
    int askYesNoCancel(QWidget* parent, const QString& text) override;
    std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& prompt,
                                     const QString& initial) override;
    QString chooseFolder(QWidget* parent, const QString& title,
                         const QString& startFolder) override;
    QString chooseOpenFile(QWidget* parent, const QString& title, const QString& folder,
                           const QString& filter) override;
    QString chooseSaveFile(QWidget* parent, const QString& title, const QString& folder,
                           const QString& filter) override;
    std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) override;

private:
    void note(Ask kind, const QString& text, const QString& extra = {},
              gui::MessageKind messageKind = gui::MessageKind::Plain);
    std::optional<QString> take(Ask kind, const QString& text);

    std::deque<Answer> answers_;
    std::vector<Asked> asked_;
    bool strict_ = false;
};

}  // namespace testing_support
