#include "core/TypeTreeCommands.h"

#include <vector>

#include "core/SoftStatements.h"

namespace core {

namespace {

void deleteBranch(platform::Connection& connection, platform::DataSet& data, std::int32_t typeId,
                  const SoftsDeleted& softsDeleted) {
    Run(connection, DeleteSoftsOfTypeStatement(typeId));
    if (softsDeleted) softsDeleted(typeId);

    // All child keys first: going down reuses the data set.
    std::vector<std::int32_t> children;
    {
        platform::CloseOnExit close{data};
        Open(data, ChildTypesQuery(typeId));
        if (!data.Eof()) {
            const int count = data.RecordCount();
            children.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                children.push_back(static_cast<std::int32_t>(data.FieldValueInteger("TypeID")));
                data.Next();
            }
        }
    }
    for (const std::int32_t child : children) deleteBranch(connection, data, child, softsDeleted);

    Run(connection, DeleteTypeStatement(typeId));
}

// After a failure: keeps what was done before it. Where the database has
// already undone the transaction itself, there is nothing left to end.
void endTransaction(platform::Connection& connection) noexcept {
    try {
        connection.Execute("COMMIT");
        return;
    } catch (...) {
    }
    try {
        connection.Execute("ROLLBACK");
    } catch (...) {
    }
}

}  // namespace

std::int32_t InsertSoftType(platform::Connection& connection, platform::DataSet& data,
                            std::string_view typeName, std::int32_t fatherId) {
    Run(connection, InsertTypeStatement(typeName, fatherId));
    platform::CloseOnExit close{data};
    Open(data, NewTypeKeyQuery());
    return static_cast<std::int32_t>(data.FieldValueInteger("TypeID1"));
}

void DeleteSoftTypeTree(platform::Connection& connection, platform::DataSet& data,
                        std::int32_t typeId, const SoftsDeleted& softsDeleted) {
    // One transaction saves a disk sync per statement. A failing statement
    // undoes only itself, so committing after it keeps what ran before.
    connection.Execute("BEGIN");
    try {
        deleteBranch(connection, data, typeId, softsDeleted);
    } catch (...) {
        endTransaction(connection);
        throw;
    }
    try {
        connection.Execute("COMMIT");
    } catch (...) {
        endTransaction(connection);
        throw;
    }
}

}  // namespace core
