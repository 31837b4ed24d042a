/*
 * Runs an action and turns any exception it throws into a message shown through the prompter. The
 * return value tells whether the action finished. The handler that catches decides the text, and a
 * failure in showing that text is swallowed.
 */
#include "gui/ErrorGuard.h"

#include <QString>
#include <exception>
#include <new>

#include "gui/Prompter.h"

namespace gui {

namespace {

// Showing the box must not let a second error escape either.
void showSafely(Prompter& prompter, QWidget* parent, const QString& text) {
    // An exception thrown while showing the message is dropped.
    try {
        prompter.showError(parent, text);
    } catch (...) {
    }
}

}  // namespace

bool guarded(Prompter& prompter, QWidget* parent, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::bad_alloc&) {
        showSafely(prompter, parent,
                   QStringLiteral("There is not enough memory to finish this. Nothing more was "
                                  "done; close what you do not need and try again."));
    } catch (const std::exception& e) {
        QString text = QString::fromUtf8(e.what());
        // An exception with empty what() text gets the generic message.
        if (text.isEmpty()) text = QStringLiteral("An unknown error occurred.");
        showSafely(prompter, parent, text);
    } catch (...) {
        showSafely(prompter, parent, QStringLiteral("An unknown error occurred."));
    }
    return false;
}

}  // namespace gui
