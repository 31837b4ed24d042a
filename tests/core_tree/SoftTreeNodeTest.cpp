/*
 * Tests how the type tree is built from SoftType rows. ReloadTypeTree reads every type through the
 * data set into a TSoftTypeNode cache of parallel text lists, then builds nodes through the
 * TypeTree interface; BuildTypeTree builds from that cache alone, starting at a given type and
 * node. RecordingTree stands in for the view and records each node with its caption, data and
 * images, plus its update calls. The tests check sibling order, hidden orphans and cycles, the
 * images each style sets, the softs of the CD browser and the depth limit. The last test covers a
 * tree that reads its softs only when asked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/SoftTreeNode.h"
#include "platform/Database.h"
#include "support/CatalogueFixture.h"
#include "support/TempDir.h"

using catalogue_test::makeCatalogue;
using catalogue_test::OpenCatalogue;
using core::TNodeData;
using core::TreeStyle;
using core::TSoftTypeNode;
using core::TypeTree;
using core::TypeTreeContext;
using testing::ElementsAre;
using testing_support::TempDir;

namespace {

// A tree that records what the builder gives it.
class RecordingTree : public TypeTree {
public:
    // image and selected stay -1 unless SetImageIndex is called, which is how the CD browser case
    // shows that no images are set.
    struct Item {
        Item* parent = nullptr;
        std::string caption;
        std::unique_ptr<TNodeData> data;
        int image = -1;
        int selected = -1;
        std::vector<Item*> children;
    };

    // Clears are counted, so a test can confirm that a reload empties the tree before it refills
    // it.
    void Clear() override {
        ++clears;
        items.clear();
        top.clear();
    }
    // items owns each node in append order, while children and top hold pointers to them. A null
    // parent files the node at the top level. The node lives on the heap, so its pointer stays
    // valid as items grows.
    Node AppendChild(Node parent, const std::string& caption,
                     std::unique_ptr<TNodeData> data) override {
        auto item = std::make_unique<Item>();
        item->parent = static_cast<Item*>(parent);
        item->caption = caption;
        item->data = std::move(data);
        (item->parent ? item->parent->children : top).push_back(item.get());
        items.push_back(std::move(item));
        return items.back().get();
    }
    // The cast relies on every node having come from this tree's AppendChild.
    void SetImageIndex(Node node, int imageIndex, int selectedIndex) override {
        static_cast<Item*>(node)->image = imageIndex;
        static_cast<Item*>(node)->selected = selectedIndex;
    }
    // Begin and end calls are counted, so tests can check they come in pairs.
    void BeginUpdate() override { ++begins; }
    void EndUpdate() override { ++ends; }

    // The captions, depth-first, indented by two blanks a level.
    std::vector<std::string> Outline() const {
        // An explicit stack replaces recursion. Pushing in reverse makes the first child pop
        // first, giving a preorder walk in stored order: top {Zulu, Mike} is pushed as Mike, then
        // Zulu, so Zulu is printed first.
        std::vector<std::string> lines;
        std::vector<std::pair<const Item*, int>> stack;
        for (auto it = top.rbegin(); it != top.rend(); ++it) stack.emplace_back(*it, 0);
        while (!stack.empty()) {
            auto [item, depth] = stack.back();
            stack.pop_back();
            lines.push_back(std::string(2 * depth, ' ') + item->caption);
            for (auto it = item->children.rbegin(); it != item->children.rend(); ++it) {
                stack.emplace_back(*it, depth + 1);
            }
        }
        return lines;
    }

    // Returns the first node with this caption in append order, or nullptr if there is none.
    const Item* Find(const std::string& caption) const {
        for (const auto& item : items) {
            if (item->caption == caption) return item.get();
        }
        return nullptr;
    }

    std::vector<std::unique_ptr<Item>> items;
    std::vector<Item*> top;
    int clears = 0;
    int begins = 0;
    int ends = 0;
};

// Type rows with their keys given, so the order of keys and names differ.
const char* const kTypes =
    "INSERT INTO SoftType (TypeID, TypeName, TypeIntro, FatherID) VALUES "
    "(12, 'Alpha', 'first by name', 0), (3, 'Zulu', 'oldest', 0), (7, 'Mike', '', 0), "
    "(20, 'Child b', '', 3), (15, 'Child a', 'under Zulu', 3), (30, 'Grand', '', 15), "
    // Orphans: a parent that never existed, a child of it, and a circle.
    "(40, 'Orphan', '', 99), (41, 'Orphan child', '', 40), "
    "(50, 'Loop a', '', 51), (51, 'Loop b', '', 50);";

// Top-level siblings come out by ascending key, Zulu (3), Mike (7), Alpha (12), and not by name or
// by the descending read order. Types 40 and 41 hang from the absent 99, and 50 and 51 only reach
// each other, so none of the four is shown.
TEST(TypeTreeBuild, SiblingsAscendByKeyAndOrphansStayHidden) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(dir, kTypes));
    TSoftTypeNode cache;
    RecordingTree tree;
    const TypeTreeContext ctx{tree, cache, TreeStyle::Manager, &db.data};

    core::ReloadTypeTree(ctx);
    const std::vector<std::string> expected = {"Zulu",      "  Child a", "    Grand",
                                               "  Child b", "Mike",      "Alpha"};
    EXPECT_EQ(tree.Outline(), expected);
    EXPECT_EQ(tree.items.size(), expected.size());

    // The cache holds every row, orphans included, in descending key order.
    EXPECT_THAT(cache.TypeIDs,
                ElementsAre("51", "50", "41", "40", "30", "20", "15", "12", "7", "3"));
    // The father lists line up with the key lists by index, so index 6 is key 15, 'Child a', with
    // father 3.
    EXPECT_THAT(cache.FatherIDs,
                ElementsAre("50", "51", "40", "99", "15", "3", "3", "0", "0", "0"));
    EXPECT_EQ(cache.TypeNames[6], "Child a");
    EXPECT_EQ(cache.TypeIntros[6], "under Zulu");
    // The query text stays readable after the data set is closed.
    EXPECT_EQ(db.data.CommandText(), "SELECT * FROM SoftType ORDER BY TypeID DESC");
    EXPECT_FALSE(db.data.Active());

    const TNodeData* child = tree.Find("Child a")->data.get();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->TypeName, "Child a");
    EXPECT_EQ(child->TypeIntro, "under Zulu");
    EXPECT_EQ(child->FatherID, 3);
    EXPECT_EQ(child->TypeID, 15);
    EXPECT_EQ(child->SoftID, 0);

    // A reload replaces the tree and the cache rather than adding to them.
    db.connection.Execute("INSERT INTO SoftType (TypeName, FatherID) VALUES ('Newest', 0)");
    core::ReloadTypeTree(ctx);
    // Two reloads give two clears, and the counts show the tree and the cache are replaced rather
    // than added to.
    EXPECT_EQ(tree.clears, 2);
    EXPECT_EQ(tree.begins, tree.ends);
    EXPECT_EQ(tree.Outline().back(), "Newest");
    EXPECT_EQ(tree.items.size(), expected.size() + 1);
    EXPECT_EQ(cache.Count(), 11u);
}

// top is used for types whose father is 0, deep for those below them, each with a normal and a
// selected image.
struct ImageCase {
    TreeStyle style;
    int top, topSelected, deep, deepSelected;
};

class TypeTreeImages : public testing::TestWithParam<ImageCase> {};

TEST_P(TypeTreeImages, HouseAtTheTopFolderBelow) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(dir, kTypes));
    TSoftTypeNode cache;
    RecordingTree tree;
    const auto& c = GetParam();
    core::ReloadTypeTree({tree, cache, c.style, &db.data});
    // CD browser captions wrap the type name in brackets.
    const std::string bracket = c.style == TreeStyle::CdBrowser ? "[" : "";
    const std::string close = c.style == TreeStyle::CdBrowser ? "]" : "";
    for (const char* name : {"Zulu", "Mike", "Alpha"}) {
        const auto* item = tree.Find(bracket + name + close);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->image, c.top) << name;
        EXPECT_EQ(item->selected, c.topSelected) << name;
    }
    for (const char* name : {"Child a", "Child b", "Grand"}) {
        const auto* item = tree.Find(bracket + name + close);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->image, c.deep) << name;
        EXPECT_EQ(item->selected, c.deepSelected) << name;
    }
}

// Manager and Picker use the same image indices. The CD browser sets none, so its nodes keep -1.
INSTANTIATE_TEST_SUITE_P(Styles, TypeTreeImages,
                         testing::Values(ImageCase{TreeStyle::Manager, 3, 18, 58, 60},
                                         ImageCase{TreeStyle::Picker, 3, 18, 58, 60},
                                         ImageCase{TreeStyle::CdBrowser, -1, -1, -1, -1}));

// The softs get keys 1 for A, 2 for C and 3 for B. Under Top, B comes before A, so softs go by
// descending key and sit above the sub-type X. Gone hangs from the absent type 77, so neither it
// nor its soft is shown.
TEST(TypeTreeBuild, CdBrowserShowsSoftsAboveSubTypes) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(
        dir,
        "INSERT INTO SoftType (TypeID, TypeName, FatherID) VALUES (1, 'Top', 0), (2, 'X', 1), "
        "(3, 'Empty', 0), (4, 'Gone', 77);"
        "INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES ('A', 1), ('C', 2), ('B', 1), "
        "('Lost soft', 4);"));
    TSoftTypeNode cache;
    RecordingTree tree;
    core::ReloadTypeTree({tree, cache, TreeStyle::CdBrowser, &db.data});

    EXPECT_THAT(tree.Outline(), ElementsAre("[Top]", "  B", "  A", "  [X]", "    C", "[Empty]"));
    // A soft's node carries its key and leaves the type texts empty.
    const TNodeData* soft = tree.Find("B")->data.get();
    EXPECT_EQ(soft->SoftID, 3);
    EXPECT_EQ(soft->TypeName, "");
    EXPECT_EQ(soft->TypeIntro, "");
    const TNodeData* type = tree.Find("[X]")->data.get();
    EXPECT_EQ(type->TypeName, "X");
    EXPECT_EQ(type->TypeID, 2);
    EXPECT_EQ(type->FatherID, 1);
    EXPECT_EQ(type->SoftID, 0);
    EXPECT_FALSE(db.data.Active());
}

// Stale cache lists and a stale node are put in first, to check that an empty SoftType table still
// empties both, in each style.
TEST(TypeTreeBuild, EmptyCatalogueGivesAnEmptyTree) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(dir));
    TSoftTypeNode cache;
    cache.TypeIDs = {"9"};
    cache.TypeNames = {"stale"};
    cache.TypeIntros = {""};
    cache.FatherIDs = {"0"};
    RecordingTree tree;
    tree.AppendChild(nullptr, "stale", std::make_unique<TNodeData>());
    for (TreeStyle style : {TreeStyle::Manager, TreeStyle::CdBrowser}) {
        core::ReloadTypeTree({tree, cache, style, &db.data});
        EXPECT_TRUE(tree.items.empty());
        EXPECT_EQ(cache.Count(), 0u);
        EXPECT_TRUE(cache.TypeNames.empty() && cache.TypeIntros.empty() && cache.FatherIDs.empty());
    }
}

// The manager's picker builds from the cache as last loaded, without a query.
TSoftTypeNode cacheOf(const std::vector<std::pair<int, int>>& idAndFather) {
    // Each type is named "T" plus its key, keys and fathers are stored as text, and the order of
    // the pairs is kept in the lists.
    TSoftTypeNode cache;
    for (const auto& [id, father] : idAndFather) {
        cache.TypeIDs.push_back(std::to_string(id));
        cache.TypeNames.push_back(std::string("T") + std::to_string(id));
        cache.TypeIntros.push_back("");
        cache.FatherIDs.push_back(std::to_string(father));
    }
    return cache;
}

TEST(TypeTreeBuild, BuildsBelowAGivenNodeFromTheCache) {
    // Ascending on purpose: the sibling order follows the keys, not the lists.
    TSoftTypeNode cache = cacheOf({{2, 0}, {5, 9}, {6, 5}, {9, 2}, {11, 2}, {12, 9}, {13, 5}});
    RecordingTree tree;
    const TypeTreeContext ctx{tree, cache, TreeStyle::Picker, nullptr};
    const TypeTree::Node holder = tree.AppendChild(nullptr, "holder", nullptr);

    // Starting at type 9 under the holder, 9's children 5 and 12 ascend by key, and 5's children 6
    // and 13 follow. One build makes exactly one begin/end pair.
    core::BuildTypeTree(ctx, 9, holder);
    EXPECT_THAT(tree.Outline(), ElementsAre("holder", "  T5", "    T6", "    T13", "  T12"));
    EXPECT_EQ(tree.begins, 1);
    EXPECT_EQ(tree.ends, 1);

    tree.Clear();
    // A null node with start 0 builds at the top level: T2 holds 9 and 11, and 9 holds the branch
    // shown above.
    core::BuildTypeTree(ctx, 0, nullptr);
    EXPECT_THAT(tree.Outline(),
                ElementsAre("T2", "  T9", "    T5", "      T6", "      T13", "    T12", "  T11"));
}

TEST(TypeTreeBuild, ACircleThroughTheStartingTypeEnds) {
    // 5 and 6 are each other's father. Starting at 5 shows T6 with T5 under it and goes no
    // further.
    TSoftTypeNode cache = cacheOf({{6, 5}, {5, 6}});
    RecordingTree tree;
    core::BuildTypeTree({tree, cache, TreeStyle::Picker, nullptr}, 5, nullptr);
    EXPECT_THAT(tree.Outline(), ElementsAre("T6", "  T5"));
}

// A chain of 200,000 nested types: built without exhausting the stack, and
// shown only down to the deepest level a view can take; what lies below is
// left out like an orphan.
TEST(TypeTreeBuild, DeepChainShowsItsFirstThousandLevels) {
    constexpr int kDepth = 200000;
    TSoftTypeNode cache;
    // The chain is filed in descending key order, as the reload query gives it, and each level n
    // has father n-1.
    for (int id = kDepth; id >= 1; --id) {
        cache.TypeIDs.push_back(std::to_string(id));
        cache.TypeNames.push_back("Level " + cache.TypeIDs.back());
        cache.TypeIntros.push_back("");
        cache.FatherIDs.push_back(std::to_string(id - 1));
    }
    RecordingTree tree;
    // Building from 0 gives levels 1 to 1000, one per depth, and stops there.
    core::BuildTypeTree({tree, cache, TreeStyle::Manager, nullptr}, 0, nullptr);
    ASSERT_EQ(core::kMaxTreeDepth, 1000);
    ASSERT_EQ(tree.items.size(), 1000u);
    ASSERT_EQ(tree.top.size(), 1u);
    const RecordingTree::Item* item = tree.top.front();
    int depth = 1;
    while (!item->children.empty()) {
        ASSERT_EQ(item->children.size(), 1u);
        item = item->children.front();
        ++depth;
        ASSERT_EQ(item->data->TypeID, depth);
    }
    EXPECT_EQ(depth, 1000);
    EXPECT_EQ(item->caption, "Level 1000");
    EXPECT_EQ(item->image, core::kImageType);

    // The levels count from where the build starts.
    tree.Clear();
    const TypeTree::Node holder = tree.AppendChild(nullptr, "holder", nullptr);
    // Starting at 5000 gives the holder plus levels 5001 to 6000, so 1001 nodes. The depth limit
    // counts from the starting type.
    core::BuildTypeTree({tree, cache, TreeStyle::Picker, nullptr}, 5000, holder);
    EXPECT_EQ(tree.items.size(), 1001u);
    EXPECT_EQ(tree.items.back()->caption, "Level 6000");
}

// In the CD browser the softs of the deepest shown type are there; those of
// the types left out are not.
TEST(TypeTreeBuild, CdBrowserLeavesOutTheSoftsOfTypesTooDeepToShow) {
    TempDir dir;
    // The recursive query makes 1200 nested types with keys 1 to 1200, each the child of the key
    // before it.
    OpenCatalogue db(makeCatalogue(
        dir,
        "WITH RECURSIVE chain(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM chain WHERE n < 1200) "
        "INSERT INTO SoftType (TypeID, TypeName, FatherID) SELECT n, 'L' || n, n - 1 FROM chain;"
        "INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES ('at 1', 1), ('at 1000', 1000), "
        "('at 1001', 1001), ('at 1200', 1200);"));
    TSoftTypeNode cache;
    RecordingTree tree;
    core::ReloadTypeTree({tree, cache, TreeStyle::CdBrowser, &db.data});
    EXPECT_EQ(cache.Count(), 1200u);
    // The 1000 shown types plus the softs at levels 1 and 1000. The softs at 1001 and 1200 belong
    // to types not shown.
    EXPECT_EQ(tree.items.size(), 1000u + 2u);
    ASSERT_NE(tree.Find("at 1000"), nullptr);
    EXPECT_EQ(tree.Find("at 1000")->parent->caption, "[L1000]");
    EXPECT_NE(tree.Find("at 1"), nullptr);
    EXPECT_EQ(tree.Find("[L1001]"), nullptr);
    EXPECT_EQ(tree.Find("at 1001"), nullptr);
    EXPECT_EQ(tree.Find("at 1200"), nullptr);
}

// A tree that reads each type's softs when the type is opened: the builder
// only marks the shown types that have softs, and the softs read later are
// those, in that order, that the full build puts there.
class DeferringTree : public RecordingTree {
public:
    // Returning true makes the builder call MarkSoftsDeferred on a type instead of appending its
    // softs.
    bool DefersSofts() const override { return true; }
    void MarkSoftsDeferred(Node node) override {
        marked.push_back(static_cast<Item*>(node)->caption);
    }
    std::vector<std::string> marked;
};

TEST(TypeTreeBuild, ATreeThatReadsSoftsItselfGetsOnlyTheTypesThatHaveSome) {
    TempDir dir;
    // Empty has no softs and is not marked, and Gone hangs from an absent type, so it is neither
    // shown nor marked. The key 5000000000 does not fit in 32 bits, which checks that soft keys
    // keep their full 64-bit value.
    OpenCatalogue db(makeCatalogue(
        dir,
        "INSERT INTO SoftType (TypeID, TypeName, FatherID) VALUES (1, 'Top', 0), (2, 'X', 1), "
        "(3, 'Empty', 0), (4, 'Gone', 77), (5, 'Leaf', 0);"
        "INSERT INTO SoftDetail (SoftID, SoftName, SoftChildID) VALUES (1, 'A', 1), (2, 'C', 2), "
        "(3, 'B', 1), (4, 'Lost soft', 4), (5, 'D', 5), (5000000000, 'Large key', 5);"));
    TSoftTypeNode cache;
    DeferringTree deferring;
    core::ReloadTypeTree({deferring, cache, TreeStyle::CdBrowser, &db.data});
    EXPECT_THAT(deferring.Outline(), ElementsAre("[Top]", "  [X]", "[Empty]", "[Leaf]"));
    EXPECT_THAT(deferring.marked, ElementsAre("[Top]", "[X]", "[Leaf]"));
    EXPECT_FALSE(db.data.Active());

    RecordingTree full;
    // A full build over the same catalogue gives the reference: for each marked type,
    // ReadSoftsOfType must return the same name and key pairs in the same order, and close the
    // data set afterward.
    core::ReloadTypeTree({full, cache, TreeStyle::CdBrowser, &db.data});
    for (const auto& [caption, typeId] :
         std::vector<std::pair<std::string, int>>{{"[Top]", 1}, {"[X]", 2}, {"[Leaf]", 5}}) {
        SCOPED_TRACE(caption);
        std::vector<std::pair<std::string, std::int64_t>> expected;
        for (const RecordingTree::Item* child : full.Find(caption)->children)
            if (child->data->SoftID != 0)
                expected.emplace_back(child->caption, child->data->SoftID);
        std::vector<std::pair<std::string, std::int64_t>> read;
        for (const core::SoftNodeEntry& soft : core::ReadSoftsOfType(db.data, typeId))
            read.emplace_back(soft.name, soft.softId);
        EXPECT_EQ(read, expected);
        EXPECT_FALSE(db.data.Active());
    }
    EXPECT_EQ(full.Find("Large key")->data->SoftID, 5000000000);
    // Type 3 has no softs, so reading them gives an empty list.
    EXPECT_TRUE(core::ReadSoftsOfType(db.data, 3).empty());
}

}  // namespace
