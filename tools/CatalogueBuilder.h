#pragma once

// Builds a catalogue file from SQL text: the schema, then the statements
// that fill it. The catalogue is written under a temporary name beside the
// target and renamed over it only when every statement ran, so a failed
// build leaves the previous catalogue (or none) in place.

#include <filesystem>
#include <map>
#include <string>

namespace tools {

// Words the SQL text may use for values known only when the catalogue is
// built: each "@NAME@" becomes the value. Values are meant to stand inside
// quoted SQL text, so an apostrophe in a value is doubled.
using Substitutions = std::map<std::string, std::string>;

// Throws platform::FileError when a file cannot be read or the catalogue
// cannot be written, platform::DbError (naming the SQL file, the line of the
// failing statement and SQLite's message) when a statement fails.
void buildCatalogue(const std::filesystem::path& schemaFile, const std::filesystem::path& sqlFile,
                    const std::filesystem::path& target, const Substitutions& substitutions = {});

// The SQL text with every "@NAME@" of the substitutions replaced.
std::string substitute(const std::string& sql, const Substitutions& substitutions);

}  // namespace tools
