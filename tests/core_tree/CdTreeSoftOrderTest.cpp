// The CD browser's tree reads every soft at once: each type must still show
// exactly the softs, in exactly the order, that its own query gives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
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
using testing::ElementsAre;
using testing_support::TempDir;

namespace {

// Keeps each node's caption, record and children.
class Tree : public TypeTree {
public:
    struct Item {
        std::string caption;
        std::unique_ptr<TNodeData> data;
        std::vector<Item*> children;
    };
    void Clear() override {
        items.clear();
        top.clear();
    }
    Node AppendChild(Node parent, const std::string& caption,
                     std::unique_ptr<TNodeData> data) override {
        items.push_back(std::make_unique<Item>(Item{caption, std::move(data), {}}));
        (parent ? static_cast<Item*>(parent)->children : top).push_back(items.back().get());
        return items.back().get();
    }
    void SetImageIndex(Node, int, int) override {}

    std::vector<std::unique_ptr<Item>> items;
    std::vector<Item*> top;
};

// Softs filed in mixed order with keys given out of order, softs of a type
// that is not shown, of no type, of a key no type can have, and types with
// no softs. Soft names carry their keys.
const char* const kCatalogue =
    "INSERT INTO SoftType (TypeID, TypeName, FatherID) VALUES "
    "(1, 'Top', 0), (2, 'Sub', 1), (3, 'Empty', 0), (4, 'Orphan', 77), (6, 'Deep', 2);"
    "INSERT INTO SoftDetail (SoftID, SoftName, SoftChildID) VALUES "
    "(50, 's50', 2), (10, 's10', 1), (70, 's70', 1), (20, 's20', 2), (5, 's5', 1), "
    "(60, 's60', 4), (30, 's30', 0), (40, 's40', 5000000000), (80, 's80', 6), "
    "(15, 's15', 2), (90, 's90', -1);"
    // A soft deleted and one added later: keys are never reused.
    "DELETE FROM SoftDetail WHERE SoftID = 70;"
    "INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES ('s91', 1);";

std::vector<std::string> softsUnder(const Tree::Item& type) {
    std::vector<std::string> out;
    for (const Tree::Item* child : type.children)
        if (child->data && child->data->SoftID != 0) out.push_back(child->caption);
    return out;
}

TEST(CdTreeSoftOrder, EachTypeShowsWhatItsOwnQueryGivesInTheSameOrder) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(dir, kCatalogue));
    TSoftTypeNode cache;
    Tree tree;
    const core::TypeTreeContext ctx{tree, cache, TreeStyle::CdBrowser, &db.data};
    core::ReloadTypeTree(ctx);

    std::map<std::string, const Tree::Item*> types;
    for (const auto& item : tree.items)
        if (item->data && item->data->SoftID == 0) types[item->caption] = item.get();
    ASSERT_EQ(types.size(), 4u) << "the orphan type is not shown";

    // The reference: the query of one type, as each type was once read.
    for (const auto& [caption, item] : types) {
        SCOPED_TRACE(caption);
        Tree reference;
        const core::TypeTreeContext one{reference, cache, TreeStyle::CdBrowser, &db.data};
        const TypeTree::Node holder = reference.AppendChild(nullptr, "holder", nullptr);
        core::AppendSoftNodes(one, holder, item->data->TypeID);
        std::vector<std::string> expected;
        for (const Tree::Item* soft : reference.top.front()->children)
            expected.push_back(soft->caption);
        EXPECT_EQ(softsUnder(*item), expected);
    }

    // And spelled out: the reverse of ascending keys, softs above sub-types.
    EXPECT_THAT(softsUnder(*types["[Top]"]), ElementsAre("s91", "s10", "s5"));
    EXPECT_THAT(softsUnder(*types["[Sub]"]), ElementsAre("s50", "s20", "s15"));
    EXPECT_THAT(softsUnder(*types["[Deep]"]), ElementsAre("s80"));
    EXPECT_TRUE(softsUnder(*types["[Empty]"]).empty());
    const Tree::Item& top = *types["[Top]"];
    ASSERT_EQ(top.children.size(), 4u);
    EXPECT_EQ(top.children.back()->caption, "[Sub]");
    EXPECT_EQ(tree.items.size(), 4u + 7u) << "softs of no shown type are left out";

    const Tree::Item* s20 = top.children.back()->children[1];
    ASSERT_EQ(s20->caption, "s20");
    EXPECT_EQ(s20->data->SoftID, 20);
    EXPECT_EQ(s20->data->TypeID, 0);
    EXPECT_FALSE(db.data.Active());
}

TEST(CdTreeSoftOrder, AFailingSoftQueryReachesTheCaller) {
    TempDir dir;
    const std::string path = makeCatalogue(dir, kCatalogue);
    OpenCatalogue db(path);
    // The table damaged by another program once the catalogue is open (one
    // that lacks a column is refused at opening): the soft names are gone.
    catalogue_test::runSql(path,
                           "DROP TABLE SoftDetail;"
                           "CREATE TABLE SoftDetail (SoftID INTEGER PRIMARY KEY, SoftChildID "
                           "INTEGER);");
    TSoftTypeNode cache;
    Tree tree;
    EXPECT_THROW(core::ReloadTypeTree({tree, cache, TreeStyle::CdBrowser, &db.data}),
                 platform::DbError);
    EXPECT_FALSE(db.data.Active());
    EXPECT_EQ(cache.Count(), 5u) << "the types were loaded before";
}

}  // namespace
