// Profile files reached through symbolic links, and values cut at the read
// limit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "platform/Profile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::IniWriteError;
using platform::ProfileFile;
using testing::HasSubstr;
using testing_support::TempDir;

// Every case below is sized relative to this constant rather than to a fixed number of bytes.
constexpr std::size_t kLimit = ProfileFile::kMaxValueLength;

// One cut case: the name becomes the test's name suffix, and expectedLength is the number of
// leading bytes of value that a read must keep.
struct CutCase {
    const char* name;
    std::string value;
    std::size_t expectedLength;
};

class ProfileLongValue : public testing::TestWithParam<CutCase> {};

// A long value is cut at the limit, never inside a UTF-8 character, and
// never further back than such a character can reach.
TEST_P(ProfileLongValue, IsCutAtACharacterBoundaryNearTheLimit) {
    TempDir dir;
    ProfileFile ini(dir.folder() + "vostrel.ini");
    // The value goes in whole; only the read is expected to shorten it.
    ini.WriteString("Windows", "LastOpenDir", GetParam().value);
    const std::string read = ini.ReadString("Windows", "LastOpenDir", "default");
    EXPECT_EQ(read.size(), GetParam().expectedLength);
    EXPECT_EQ(read, GetParam().value.substr(0, GetParam().expectedLength));
    // A default longer than the limit is cut the same way.
    EXPECT_EQ(ini.ReadString("Windows", "Missing", GetParam().value), read);
}

// Traced cases: a two-byte character at bytes kLimit-1 and kLimit has its second byte past the
// limit, so the whole character goes and kLimit-1 remain. A four-byte character at kLimit-3
// through kLimit goes the same way, leaving kLimit-3. A character starting at kLimit lies wholly
// beyond, so the cut stays at kLimit. Runs of continuation bytes hold no lead byte within reach,
// so the cut stays at kLimit instead of backing up to the start.
INSTANTIATE_TEST_SUITE_P(
    Values, ProfileLongValue,
    testing::Values(
        CutCase{"AllContinuationBytes", std::string(3000, '\x80'), kLimit},
        CutCase{"ContinuationBytesAfterText", "abc" + std::string(2500, '\xBF'), kLimit},
        CutCase{"TwoByteCharacterAcrossTheLimit",
                std::string(kLimit - 1, 'a') + "\xC3\xA9" + "tail", kLimit - 1},
        CutCase{"FourByteCharacterAcrossTheLimit",
                std::string(kLimit - 3, 'a') + "\xF0\x9F\x98\x80" + "tail", kLimit - 3},
        CutCase{"CharacterRightAtTheLimit", std::string(kLimit, 'a') + "\xF0\x9F\x98\x80", kLimit},
        CutCase{"ChineseText",
                [] {
                    // Three-byte characters only, so the longest whole-character prefix is kLimit
                    // - kLimit % 3; with a limit of 2047 that is 2046.
                    std::string s;
                    while (s.size() < 2100) s += "软件";
                    // The loop stops past 2100 bytes, so the text must be longer than kLimit for
                    // this case to cut.
                    return s;
                }(),
                kLimit - kLimit % 3}),
    [](const auto& info) { return std::string(info.param.name); });

// settings/vostrel.ini is a link to real/vostrel.ini.
struct LinkedSettings {
    // A relative linkText is resolved against settings/, so the default text points at
    // real/vostrel.ini; the target itself is not created, leaving the link dangling.
    explicit LinkedSettings(const TempDir& dir,
                            const std::string& linkText = "../real/vostrel.ini") {
        fs::create_directories(dir.path() / "settings");
        fs::create_directories(dir.path() / "real");
        link = dir.path() / "settings" / "vostrel.ini";
        target = dir.path() / "real" / "vostrel.ini";
        fs::create_symlink(linkText, link);
    }
    fs::path link;
    fs::path target;
};

TEST(ProfileThroughALink, AWriteCreatesTheTargetAndKeepsTheLink) {
    TempDir dir;
    const LinkedSettings files(dir);
    // The target is absent, so the first write must create it through the dangling link.
    ASSERT_FALSE(fs::exists(files.target));

    ProfileFile(files.link).WriteInteger("Windows", "Width", 600);
    // symlink_status does not follow the link, so this fails if the write replaced the link with a
    // regular file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(files.link)));
    EXPECT_EQ(ProfileFile(files.target).ReadInteger("Windows", "Width", 0), 600);

    // The second write rewrites a target that now exists, and must keep the key already there.
    ProfileFile(files.link).WriteInteger("Windows", "Height", 300);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(files.link)));
    EXPECT_EQ(ProfileFile(files.target).ReadInteger("Windows", "Width", 0), 600);
    EXPECT_EQ(ProfileFile(files.target).ReadInteger("Windows", "Height", 0), 300);
    // Nothing but the link and the target: no temporary file left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "settings"), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "real"), {}), 1);
}

TEST(ProfileThroughALink, AChainOfLinksIsFollowedToTheEnd) {
    TempDir dir;
    // The link text is resolved inside settings/, so the chain is vostrel.ini, then second.ini,
    // then the absolute target made on the next line.
    const LinkedSettings files(dir, "second.ini");
    fs::create_symlink(files.target, dir.path() / "settings" / "second.ini");

    ProfileFile(files.link).WriteString("Configs", "HtmlTemplate", "Default");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(files.link)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path() / "settings" / "second.ini")));
    EXPECT_EQ(ProfileFile(files.target).ReadString("Configs", "HtmlTemplate", ""), "Default");
}

TEST(ProfileThroughALink, ACircleOfLinksIsRefusedNamingTheFile) {
    TempDir dir;
    // The two links point at each other, so resolving either never reaches a file.
    fs::create_symlink("b.ini", dir.path() / "a.ini");
    fs::create_symlink("a.ini", dir.path() / "b.ini");
    try {
        ProfileFile(dir.path() / "a.ini").WriteInteger("Windows", "Width", 1);
        ADD_FAILURE() << "the write went through";
    } catch (const IniWriteError& error) {
        // The message must carry the path as it was given, not a resolved one.
        EXPECT_THAT(error.what(), HasSubstr((dir.path() / "a.ini").string()));
    }
    // The refused write leaves the link in place.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path() / "a.ini")));
}

// Two programs write different keys at the same time, one through the link
// and one through the target's own name; every key of both stays.
TEST(ProfileThroughALink, WritersThroughTheLinkAndTheTargetKeepEachOthersKeys) {
    TempDir dir;
    const LinkedSettings files(dir);
    constexpr int kWrites = 60;
    // The thread constructor copies its arguments, so the path and prefix are taken by value.
    const auto writer = [](fs::path file, std::string prefix) {
        ProfileFile ini(std::move(file));
        for (int i = 0; i < kWrites; ++i)
            ini.WriteInteger("Windows", prefix + std::to_string(i), i);
    };
    std::thread throughLink(writer, files.link, "link");
    std::thread direct(writer, files.target, "direct");
    throughLink.join();
    direct.join();

    const std::vector<std::string> keys = ProfileFile(files.target).ReadSectionKeys("Windows");
    // Sixty keys from each writer: none may be lost to the other's rewrite.
    EXPECT_EQ(keys.size(), 2u * kWrites);
    const ProfileFile ini(files.target);
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(ini.ReadInteger("Windows", "link" + std::to_string(i), -1), i);
        EXPECT_EQ(ini.ReadInteger("Windows", "direct" + std::to_string(i), -1), i);
    }
}

}  // namespace
