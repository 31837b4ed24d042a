// What the explorer tab's drive box and folder box list, and the dropped
// file's proposed name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/FolderBox.h"
#include "core/FolderImport.h"
#include "platform/Volume.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// "caption@depth kind" for each entry below the temporary folder.
std::vector<std::string> describe(const std::vector<core::FolderBoxEntry>& entries,
                                  const std::string& from) {
    std::vector<std::string> out;
    for (const auto& entry : entries) {
        // Only entries whose path starts with from are kept. The entries above the temporary
        // folder depend on where it was created, so dropping them keeps the expected list fixed.
        if (entry.path.size() < from.size() || entry.path.compare(0, from.size(), from) != 0)
            continue;
        // Ancestor maps to "up", Current maps to "here", and any other kind maps to "sub".
        const char* kind = entry.kind == core::FolderBoxEntry::Kind::Ancestor  ? "up"
                           : entry.kind == core::FolderBoxEntry::Kind::Current ? "here"
                                                                               : "sub";
        out.push_back(entry.caption + " " + kind);
    }
    return out;
}

TEST(FolderBox, ShowsTheWayDownAndTheSubFoldersSortedWithoutCase) {
    testing_support::TempDir dir;
    for (const char* sub :
         {"top/mid/beta", "top/mid/Alpha", "top/mid/gamma/deeper", "top/mid/.hidden", "top/other"})
        fs::create_directories(dir.path() / sub);
    dir.write("top/mid/file.txt", "x");
    fs::create_directory_symlink(dir.path() / "top/other", dir.path() / "top/mid/link");

    const std::string mid = dir.folder() + "top/mid";
    // The trailing slash is given on purpose. Sub-folder paths are still expected with a single
    // slash, as mid + "/link".
    const auto entries = core::FolderBoxEntries(mid + "/");
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().path, "/");
    EXPECT_EQ(entries.front().depth, 0);
    // Each folder on the way down is one level deeper than the one above;
    // the sub-folders stand one level below the current folder.
    int currentDepth = -1;
    // For a folder at /t/top/mid, the entries are / at depth 0, t at 1, top at 2 and mid at 3 as
    // Current, then each sub-folder at 4. So index equals depth for every entry that is not a
    // sub-folder.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind == core::FolderBoxEntry::Kind::SubFolder) {
            EXPECT_EQ(entries[i].depth, currentDepth + 1) << entries[i].path;
        } else {
            EXPECT_EQ(entries[i].depth, static_cast<int>(i)) << entries[i].path;
            if (entries[i].kind == core::FolderBoxEntry::Kind::Current)
                currentDepth = entries[i].depth;
        }
    }
    // file.txt and .hidden are not listed, Alpha sorts before beta regardless of case, and the
    // link to a folder does appear as a sub-folder, last after gamma.
    EXPECT_THAT(
        describe(entries, dir.folder() + "top"),
        ElementsAre("top up", "mid here", "Alpha sub", "beta sub", "gamma sub", "link sub"));
    EXPECT_EQ(entries.back().path, mid + "/link");
}

TEST(FolderBox, TheRootAndUnreadableFoldersStillShowTheirWay) {
    // The root has no ancestors, so it comes first as Current with the caption "/". Every entry
    // after it is a direct child whose path is "/" plus its caption.
    const auto root = core::FolderBoxEntries("/");
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(root.front().kind, core::FolderBoxEntry::Kind::Current);
    EXPECT_EQ(root.front().caption, "/");
    for (std::size_t i = 1; i < root.size(); ++i) {
        EXPECT_EQ(root[i].kind, core::FolderBoxEntry::Kind::SubFolder);
        EXPECT_EQ(root[i].path, "/" + root[i].caption);
    }

    testing_support::TempDir dir;
    // A folder that does not exist still ends the list as Current under its own name, so the way
    // down to it can be shown.
    const auto gone = core::FolderBoxEntries(dir.folder() + "gone");
    EXPECT_EQ(gone.back().caption, "gone");
    EXPECT_EQ(gone.back().kind, core::FolderBoxEntry::Kind::Current);
}

TEST(FolderBox, PathsAreTidied) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/", "/"}, {"//", "/"}, {"/a/b/", "/a/b"}, {"/a//b", "/a/b"}, {"/a/./b/../c", "/a/c"},
        {"", "/"}};
    // Tidying collapses repeated slashes, drops a trailing slash, resolves "." and ".." by their
    // text, and turns an empty path into "/".
    for (const Case& c : cases) EXPECT_EQ(core::FolderBoxPath(c.in), c.out) << c.in;
    // A relative path is made absolute against the current directory.
    EXPECT_EQ(core::FolderBoxPath("rel"), (fs::current_path() / "rel").string());
}

TEST(StartPlaces, RootHomeThenVolumesEachOnce) {
    // The root comes first, then home without its trailing slash, then each volume once in the
    // given order. The duplicate "/home/ann" in the volume list is dropped, and the slash on
    // "/mnt/usb/" is removed.
    EXPECT_THAT(core::StartPlaces("/home/ann/", {"/media/ann/DISC", "/home/ann", "/mnt/usb/"}),
                ElementsAre("/", "/home/ann", "/media/ann/DISC", "/mnt/usb"));
    EXPECT_THAT(core::StartPlaces("", {}), ElementsAre("/"));

    const std::vector<std::string> places = {"/", "/home/ann", "/media/ann/DISC"};
    EXPECT_EQ(core::PlaceOf("/home/ann/work", places), "/home/ann");
    // "/home/anna" shares its first characters with "/home/ann" but is not inside it, so it falls
    // back to "/".
    EXPECT_EQ(core::PlaceOf("/home/anna", places), "/");
    EXPECT_EQ(core::PlaceOf("/media/ann/DISC", places), "/media/ann/DISC");
    EXPECT_EQ(core::PlaceOf("/usr/bin/", places), "/");
}

TEST(UserVolumes, MountedDiscsAndRemovableVolumesButNoSystemMounts) {
    testing_support::TempDir dir;
    const std::string info =
        dir.write("mountinfo",
                  "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                  "23 22 0:5 / /proc rw - proc proc rw\n"
                  "24 22 8:2 / /home rw - ext4 /dev/sda2 rw\n"
                  "25 22 8:17 / /media/ann/USB\\040STICK rw - vfat /dev/sdb1 rw\n"
                  "26 22 11:0 / /run/media/ann/DISC rw - iso9660 /dev/sr0 ro\n"
                  "27 22 7:0 / /srv/images/cd rw - udf /dev/loop0 ro\n"
                  "28 22 8:33 / /mnt/backup rw - ext4 /dev/sdc1 rw\n"
                  "29 22 8:33 / /mnt/backup rw - ext4 /dev/sdc1 rw\n"
                  "30 22 0:40 / /run/user/1000 rw - tmpfs tmpfs rw\n");
    // The sys and label roots name folders that are never created, so mountinfo alone decides what
    // is listed.
    platform::SetVolumeSystemRoots(info, dir.folder() + "no-sys", dir.folder() + "no-labels");
    const auto volumes = platform::UserVolumes();
    // Reset right after the call, before dir goes out of scope, so later tests do not read this
    // test's mountinfo.
    platform::SetVolumeSystemRoots({}, {}, {});
    // The root, /proc, /home and /run/user are left out, "\040" is turned back into a blank, and
    // /mnt/backup appears once although mountinfo lists it twice.
    EXPECT_THAT(volumes, ElementsAre("/media/ann/USB STICK", "/run/media/ann/DISC",
                                     "/srv/images/cd", "/mnt/backup"));
}

TEST(DroppedSoftName, EveryOccurrenceOfTheExtensionGoes) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"/d/Tools/setup.exe", "setup"},   {"/d/notes.txt.txt", "notes"},
        {"/d/README", "README"},           {"/d/archive.tar.gz", "archive.tar"},
        {"/d/Photo.JPG.jpg", "Photo.JPG"}, {"/d/.profile", ".profile"},
        {"/d/dir.v2/plain", "plain"},      {"/d/it's \"x\".txt", "it's \"x\""},
        {"/d/中文.doc", "中文"},
    };
    // Repeated trailing copies of the last extension all go, and they match only with the same
    // case, so "Photo.JPG.jpg" keeps ".JPG". A name that only starts with a dot keeps it, and a
    // dot in a folder name is ignored.
    for (const Case& c : cases) EXPECT_EQ(core::DroppedSoftName(c.path), c.name) << c.path;
}

}  // namespace
