// The CD image folder: its exact files and bytes, the catalogue copy, and the
// refusals that keep every source file whole.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CDImage.h"
#include "platform/Backup.h"
#include "support/CatalogueFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;

const char* kRows =
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Tools', 'Small tools', 0);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Editors', 'Text', 1);\n"
    "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro) VALUES ('Pad', 2, 'An editor');\n";

// Every file below a folder with its content, to see that nothing changed.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        files[name] = entry.is_regular_file() ? readFile(entry.path()) : std::string("<dir>");
    }
    return files;
}

// A program folder with its "cdr" folder and an open catalogue, and an
// export root beside it.
struct ImageFolders {
    ImageFolders() {
        app = dir.folder() + "app/";
        root = dir.folder() + "image/";
        dir.write("app/cdr/Corvale", "#!/bin/sh\necho corvale\n");
        fs::permissions(app + "cdr/Corvale", fs::perms(0755));
        dir.write("app/cdr/autorun.inf", "[autorun]\r\nopen=Corvale\r\n");
        dir.write("app/cdr/soft.ini", "[Power]\r\nCDName=Template\r\n");
        fs::create_directories(root);
        catalogueFile = catalogue_test::makeCatalogue(dir, kRows, "app/englishdb.mdb");
        open = std::make_unique<catalogue_test::OpenCatalogue>(catalogueFile);
    }

    core::CDImageSource source() const {
        return core::CDImageSource{app, &open->connection, catalogueFile};
    }

    TempDir dir;
    std::string app, root, catalogueFile;
    std::unique_ptr<catalogue_test::OpenCatalogue> open;
};

class CDImageTest : public ::testing::Test, public ImageFolders {};

TEST(SoftIni, FiveLinesWithCrLfAndTheTypedValuesAsTheyStand) {
    EXPECT_EQ(core::SoftIniText("/media/cd/", " My CD ", "Me", "http://x/"),
              "[Power]\r\nRootDir=/media/cd/\r\nCDName = My CD \r\nCDMaker=Me\r\n"
              "Homepage=http://x/\r\n");
    EXPECT_EQ(core::SoftIniText("/r/", "", "", ""),
              "[Power]\r\nRootDir=/r/\r\nCDName =\r\nCDMaker=\r\nHomepage=\r\n");
}

TEST(SoftIni, LineBreaksInTheTypedValuesAddNoLineAndBecomeOneBlankEach) {
    // A pasted line break would add a second "Homepage=" the CD browser
    // reads; CR LF is one break.
    EXPECT_EQ(core::SoftIniText("/r/", "My\r\nDisc", "Me\n\n", "http://x/\rHomepage=http://evil/"),
              "[Power]\r\nRootDir=/r/\r\nCDName =My Disc\r\nCDMaker=Me  \r\n"
              "Homepage=http://x/ Homepage=http://evil/\r\n");
}

TEST(SoftIni, RootDirMarkerIsReplacedInAnyLetterCase) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Set up in$RootDir$now?", "Set up in /cd/ now?"},
        {"$rootdir$ and $ROOTDIR$", " /cd/  and  /cd/ "},
        {"no marker", "no marker"},
        {"$RootDir", "$RootDir"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(core::ReplaceRootDir(c.text, "/cd/"), c.expected);
}

TEST_F(CDImageTest, AFreshFolderHoldsTheFourFilesWithTheirExactContent) {
    core::BuildCDImage(source(), root, "Collection", "Quillory", "https://q.example/");

    EXPECT_EQ(readFile(root + "Corvale"), "#!/bin/sh\necho corvale\n");
    EXPECT_EQ(readFile(root + "autorun.inf"), "[autorun]\r\nopen=Corvale\r\n");
    EXPECT_EQ(readFile(root + "soft.ini"),
              "[Power]\r\nRootDir=" + root +
                  "\r\nCDName =Collection\r\nCDMaker=Quillory\r\nHomepage=https://q.example/\r\n");
    // The CD browser stays runnable.
    struct stat info {};
    ASSERT_EQ(::stat((root + "Corvale").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR);
    // The catalogue copy is a whole catalogue with the same rows.
    EXPECT_EQ(catalogue_test::queryInt(root + "soft.mdb", "SELECT COUNT(*) FROM SoftType"), 2);
    EXPECT_EQ(catalogue_test::queryInt(root + "soft.mdb", "SELECT SoftChildID FROM SoftDetail"), 2);
    // Nothing else: no temporary file or journal is left behind.
    EXPECT_EQ(snapshot(root).size(), 4u);
}

TEST_F(CDImageTest, ASecondRunReplacesEveryFileWithFreshCopies) {
    dir.write("image/Corvale", "old program");
    dir.write("image/autorun.inf", "old autorun");
    dir.write("image/soft.ini", "[Power]\r\nCDName=Old\r\nExtra=1\r\n");
    dir.write("image/soft.mdb", "not a catalogue");
    dir.write("image/keep.txt", "mine");
    open->connection.Execute(
        "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) "
        "VALUES ('Games', '', 0)");

    core::BuildCDImage(source(), root, "", "", "");

    EXPECT_EQ(readFile(root + "Corvale"), "#!/bin/sh\necho corvale\n");
    EXPECT_EQ(readFile(root + "autorun.inf"), "[autorun]\r\nopen=Corvale\r\n");
    EXPECT_EQ(readFile(root + "soft.ini"),
              "[Power]\r\nRootDir=" + root + "\r\nCDName =\r\nCDMaker=\r\nHomepage=\r\n");
    // The copy holds what the open catalogue holds now.
    EXPECT_EQ(catalogue_test::queryInt(root + "soft.mdb", "SELECT COUNT(*) FROM SoftType"), 3);
    EXPECT_EQ(readFile(root + "keep.txt"), "mine");
}

TEST(CDImage, RefusalsTouchNothing) {
    struct Case {
        const char* what;
        std::function<std::string(ImageFolders&)> prepare;  // returns the root to use
        const char* message;
    };
    const Case cases[] = {
        {"the root is the program's cdr folder", [](ImageFolders& t) { return t.app + "cdr/"; },
         "\"cdr\" folder"},
        {"the root reaches the cdr folder through a link",
         [](ImageFolders& t) {
             fs::create_directory_symlink(t.app + "cdr", t.dir.path() / "cdlink");
             return t.dir.folder() + "cdlink/";
         },
         "\"cdr\" folder"},
        {"soft.mdb in the root is the open catalogue",
         [](ImageFolders& t) {
             fs::create_hard_link(t.catalogueFile, t.root + "soft.mdb");
             return t.root;
         },
         "would be lost"},
        {"the root is the program folder and the catalogue is soft.mdb there",
         [](ImageFolders& t) {
             fs::rename(t.catalogueFile, t.app + "soft.mdb");
             t.open = std::make_unique<catalogue_test::OpenCatalogue>(t.app + "soft.mdb");
             t.catalogueFile = t.app + "soft.mdb";
             return t.app;
         },
         "would be lost"},
        {"the root is missing", [](ImageFolders& t) { return t.dir.folder() + "gone/"; },
         "does not exist"},
        {"the template soft.ini is missing",
         [](ImageFolders& t) {
             fs::remove(t.app + "cdr/soft.ini");
             return t.root;
         },
         "cdr/soft.ini"},
        {"the CD browser is missing",
         [](ImageFolders& t) {
             fs::remove(t.app + "cdr/Corvale");
             return t.root;
         },
         "cdr/Corvale"},
        {"the autorun file is missing",
         [](ImageFolders& t) {
             fs::remove(t.app + "cdr/autorun.inf");
             return t.root;
         },
         "cdr/autorun.inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageFolders t;
        t.dir.write("image/soft.ini", "old");
        const std::string root = c.prepare(t);
        const auto before = snapshot(t.dir.path());
        try {
            core::BuildCDImage(t.source(), root, "N", "M", "H");
            ADD_FAILURE() << "no refusal";
        } catch (const core::CDImageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(snapshot(t.dir.path()), before);
    }
}

TEST_F(CDImageTest, LinksInTheFolderAreReplacedNeverWrittenThrough) {
    // Each file of the image folder is planted as a link to a file outside,
    // or as a dangling link: the run replaces the links and leaves the
    // files outside as they were.
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling links" : "links to files");
        fs::remove_all(root);
        fs::create_directories(root);
        fs::remove_all(dir.folder() + "outside");
        for (const char* name : {"soft.ini", "soft.mdb", "Corvale", "autorun.inf"}) {
            const std::string outside = dir.folder() + "outside/" + name;
            if (!dangling) dir.write("outside/" + std::string(name), "precious");
            fs::create_directories(dir.folder() + "outside");
            fs::create_symlink(outside, root + name);
        }
        core::BuildCDImage(source(), root, "Disc", "Me", "http://h/");
        for (const char* name : {"soft.ini", "soft.mdb", "Corvale", "autorun.inf"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(fs::is_symlink(root + name));
            if (dangling)
                EXPECT_FALSE(fs::exists(dir.folder() + "outside/" + name));
            else
                EXPECT_EQ(dir.read("outside/" + std::string(name)), "precious");
        }
        EXPECT_EQ(readFile(root + "soft.ini"), core::SoftIniText(root, "Disc", "Me", "http://h/"));
    }
}

TEST_F(CDImageTest, ACopySwappedForALinkOnceNamedChangesNothingThroughIt) {
    // In a folder others may write, each fresh copy is swapped for a link to
    // a private file the moment it has its name: the build goes on without
    // touching the file the link points to.
    const std::string victim = dir.write("private/key", "secret");
    fs::permissions(victim, fs::perms(0600));
    std::vector<std::string> placed;
    core::SetCDImageCopyPlacedHook([&](const std::string& copy) {
        placed.push_back(fs::path(copy).filename().string());
        fs::remove(copy);
        fs::create_symlink(victim, copy);
    });
    try {
        core::BuildCDImage(source(), root, "Disc", "Me", "http://h/");
    } catch (const platform::Error&) {
        // What the build makes of the swapped names is its own affair.
    }
    core::SetCDImageCopyPlacedHook({});
    EXPECT_EQ(placed, (std::vector<std::string>{"Corvale", "autorun.inf", "soft.ini"}));
    EXPECT_EQ(fs::status(victim).permissions(), fs::perms(0600));
    EXPECT_EQ(readFile(victim), "secret");

    // Without the swap the CD browser has exactly its source's permissions,
    // whatever the umask.
    fs::remove_all(root);
    fs::create_directories(root);
    const mode_t oldMask = ::umask(077);
    core::BuildCDImage(source(), root, "Disc", "Me", "http://h/");
    ::umask(oldMask);
    EXPECT_EQ(fs::symlink_status(root + "Corvale").permissions(), fs::perms(0755));
}

TEST_F(CDImageTest, AFailedCatalogueCopyLeavesTheOldFileAndNoTemporaryFile) {
    dir.write("image/soft.mdb", "the old copy");
    platform::Connection closed;
    EXPECT_THROW(platform::BackupDatabase(closed, root + "soft.mdb"), platform::DbError);
    // A folder in the way of the rename: the copy is written, then refused.
    fs::create_directories(root + "taken/inner");
    EXPECT_THROW(platform::BackupDatabase(open->connection, root + "taken"), platform::FileError);
    EXPECT_THROW(platform::BackupDatabase(open->connection, dir.folder() + "none/soft.mdb"),
                 platform::FileError);
    EXPECT_EQ(readFile(root + "soft.mdb"), "the old copy");
    const auto files = snapshot(root);
    EXPECT_EQ(files.size(), 3u) << "soft.mdb, taken and taken/inner only";
}

}  // namespace
