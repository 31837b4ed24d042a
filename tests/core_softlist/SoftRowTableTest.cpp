// The soft list's row store: cells read back as written across many rows and
// blocks, a changed cell leaves the row's other cells and the other rows,
// and a cleared table starts again from nothing.

#include <gtest/gtest.h>

#include <string>

#include "core/SoftRowTable.h"

namespace {

using Table = core::SoftRowTable;

std::string cellText(int row, int cell) {
    // Lengths from empty to well beyond a line, so rows cross block ends.
    return std::string(static_cast<std::size_t>((row * 7 + cell * 131) % 900), 'a' + cell) +
           std::to_string(row);
}

void appendRow(Table& table, int row, std::optional<std::int64_t> type) {
    std::array<std::string, Table::kCellCount> texts;
    Table::Cells cells;
    for (int c = 0; c < Table::kCellCount; ++c) {
        texts[static_cast<std::size_t>(c)] = cellText(row, c);
        cells[static_cast<std::size_t>(c)] = texts[static_cast<std::size_t>(c)];
    }
    table.append(cells, type);
}

TEST(SoftRowTable, CellsReadBackAsWrittenOverManyBlocks) {
    Table table;
    constexpr int kRows = 3000;  // some 4 MB of text: many blocks
    for (int row = 0; row < kRows; ++row)
        appendRow(table, row, row % 3 ? std::optional<std::int64_t>(row) : std::nullopt);
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kRows));
    for (int row = 0; row < kRows; ++row) {
        for (int c = 0; c < Table::kCellCount; ++c)
            ASSERT_EQ(table.cell(static_cast<std::size_t>(row), c), cellText(row, c))
                << row << "/" << c;
        const auto type = table.typeId(static_cast<std::size_t>(row));
        EXPECT_EQ(type.has_value(), row % 3 != 0) << row;
        if (type) {
            EXPECT_EQ(*type, row);
        }
    }
    // A record larger than a block.
    const std::string huge(600 * 1024, 'h');
    table.append({huge, "", "", "", "", "/x", "7"}, 5);
    EXPECT_EQ(table[kRows].name, huge);
    EXPECT_EQ(table[kRows].address, "/x");
    EXPECT_EQ(table[kRows].typeId, 5);
    EXPECT_EQ(table.cell(kRows - 1, Table::Id), cellText(kRows - 1, Table::Id));
}

TEST(SoftRowTable, ASetCellChangesThatCellOnly) {
    Table table;
    for (int row = 0; row < 3; ++row) appendRow(table, row, row);
    const std::string longer(2000, 'n');
    for (const std::string& text : {std::string("short"), std::string(), longer}) {
        table.setCell(1, Table::Name, text);
        EXPECT_EQ(table.cell(1, Table::Name), text);
        for (int c = 1; c < Table::kCellCount; ++c) EXPECT_EQ(table.cell(1, c), cellText(1, c));
        for (int row : {0, 2})
            for (int c = 0; c < Table::kCellCount; ++c)
                EXPECT_EQ(table.cell(static_cast<std::size_t>(row), c), cellText(row, c));
        EXPECT_EQ(table.typeId(1), 1);
    }
    // A cell set from the row's own text.
    table.setCell(2, Table::Author, table.cell(2, Table::Address));
    EXPECT_EQ(table.cell(2, Table::Author), cellText(2, Table::Address));
}

TEST(SoftRowTable, TruncateKeepsTheFirstRowsAndClearEmptiesIt) {
    Table table;
    for (int row = 0; row < 10; ++row) appendRow(table, row, row);
    table.truncate(4);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table.cell(3, Table::Version), cellText(3, Table::Version));
    table.truncate(8);
    EXPECT_EQ(table.size(), 4u);
    table.clear();
    EXPECT_TRUE(table.empty());
    appendRow(table, 42, std::nullopt);
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.cell(0, Table::HomePage), cellText(42, Table::HomePage));
    EXPECT_FALSE(table.typeId(0).has_value());
}

}  // namespace
