// The soft list's row store: cells read back as written across many rows and
// blocks, a changed cell leaves the row's other cells and the other rows,
// and a cleared table starts again from nothing; each row's sort key follows
// its cell and sorts rows exactly as the list's compare routine does.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "core/SoftRowTable.h"
#include "core/SoftStatements.h"
#include "platform/Error.h"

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

// Texts the compare routine orders in ways a careless key gets wrong: case
// (only a to z fold), prefixes, bytes between 'Z' and 'a', bytes above 127,
// an embedded NUL byte, a shared start longer than eight bytes.
const std::vector<std::string> kTrickyTexts = {"apple",
                                               "Apple",
                                               "APPLE",
                                               "apple ",
                                               "app",
                                               "",
                                               "b",
                                               "B",
                                               "_under",
                                               "[",
                                               "`",
                                               "{",
                                               "~",
                                               "Z",
                                               "z",
                                               "100K",
                                               "20K",
                                               "3K",
                                               std::string("a\0b", 3),
                                               std::string("a\0", 2),
                                               "a",
                                               "\xC3\xA9",
                                               "\xC3\x89",
                                               "\x80",
                                               "\xFF",
                                               "e",
                                               "E",
                                               "Program 00000001",
                                               "program 00000001",
                                               "Program 000000010",
                                               "Program 00000002",
                                               "PROGRAM 00000001x",
                                               "abcdefgh",
                                               "ABCDEFGH",
                                               "abcdefghi",
                                               "abcdefgH",
                                               "abcdefg",
                                               "abcdefgh\xE9",
                                               "abcdefghZ",
                                               "abcdefgh["};

int sign(int v) { return (v > 0) - (v < 0); }

TEST(SoftRowTableKeys, KeysCompareAsTheCompareRoutineDoes) {
    for (const std::string& a : kTrickyTexts)
        for (const std::string& b : kTrickyTexts)
            EXPECT_EQ(sign(core::SortKeyOf(a).compare(core::SortKeyOf(b))),
                      sign(core::CompareText(a, b)))
                << '"' << a << "\" vs \"" << b << '"';
}

// Every tricky text twice in a scrambled reading order, sorted by the keys of
// one cell from two starting orders: the same rows in the same order as a
// stable sort with the compare routine, equal texts (apple, Apple, APPLE)
// in the order they had.
TEST(SoftRowTableKeys, SortingByKeysGivesTheCompareRoutinesStableOrder) {
    std::vector<std::string> texts;
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < kTrickyTexts.size(); ++i)
            texts.push_back(
                kTrickyTexts[(i * 7 + static_cast<std::size_t>(round) * 3) % kTrickyTexts.size()]);
    for (const int cell : {int{Table::Name}, int{Table::Size}, int{Table::Id}}) {
        for (const bool keyFirst : {true, false}) {
            SCOPED_TRACE("cell " + std::to_string(cell) + (keyFirst ? ", key cell first" : ""));
            Table table;
            if (keyFirst) table.setKeyCell(cell);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const std::string other = "row " + std::to_string(i);
                Table::Cells cells{other, other, other, other, other, other, other};
                cells[static_cast<std::size_t>(cell)] = texts[i];
                table.append(cells);
            }
            if (!keyFirst) table.setKeyCell(cell);

            std::vector<std::size_t> reading(texts.size());
            std::iota(reading.begin(), reading.end(), std::size_t{0});
            std::vector<std::size_t> backwards(reading.rbegin(), reading.rend());
            for (std::vector<std::size_t> order : {reading, backwards}) {
                std::vector<std::size_t> expected = order;
                std::stable_sort(expected.begin(), expected.end(),
                                 [&](std::size_t a, std::size_t b) {
                                     return core::CompareText(texts[a], texts[b]) < 0;
                                 });
                table.sortByKey(order);
                EXPECT_EQ(order, expected);
                // Sorted rows stay as they are.
                table.sortByKey(order);
                EXPECT_EQ(order, expected);
            }
        }
    }
}

TEST(SoftRowTableKeys, AKeyFollowsItsCellAndTheChosenCell) {
    Table table;
    EXPECT_EQ(table.keyCell(), Table::kNoKeyCell);
    table.setKeyCell(Table::Author);
    // Lower-case texts of many lengths: keys that fill more than one block.
    constexpr int kRows = 3000;
    for (int row = 0; row < kRows; ++row) appendRow(table, row, row);
    for (int row = 0; row < kRows; ++row)
        ASSERT_EQ(table.key(static_cast<std::size_t>(row)),
                  core::SortKeyOf(cellText(row, Table::Author)))
            << row;

    table.setCell(5, Table::Author, "new author");
    EXPECT_EQ(table.key(5), "NEW AUTHOR");
    table.setCell(5, Table::Name, "other name");
    EXPECT_EQ(table.key(5), "NEW AUTHOR");

    table.setKeyCell(Table::Id);
    for (int row = 0; row < kRows; ++row)
        ASSERT_EQ(table.key(static_cast<std::size_t>(row)),
                  core::SortKeyOf(cellText(row, Table::Id)))
            << row;
    table.setKeyCell(Table::kNoKeyCell);
    EXPECT_TRUE(table.key(7).empty());
    EXPECT_THROW(table.setKeyCell(Table::kCellCount), platform::Error);
}

}  // namespace
