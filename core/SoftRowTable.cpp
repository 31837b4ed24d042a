#include "core/SoftRowTable.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/Error.h"

namespace core {

namespace {

std::uint32_t cellEnd(const char* record, int cell) {
    std::uint32_t end = 0;
    std::memcpy(&end, record + static_cast<std::size_t>(cell) * sizeof(end), sizeof(end));
    return end;
}

}  // namespace

char* SoftRowTable::allocate(std::size_t bytes) {
    if (blocks_.empty() || blockSize_ - blockUsed_ < bytes) {
        // A record larger than a block gets a block of its own.
        const std::size_t size = std::max(bytes, kBlockBytes);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        blockSize_ = size;
        blockUsed_ = 0;
    }
    char* at = blocks_.back().get() + blockUsed_;
    blockUsed_ += bytes;
    return at;
}

const char* SoftRowTable::store(const Cells& cells) {
    std::size_t length = 0;
    for (const std::string_view text : cells) length += text.size();
    if (length > std::numeric_limits<std::uint32_t>::max())
        throw platform::Error("A row of the soft list is too long.");
    char* record = allocate(kHeaderBytes + length);
    char* text = record + kHeaderBytes;
    std::uint32_t end = 0;
    for (int c = 0; c < kCellCount; ++c) {
        const std::string_view value = cells[static_cast<std::size_t>(c)];
        if (!value.empty()) std::memcpy(text + end, value.data(), value.size());
        end += static_cast<std::uint32_t>(value.size());
        std::memcpy(record + static_cast<std::size_t>(c) * sizeof(end), &end, sizeof(end));
    }
    return record;
}

void SoftRowTable::append(const Cells& cells, std::optional<std::int64_t> typeId) {
    const char* record = store(cells);
    rows_.push_back(Row{record, typeId.value_or(0), typeId.has_value()});
}

std::string_view SoftRowTable::cell(std::size_t row, int cell) const {
    const char* record = rows_[row].record;
    const std::uint32_t begin = cell == 0 ? 0 : cellEnd(record, cell - 1);
    return {record + kHeaderBytes + begin, cellEnd(record, cell) - begin};
}

void SoftRowTable::setCell(std::size_t row, int cell, std::string_view text) {
    // The row gets a new record; the old one stays in its block until the
    // table is cleared.
    Cells cells;
    for (int c = 0; c < kCellCount; ++c)
        cells[static_cast<std::size_t>(c)] = c == cell ? text : this->cell(row, c);
    rows_[row].record = store(cells);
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
    if (rows < rows_.size()) rows_.resize(rows);
}

void SoftRowTable::clear() {
    std::vector<Row>().swap(rows_);
    std::vector<std::unique_ptr<char[]>>().swap(blocks_);
    blockUsed_ = 0;
    blockSize_ = 0;
}

}  // namespace core
