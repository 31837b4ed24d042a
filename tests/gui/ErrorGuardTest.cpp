// The error guard: a failing action shows its text in one error box and
// reports false; nothing escapes.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "gui/ErrorGuard.h"
#include "platform/Error.h"
#include "support/ScriptedPrompter.h"

namespace {

using testing_support::Ask;
using testing_support::ScriptedPrompter;

// With a second argument of nullptr, an action that runs to its end makes guarded return true and
// leaves the prompter with nothing asked.
TEST(ErrorGuard, SuccessShowsNothingAndReturnsTrue) {
    ScriptedPrompter prompter;
    bool ran = false;
    EXPECT_TRUE(gui::guarded(prompter, nullptr, [&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST(ErrorGuard, ShowsTheErrorTextAndSkipsTheRest) {
    ScriptedPrompter prompter;
    bool rest = false;
    // The throw comes before rest is set, so rest staying false shows the action stops at the
    // exception, and the exception's text reaches the single error box word for word.
    EXPECT_FALSE(gui::guarded(prompter, nullptr, [&] {
        throw platform::DbError("Cannot open the catalogue /tmp/soft.mdb: no such file");
        rest = true;
    }));
    EXPECT_FALSE(rest);
    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_EQ(prompter.textsOf(Ask::Error)[0],
              QString("Cannot open the catalogue /tmp/soft.mdb: no such file"));
}

TEST(ErrorGuard, KeepsUtf8Texts) {
    ScriptedPrompter prompter;
    // The bytes from std::runtime_error::what() must be read as UTF-8, or the Chinese text would
    // not compare equal to QString::fromUtf8 of the same literal.
    EXPECT_FALSE(
        gui::guarded(prompter, nullptr, [] { throw std::runtime_error("光盘名称 missing"); }));
    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_EQ(prompter.textsOf(Ask::Error)[0], QString::fromUtf8("光盘名称 missing"));
}

TEST(ErrorGuard, CatchesAnythingThrown) {
    ScriptedPrompter prompter;
    // An int carries no message, so only a non-empty box text is required.
    EXPECT_FALSE(gui::guarded(prompter, nullptr, [] { throw 42; }));
    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_FALSE(prompter.textsOf(Ask::Error)[0].isEmpty());
}

TEST(ErrorGuard, RunningOutOfMemoryIsAnErrorBoxThatSaysSo) {
    ScriptedPrompter prompter;
    // A std::bad_alloc still gives one error box, with its own wording.
    EXPECT_FALSE(gui::guarded(prompter, nullptr, [] { throw std::bad_alloc(); }));
    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_TRUE(prompter.textsOf(Ask::Error)[0].contains("not enough memory"))
        << prompter.textsOf(Ask::Error)[0].toStdString();
}

}  // namespace
