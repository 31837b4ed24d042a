// A catalogue whose types nest 200,000 deep: the manager starts, shows the
// first 1,000 levels (the saved selection opens them all), deletes the whole
// branch and closes, all without running out of call stack.

#include "SoftListFixture.h"
#include "support/TreeChain.h"

namespace manager_tests {
namespace {

// Types 1 to depth, each the only child of the one before; a soft at the
// deepest shown level and one just below it.
std::string chainOfTypes(int depth) {
    return "WITH RECURSIVE chain(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM chain WHERE n < " +
           std::to_string(depth) +
           ") INSERT INTO SoftType (TypeID, TypeName, FatherID) SELECT n, 'L' || n, n - 1 "
           "FROM chain;\n" +
           soft("at 1000", 1000, "/a1000") + soft("at 1001", 1001, "/a1001");
}

TEST_F(SoftListTest, DeeplyNestedTypesShowTheirFirstThousandLevelsAndGoAsOneBranch) {
    catalogue("englishdb.mdb", chainOfTypes(200000));
    TFrmMain& w = startReport();
    ASSERT_EQ(prompter.count(Ask::Error), 0);
    ASSERT_EQ(w.TreeSoftType->topLevelItemCount(), 1);

    // The saved selection (the first node) is selected and opened with
    // everything below it.
    EXPECT_TRUE(w.TreeSoftType->topLevelItem(0)->isSelected());
    const auto [levels, item] = testing_support::followChain(w.TreeSoftType);
    ASSERT_EQ(levels, 1000);
    EXPECT_EQ(item->text(0), "L1000");
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        EXPECT_TRUE(up->isExpanded()) << up->text(0).toStdString();

    // Deleting the top type takes every type of the chain, shown or not.
    clickType("L1");
    prompter.expect(Ask::YesNo, "yes");
    w.Menu_DeleteSoftType->trigger();
    EXPECT_EQ(prompter.count(Ask::Error), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftType"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail"), 0);
    EXPECT_EQ(w.TreeSoftType->topLevelItemCount(), 0);

    EXPECT_TRUE(w.close());
    window.reset();
}

TEST_F(SoftListTest, DeeplyNestedTypesCloseWithoutCrashing) {
    catalogue("englishdb.mdb", chainOfTypes(200000));
    TFrmMain& w = startReport();
    ASSERT_EQ(prompter.count(Ask::Error), 0);
    EXPECT_EQ(gui::totalItemCount(w.TreeSoftType), 1000);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(ini().GetTreeViewIndex(), 0);
    window.reset();
    EXPECT_EQ(prompter.count(Ask::Error), 0);
}

}  // namespace
}  // namespace manager_tests
