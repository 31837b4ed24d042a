#pragma once

// Shared file, path and statement routines of the three programs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The text that marks a folder soft's address.
inline constexpr std::string_view kDirTag = "{Dir}";
// The application title shown by the manager.
inline constexpr std::string_view kProductName = "Quillory";
// The connection text of a catalogue database file.
std::string ConnectionText(const std::string& databasePath);

// Every apostrophe and double quote replaced by '_'; all other bytes kept.
std::string ReplaceQuoteChars(std::string_view s);

// Appends '/' to a non-empty path that does not end in one.
void AddTrailingBackslash(std::string& path);

// Copies the whole source into the destination, replacing any file of that
// name (a symbolic link of that name is replaced, not written through).
// Throws platform::FileError when the source cannot be opened or read or the
// destination cannot be created or written; the destination is then left as
// it was.
void CopyFileByStream(const std::string& source, const std::string& destination);

// The size in K (bytes / 1000, truncated), taken from the file system
// without opening the file, so read-only files are sized too; 0 for a
// missing file, a folder, or a file that cannot be sized. Never throws.
std::int32_t GetFileSizeKB(const std::string& fileName);

// The relative-path rule: when Path begins with Base (letter case counts),
// every occurrence of Base is removed (letter case ignored); when Base + the
// rest names an existing file the rest is returned, otherwise Path.
std::string GetRelativePath(const std::string& path, const std::string& base);

// True when the text holds "{Dir}" (letter case counts).
bool HasDirTag(std::string_view text);

// The label of the volume mounted at the mount point that stands for a drive;
// " " for an empty drive, a volume without a label, or a path that is no
// volume.
std::string GetVolumeLabel(const std::string& drive);

// The names of the files matching a mask "folder/pattern", hidden ones
// included, folders left out; empty when nothing matches.
std::vector<std::string> GetFileList(const std::string& mask);

// The whole content of a file; throws platform::FileError naming it.
std::string ReadWholeFile(const std::string& fileName);

// True when the bytes are valid UTF-8 (the catalogue's text encoding).
bool IsValidUtf8(std::string_view text);

inline constexpr std::size_t kInvalidUtf8 = static_cast<std::size_t>(-1);
// The length of the leading part of the bytes made of whole, well-formed
// UTF-8 characters, or kInvalidUtf8. Unless final, a well-formed but cut
// character at the end is left out of the length rather than refused.
std::size_t ValidUtf8Prefix(const char* data, std::size_t n, bool final);

}  // namespace core
