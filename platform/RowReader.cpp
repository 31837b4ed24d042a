#include "platform/RowReader.h"

#include <sqlite3.h>

#include "platform/FieldValue.h"
#include "platform/Text.h"

namespace platform {

namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

void RowReader::StatementDeleter::operator()(sqlite3_stmt* stmt) const noexcept {
    sqlite3_finalize(stmt);
}

RowReader::RowReader(Connection& connection, std::string sql, const DbParams& params)
    : connection_(connection), sql_(std::move(sql)) {
    stmt_.reset(PrepareQuery(connection_, sql_, params));
}

RowReader::~RowReader() = default;

bool RowReader::Next() {
    if (done_) return false;
    if (!started_) {
        connection_.StartStatement();
        started_ = true;
    }
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) {
        // Reading a value as text may change the type SQLite reports for
        // it, so each field's type is taken before anything is read.
        types_.resize(static_cast<std::size_t>(sqlite3_column_count(stmt_.get())));
        for (std::size_t c = 0; c < types_.size(); ++c)
            types_[c] = sqlite3_column_type(stmt_.get(), static_cast<int>(c));
        onRow_ = true;
        ++rows_;
        return true;
    }
    onRow_ = false;
    done_ = true;
    if (rc == SQLITE_DONE) return false;
    throw DbError(WithStatement(connection_.FailureText(rc), sql_));
}

int RowReader::FieldIndex(std::string_view name) const {
    const int count = sqlite3_column_count(stmt_.get());
    for (int c = 0; c < count; ++c) {
        const char* column = sqlite3_column_name(stmt_.get(), c);
        if (equalsIgnoreCase(column ? column : "", name)) return c;
    }
    throw DbError(WithStatement("Field " + quoted(name) + " not found.", sql_));
}

std::string_view RowReader::RequireField(int column) const {
    const char* name = column >= 0 && column < sqlite3_column_count(stmt_.get())
                           ? sqlite3_column_name(stmt_.get(), column)
                           : nullptr;
    const std::string_view field = name ? name : "";
    if (!name) throw DbError(WithStatement("Field " + quoted(field) + " not found.", sql_));
    if (!onRow_) {
        throw DbError(
            WithStatement("Field " + quoted(field) + " read with no current record.", sql_));
    }
    return field;
}

std::int64_t RowReader::IntegerAt(int column, std::string_view name) const {
    sqlite3_stmt* stmt = stmt_.get();
    switch (types_[static_cast<std::size_t>(column)]) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(stmt, column);
        case SQLITE_FLOAT:
            return IntegerOfReal(sqlite3_column_double(stmt, column), name);
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
            return IntegerOfText(text ? std::string_view(text, bytes) : std::string_view(), name);
        }
    }
}

std::int64_t RowReader::FieldAsIntegerAt(int column) const {
    const std::string_view name = RequireField(column);
    if (types_[static_cast<std::size_t>(column)] == SQLITE_NULL) ThrowNoValue(name);
    return IntegerAt(column, name);
}

std::int64_t RowReader::FieldValueIntegerAt(int column) const {
    const std::string_view name = RequireField(column);
    if (types_[static_cast<std::size_t>(column)] == SQLITE_NULL) return 0;
    return IntegerAt(column, name);
}

void RowReader::FieldAsStringAt(int column, std::string& out) const {
    const std::string_view name = RequireField(column);
    sqlite3_stmt* stmt = stmt_.get();
    switch (types_[static_cast<std::size_t>(column)]) {
        case SQLITE_NULL:
            ThrowNoValue(name);
        case SQLITE_INTEGER:
            out = std::to_string(sqlite3_column_int64(stmt, column));
            return;
        case SQLITE_FLOAT:
            out = TextOfReal(sqlite3_column_double(stmt, column));
            return;
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
            if (text)
                out.assign(text, bytes);
            else
                out.clear();
        }
    }
}

}  // namespace platform
