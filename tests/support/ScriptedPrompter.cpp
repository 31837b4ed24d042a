/*
 * Implements the scripted prompter: each prompt method first records its question in asked_
 * through note(), then consumes the front scripted answer through take() and turns it into the
 * return value. Error, message and OK boxes consume an answer only in strict mode, or when the
 * front answer is of their own kind. The query methods read only the record; clear() empties both
 * the answer queue and the record.
 */
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace testing_support {

// These names appear in failure messages; "?" covers values outside the enum.
const char* askName(Ask kind) {
    switch (kind) {
        case Ask::Error:
            return "error box";
        case Ask::Message:
            return "message box";
        case Ask::ConfirmOk:
            return "OK box";
        case Ask::YesNo:
            return "yes/no question";
        case Ask::YesNoCancel:
            return "yes/no/cancel question";
        case Ask::Input:
            return "input box";
        case Ask::Folder:
            return "folder dialog";
        case Ask::OpenFile:
            return "open dialog";
        case Ask::SaveFile:
            return "save dialog";
        case Ask::Colour:
            return "colour dialog";
    }
    return "?";
}

const char* messageKindName(gui::MessageKind kind) {
    switch (kind) {
        case gui::MessageKind::Plain:
            return "plain";
        case gui::MessageKind::Information:
            return "information";
        case gui::MessageKind::Warning:
            return "warning";
        case gui::MessageKind::Error:
            return "error";
        case gui::MessageKind::Confirmation:
            return "confirmation";
    }
    return "?";
}

// Answers are appended at the back and taken from the front, so they are used in the order they
// were queued; returning *this lets calls chain.
ScriptedPrompter& ScriptedPrompter::expect(Ask kind, std::optional<QString> value) {
    answers_.push_back({kind, std::move(value)});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::strict(bool on) {
    strict_ = on;
    return *this;
}

std::vector<QString> ScriptedPrompter::textsOf(Ask kind) const {
    std::vector<QString> out;
    for (const auto& a : asked_)
        if (a.kind == kind) out.push_back(a.text);
    return out;
}

// Searches newest first and matches on text alone, whatever the kind.
std::optional<Asked> ScriptedPrompter::lastWith(const QString& text) const {
    for (auto it = asked_.rbegin(); it != asked_.rend(); ++it)
        if (it->text == text) return *it;
    return std::nullopt;
}

// Counts recorded questions, not answers, so boxes that took no answer count too.
int ScriptedPrompter::count(Ask kind) const { return static_cast<int>(textsOf(kind).size()); }

// The strict setting is kept.
void ScriptedPrompter::clear() {
    answers_.clear();
    asked_.clear();
}

void ScriptedPrompter::note(Ask kind, const QString& text, const QString& extra,
                            gui::MessageKind messageKind) {
    asked_.push_back({kind, text, extra, messageKind});
}

// A mismatched answer is still popped, so the next question is checked against the one after it;
// nullopt then reads as cancel or "no" in the callers.
std::optional<QString> ScriptedPrompter::take(Ask kind, const QString& text) {
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected " << askName(kind) << ": " << text.toStdString();
        return std::nullopt;
    }
    Answer a = answers_.front();
    answers_.pop_front();
    if (a.kind != kind) {
        ADD_FAILURE() << "expected " << askName(a.kind) << " but got " << askName(kind) << ": "
                      << text.toStdString();
        return std::nullopt;
    }
    return a.value;
}

void ScriptedPrompter::showError(QWidget*, const QString& text) {
    note(Ask::Error, text, {}, gui::MessageKind::Error);
    // Without strict mode, a queue holding [YesNo] leaves that answer for the later question: the
    // error is only recorded.
    if (strict_ || (!answers_.empty() && answers_.front().kind == Ask::Error))
        take(Ask::Error, text);
}

void ScriptedPrompter::showMessage(QWidget*, const QString& text) {
    note(Ask::Message, text);
    if (strict_ || (!answers_.empty() && answers_.front().kind == Ask::Message))
        take(Ask::Message, text);
}

void ScriptedPrompter::confirmOk(QWidget*, gui::MessageKind kind, const QString& text) {
    note(Ask::ConfirmOk, text, {}, kind);
    if (strict_ || (!answers_.empty() && answers_.front().kind == Ask::ConfirmOk))
        take(Ask::ConfirmOk, text);
}

bool ScriptedPrompter::askYesNo(QWidget*, gui::MessageKind kind, const QString& text) {
    note(Ask::YesNo, text, {}, kind);
    auto v = take(Ask::YesNo, text);
    // Anything but "yes" means no, including the nullopt from a failure.
    return v && *v == "yes";
}

int ScriptedPrompter::askYesNoCancel(QWidget*, const QString& text) {
    note(Ask::YesNoCancel, text);
    auto v = take(Ask::YesNoCancel, text);
    // "yes" gives 1, "cancel" or nothing gives -1, and any other text, such as "no", gives 0.
    if (!v || *v == "cancel") return -1;
    return *v == "yes" ? 1 : 0;
}

std::optional<QString> ScriptedPrompter::inputText(QWidget*, const QString& title, const QString&,
                                                   const QString& initial) {
    note(Ask::Input, title, initial);
    return take(Ask::Input, title);
}

QString ScriptedPrompter::chooseFolder(QWidget*, const QString& title, const QString& start) {
    note(Ask::Folder, title, start);
    // An empty path stands for Cancel, and a failed take gives the same.
    return take(Ask::Folder, title).value_or(QString());
}

QString ScriptedPrompter::chooseOpenFile(QWidget*, const QString& title, const QString& folder,
                                         const QString&) {
    note(Ask::OpenFile, title, folder);
    return take(Ask::OpenFile, title).value_or(QString());
}

QString ScriptedPrompter::chooseSaveFile(QWidget*, const QString& title, const QString& folder,
                                         const QString&) {
    note(Ask::SaveFile, title, folder);
    return take(Ask::SaveFile, title).value_or(QString());
}

std::optional<QColor> ScriptedPrompter::chooseColour(QWidget*, const QColor& initial) {
    // The initial colour's name, such as "#ff0000", is the recorded text, so lastWith and textsOf
    // find the question by it.
    note(Ask::Colour, initial.name());
    auto v = take(Ask::Colour, initial.name());
    // An empty answer means Cancel; any other text is parsed by QColor as a colour name.
    if (!v || v->isEmpty()) return std::nullopt;
    return QColor(*v);
}

}  // namespace testing_support
