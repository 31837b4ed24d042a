// Rows whose keys do not fit the tree's 32-bit keys are left out; the rest of
// the tree shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/SoftTreeNode.h"
#include "platform/Database.h"
#include "platform/Error.h"
#include "support/CatalogueFixture.h"
#include "support/TempDir.h"

using catalogue_test::makeCatalogue;
using catalogue_test::OpenCatalogue;
using core::TNodeData;
using core::TreeStyle;
using core::TSoftTypeNode;
using core::TypeTree;
using testing::ElementsAreArray;
using testing_support::TempDir;

namespace {

// Records the captions as an indented outline.
class OutlineTree : public TypeTree {
public:
    void Clear() override {
        nodes_.clear();
        lines.clear();
    }
    Node AppendChild(Node parent, const std::string& caption,
                     std::unique_ptr<TNodeData> data) override {
        const int depth = parent ? static_cast<Entry*>(parent)->depth + 1 : 0;
        nodes_.push_back(std::make_unique<Entry>(Entry{depth, std::move(data)}));
        // Children are appended in order, so the outline is the order of
        // the calls only for a depth-first build, which the builder does.
        lines.push_back(std::string(2 * depth, ' ') + caption);
        return nodes_.back().get();
    }
    void SetImageIndex(Node, int, int) override {}

    std::vector<std::string> lines;

private:
    struct Entry {
        int depth;
        std::unique_ptr<TNodeData> data;
    };
    std::vector<std::unique_ptr<Entry>> nodes_;
};

struct KeyCase {
    const char* name;
    const char* rows;  // TypeID, TypeName, FatherID
    std::vector<std::string> outline;
};

class TypeKeysOutOfRange : public testing::TestWithParam<KeyCase> {};

TEST_P(TypeKeysOutOfRange, AreLeftOutLikeOrphans) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(
        dir, std::string("INSERT INTO SoftType (TypeID, TypeName, FatherID) VALUES ") +
                 GetParam().rows + ";"));
    for (const TreeStyle style : {TreeStyle::Manager, TreeStyle::CdBrowser}) {
        TSoftTypeNode cache;
        OutlineTree tree;
        core::ReloadTypeTree({tree, cache, style, &db.data});
        std::vector<std::string> expected = GetParam().outline;
        if (style == TreeStyle::CdBrowser) {
            for (std::string& line : expected) {
                const auto at = line.find_first_not_of(' ');
                line = line.substr(0, at) + "[" + line.substr(at) + "]";
            }
        }
        EXPECT_THAT(tree.lines, ElementsAreArray(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TypeKeysOutOfRange,
    testing::Values(
        KeyCase{"OrphanWithAHugeKey",
                "(1, 'Games', 0), (2, 'Tools', 0), (2147483648, 'Huge', 99)",
                {"Games", "Tools"}},
        KeyCase{"TopLevelTypeWithAHugeKey",
                "(1, 'Games', 0), (4294967297, 'Huge', 0), (3, 'Shown', 1)",
                {"Games", "  Shown"}},
        KeyCase{"ChildOfAHugeKey",
                "(1, 'Games', 0), (2147483648, 'Huge', 1), (5, 'Below huge', 2147483648)",
                {"Games"}},
        KeyCase{"HugeFatherAndItsChildren",
                "(1, 'Games', 0), (7, 'Lost', 9223372036854775807), (8, 'Under lost', 7), "
                "(9, 'Kept', 1)",
                {"Games", "  Kept"}},
        KeyCase{"NegativeBeyondRange",
                "(1, 'Games', 0), (2, 'Low', -2147483649), (2147483647, 'Top key', 1)",
                {"Games", "  Top key"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TypeKeysOutOfRange, ASoftWithAHugeKeyIsLeftOutOfTheCdBrowserTree) {
    TempDir dir;
    OpenCatalogue db(
        makeCatalogue(dir,
                      "INSERT INTO SoftType (TypeID, TypeName, FatherID) VALUES (1, 'Games', 0);"
                      "INSERT INTO SoftDetail (SoftID, SoftName, SoftChildID) VALUES (1, 'A', 1), "
                      "(3000000000, 'Huge', 1), (2, 'B', 1);"));
    TSoftTypeNode cache;
    OutlineTree tree;
    core::ReloadTypeTree({tree, cache, TreeStyle::CdBrowser, &db.data});
    EXPECT_THAT(tree.lines, ElementsAreArray({"[Games]", "  B", "  A"}));
}

TEST(TypeKeysOutOfRange, TextThatIsNoNumberStillMeansADamagedCache) {
    TSoftTypeNode cache;
    cache.TypeIDs = {"12x"};
    cache.TypeNames = {"a"};
    cache.TypeIntros = {""};
    cache.FatherIDs = {"0"};
    OutlineTree tree;
    EXPECT_THROW(core::BuildTypeTree({tree, cache, TreeStyle::Picker, nullptr}, 0, nullptr),
                 platform::Error);
}

}  // namespace
