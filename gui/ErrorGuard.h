#pragma once

// Every event handler, form creation and first showing runs inside the
// guard: an error is caught, its text shown through the prompter, and the
// rest of the handler skipped. No exception ever crosses Qt's event loop.

#include <functional>

class QWidget;

namespace gui {

class Prompter;

// Runs the action; returns false when it failed (its error was shown).
bool guarded(Prompter& prompter, QWidget* parent, const std::function<void()>& action);

}  // namespace gui
