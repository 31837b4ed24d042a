/*
 * Runs the folder lookup under the error guard and returns its result, or nothing when it failed.
 */
#include "manager/ProgramStart.h"

#include "gui/ErrorGuard.h"

std::optional<std::string> FindProgramFolder(gui::Prompter& prompter, QWidget* parent,
                                             const std::function<std::string()>& lookup) {
    std::optional<std::string> folder;
    gui::guarded(prompter, parent, [&] { folder = lookup(); });
    return folder;
}
