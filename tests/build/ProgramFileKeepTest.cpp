// Putting a file into the program folder never replaces what the user
// changed there since the build last wrote it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <filesystem>
#include <optional>
#include <string>

#include "build/ScriptRunner.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using build_tests::runProgram;
using testing_support::programDir;
using testing_support::readFile;
using testing_support::sourceDataDir;
using testing_support::TempDir;

// Produces the lowercase hex SHA-256 of the bytes. This is the form in which the record file holds
// a hash, followed by a newline.
std::string sha256(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

std::string script() { return sourceDataDir() + "../tools/ProgramFile.cmake"; }

// Runs the script in cmake -P mode. The -D definitions come before -P because cmake applies only
// definitions given ahead of the script. The target and the record sit in subfolders that may not
// exist yet.
build_tests::RunResult putInPlace(const TempDir& dir) {
    return runProgram(build_tests::cmakeProgram(),
                      {"-DSOURCE=" + QString::fromStdString(dir.folder() + "source"),
                       "-DTARGET=" + QString::fromStdString(dir.folder() + "folder/target"),
                       "-DRECORD=" + QString::fromStdString(dir.folder() + "record/target.sha256"),
                       "-P", QString::fromStdString(script())});
}

// Binary content with line ends of every kind, so nothing is "normalised".
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
    // N counts the literal's terminating null, so N - 1 keeps every byte, embedded \0 included.
    // For example, "ab\0c" has N = 5 and gives 4 bytes, where a const char* constructor would stop
    // after "ab".
    return std::string(text, N - 1);
}
const std::string kShipped = bytes("shipped\r\nline\0two\n");
// kOlder stands for an earlier shipped version: the cases record its hash as what the build last
// wrote.
const std::string kOlder = "what the build wrote before\r\n";
const std::string kUsers = bytes("the user's records\r\n\0\xff");

TEST(ProgramFileKeep, WritesOnlyWhatTheBuildOwns) {
    struct Case {
        const char* name;
        std::optional<std::string> target;  // nothing: no file yet
        std::optional<std::string> record;  // the hash of what the build last wrote
        std::string expected;               // the target afterwards
        bool kept;                          // one line names the kept file
    };
    // The cases expect this rule. A missing target is always written. An existing one is written
    // when it matches the recorded hash or already equals the new source. Otherwise it is kept,
    // and with no record only equality with the source counts. An empty file is a user change like
    // any other.
    const Case cases[] = {
        {"missing target is written", std::nullopt, std::nullopt, kShipped, false},
        {"missing target with a stale record", std::nullopt, sha256(kOlder), kShipped, false},
        {"untouched since the build wrote it", kOlder, sha256(kOlder), kShipped, false},
        {"changed by the user", kUsers, sha256(kOlder), kUsers, true},
        {"emptied by the user", std::string(), sha256(kOlder), std::string(), true},
        {"never recorded and different", kUsers, std::nullopt, kUsers, true},
        {"never recorded and the same", kShipped, std::nullopt, kShipped, false},
        {"changed to what is shipped now", kShipped, sha256(kOlder), kShipped, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Every case ships the same kShipped, so only the target and the record vary.
        dir.write("source", kShipped);
        if (c.target) dir.write("folder/target", *c.target);
        if (c.record) dir.write("record/target.sha256", *c.record + "\n");

        const auto result = putInPlace(dir);
        ASSERT_EQ(result.exitCode, 0) << result.out;
        EXPECT_EQ(dir.read("folder/target"), c.expected);
        const std::string line = "Kept " + dir.folder() + "folder/target";
        if (c.kept) {
            EXPECT_NE(result.out.find(line), std::string::npos) << result.out;
            // The first newline must be the last character, so the output is exactly one line
            // ending in a newline.
            EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << "one line: " << result.out;
            // The record still names what the build wrote, so the user's
            // file stays kept at every later build.
            if (c.record)
                EXPECT_EQ(dir.read("record/target.sha256"), *c.record + "\n");
            else
                EXPECT_FALSE(fs::exists(dir.path() / "record/target.sha256"));
            // A second run must keep the file again, which relies on the record being left as it
            // was.
            const auto again = putInPlace(dir);
            EXPECT_EQ(again.exitCode, 0);
            EXPECT_EQ(dir.read("folder/target"), c.expected);
        } else {
            EXPECT_EQ(result.out, "");
            // A written target prints nothing and moves the record to the hash of what was just
            // written, the same newline-terminated format.
            EXPECT_EQ(dir.read("record/target.sha256"), sha256(kShipped) + "\n");
        }
        // In every case, whether the target was written or kept, no target.build-new file is left
        // beside it.
        EXPECT_FALSE(fs::exists(dir.path() / "folder/target.build-new"));
    }
}

TEST(ProgramFileKeep, ANewSourceReplacesOnlyAnUntouchedFile) {
    TempDir dir;
    dir.write("source", kOlder);
    // The first run has no record, so the target is written and the hash of kOlder is recorded.
    ASSERT_EQ(putInPlace(dir).exitCode, 0);
    ASSERT_EQ(dir.read("folder/target"), kOlder);

    // The source changes: the file the build wrote follows it.
    dir.write("source", kShipped);
    // The target still matches the record, so it follows the changed source.
    ASSERT_EQ(putInPlace(dir).exitCode, 0);
    EXPECT_EQ(dir.read("folder/target"), kShipped);

    // The user changes it, then the source changes again: the user's stays.
    dir.write("folder/target", kUsers);
    dir.write("source", kOlder);
    // The user's content matches neither the record nor the new source, so it is kept and a "Kept"
    // line is printed.
    const auto result = putInPlace(dir);
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(dir.read("folder/target"), kUsers);
    EXPECT_NE(result.out.find("Kept "), std::string::npos);

    // Deleting it brings the shipped file back.
    fs::remove(dir.path() / "folder/target");
    // A missing target is written whatever the record holds, which is still the hash from the
    // second run.
    ASSERT_EQ(putInPlace(dir).exitCode, 0);
    EXPECT_EQ(dir.read("folder/target"), kOlder);
}

TEST(ProgramFileKeep, KeepsTheRunBitAndFailsWithoutTouchingOnAMissingSource) {
    TempDir dir;
    const std::string source = dir.write("source", "#!/bin/sh\necho hello\n");
    // The mode gives the owner read, write and run, and the group read and run. The target is then
    // checked for the owner's run bit.
    fs::permissions(source, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_EQ(putInPlace(dir).exitCode, 0);
    struct stat st {};
    ASSERT_EQ(::stat((dir.folder() + "folder/target").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);

    dir.write("folder/target", kOlder);
    fs::remove(source);
    // With the source removed the run must fail, name the source in its output and leave the
    // existing target byte for byte.
    const auto result = putInPlace(dir);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.out.find("source"), std::string::npos) << result.out;
    EXPECT_EQ(dir.read("folder/target"), kOlder);
}

// The build puts every shipped file and every catalogue in place through it.
TEST(ProgramFileKeep, TheBuildRecordsEveryFileItPutsInTheProgramFolder) {
    // The records live in ProgramFolderRecord, beside the program folder rather than inside it.
    const fs::path records = fs::path(programDir()) / ".." / "ProgramFolderRecord";
    int count = 0;
    for (const char* folder : {"Language", "htmlresources", "icons", "CDCollects", "cdr"}) {
        // Each file under these data folders needs a record named after its path relative to the
        // data folder plus ".sha256". For example, icons/Directory.ico needs
        // icons/Directory.ico.sha256.
        for (const auto& entry : fs::recursive_directory_iterator(sourceDataDir() + folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string relative =
                fs::relative(entry.path(), sourceDataDir()).generic_string();
            SCOPED_TRACE(relative);
            const fs::path record = records / (relative + ".sha256");
            ASSERT_TRUE(fs::is_regular_file(record)) << record;
            const std::string hash = readFile(record);
            // 65 is the 64 hex digits of a SHA-256 followed by one newline.
            EXPECT_EQ(hash.size(), 65u);
            EXPECT_EQ(hash.find_first_not_of("0123456789abcdef\n"), std::string::npos);
            ++count;
        }
    }
    // Catalogue records are named after the built file, not the source: x.sql needs x.mdb.sha256.
    for (const auto& entry : fs::directory_iterator(sourceDataDir() + "catalogues")) {
        if (entry.path().extension() != ".sql") continue;
        const std::string name = entry.path().stem().string() + ".mdb";
        EXPECT_TRUE(fs::is_regular_file(records / (name + ".sha256"))) << name;
        ++count;
    }
    // Requires a handful of files to be found, so empty or missing folders cannot let the test
    // pass with no checks made.
    EXPECT_GT(count, 5);
}

}  // namespace
