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

    bool operator==(const TextTreeNode&) const = default;
};

using TextTree = std::vector<TextTreeNode>;

// Accepts CR LF, LF or a lone CR; blank lines are skipped. A line indented
// more than one level below the line before it throws FileError.
TextTree ParseTreeText(std::string_view content);
// The same into an existing tree, which is emptied first; on a bad level the
// nodes read before that line stay in the tree.
void ParseTreeTextInto(std::string_view content, TextTree& tree);
// Every line ends with CR LF. A line break inside a node's text is written
// as a blank, so every node stays on one line. A node that would not read
// back as written (see IsSavableTreeText) throws FileError naming it, and
// nothing is written.
std::string FormatTreeText(const TextTree& tree);
// Whether a node of this text reads back at its place: the text is not
// empty and begins with no blank, TAB or line break.
bool IsSavableTreeText(std::string_view text);

// Throws FileError naming the file when it is missing or cannot be read.
TextTree LoadTreeText(const std::filesystem::path& fileName);
// The same into an existing tree, which is emptied first; on a bad level the
// nodes read before that line stay in the tree.
void LoadTreeTextInto(const std::filesystem::path& fileName, TextTree& tree);
// Writes through a temporary file renamed onto the name, so a symbolic link
// of that name is replaced, never written through; throws FileError naming
// the file. A tree that cannot be written leaves the file as it was.
void SaveTreeText(const std::filesystem::path& fileName, const TextTree& tree);

}  // namespace platform
