#pragma once

// A consistent copy of an open catalogue through SQLite's online backup.

#include <filesystem>

#include "platform/Database.h"

namespace platform {

// Copies the open catalogue of the connection into a new file: the pages go
// to a temporary file in the target's folder, which is renamed onto the
// target only when the whole copy is written, so the target is either the
// old file or a complete copy, never half of one. Throws DbError when the
// connection is closed or the copy fails, FileError when the folder refuses
// the file; the temporary file is removed in every case.
void BackupDatabase(const Connection& source, const std::filesystem::path& target);

}  // namespace platform
