#pragma once

// The statements of the soft list and the type tree commands, with every
// name, keyword and address as a bound parameter and every key as a bound
// integer, plus the window-free pieces of those commands: reading soft rows,
// the list's compare routine and the address helpers.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "core/SoftRowTable.h"
#include "platform/Database.h"
#include "platform/RowReader.h"

namespace core {

// A statement text and the values bound to its '?' placeholders, in order.
struct Statement {
    std::string sql;
    platform::DbParams params;
};

// ---- soft list ----

// The softs filed under one type, with the columns the list shows.
Statement SoftsOfTypeQuery(std::int64_t typeId);
// Softs whose name or introduction holds the keyword, with the columns the
// list shows; "%" and "_" in the keyword stay LIKE's wildcards.
Statement SoftSearchQuery(std::string_view keyword);
// The first soft of a name, for its home page or its address.
Statement SoftHomePageQuery(std::string_view softName);
Statement SoftAddressQuery(std::string_view softName);
Statement DeleteSoftStatement(std::int64_t softId);
Statement RenameSoftStatement(std::string_view newName, std::int64_t softId);
Statement MoveSoftStatement(std::int64_t typeId, std::int64_t softId);

// ---- type tree ----

// A new type whose introduction is its name.
Statement InsertTypeStatement(std::string_view typeName, std::int64_t fatherId);
Statement NewTypeKeyQuery();
Statement RenameTypeStatement(std::string_view typeName, std::int64_t typeId);
Statement TypeIntroStatement(std::string_view typeIntro, std::int64_t typeId);
Statement DeleteSoftsOfTypeStatement(std::int64_t typeId);
Statement ChildTypesQuery(std::int64_t typeId);
Statement DeleteTypeStatement(std::int64_t typeId);

// Runs a statement that returns no rows on the connection.
void Run(platform::Connection& connection, const Statement& statement);
// Closes the data set and opens it on the query.
void Open(platform::DataSet& data, const Statement& query);

// ---- rows of the soft list ----

// What reading the soft list's rows gave: the number of rows the query
// gives and, when one of them could not be read, its error.
struct SoftRowsRead {
    std::size_t count = 0;
    std::exception_ptr failure;
};

// Appends the rows of the query, in the order the database returns them, to
// out: name, version, the size in K followed by "K", author, home page,
// address and the key in decimal, with the soft's type. A row that cannot be
// read (a missing column, a value that is no integer) is not stored and
// neither is any row after it: the rows before it stay in out, the rest are
// still counted, and its platform::DbError is in failure. A step of the
// query that fails throws platform::DbError.
SoftRowsRead ReadSoftRows(platform::RowReader& reader, SoftRowTable& out);

// The list's compare routine: byte by byte, with a to z taken as A to Z and
// nothing else folded; a text that begins the other comes first.
int CompareText(std::string_view a, std::string_view b);

// The address without any "{Dir}" marker, whatever its letter case.
std::string RemoveDirTags(std::string_view address);
// Everything up to and including the last '/', or empty text.
std::string FolderWithSlash(std::string_view address);
// Everything after the last '/'.
std::string FileNamePart(std::string_view address);

}  // namespace core
