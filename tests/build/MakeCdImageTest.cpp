// tools/make-cd-image.sh finds the program folder the way the other scripts
// find the build folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "build/ScriptRunner.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using build_tests::runProgram;
using testing_support::sourceDataDir;
using testing_support::TempDir;

// Converts a std::string to a QString, since runProgram takes its paths, arguments and environment
// values as QString.
QString q(const std::string& s) { return QString::fromStdString(s); }

// A program folder that only holds what the script takes from it, marked
// with a name so the test can tell which one was used.
void fakeProgramFolder(const TempDir& dir, const std::string& folder, const std::string& mark) {
    // The image is checked through these two files only: cdr/Corvale must come out as Corvale and
    // englishdb.mdb as soft.mdb. Each file carries the mark, so the content shows which folder the
    // script copied from.
    dir.write(folder + "/cdr/Corvale", "corvale of " + mark);
    dir.write(folder + "/englishdb.mdb", "catalogue of " + mark);
}

TEST(MakeCdImage, TakesTheProgramFolderFromBuildDirOrWhatOverridesIt) {
    TempDir dir;
    fakeProgramFolder(dir, "first/Vostrel", "first");
    fakeProgramFolder(dir, "second/Vostrel", "second");
    fakeProgramFolder(dir, "named", "named");
    // The source tree is the parent of the data folder. It is made canonical so that fs::relative
    // from it gives a plain relative path.
    const fs::path root = fs::canonical(fs::path(sourceDataDir()) / "..");
    // The script runs with the temporary folder as its working folder, the fourth argument to
    // runProgram. This path is relative to the source tree instead, so the second case passes only
    // if the script resolves BUILD_DIR against the source tree.
    const std::string relativeSecond = fs::relative(dir.path() / "second", root).string();
    // runProgram removes any variable whose value is a null QString. This keeps a
    // QUILLORY_PROGRAM_DIR set in the caller's environment out of the cases that must not see it.
    const QString none;  // removes the variable

    struct Case {
        const char* name;
        std::map<QString, QString> env;
        bool secondArgument;
        const char* used;
    };
    // BUILD_DIR names a folder that holds Vostrel, while QUILLORY_PROGRAM_DIR and the second
    // argument name the program folder itself. In the last case the variable points at
    // second/Vostrel, yet "named" is expected, so the argument outranks both variables.
    const Case cases[] = {
        {"absolute BUILD_DIR",
         {{"BUILD_DIR", q(dir.folder() + "first")}, {"QUILLORY_PROGRAM_DIR", none}},
         false,
         "first"},
        {"BUILD_DIR relative to the source tree, whatever the current folder",
         {{"BUILD_DIR", q(relativeSecond)}, {"QUILLORY_PROGRAM_DIR", none}},
         false,
         "second"},
        {"QUILLORY_PROGRAM_DIR before BUILD_DIR",
         {{"BUILD_DIR", q(dir.folder() + "first")},
          {"QUILLORY_PROGRAM_DIR", q(dir.folder() + "named")}},
         false,
         "named"},
        {"the second argument before both",
         {{"BUILD_DIR", q(dir.folder() + "first")},
          {"QUILLORY_PROGRAM_DIR", q(dir.folder() + "second/Vostrel")}},
         true,
         "named"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own target (image1, image2, ...), so a case can never pass on files
        // that an earlier case copied.
        const std::string target = dir.folder() + "image" + std::to_string(++round);
        QStringList arguments{q(target)};
        if (c.secondArgument) arguments << q(dir.folder() + "named");
        const auto result = runProgram(q(root.string() + "/tools/make-cd-image.sh"), arguments,
                                       c.env, q(dir.folder()));
        // A failed run stops this case and prints the script's output, because the file checks
        // after it would only repeat the failure.
        ASSERT_EQ(result.exitCode, 0) << result.out;
        EXPECT_EQ(testing_support::readFile(target + "/Corvale"),
                  std::string("corvale of ") + c.used);
        EXPECT_EQ(testing_support::readFile(target + "/soft.mdb"),
                  std::string("catalogue of ") + c.used);
        // soft.ini is only checked for existence, because the fake program folders never supply
        // one.
        EXPECT_TRUE(fs::is_regular_file(target + "/soft.ini"));
    }
}

TEST(MakeCdImage, ABuildDirWithoutAProgramFolderIsNamedAndNothingIsMade) {
    TempDir dir;
    const fs::path root = fs::canonical(fs::path(sourceDataDir()) / "..");
    const std::string target = dir.folder() + "image";
    // BUILD_DIR points at a folder that does not exist, and QUILLORY_PROGRAM_DIR is removed by
    // passing a null QString.
    const auto result =
        runProgram(q(root.string() + "/tools/make-cd-image.sh"), {q(target)},
                   {{"BUILD_DIR", q(dir.folder() + "nothing")}, {"QUILLORY_PROGRAM_DIR", {}}});
    EXPECT_EQ(result.exitCode, 1);
    // The message must name the full path the script looked for: BUILD_DIR, then
    // Vostrel/cdr/Corvale.
    EXPECT_NE(result.out.find(dir.folder() + "nothing/Vostrel/cdr/Corvale"), std::string::npos)
        << result.out;
    // The script fails before it creates the target folder at all.
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
