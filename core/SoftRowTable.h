#pragma once

// The rows of the soft list in the order they were read: seven text cells a
// row (name, version, size, author, home page, address and key, all as the
// list shows them) and, for a row read from the catalogue, the type its soft
// is filed under. The texts of many rows share large blocks, so a list of a
// hundred thousand rows takes a few hundred allocations, not a million, and
// gives them all back at once. Each row also keeps the sort key of one cell,
// made when the row is stored, so sorting compares bytes and nothing more.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// One row's cells, pointing into its table; valid until the table changes.
// The sort key of a text: the text with a to z taken as A to Z and every
// other byte kept. Two keys compared byte by byte (as unsigned bytes, a key
// that begins the other first) stand in the order CompareText gives their
// texts, equal keys for texts it takes as equal.
std::string SortKeyOf(std::string_view text);

struct SoftRowView {
    std::string_view name;
    std::string_view version;
    std::string_view size;
    std::string_view author;
    std::string_view homePage;
    std::string_view address;
    std::string_view id;
    std::int64_t typeId = 0;  // 0 for a row that is no catalogue soft
};

class SoftRowTable {
public:
    static constexpr int kCellCount = 7;
    // No cell's key is kept.
    static constexpr int kNoKeyCell = -1;
    // The cells in list column order.
    enum Cell { Name, Version, Size, Author, HomePage, Address, Id };
    using Cells = std::array<std::string_view, kCellCount>;

    SoftRowTable() = default;
    SoftRowTable(SoftRowTable&&) noexcept = default;
    SoftRowTable& operator=(SoftRowTable&&) noexcept = default;
    SoftRowTable(const SoftRowTable&) = delete;
    SoftRowTable& operator=(const SoftRowTable&) = delete;

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    void reserve(std::size_t rows) { rows_.reserve(rows); }

    // Appends a row; typeId is the soft's type for a catalogue row.
    void append(const Cells& cells, std::optional<std::int64_t> typeId = std::nullopt);
    std::string_view cell(std::size_t row, int cell) const;
    // Replaces one cell's text (the row's other cells stay).
    void setCell(std::size_t row, int cell, std::string_view text);
    // The type of a catalogue row; none for the other rows.
    std::optional<std::int64_t> typeId(std::size_t row) const;
    SoftRowView operator[](std::size_t row) const;

    // The cell whose sort key every row keeps (kNoKeyCell, the default, for
    // none). Choosing another cell makes every row's key anew and gives the
    // old keys' memory back; from then on a row's key is made when the row
    // is appended or that cell replaced.
    void setKeyCell(int cell);
    int keyCell() const { return keyCell_; }
    // The row's key of the key cell; empty while no key cell is chosen.
    std::string_view key(std::size_t row) const { return {rows_[row].key, rows_[row].keyLength}; }
    // Puts order (indexes of rows) in the order of the rows' keys; rows with
    // equal keys keep the order they had in it.
    void sortByKey(std::vector<std::size_t>& order) const;

    // Keeps the first rows only.
    void truncate(std::size_t rows);
    // Removes every row and gives its memory back.
    void clear();

private:
    // A row's texts lie in one record: the end of each cell's text (counted
    // from the first character) as kCellCount 32-bit numbers, then the
    // characters.
    struct Row {
        const char* record;
        const char* key;
        std::int64_t typeId;
        std::uint32_t keyLength;
        bool hasType;
    };
    // Records that live until the arena is emptied, many to a block.
    class Arena {
    public:
        char* allocate(std::size_t bytes);
        void clear();

    private:
        std::vector<std::unique_ptr<char[]>> blocks_;
        std::size_t used_ = 0;
        std::size_t size_ = 0;
    };
    static constexpr std::size_t kHeaderBytes = kCellCount * sizeof(std::uint32_t);
    static constexpr std::size_t kBlockBytes = 256 * 1024;

    const char* store(const Cells& cells);
    // Sets the row's key from its key cell.
    void makeKey(Row& row);

    std::vector<Row> rows_;
    Arena records_;
    // Keys that differ from their cell's text; the others point into the
    // records.
    Arena keys_;
    int keyCell_ = kNoKeyCell;
};

}  // namespace core
