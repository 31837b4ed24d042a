/*
 * Checks the volume helpers against a system tree written into a temporary folder. SetUp writes a
 * mountinfo file, a sys/block folder and a by-label folder, then points the platform code at them
 * with SetVolumeSystemRoots. TearDown sets the roots back to empty paths, so later tests do not
 * read this tree. With the roots set, the fixture tests ask OpticalVolumes, IsOpticalMountPoint
 * and GetVolumeLabel about drives, mounted disc images and plain folders. Tests without the
 * fixture run GetVolumeLabel on this system and cover the directory search helpers WildcardMatch
 * and ListFolder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/ConstValue.h"
#include "platform/DirSearch.h"
#include "platform/Volume.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// A disc image whose primary volume descriptor names the label (padded with
// blanks to 32 characters, as on a real disc).
std::string isoImage(const std::string& label) {
    // Seventeen 2048-byte sectors: in ISO 9660 the system area fills sectors 0 to 15, and the
    // primary volume descriptor sits in sector 16, so the image ends right after the descriptor.
    std::string image(17 * 2048, '\0');
    std::string descriptor(2048, '\0');
    // Descriptor type 1 marks a primary volume descriptor, and bytes 1 to 5 hold the standard
    // identifier.
    descriptor[0] = 1;
    descriptor.replace(1, 5, "CD001");
    std::string id = label;
    // The volume identifier field is 32 bytes at offset 40. An empty label becomes 32 blanks, and
    // the label test expects that to read back as a single blank.
    id.resize(32, ' ');
    descriptor.replace(40, 32, id);
    // Offset 16 * 2048 = 32768 puts the descriptor in sector 16. replace keeps the image at 34816
    // bytes.
    image.replace(16 * 2048, 2048, descriptor);
    return image;
}

// Escapes blanks as /proc/self/mountinfo does.
std::string escaped(std::string path) {
    std::string out;
    // Each blank becomes the four characters \040, and every other character is copied unchanged,
    // so "media/My Disc" becomes "media/My\040Disc".
    for (char c : path) out += c == ' ' ? std::string("\\040") : std::string(1, c);
    return out;
}

// A stand-in system: /sys/block with two optical drives, one holding a disc
// labelled through /dev/disk/by-label, plus a mounted disc image, a disc
// without a label and an ordinary disk.
class VolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The mount points below are built by appending to this string, so the test relies on
        // folder() ending with a separator.
        const std::string root = dir_.folder();
        // Each dev file holds a major:minor pair. sda is the ordinary disk that the test expects
        // OpticalVolumes to leave out.
        dir_.write("sys/block/sr0/dev", "11:0\n");
        dir_.write("sys/block/sr1/dev", "11:1\n");
        dir_.write("sys/block/sda/dev", "8:0\n");
        // The disc's mountinfo source is this file's full path rather than /dev/sr0, yet the test
        // expects the device to be reported as /dev/sr0, so the name comes from the sys/block
        // entry.
        sr0_ = dir_.write("dev/sr0", "");
        image_ = dir_.write("images/backup.iso", isoImage("BACKUP_2004"));
        blank_ = dir_.write("images/blank.iso", isoImage(""));
        fs::create_directories(dir_.path() / "by-label");
        // The link name writes the blank as \x20, and the link points at dev/sr0 so that the label
        // "My Disc" can be tied to the drive mounted at discMount_.
        fs::create_symlink("../dev/sr0", dir_.path() / "by-label" / "My\\x20Disc");
        discMount_ = root + "media/My Disc";
        imageMount_ = root + "mnt/iso";
        blankMount_ = root + "mnt/blank";
        homeMount_ = root + "home";
        // Fields follow the mountinfo layout: mount id, parent id, major:minor, root, mount point,
        // options, optional fields, "-", filesystem type, source and super options. The 11:0 line
        // ties the disc mount to sr0. The image mounts use their image files as source, one as
        // iso9660 and one as udf.
        dir_.write("mountinfo",
                   "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                   "40 22 8:2 / " +
                       escaped(homeMount_) +
                       " rw shared:2 - ext4 /dev/sda2 rw\n"
                       "51 22 11:0 / " +
                       escaped(discMount_) + " ro,nosuid shared:30 - iso9660 " + sr0_ +
                       " ro,uid=1000\n"
                       "52 22 7:0 / " +
                       imageMount_ + " ro - iso9660 " + image_ +
                       " ro\n"
                       "53 22 7:1 / " +
                       blankMount_ + " ro - udf " + blank_ + " ro\n");
        platform::SetVolumeSystemRoots(dir_.path() / "mountinfo", dir_.path() / "sys/block",
                                       dir_.path() / "by-label");
    }
    // Clears the roots after each test, so no later test reads files from this temporary tree.
    void TearDown() override { platform::SetVolumeSystemRoots({}, {}, {}); }

    TempDir dir_;
    std::string sr0_, image_, blank_;
    std::string discMount_, imageMount_, blankMount_, homeMount_;
};

TEST_F(VolumeTest, ListsOpticalDrivesAndMountedDiscs) {
    // Expected order: the drives from sys/block come first. sr0 has its mount, and sr1 has an
    // empty mount point because no mountinfo line carries 11:1. The image mounts follow in
    // mountinfo order, and sda and the ext4 mounts never appear.
    const auto volumes = platform::OpticalVolumes();
    ASSERT_EQ(volumes.size(), 4u);
    EXPECT_EQ(volumes[0].device, "/dev/sr0");
    EXPECT_EQ(volumes[0].mountPoint, discMount_);
    EXPECT_EQ(volumes[1].device, "/dev/sr1");
    EXPECT_EQ(volumes[1].mountPoint, "");
    EXPECT_EQ(volumes[2].device, image_);
    EXPECT_EQ(volumes[2].mountPoint, imageMount_);
    // The udf image is listed as well, so the filesystem type alone, without a drive under
    // sys/block, is enough to make a mount optical.
    EXPECT_EQ(volumes[3].mountPoint, blankMount_);
    EXPECT_TRUE(platform::IsOpticalMountPoint(discMount_));
    // A trailing slash still matches the mount point. The temporary root does not match, although
    // it is a parent of optical mounts.
    EXPECT_TRUE(platform::IsOpticalMountPoint(imageMount_ + "/"));
    EXPECT_FALSE(platform::IsOpticalMountPoint(homeMount_));
    EXPECT_FALSE(platform::IsOpticalMountPoint(dir_.folder()));
}

TEST_F(VolumeTest, LabelsOfMountedVolumes) {
    const struct {
        std::string drive, label;
    } cases[] = {
        {discMount_, "My Disc"},         // from /dev/disk/by-label
        {discMount_ + "/", "My Disc"},   // the mount point as a folder
        {imageMount_, "BACKUP_2004"},    // from the volume descriptor
        {blankMount_, " "},              // a disc without a label
        {homeMount_, " "},               // no label anywhere
        {dir_.folder() + "media", " "},  // a folder that is no volume
        {"", " "},                       // a drive without a disc
    };
    // Every case without a label expects one blank, never an empty string. c.drive is streamed so
    // that a failure names its case.
    for (const auto& c : cases) {
        EXPECT_EQ(core::GetVolumeLabel(c.drive), c.label) << c.drive;
    }
}

TEST(Volume, FolderThatIsNoVolumeGivesBlankOnThisSystem) {
    TempDir dir;
    // No roots are set here, so this runs against whatever the last reset left. A plain temporary
    // folder must still read as a blank label and as no optical mount.
    EXPECT_EQ(core::GetVolumeLabel(dir.folder()), " ");
    EXPECT_FALSE(platform::IsOpticalMountPoint(dir.path().string()));
}

TEST(DirSearch, WildcardMatch) {
    const struct {
        const char *pattern, *name;
        bool matches, matchesIgnoringCase;
    } cases[] = {
        {"*.cdr", "a.cdr", true, true},
        {"*.cdr", "B.CDR", false, true},
        {"*.cdr", "a.cdrx", false, false},
        {"*.cdr", "a.cdr.cdr", true, true},
        {"*.*", "README", true, true},
        {"*", ".hidden", true, true},
        {"?.txt", "a.txt", true, true},
        {"?.txt", "ab.txt", false, false},
        {"a*b*c", "aXbYc", true, true},
        {"a*b*c", "aXbY", false, false},
        {"", "", true, true},
        {"", "a", false, false},
    };
    // "*" matches any run of characters, including none and a leading dot, "?" matches exactly one
    // character, and the whole name must be used up, so "*.cdr" fails "a.cdrx". "*.*" also matches
    // README, which has no dot. Passing true turns on case folding, which changes only the "B.CDR"
    // row.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.matches)
            << c.pattern << " " << c.name;
        EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name, true), c.matchesIgnoringCase)
            << c.pattern << " " << c.name;
    }
}

TEST(DirSearch, ListFolderNeverTakesALinkForAFolder) {
    TempDir dir;
    dir.write("top/b.txt", "");
    dir.write("top/.a", "");
    fs::create_directories(dir.path() / "top" / "sub");
    fs::create_directory_symlink(dir.path(), dir.path() / "top" / "loop");
    // The loop link points back at dir, so a listing that took it for a folder would invite
    // endless recursion. Entries come sorted by name, with ".a" first, and the missing folder
    // yields an empty list rather than an exception.
    const auto entries = platform::ListFolder(dir.path() / "top");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, ".a");
    EXPECT_TRUE(entries[0].isHidden);
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_EQ(entries[1].name, "b.txt");
    EXPECT_FALSE(entries[1].isHidden);
    EXPECT_EQ(entries[2].name, "loop");
    EXPECT_FALSE(entries[2].isDirectory);
    EXPECT_EQ(entries[3].name, "sub");
    EXPECT_TRUE(entries[3].isDirectory);
    EXPECT_TRUE(platform::ListFolder(dir.path() / "missing").empty());
}

}  // namespace
