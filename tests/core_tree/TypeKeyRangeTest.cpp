// Keys are the database's 64-bit whole numbers, carried whole from the
// catalogue to the tree and to every command: a key beyond 32 bits is never
// taken for the key it shares its low 32 bits with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/SoftRecord.h"
#include "core/SoftTreeNode.h"
#include "core/TypeTreeCommands.h"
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
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing_support::TempDir;

namespace {

// Records the captions as an indented outline.
class OutlineTree : public TypeTree {
public:
    // Only the nodes and the outline are reset; softIds and deferredTypes keep whatever was
    // recorded before.
    void Clear() override {
        nodes_.clear();
        lines.clear();
    }
    Node AppendChild(Node parent, const std::string& caption,
                     std::unique_ptr<TNodeData> data) override {
        // The parent handle is the Entry pointer this class returned earlier, so its depth is read
        // back from it: a null parent gives depth 0 and a child of a depth 1 node gives depth 2,
        // indented by four spaces.
        const int depth = parent ? static_cast<Entry*>(parent)->depth + 1 : 0;
        // Data whose SoftID is 0 is left out of softIds, so the list holds only the nonzero soft
        // keys, in the order they were appended.
        if (data->SoftID != 0) softIds.push_back(data->SoftID);
        // Each Entry is held through a unique_ptr, so the raw pointer handed back as a Node stays
        // valid as nodes_ grows.
        nodes_.push_back(std::make_unique<Entry>(Entry{depth, std::move(data)}));
        // Children are appended in order, so the outline is the order of
        // the calls only for a depth-first build, which the builder does.
        lines.push_back(std::string(2 * depth, ' ') + caption);
        return nodes_.back().get();
    }
    void SetImageIndex(Node, int, int) override {}
    bool DefersSofts() const override { return defers; }
    // Records the TypeID of each node whose softs are left for later; the cast relies on the node
    // having come from AppendChild.
    void MarkSoftsDeferred(Node node) override {
        deferredTypes.push_back(static_cast<Entry*>(node)->data->TypeID);
    }

    std::vector<std::string> lines;
    std::vector<std::int64_t> softIds;
    std::vector<std::int64_t> deferredTypes;
    bool defers = false;

private:
    struct Entry {
        int depth;
        std::unique_ptr<TNodeData> data;
    };
    std::vector<std::unique_ptr<Entry>> nodes_;
};

struct KeyCase {
    const char* name;
    // Spliced verbatim after VALUES in the INSERT, so it must be valid SQL tuple text.
    const char* rows;  // TypeID, TypeName, FatherID
    // Written in the Manager captions; the CdBrowser pass derives its bracketed form from this in
    // the test.
    std::vector<std::string> outline;
};

class TypeKeysBeyond32Bits : public testing::TestWithParam<KeyCase> {};

TEST_P(TypeKeysBeyond32Bits, ShowUnderTheirOwnParents) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(
        dir, std::string("INSERT INTO SoftType (TypeID, TypeName, FatherID) VALUES ") +
                 GetParam().rows + ";"));
    // Each style gets a fresh cache and tree, so one pass cannot feed the next.
    for (const TreeStyle style : {TreeStyle::Manager, TreeStyle::CdBrowser}) {
        TSoftTypeNode cache;
        OutlineTree tree;
        core::ReloadTypeTree({tree, cache, style, &db.data});
        std::vector<std::string> expected = GetParam().outline;
        if (style == TreeStyle::CdBrowser) {
            for (std::string& line : expected) {
                // For "  Five" the first caption character is at 2, so the line becomes "
                // [Five]", keeping the indent outside the brackets.
                const auto at = line.find_first_not_of(' ');
                line = line.substr(0, at) + "[" + line.substr(at) + "]";
            }
        }
        EXPECT_THAT(tree.lines, ElementsAreArray(expected));
    }
}

// A row whose FatherID names no row is dropped with its whole branch, as the orphan cases expect.
// A key of 2147483648 or -2147483649 fits no signed 32-bit integer, so it must stay distinct from
// any key it would wrap to.
INSTANTIATE_TEST_SUITE_P(
    Rows, TypeKeysBeyond32Bits,
    testing::Values(
        // 2^32 + 1 and 2^32 + 5 share their low 32 bits with 1 and 5.
        KeyCase{"BesideTheKeysTheyWouldBeCutTo",
                "(1, 'One', 0), (5, 'Five', 1), (4294967297, 'Big one', 0), "
                "(4294967301, 'Big five', 4294967297), (6, 'Under big five', 4294967301)",
                {"One", "  Five", "Big one", "  Big five", "    Under big five"}},
        KeyCase{"OrphanWithAHugeKey",
                "(1, 'Games', 0), (2, 'Tools', 0), (2147483648, 'Huge', 99)",
                {"Games", "Tools"}},
        KeyCase{"ChildOfAHugeKey",
                "(1, 'Games', 0), (2147483648, 'Huge', 1), (5, 'Below huge', 2147483648)",
                {"Games", "  Huge", "    Below huge"}},
        KeyCase{"HugeFatherThatIsMissing",
                "(1, 'Games', 0), (7, 'Lost', 9223372036854775807), (8, 'Under lost', 7), "
                "(9, 'Kept', 1)",
                {"Games", "  Kept"}},
        KeyCase{"NegativeBeyond32Bits",
                "(1, 'Games', 0), (-2147483649, 'Low', 0), (2147483647, 'Top key', 1), "
                "(3, 'Under low', -2147483649)",
                {"Low", "  Under low", "Games", "  Top key"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TypeKeysBeyond32Bits, ASoftWithAHugeKeyShowsInTheCdBrowserTree) {
    TempDir dir;
    OpenCatalogue db(
        makeCatalogue(dir,
                      "INSERT INTO SoftType (TypeID, TypeName, FatherID) VALUES (1, 'Games', 0), "
                      "(4294967297, 'Big', 0);"
                      "INSERT INTO SoftDetail (SoftID, SoftName, SoftChildID) VALUES (1, 'A', 1), "
                      "(3000000000, 'Huge', 1), (2, 'B', 1), (4, 'In big', 4294967297);"));
    // Both modes run on the same catalogue: softs added as child rows, or left for later.
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "read when opened" : "read with the tree");
        TSoftTypeNode cache;
        OutlineTree tree;
        tree.defers = deferred;
        core::ReloadTypeTree({tree, cache, TreeStyle::CdBrowser, &db.data});
        if (deferred) {
            // With deferral on, no soft rows join the tree. Each type is marked instead, and
            // ReadSoftsOfType later fetches the soft of the type beyond 32 bits.
            EXPECT_THAT(tree.lines, ElementsAreArray({"[Games]", "[Big]"}));
            EXPECT_THAT(tree.deferredTypes,
                        ElementsAreArray(std::vector<std::int64_t>{1, 4294967297}));
            const auto softs = core::ReadSoftsOfType(db.data, 4294967297);
            ASSERT_EQ(softs.size(), 1u);
            EXPECT_EQ(softs[0].name, "In big");
        } else {
            // Softs under Games come in descending SoftID order. Read as a signed 32-bit value,
            // 3000000000 would be -1294967296 and would sort after A rather than first.
            EXPECT_THAT(tree.lines,
                        ElementsAreArray({"[Games]", "  Huge", "  B", "  A", "[Big]", "  In big"}));
            EXPECT_THAT(tree.softIds,
                        ElementsAreArray(std::vector<std::int64_t>{3000000000, 2, 1, 4}));
        }
    }
}

// Type 2^32 + 5 stands under type 1, beside the unrelated type 5; type
// 2^32 + 1 beside type 1. Each command touches exactly its own rows.
TEST(TypeKeysBeyond32Bits, CommandsTouchExactlyTheirRows) {
    TempDir dir;
    const std::string path = makeCatalogue(
        dir,
        "INSERT INTO SoftType (TypeID, TypeName, FatherID) VALUES (1, 'One', 0), (5, 'Five', 0), "
        "(4294967297, 'Big one', 0), (4294967301, 'Big five', 1);"
        "INSERT INTO SoftDetail (SoftID, SoftName, SoftChildID) VALUES (1, 's1', 1), "
        "(5, 's5', 5), (4294967297, 'sBig1', 4294967297), (4294967301, 'sBig5', 4294967301);");
    OpenCatalogue db(path);
    // The helper reuses the catalogue's one dataset and aliases the column as Row. ORDER BY 1
    // sorts the concatenated text as strings, so "4294967297 ..." comes before "5 ...".
    const auto rows = [&](const std::string& table, const std::string& columns) {
        std::vector<std::string> out;
        db.data.SetCommandText("SELECT " + columns + " AS Row FROM " + table + " ORDER BY 1");
        db.data.Open();
        for (; !db.data.Eof(); db.data.Next()) out.push_back(db.data.FieldAsString("Row"));
        db.data.Close();
        return out;
    };

    // Inserting: the new key comes back whole, under the parent given.
    const std::int64_t added = core::InsertSoftType(db.connection, db.data, "New", 4294967301);
    // The new TypeID is one past the highest: 4294967301 + 1 = 4294967302. The soft below gets its
    // key the same way from the highest SoftID.
    EXPECT_EQ(added, 4294967302);
    core::SoftFields fields;
    fields.SoftName = "sNew";
    const std::int64_t soft = core::InsertSoftRecord(db.connection, 4294967297, fields);
    EXPECT_EQ(soft, 4294967302);
    EXPECT_THAT(rows("SoftType", "TypeID || ' ' || TypeName || ' < ' || FatherID"),
                ElementsAre("1 One < 0", "4294967297 Big one < 0", "4294967301 Big five < 1",
                            "4294967302 New < 4294967301", "5 Five < 0"));
    EXPECT_THAT(rows("SoftDetail", "SoftName || ' in ' || SoftChildID"),
                ElementsAre("s1 in 1", "s5 in 5", "sBig1 in 4294967297", "sBig5 in 4294967301",
                            "sNew in 4294967297"));

    // Deleting type 1 takes its branch, keys beyond 32 bits included, and
    // nothing else.
    std::vector<std::int64_t> emptied;
    core::DeleteSoftTypeTree(db.connection, db.data, 1,
                             [&](std::int64_t type) { emptied.push_back(type); });
    // The callback reports type 1, its child 4294967301 and that child's new child 4294967302.
    // Types 5 and 4294967297 share low bits with 5 and 1 but are not reported.
    EXPECT_THAT(emptied, ElementsAre(1, 4294967301, 4294967302));
    // Here TypeID is an integer column, so the order is numeric, unlike the text order of the
    // concatenated rows above.
    EXPECT_THAT(rows("SoftType", "TypeID"), ElementsAre("5", "4294967297"));
    // sNew survives because it was inserted under type 4294967297, outside the deleted branch.
    EXPECT_THAT(rows("SoftDetail", "SoftName"), ElementsAre("s5", "sBig1", "sNew"));

    // Deleting type 2^32 + 1 leaves type 1's namesake alone.
    core::DeleteSoftTypeTree(db.connection, db.data, 4294967297);
    // No callback is passed here; the branch of 4294967297 goes with its softs sBig1 and sNew.
    EXPECT_THAT(rows("SoftType", "TypeID"), ElementsAre("5"));
    EXPECT_THAT(rows("SoftDetail", "SoftName"), ElementsAre("s5"));
}

// The cache holds keys as text. "12x" must raise platform::Error rather than be read as 12, even
// with no dataset at hand.
TEST(TypeKeysBeyond32Bits, TextThatIsNoNumberMeansADamagedCache) {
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
