#pragma once

// Start-up steps of the manager that come before its main window.

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace gui {
class Prompter;
}

// Finds the program folder inside the error guard: a failure shows its text
// in an error box and gives nothing, and the caller ends the program.
std::optional<std::string> FindProgramFolder(gui::Prompter& prompter, QWidget* parent,
                                             const std::function<std::string()>& lookup);
