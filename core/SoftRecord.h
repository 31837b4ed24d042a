#pragma once

// One soft's record as the two editors write it: the manager's soft editor
// and the quick-add dialog store a soft through the same routines, so a soft
// typed the same way is stored the same way by both programs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Connection;
class DataSet;
}  // namespace platform

namespace core {

// The editable texts of a soft, as its edit boxes hold them.
struct SoftFields {
    std::string SoftName;
    std::string SoftIntro;
    std::string SoftSize;  // the size in K as text; a blank or non-number is 0
    std::string SoftAddress;
    std::string SoftVersion;
    std::string SoftOS;
    std::string SoftAuthor;
    std::string SoftHomePage;
    std::string SoftDownLoad;
};

// The size box's text as stored: a whole number (blanks around it allowed)
// as it stands, anything else 0.
std::int64_t SoftSizeValue(std::string_view text);

// Files a new soft under a type: one INSERT into SoftDetail. Apostrophes and
// double quotes of the name, introduction, version, systems, author, home
// page and download address become '_'; the address is stored as it stands.
// Every value is bound. Returns the new SoftID. Throws platform::DbError
// naming the catalogue file when the database refuses the row.
std::int64_t InsertSoftRecord(platform::Connection& connection, std::int64_t typeId,
                              const SoftFields& fields);

// Writes a soft's texts back with one UPDATE; the soft stays in its type.
// The quote rule is the INSERT's. A key that names no row changes nothing.
void UpdateSoftRecord(platform::Connection& connection, std::int64_t softId,
                      const SoftFields& fields);

// Reads one soft by its key, every column as text; nothing when no row has
// that key. The data set is closed afterwards, also when a read fails.
std::optional<SoftFields> LoadSoftRecord(platform::DataSet& data, std::int64_t softId);

// Every occurrence of what replaced by with (letter case counts).
std::string ReplaceAll(std::string text, std::string_view what, std::string_view with);

// The quick-add tool's file path from its arguments: joined with single
// blanks, leading blanks and control characters removed; trailing blanks
// stay.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

}  // namespace core
