#pragma once

// Trees saved as text: one node a line, its depth given by leading tabs.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"

namespace platform {

struct TextTreeNode {
    std::string text;
    std::vector<TextTreeNode> children;
};

using TextTree = std::vector<TextTreeNode>;

// Accepts CR LF, LF or a lone CR; blank lines are skipped. A line indented
// more than one level below the line before it throws FileError.
TextTree ParseTreeText(std::string_view content);
// Every line ends with CR LF.
std::string FormatTreeText(const TextTree& tree);

// Throws FileError naming the file when it is missing or cannot be read.
TextTree LoadTreeText(const std::filesystem::path& fileName);
// Writes through a temporary file; throws FileError naming the file.
void SaveTreeText(const std::filesystem::path& fileName, const TextTree& tree);

}  // namespace platform
