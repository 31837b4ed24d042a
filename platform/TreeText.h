#pragma once

// Trees saved as text: one node a line, its depth given by leading tabs.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "platform/ReadFile.h"

namespace platform {

struct TextTreeNode {
    std::string text;
    std::vector<TextTreeNode> children;

    bool operator==(const TextTreeNode&) const = default;
};

using TextTree = std::vector<TextTreeNode>;

// A tree text as read, kept compact: the text itself and, for each node in
// pre-order, where its text starts and where its subtree ends. It takes a
// few times the text's size whatever the tree's shape (a node costs eight
// bytes besides its line), and nothing that reads or walks it recurses.
class FlatTextTree {
public:
    // Node indexes run from 0 in pre-order; the top-level nodes are 0,
    // subtreeEnd(0), subtreeEnd(subtreeEnd(0)) and so on, and the children of
    // a node are node + 1, subtreeEnd(node + 1), ... up to subtreeEnd(node).
    std::size_t size() const { return nodes_.size(); }
    bool empty() const { return nodes_.empty(); }
    std::string_view text(std::size_t node) const;
    // One past the last node below the node: its next sibling if it has one.
    std::size_t subtreeEnd(std::size_t node) const { return nodes_[node].end; }
    bool hasChildren(std::size_t node) const { return subtreeEnd(node) > node + 1; }

    // The nodes from first up to (not including) last, which must be whole
    // subtrees side by side, as a nested tree.
    TextTree toTree(std::size_t first, std::size_t last) const;
    TextTree toTree() const { return toTree(0, size()); }

    void clear();

private:
    friend void ParseFlatTreeTextInto(std::string content, FlatTextTree& tree);
    struct Node {
        std::uint32_t start;  // where the node's text begins in content_
        std::uint32_t end;    // subtreeEnd
    };
    std::string content_;
    std::vector<Node> nodes_;
};

// Accepts CR LF, LF or a lone CR; blank lines are skipped. A line indented
// more than one level below the line before it throws FileError.
TextTree ParseTreeText(std::string_view content);
// The same into an existing tree, which is emptied first; on a bad level the
// nodes read before that line stay in the tree.
void ParseTreeTextInto(std::string_view content, TextTree& tree);
// The same rules into the compact form, which keeps the content. Text of
// 4 GiB or more throws FileError.
void ParseFlatTreeTextInto(std::string content, FlatTextTree& tree);
// Every line ends with CR LF. A line break inside a node's text is written
// as a blank, so every node stays on one line. A node that would not read
// back as written (see IsSavableTreeText) throws FileError naming it, and
// nothing is written.
std::string FormatTreeText(const TextTree& tree);
// Whether a node of this text reads back at its place: the text is not
// empty and begins with no blank, TAB or line break.
bool IsSavableTreeText(std::string_view text);

// Throws FileError naming the file when it is missing, no regular file,
// larger than the limit of its kind, or cannot be read.
TextTree LoadTreeText(const std::filesystem::path& fileName, FileKind kind = FileKind::Listing);
// The same into an existing tree, which is emptied first; on a bad level the
// nodes read before that line stay in the tree.
void LoadTreeTextInto(const std::filesystem::path& fileName, TextTree& tree,
                      FileKind kind = FileKind::Listing);
// Writes through a temporary file renamed onto the name, so a symbolic link
// of that name is replaced, never written through; throws FileError naming
// the file. A tree that cannot be written leaves the file as it was.
void SaveTreeText(const std::filesystem::path& fileName, const TextTree& tree);

}  // namespace platform
