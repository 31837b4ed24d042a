#pragma once

// The type tree commands that need no window: inserting a type and learning
// its key, and deleting a type with everything below it.

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/Database.h"

namespace core {

// Inserts a type whose introduction is its name and returns its key, the
// largest TypeID of the table. The data set is closed afterwards, also when
// the read-back fails.
std::int64_t InsertSoftType(platform::Connection& connection, platform::DataSet& data,
                            std::string_view typeName, std::int64_t fatherId);

// Called after the softs of a type have been deleted.
using SoftsDeleted = std::function<void(std::int64_t typeId)>;

// Deletes a type's softs, then every type below it with its softs (depth
// first, the child keys of a type collected before going down), then the
// type itself. The statements run in one transaction for speed; the first
// that fails ends the walk, and what was deleted before it stays deleted.
void DeleteSoftTypeTree(platform::Connection& connection, platform::DataSet& data,
                        std::int64_t typeId, const SoftsDeleted& softsDeleted = {});

}  // namespace core
