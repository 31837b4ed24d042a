/*
 * Tests the core helpers for connection text, quote replacement, trailing slashes, the {Dir} tag,
 * file size in thousands of bytes, stream copying, relative paths and wildcard file listing. The
 * copy tests require failures to throw FileError naming the file and to leave the target as it
 * was, and require a link at the target's name to be replaced rather than written through. Size
 * checks that depend on permissions run in a forked child that gives up root and reports the size
 * as its exit code. Every file the tests create lives in a TempDir folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ConstValue.h"
#include "platform/Error.h"
#include "support/PlantedFifo.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileError;
using testing_support::TempDir;

TEST(ConstValue, ConnectionTextAndQuotes) {
    EXPECT_EQ(core::ConnectionText("/opt/Vostrel/englishdb.mdb"),
              "DBQ=/opt/Vostrel/englishdb.mdb;DRIVER={Microsoft Access Driver (*.mdb)};");
    // Single and double quotes both become underscores, while multibyte UTF-8 text passes through
    // unchanged.
    EXPECT_EQ(core::ReplaceQuoteChars("it's \"quoted\" 软件"), "it_s _quoted_ 软件");
    EXPECT_EQ(core::ReplaceQuoteChars(""), "");
}

TEST(ConstValue, AddTrailingBackslash) {
    // The edge cases are an empty path, which stays empty, and a lone "/", which gains no second
    // slash.
    for (const auto& [in, out] :
         {std::pair{"", ""}, std::pair{"/tmp/Temp", "/tmp/Temp/"},
          std::pair{"/tmp/Temp/", "/tmp/Temp/"}, std::pair{"/", "/"}, std::pair{"rel", "rel/"}}) {
        std::string path = in;
        core::AddTrailingBackslash(path);
        EXPECT_EQ(path, out) << in;
    }
}

TEST(ConstValue, HasDirTag) {
    EXPECT_TRUE(core::HasDirTag("/media/Tools/{Dir}"));
    EXPECT_TRUE(core::HasDirTag("{Dir}"));
    EXPECT_TRUE(core::HasDirTag("a{Dir}b"));
    // The tag match is case-sensitive, so "{dir}" does not count.
    EXPECT_FALSE(core::HasDirTag("/media/Tools/{dir}"));
    EXPECT_FALSE(core::HasDirTag("/media/Tools/"));
    EXPECT_FALSE(core::HasDirTag(""));
}

class FileSizeTest : public ::testing::TestWithParam<std::pair<std::uintmax_t, std::int32_t>> {};

TEST_P(FileSizeTest, IsBytesDividedByThousand) {
    TempDir dir;
    const std::string file = dir.write("f.bin", "");
    // resize_file sets the length without writing the bytes, so even the multi-gigabyte case stays
    // cheap to build.
    fs::resize_file(file, GetParam().first);
    EXPECT_EQ(core::GetFileSizeKB(file), GetParam().second) << GetParam().first << " bytes";
}

// Sizes are cut down to whole thousands, not rounded: 999 bytes gives 0 and 1999999 gives 1999.
INSTANTIATE_TEST_SUITE_P(Sizes, FileSizeTest,
                         ::testing::Values(std::pair{0u, 0}, std::pair{999u, 0},
                                           std::pair{1000u, 1}, std::pair{1999u, 1},
                                           std::pair{1999999u, 1999},
                                           // Beyond 2 GB the true size in K is kept.
                                           std::pair{5'000'000'999ull, 5'000'000}));

TEST(ConstValue, FileSizeOfMissingFileOrFolderIsZero) {
    TempDir dir;
    // A missing file, a folder and an empty path all give 0 rather than an error.
    EXPECT_EQ(core::GetFileSizeKB((dir.path() / "missing.exe").string()), 0);
    EXPECT_EQ(core::GetFileSizeKB(dir.path().string()), 0);
    EXPECT_EQ(core::GetFileSizeKB(""), 0);
}

// Root may open and search anything, so the size is taken in a child that
// gives up root first; its exit code is the size in K.
void sizeAsOrdinaryUser(const std::string& file) {
    // The group is dropped before the user, because once setuid leaves root the process may no
    // longer change its group; exit code 99 marks a failed drop and matches none of the expected
    // codes. An exit code holds only 0 to 255, so the sized files stay a few K.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    ::_exit(core::GetFileSizeKB(file));
}

// Every file on a CD-ROM is read-only: its size is still its size. Only a
// file that cannot be sized at all (in a folder we may not search) gives 0.
TEST(ConstValueDeathTest, FileSizeOfReadOnlyOrUnreadableFileIsItsSize) {
    TempDir dir;
    // The folder is opened to everyone so that the child, once it is no longer root, can still
    // search it.
    fs::permissions(dir.path(), fs::perms::all);
    const std::string file = dir.write("ro.bin", std::string(5000, 'x'));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EXIT(sizeAsOrdinaryUser(file), ::testing::ExitedWithCode(5), "");
    // With no permission bits at all the file is still expected to size as 5.
    fs::permissions(file, fs::perms::none);
    EXPECT_EXIT(sizeAsOrdinaryUser(file), ::testing::ExitedWithCode(5), "");
    fs::permissions(file, fs::perms::all);
    EXPECT_EXIT(sizeAsOrdinaryUser(file), ::testing::ExitedWithCode(5), "");

    const std::string hidden = dir.write("closed/inside.bin", std::string(7000, 'x'));
    // Only owner_read remains on the folder, so it has no search bit and the child cannot reach
    // inside.
    fs::permissions(dir.path() / "closed", fs::perms::owner_read);
    EXPECT_EXIT(sizeAsOrdinaryUser(hidden), ::testing::ExitedWithCode(0), "");
    fs::permissions(dir.path() / "closed", fs::perms::all);
    // With the search bit back, the 7000-byte file gives 7.
    EXPECT_EXIT(sizeAsOrdinaryUser(hidden), ::testing::ExitedWithCode(7), "");
}

TEST(CopyFileByStream, CopiesWholeContentReplacingTheTarget) {
    TempDir dir;
    std::string content;
    // i * 7 cast to char cycles through all byte values, NUL included, so a copy that stopped at a
    // zero byte or translated bytes would differ.
    for (int i = 0; i < 200000; ++i) content += static_cast<char>(i * 7);
    const std::string source = dir.write("src.bin", content);
    const std::string target = (dir.path() / "copy.bin").string();
    core::CopyFileByStream(source, target);
    EXPECT_EQ(dir.read("copy.bin"), content);
    // A longer file of that name is replaced, not overlaid.
    dir.write("short.txt", "abc");
    dir.write("long.txt", "0123456789");
    core::CopyFileByStream((dir.path() / "short.txt").string(), (dir.path() / "long.txt").string());
    EXPECT_EQ(dir.read("long.txt"), "abc");
}

TEST(CopyFileByStream, FailuresThrowNamingTheFile) {
    TempDir dir;
    const std::string source = dir.write("src.txt", "data");
    // The helper passes only if the copy throws FileError and its text contains the named path. A
    // copy that returns normally counts as a failure.
    const auto expectError = [](const std::string& from, const std::string& to,
                                const std::string& named) {
        try {
            core::CopyFileByStream(from, to);
            ADD_FAILURE() << "no error copying " << from << " to " << to;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
        }
    };
    const std::string missing = (dir.path() / "missing.txt").string();
    const std::string target = (dir.path() / "out.txt").string();
    expectError(missing, target, missing);
    // A copy from a missing source must not create the target.
    EXPECT_FALSE(fs::exists(target));
    const std::string noFolder = (dir.path() / "no" / "out.txt").string();
    expectError(source, noFolder, noFolder);
    // A folder given as the source is refused.
    expectError(dir.path().string(), target, dir.path().string());
    // Copying a file onto itself must not empty it.
    expectError(source, source, source);
    EXPECT_EQ(dir.read("src.txt"), "data");
    // A pipe or a device where the soft's file was is refused at once,
    // without waiting for a writer, and no copy is made.
    {
        const testing_support::PlantedFifo fifo(dir.path() / "pipe.bin");
        expectError(fifo.path().string(), target, fifo.path().string());
        EXPECT_FALSE(fifo.readerWaited()) << "the copy waited for the pipe's writer";
    }
    // /dev/zero never ends, so a copy that read it would never return.
    expectError("/dev/zero", target, "/dev/zero");
    EXPECT_FALSE(fs::exists(target));
}

TEST(CopyFileByStream, ALinkOfTheTargetsNameIsReplacedNotWrittenThrough) {
    TempDir dir;
    const std::string source = dir.write("soft/tool.bin", "the soft's file");
    const std::string victim = dir.write("private/notes.txt", "victim");
    // The victim's mode is set here so the test can later prove that replacing the link left it
    // unchanged.
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directory(dir.path() / "picked");
    const fs::path target = dir.path() / "picked" / "tool.bin";
    fs::create_symlink(victim, target);

    core::CopyFileByStream(source, target.string());
    EXPECT_EQ(dir.read("private/notes.txt"), "victim");
    EXPECT_EQ(fs::status(victim).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // symlink_status looks at the name itself rather than what it points to, so a regular file
    // here shows the link was replaced.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_EQ(dir.read("picked/tool.bin"), "the soft's file");
    // A dangling link is replaced the same way, and no temporary file stays.
    fs::remove(target);
    fs::create_symlink(dir.path() / "private" / "new.txt", target);
    core::CopyFileByStream(source, target.string());
    EXPECT_FALSE(fs::exists(dir.path() / "private" / "new.txt"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    // Only tool.bin remains in the folder after both copies.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "picked"), {}), 1);
}

TEST(CopyFileByStream, PermissionsAndAFailedCopy) {
    TempDir dir;
    // The umask is fixed so the expected mode is known: owner_all|group_all less 022 loses group
    // write and gives rwxr-x---.
    const mode_t oldMask = ::umask(022);
    const std::string program = dir.write("program", "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_all);
    // A new copy carries the source's permission bits, less the umask.
    core::CopyFileByStream(program, (dir.path() / "copy").string());
    EXPECT_EQ(fs::status(dir.path() / "copy").permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // A file it replaces passes on its own.
    const std::string kept = dir.write("kept", "old");
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    // The target "kept" was rw------- before the copy and must stay so, even though the source is
    // executable.
    core::CopyFileByStream(program, kept);
    EXPECT_EQ(dir.read("kept"), "#!/bin/sh\n");
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    ::umask(oldMask);

    // A source that fails half-way (this process's memory file cannot be read
    // from its start) leaves the target as it was and nothing beside it.
    try {
        core::CopyFileByStream("/proc/self/mem", kept);
        ADD_FAILURE() << "no error for an unreadable source";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("/proc/self/mem"), std::string::npos) << e.what();
    }
    EXPECT_EQ(dir.read("kept"), "#!/bin/sh\n");
    // The three entries are program, copy and kept, so the failed copy left no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 3);
}

class RelativePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = dir_.folder() + "Cat/";
        dir_.write("Cat/tools/a.exe", "x");
        dir_.write("Cat/xy.txt", "x");
    }
    TempDir dir_;
    std::string base_;
};

TEST_F(RelativePathTest, FollowsTheRule) {
    std::string upperBase = base_;
    // The upper-case base is used in a later case to show that repeats of the base are removed in
    // any letter case.
    std::transform(upperBase.begin(), upperBase.end(), upperBase.begin(), ::toupper);
    std::string lowerPath = base_ + "tools/a.exe";
    std::transform(lowerPath.begin(), lowerPath.end(), lowerPath.begin(), ::tolower);
    // A path is shortened only when the shortened name exists under the base. Lowering the whole
    // path changes "Cat" to "cat", which does not exist, so it is kept. A {Dir} path, a folder
    // path, an empty base and a base that is not at the start also keep the full path. In the last
    // two cases, removing every copy of the base gives "xy.txt", which exists, and "xz.txt", which
    // does not.
    const struct {
        std::string path, base, expected;
    } cases[] = {
        {base_ + "tools/a.exe", base_, "tools/a.exe"},
        {base_ + "tools/missing.exe", base_, base_ + "tools/missing.exe"},
        {lowerPath, base_, lowerPath},
        {base_ + "tools/{Dir}", base_, base_ + "tools/{Dir}"},
        {base_ + "tools/", base_, base_ + "tools/"},
        {base_ + "tools/a.exe", "", base_ + "tools/a.exe"},
        {"/elsewhere" + base_ + "tools/a.exe", base_, "/elsewhere" + base_ + "tools/a.exe"},
        // Every later occurrence goes too, whatever its letter case.
        {base_ + "x" + upperBase + "y.txt", base_, "xy.txt"},
        {base_ + "x" + base_ + "z.txt", base_, base_ + "x" + base_ + "z.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::GetRelativePath(c.path, c.base), c.expected) << c.path;
    }
}

TEST(GetFileList, ListsFilesOnlyHiddenIncluded) {
    TempDir dir;
    dir.write("CDCollects/a.cdr", "");
    dir.write("CDCollects/B.CDR", "");
    dir.write("CDCollects/.hidden.cdr", "");
    dir.write("CDCollects/c.cdrx", "");
    dir.write("CDCollects/index.dat", "");
    fs::create_directories(dir.path() / "CDCollects" / "sub.cdr");
    fs::create_directory_symlink(dir.path() / "CDCollects" / "sub.cdr",
                                 dir.path() / "CDCollects" / "link.cdr");
    const auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // *.cdr matches names without regard to case (B.CDR) and includes hidden names. It leaves out
    // c.cdrx, the sub.cdr folder and the link to that folder.
    EXPECT_EQ(sorted(core::GetFileList(dir.folder() + "CDCollects/*.cdr")),
              (std::vector<std::string>{".hidden.cdr", "B.CDR", "a.cdr"}));
    EXPECT_EQ(sorted(core::GetFileList(dir.folder() + "CDCollects/*.*")),
              (std::vector<std::string>{".hidden.cdr", "B.CDR", "a.cdr", "c.cdrx", "index.dat"}));
    // ? stands for exactly one character, so only a.cdr and B.CDR match.
    EXPECT_EQ(core::GetFileList(dir.folder() + "CDCollects/?.cdr").size(), 2u);
    // A missing folder, or a pattern with no name part, gives an empty list rather than an error.
    EXPECT_TRUE(core::GetFileList(dir.folder() + "missing/*.cdr").empty());
    EXPECT_TRUE(core::GetFileList(dir.folder() + "CDCollects/").empty());
}

}  // namespace
