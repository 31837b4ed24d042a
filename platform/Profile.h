#pragma once

// Private-profile (INI) files: sections and keys match without regard to
// letter case, blanks around names and values are ignored, the first match
// wins. Every call reads or writes the file at once; only reads made inside a
// ProfileReadBatch share what was read.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "platform/ReadFile.h"

namespace platform {

class ProfileFile {
public:
    static constexpr std::size_t kMaxValueLength = 2047;

    // The kind sets the largest file that is read (see ReadFile.h).
    explicit ProfileFile(std::filesystem::path fileName, FileKind kind = FileKind::Settings);
    const std::filesystem::path& FileName() const { return fileName_; }

    // The stored value (cut to 2047 characters), or nothing when the file,
    // section or key is missing or the file cannot be read (a folder, a pipe
    // or a device in its place reads as missing). A file larger than the
    // limit of its kind throws FileTooLargeError naming the file and limit;
    // so do the other reads below.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Decimal, or hexadecimal after "0x"/"0X"; anything else gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // The key names of a section, in file order; empty when missing.
    std::vector<std::string> ReadSectionKeys(std::string_view section) const;
    std::vector<std::string> ReadSections() const;

    // Creates the file, section or key when missing and leaves every other
    // line as it was; lines end with CR LF. The file is replaced whole
    // through a temporary file, so a refused write leaves the old file as
    // it was. Throws IniWriteError naming the file; a value holding a line
    // break is refused.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    std::filesystem::path fileName_;
    FileKind kind_;
};

// While one lives, the reads of this thread share one reading of each file:
// for a run of many reads in a row (a window's captions) during which the
// file is not expected to change. Any write through this layer ends the
// sharing at once, so a read after it sees the new text. Batches nest.
class ProfileReadBatch {
public:
    ProfileReadBatch();
    ~ProfileReadBatch();
    ProfileReadBatch(const ProfileReadBatch&) = delete;
    ProfileReadBatch& operator=(const ProfileReadBatch&) = delete;
};

// The integer reading of a profile value: decimal with an optional sign, or
// hexadecimal when the text is longer than two characters and starts with
// "0x" or "0X" (up to eight digits, taken as a 32-bit pattern). Nothing for
// any other text.
std::optional<int> ParseProfileInteger(std::string_view text);

}  // namespace platform
