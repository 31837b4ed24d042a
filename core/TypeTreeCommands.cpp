#include "core/TypeTreeCommands.h"

#include <unordered_set>
#include <vector>

#include "core/SoftStatements.h"

namespace core {

namespace {

// The child keys of a type, read before going down: going down reuses the
// data set.
std::vector<std::int64_t> childTypes(platform::DataSet& data, std::int64_t typeId) {
    std::vector<std::int64_t> children;
    platform::CloseOnExit close{data};
    Open(data, ChildTypesQuery(typeId));
    if (!data.Eof()) {
        const int count = data.RecordCount();
        children.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            children.push_back(data.FieldValueInteger("TypeID"));
            data.Next();
        }
    }
    return children;
}

// Depth first with a stack of its own, so a branch of any depth is deleted
// without running out of call stack: each type's softs when the walk comes
// to it, then its sub-types one after another, then the type. A type met
// a second time (keys in a circle) is not gone into again.
void deleteBranch(platform::Connection& connection, platform::DataSet& data, std::int64_t typeId,
                  const SoftsDeleted& softsDeleted) {
    struct Pending {
        std::int64_t typeId;
        std::vector<std::int64_t> children;
        std::size_t next = 0;
    };
    std::vector<Pending> walk;
    std::unordered_set<std::int64_t> met;
    const auto enter = [&](std::int64_t type) {
        met.insert(type);
        Run(connection, DeleteSoftsOfTypeStatement(type));
        if (softsDeleted) softsDeleted(type);
        walk.push_back({type, childTypes(data, type)});
    };
    enter(typeId);
    while (!walk.empty()) {
        Pending& current = walk.back();
        if (current.next < current.children.size()) {
            const std::int64_t child = current.children[current.next++];
            if (!met.contains(child)) enter(child);
        } else {
            Run(connection, DeleteTypeStatement(current.typeId));
            walk.pop_back();
        }
    }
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

std::int64_t InsertSoftType(platform::Connection& connection, platform::DataSet& data,
                            std::string_view typeName, std::int64_t fatherId) {
    Run(connection, InsertTypeStatement(typeName, fatherId));
    platform::CloseOnExit close{data};
    Open(data, NewTypeKeyQuery());
    return data.FieldValueInteger("TypeID1");
}

void DeleteSoftTypeTree(platform::Connection& connection, platform::DataSet& data,
                        std::int64_t typeId, const SoftsDeleted& softsDeleted) {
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
