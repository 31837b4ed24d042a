/*
 * Keeps the soft list's rows as packed records carved from large arena blocks: each record holds
 * kCellCount 32-bit cell ends followed by the cells' characters, and each Row points at its
 * record. When a key cell is chosen, a row's sort key either points into its own record or, if the
 * text holds a lowercase letter, into a second arena of folded copies. setCell writes a whole new
 * record, and sortByKey reorders a vector of row indexes by those keys. Records and keys are freed
 * only by clear, never row by row.
 */
#include "core/SoftRowTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "platform/Error.h"

namespace core {

namespace {

// Records are packed back to back at arbitrary byte offsets, so the end is copied out with memcpy
// rather than read through an aligned uint32 pointer.
std::uint32_t cellEnd(const char* record, int cell) {
    std::uint32_t end = 0;
    std::memcpy(&end, record + static_cast<std::size_t>(cell) * sizeof(end), sizeof(end));
    return end;
}

bool isLower(unsigned char c) { return c >= 'a' && c <= 'z'; }

// Only ASCII a to z are folded; bytes above 127 stay as they are, which is the folding CompareText
// applies.
char folded(char c) {
    const auto u = static_cast<unsigned char>(c);
    return isLower(u) ? static_cast<char>(u - 'a' + 'A') : c;
}

bool hasLower(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return isLower(static_cast<unsigned char>(c)); });
}

// Eight bytes of a key from a place on as one number, the first byte highest
// and missing bytes 0: of keys that agree before that place, a smaller
// number means a smaller key.
std::uint64_t keyPrefix(std::string_view key, std::size_t from) {
    std::uint64_t prefix = 0;
    // Positions past the key's end contribute 0 bytes. For example, key "ABC" from 1 puts 'B' and
    // 'C' in the top two bytes and zeros below them, so "AB" (B then zeros) ranks before "ABC".
    for (std::size_t i = from; i < from + 8; ++i)
        prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return prefix;
}

}  // namespace

std::string SortKeyOf(std::string_view text) {
    std::string key(text);
    std::transform(key.begin(), key.end(), key.begin(), folded);
    return key;
}

// Bump allocation with no alignment. When the current block lacks room, its unused tail is
// abandoned and a new block starts. For example, 100 free bytes and a request of 300 open a fresh
// 256K block. The memory is not zeroed.
char* SoftRowTable::Arena::allocate(std::size_t bytes) {
    if (blocks_.empty() || size_ - used_ < bytes) {
        // A record larger than a block gets a block of its own.
        const std::size_t size = std::max(bytes, kBlockBytes);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        size_ = size;
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    used_ += bytes;
    return at;
}

void SoftRowTable::Arena::clear() {
    // Swapping with an empty vector releases the vector's capacity as well as the blocks.
    std::vector<std::unique_ptr<char[]>>().swap(blocks_);
    used_ = 0;
    size_ = 0;
}

// The header stores running ends, not lengths. For example, cells "Ab", "" and "xyz" give ends 2,
// 2 and 5, with "Abxyz" stored after the header. Ends are 32-bit, which is why a total above
// UINT32_MAX throws.
const char* SoftRowTable::store(const Cells& cells) {
    std::size_t length = 0;
    for (const std::string_view text : cells) length += text.size();
    if (length > std::numeric_limits<std::uint32_t>::max())
        throw platform::Error("A row of the soft list is too long.");
    char* record = records_.allocate(kHeaderBytes + length);
    char* text = record + kHeaderBytes;
    std::uint32_t end = 0;
    for (int c = 0; c < kCellCount; ++c) {
        const std::string_view value = cells[static_cast<std::size_t>(c)];
        // The guard keeps memcpy away from an empty view, whose data pointer may be null.
        if (!value.empty()) std::memcpy(text + end, value.data(), value.size());
        end += static_cast<std::uint32_t>(value.size());
        std::memcpy(record + static_cast<std::size_t>(c) * sizeof(end), &end, sizeof(end));
    }
    return record;
}

void SoftRowTable::makeKey(Row& row) {
    if (keyCell_ == kNoKeyCell) {
        row.key = nullptr;
        row.keyLength = 0;
        return;
    }
    const char* record = row.record;
    // Cell 0 starts at 0; every other cell starts where the cell before it ends.
    const std::uint32_t begin = keyCell_ == 0 ? 0 : cellEnd(record, keyCell_ - 1);
    const std::string_view text{record + kHeaderBytes + begin, cellEnd(record, keyCell_) - begin};
    row.keyLength = static_cast<std::uint32_t>(text.size());
    // Only rows whose key cell holds a lowercase letter spend memory in keys_.
    if (!hasLower(text)) {
        // The text is its own key.
        row.key = text.data();
        return;
    }
    char* key = keys_.allocate(text.size());
    std::transform(text.begin(), text.end(), key, folded);
    row.key = key;
}

void SoftRowTable::append(const Cells& cells, std::optional<std::int64_t> typeId) {
    // A row without a type stores 0 with hasType false, so typeId() can tell it apart from a real
    // type 0.
    Row row{store(cells), nullptr, typeId.value_or(0), 0, typeId.has_value()};
    makeKey(row);
    rows_.push_back(row);
}

std::string_view SoftRowTable::cell(std::size_t row, int cell) const {
    const char* record = rows_[row].record;
    // With ends 2, 2, 5, cell 2 begins at 2 and has length 3, which yields "xyz".
    const std::uint32_t begin = cell == 0 ? 0 : cellEnd(record, cell - 1);
    return {record + kHeaderBytes + begin, cellEnd(record, cell) - begin};
}

void SoftRowTable::setCell(std::size_t row, int cell, std::string_view text) {
    // The row gets a new record; the old one stays in its block until the
    // table is cleared.
    Cells cells;
    // The views point into the old record, which stays alive, so they remain readable while store
    // copies them.
    for (int c = 0; c < kCellCount; ++c)
        cells[static_cast<std::size_t>(c)] = c == cell ? text : this->cell(row, c);
    rows_[row].record = store(cells);
    // A key that pointed into the old record stays valid: records live until
    // the table is cleared.
    if (cell == keyCell_) makeKey(rows_[row]);
}

void SoftRowTable::setKeyCell(int cell) {
    // Accepted values run from kNoKeyCell (-1) to kCellCount - 1.
    if (cell < kNoKeyCell || cell >= kCellCount)
        throw platform::Error("The soft list has no column " + std::to_string(cell) + ".");
    if (cell == keyCell_) return;
    keyCell_ = cell;
    // Old folded keys are freed before the keys are rebuilt; keys that point into records need no
    // memory of their own.
    keys_.clear();
    for (Row& row : rows_) makeKey(row);
}

void SoftRowTable::sortByKey(std::vector<std::size_t>& order) const {
    // Each row's key beside eight of its bytes, those after the beginning
    // that every key shares (names often begin alike), so most comparisons
    // take one number; ties go by the place in order, which keeps equal rows
    // as they were.
    struct Entry {
        std::uint64_t prefix;
        const char* key;
        std::uint32_t length;
        std::uint32_t place;
    };
    if (order.size() > std::numeric_limits<std::uint32_t>::max())
        throw platform::Error("The soft list has too many rows to sort.");
    if (order.empty()) return;
    const auto keyOf = [this](std::size_t row) {
        return std::string_view{rows_[row].key, rows_[row].keyLength};
    };
    const std::string_view first = keyOf(order.front());
    // shared ends up as the length of the beginning common to every key. For example, "WINZIP" and
    // "WINRAR" give 3, so prefixes are built from byte 3 onward.
    std::size_t shared = first.size();
    for (const std::size_t row : order) {
        const std::string_view key = keyOf(row);
        shared = std::min(shared, key.size());
        shared = static_cast<std::size_t>(
            std::mismatch(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(shared),
                          key.begin())
                .first -
            first.begin());
    }
    std::vector<Entry> entries;
    entries.reserve(order.size());
    for (std::size_t place = 0; place < order.size(); ++place) {
        const Row& row = rows_[order[place]];
        entries.push_back({keyPrefix(keyOf(order[place]), shared), row.key, row.keyLength,
                           static_cast<std::uint32_t>(place)});
    }
    const auto before = [](const Entry& a, const Entry& b) {
        // Equal prefixes fall back to comparing the whole key, then the original place. That
        // tie-break makes the non-stable std::sort keep equal keys in their input order.
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        const int c = std::string_view(a.key, a.length).compare(std::string_view(b.key, b.length));
        return c != 0 ? c < 0 : a.place < b.place;
    };
    // An order that is already sorted is left untouched, with no copy.
    if (std::is_sorted(entries.begin(), entries.end(), before)) return;
    std::sort(entries.begin(), entries.end(), before);
    std::vector<std::size_t> sorted(order.size());
    // entries[i].place points back into the old order, so each sorted slot takes its row index
    // from there.
    for (std::size_t i = 0; i < entries.size(); ++i) sorted[i] = order[entries[i].place];
    order = std::move(sorted);
}

std::optional<std::int64_t> SoftRowTable::typeId(std::size_t row) const {
    const Row& r = rows_[row];
    return r.hasType ? std::optional<std::int64_t>(r.typeId) : std::nullopt;
}

SoftRowView SoftRowTable::operator[](std::size_t row) const {
    return {cell(row, Name),     cell(row, Version), cell(row, Size), cell(row, Author),
            cell(row, HomePage), cell(row, Address), cell(row, Id),   rows_[row].typeId};
}

void SoftRowTable::truncate(std::size_t rows) {
    // Rows past the new size are dropped, but their texts stay in the arenas until clear.
    if (rows < rows_.size()) rows_.resize(rows);
}

void SoftRowTable::clear() {
    // Swapping frees the row vector's capacity; the two arena clears then free every record and
    // key block.
    std::vector<Row>().swap(rows_);
    records_.clear();
    keys_.clear();
}

}  // namespace core
