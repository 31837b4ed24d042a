// Files read whole, planted by someone else: a pipe, a folder or a device in
// the file's place is refused without waiting, a file above the limit of its
// kind is refused naming the file and the limit, and running out of memory
// while reading is an error. Each kind of file through the reader that reads
// it in the programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/HtmlExport.h"
#include "core/VostrelResource.h"
#include "platform/Profile.h"
#include "platform/ReadFile.h"
#include "platform/TreeText.h"
#include "support/PlantedFifo.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileKind;
using testing::HasSubstr;
using testing_support::PlantedFifo;
using testing_support::TempDir;

// A file of that size that takes no room on the disc.
void sparseFile(const fs::path& path, std::uintmax_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, size);
}

// A reader that throws when it refuses the file.
struct WholeReader {
    const char* name;
    FileKind kind;
    const char* file;  // its name in a program folder
    std::function<void(const fs::path&)> read;
};

const WholeReader kWholeReaders[] = {
    {"CollectionIndex", FileKind::CollectionIndex, "CDCollects/index.dat",
     [](const fs::path& p) { platform::LoadTreeText(p, FileKind::CollectionIndex); }},
    {"Listing", FileKind::Listing, "CDCollects/Disc.cdr",
     [](const fs::path& p) { platform::LoadTreeText(p, FileKind::Listing); }},
    {"ExportTemplate", FileKind::Template, "htmlresources/template.htm",
     [](const fs::path& p) { platform::ReadWholeFile(p, FileKind::Template); }},
    {"SearchPageTop", FileKind::Template, "htmlresources/htmlup.htm",
     [](const fs::path& p) { platform::ReadWholeFile(p, FileKind::Template); }},
    {"IntroductionText", FileKind::Text, "notes/readme.txt",
     [](const fs::path& p) { platform::ReadWholeFile(p, FileKind::Text); }},
};

// The ways a file's place is taken by something that is no file.
enum class Plant { Fifo, Folder, Device };

const char* plantName(Plant plant) {
    switch (plant) {
        case Plant::Fifo:
            return "Fifo";
        case Plant::Folder:
            return "Folder";
        case Plant::Device:
            return "Device";
    }
    return "";
}

// Plants it at path; a pipe is returned so that it is watched while it lives.
std::unique_ptr<PlantedFifo> plant(Plant what, const fs::path& path) {
    fs::create_directories(path.parent_path());
    switch (what) {
        case Plant::Fifo:
            return std::make_unique<PlantedFifo>(path);
        case Plant::Folder:
            fs::create_directory(path);
            break;
        case Plant::Device:
            fs::create_symlink("/dev/null", path);
            break;
    }
    return nullptr;
}

const Plant kPlants[] = {Plant::Fifo, Plant::Folder, Plant::Device};

// A test's name for a reader and what is planted for it.
const auto readerAndPlantName = [](const auto& info) {
    return std::string(std::get<0>(info.param).name) + plantName(std::get<1>(info.param));
};

class WholeFileRead : public testing::TestWithParam<std::tuple<WholeReader, Plant>> {};

TEST_P(WholeFileRead, RefusesWhatIsNoFileWithoutWaiting) {
    const auto& [reader, what] = GetParam();
    TempDir dir;
    const fs::path path = dir.path() / reader.file;
    const auto fifo = plant(what, path);
    try {
        reader.read(path);
        ADD_FAILURE() << "read without an error";
    } catch (const platform::FileError& error) {
        EXPECT_THAT(error.what(), HasSubstr(path.string()));
    }
    if (fifo) {
        EXPECT_FALSE(fifo->readerWaited()) << "the reader waited for the pipe's writer";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WholeFileRead,
                         testing::Combine(testing::ValuesIn(kWholeReaders),
                                          testing::ValuesIn(kPlants)),
                         readerAndPlantName);

class WholeFileLimit : public testing::TestWithParam<WholeReader> {};

TEST_P(WholeFileLimit, RefusesAFileAboveTheLimitOfItsKindNamingFileAndLimit) {
    const WholeReader& reader = GetParam();
    TempDir dir;
    const fs::path path = dir.path() / reader.file;
    sparseFile(path, platform::ReadLimit(reader.kind) + 1);
    try {
        reader.read(path);
        ADD_FAILURE() << "a file above the limit was read";
    } catch (const platform::FileTooLargeError& error) {
        EXPECT_THAT(error.what(), HasSubstr(path.string()));
        EXPECT_THAT(error.what(), HasSubstr(platform::ReadLimitText(reader.kind)));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WholeFileLimit, testing::ValuesIn(kWholeReaders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WholeFileLimit, TheLimitsSuitEachKindAndAFileRightAtOneIsRead) {
    EXPECT_EQ(platform::ReadLimitText(FileKind::Settings), "1 MB");
    EXPECT_EQ(platform::ReadLimitText(FileKind::Language), "4 MB");
    EXPECT_EQ(platform::ReadLimitText(FileKind::CollectionIndex), "32 MB");
    EXPECT_EQ(platform::ReadLimitText(FileKind::Listing), "128 MB");
    TempDir dir;
    const std::string text(platform::ReadLimit(FileKind::Settings), 'x');
    EXPECT_EQ(platform::ReadWholeFile(dir.write("at.ini", text), FileKind::Settings), text);
    EXPECT_THROW(platform::ReadWholeFile(dir.path() / "none.ini", FileKind::Settings),
                 platform::FileMissingError);
    EXPECT_EQ(platform::ReadWholeFileIfPresent(dir.path() / "none.ini", FileKind::Settings),
              std::nullopt);
}

// The export copies the site's own files as they are: a pipe of such a name
// is left out, not waited on.
TEST(SiteFileCopy, APipeIsLeftOutWithoutWaiting) {
    TempDir dir;
    PlantedFifo fifo(dir.path() / "src/style.css");
    fs::create_directories(dir.path() / "dst");
    core::CopySiteFile(fifo.path().string(), dir.folder() + "dst/style.css");
    EXPECT_FALSE(fifo.readerWaited()) << "the copy waited for the pipe's writer";
    EXPECT_FALSE(fs::exists(dir.path() / "dst/style.css"));
}

// ---- profiles -------------------------------------------------------------

// The profile files: soft.ini and the settings through ProfileFile, a
// language's file through the language resource.
struct ProfileReader {
    const char* name;
    FileKind kind;
    const char* file;
    // A value of the file, read as the programs read it.
    std::function<std::string(const TempDir&)> read;
    const char* stored;  // what it reads from the file below
};

const ProfileReader kProfileReaders[] = {
    {"Settings", FileKind::Settings, "vostrel.ini",
     [](const TempDir& dir) {
         return platform::ProfileFile(dir.path() / "vostrel.ini")
             .ReadString("Database", "Database", "default");
     },
     "mine.mdb"},
    {"CdImageSettings", FileKind::Settings, "soft.ini",
     [](const TempDir& dir) {
         return platform::ProfileFile(dir.path() / "soft.ini")
             .ReadString("Database", "Database", "default");
     },
     "mine.mdb"},
    {"LanguageIndex", FileKind::Settings, "Language/language.ini",
     [](const TempDir& dir) { return core::GetDefaultLanguage(dir.folder()); }, "Mine"},
    {"LanguageFile", FileKind::Language, "Language/English.ini",
     [](const TempDir& dir) { return core::TVostrelResource(dir.folder()).GetDatabase(); },
     "mine.mdb"},
};

class ProfileRead : public testing::TestWithParam<std::tuple<ProfileReader, Plant>> {};

// A missing file gives the defaults, and so does anything in its place
// that is no file.
TEST_P(ProfileRead, WhatIsNoFileReadsAsMissingWithoutWaiting) {
    const auto& [reader, what] = GetParam();
    TempDir dir;
    const std::string missing = reader.read(dir);
    const auto fifo = plant(what, dir.path() / reader.file);
    EXPECT_EQ(reader.read(dir), missing);
    if (fifo) {
        EXPECT_FALSE(fifo->readerWaited()) << "the read waited for the pipe's writer";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProfileRead,
                         testing::Combine(testing::ValuesIn(kProfileReaders),
                                          testing::ValuesIn(kPlants)),
                         readerAndPlantName);

class ProfileLimit : public testing::TestWithParam<ProfileReader> {};

TEST_P(ProfileLimit, AFileAboveTheLimitIsAnErrorNamingFileAndLimit) {
    const ProfileReader& reader = GetParam();
    TempDir dir;
    const fs::path path = dir.path() / reader.file;
    const std::string start = "[Database]\r\nDatabase=mine.mdb\r\n[Languages]\r\nDefault=Mine\r\n";
    dir.write(reader.file, start);
    // Just below the limit it is read.
    fs::resize_file(path, platform::ReadLimit(reader.kind));
    EXPECT_EQ(reader.read(dir), reader.stored);
    fs::resize_file(path, platform::ReadLimit(reader.kind) + 1);
    try {
        reader.read(dir);
        ADD_FAILURE() << "a file above the limit was read";
    } catch (const platform::FileTooLargeError& error) {
        EXPECT_THAT(error.what(), HasSubstr(path.string()));
        EXPECT_THAT(error.what(), HasSubstr(platform::ReadLimitText(reader.kind)));
    }
    // A write would read it whole first: it is refused and the file kept.
    try {
        platform::ProfileFile(path, reader.kind).WriteString("Database", "Database", "x.mdb");
        ADD_FAILURE() << "a file above the limit was written";
    } catch (const platform::IniWriteError& error) {
        EXPECT_THAT(error.what(), HasSubstr(platform::ReadLimitText(reader.kind)));
    }
    EXPECT_EQ(fs::file_size(path), platform::ReadLimit(reader.kind) + 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProfileLimit, testing::ValuesIn(kProfileReaders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileLimit, AWriteOverAPipeIsRefusedWithoutWaiting) {
    TempDir dir;
    PlantedFifo fifo(dir.path() / "vostrel.ini");
    EXPECT_THROW(platform::ProfileFile(fifo.path()).WriteString("Windows", "Left", "1"),
                 platform::IniWriteError);
    EXPECT_FALSE(fifo.readerWaited());
    EXPECT_EQ(fs::status(fifo.path()).type(), fs::file_type::fifo);
}

// ---- memory ----------------------------------------------------------------

// In a child process whose address space leaves no room for the file: exits
// with 0 when the read fails with a FileError naming the file and the
// shortage of memory.
[[noreturn]] void readWithoutRoom(const std::string& path) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t room = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (8u << 20);
    struct rlimit limit {};
    limit.rlim_cur = room;
    limit.rlim_max = room;
    ::setrlimit(RLIMIT_AS, &limit);
    try {
        platform::ReadWholeFile(path, FileKind::CollectionIndex);
        std::_Exit(1);
    } catch (const platform::FileError& error) {
        const std::string text = error.what();
        const bool named = text.find(path) != std::string::npos;
        std::_Exit(named && text.find("memory") != std::string::npos ? 0 : 2);
    } catch (...) {
        std::_Exit(3);
    }
}

// Running out of memory while reading is an error naming the file, not an
// abort.
TEST(WholeFileMemory, RunningOutOfMemoryIsAnErrorNamingTheFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    TempDir dir;
    const std::string path = dir.write("CDCollects/index.dat", std::string(24u << 20, 'a'));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(readWithoutRoom(path), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
