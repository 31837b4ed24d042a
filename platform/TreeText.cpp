#include "platform/TreeText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/ReadFile.h"
#include "platform/ReplaceFile.h"

namespace platform {

namespace {

// A node's line without its depth: line breaks become blanks.
std::string lineText(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return line;
}

// The reader skips a blank line and takes leading TABs and blanks for the
// depth, so such a line would come back elsewhere in the tree, or not at all.
bool readsBack(std::string_view line) {
    return !line.empty() && line.front() != ' ' && line.front() != '\t';
}

[[noreturn]] void refuseNode(std::string_view text) {
    if (text.empty()) {
        throw FileError("An item with an empty text cannot be saved in a tree text file.");
    }
    throw FileError("The item \"" + std::string(text) +
                    "\" cannot be saved in a tree text file: a text may not begin with a blank, "
                    "a TAB or a line break.");
}

void formatNodes(const TextTree& nodes, std::size_t depth, std::string& out) {
    for (const TextTreeNode& node : nodes) {
        const std::string line = lineText(node.text);
        if (!readsBack(line)) refuseNode(node.text);
        out.append(depth, '\t');
        out += line;
        out += "\r\n";
        formatNodes(node.children, depth + 1, out);
    }
}

// Calls add(depth, text) for each node line in file order, the first at
// depth 0; throws FileError at a line more than one level deeper than the
// line before it.
template <class Add>
void readNodes(std::string_view content, Add&& add) {
    std::size_t previousDepth = 0;
    bool first = true;
    std::size_t start = 0;
    while (start < content.size()) {
        auto stop = content.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) stop = content.size();
        std::string_view line = content.substr(start, stop - start);
        start = stop;
        if (start < content.size()) {
            const bool crlf =
                content[start] == '\r' && start + 1 < content.size() && content[start + 1] == '\n';
            start += crlf ? 2 : 1;
        }

        std::size_t depth = line.find_first_not_of("\t ");
        if (depth == std::string_view::npos) continue;  // a blank line
        const std::string_view text = line.substr(depth);
        if (first) {
            depth = 0;
            first = false;
        } else if (depth > previousDepth + 1) {
            throw FileError("Invalid level (" + std::to_string(depth) + ") for the item \"" +
                            std::string(text) +
                            "\": a line may lie at most one level deeper than the line before it.");
        }
        add(depth, text);
        previousDepth = depth;
    }
}

}  // namespace

std::string_view FlatTextTree::text(std::size_t node) const {
    const std::string_view all = content_;
    const std::size_t start = nodes_[node].start;
    const std::size_t stop = all.find_first_of("\r\n", start);
    return all.substr(start,
                      stop == std::string_view::npos ? std::string_view::npos : stop - start);
}

TextTree FlatTextTree::toTree(std::size_t first, std::size_t last) const {
    TextTree tree;
    // The lists on the way down, each with the end of the nodes it takes.
    std::vector<std::pair<TextTree*, std::size_t>> path{{&tree, last}};
    for (std::size_t node = first; node < last; ++node) {
        while (node >= path.back().second) path.pop_back();
        TextTree& siblings = *path.back().first;
        siblings.push_back(TextTreeNode{std::string(text(node)), {}});
        if (hasChildren(node)) path.emplace_back(&siblings.back().children, subtreeEnd(node));
    }
    return tree;
}

void FlatTextTree::clear() {
    content_.clear();
    content_.shrink_to_fit();
    nodes_.clear();
    nodes_.shrink_to_fit();
}

bool IsSavableTreeText(std::string_view text) { return readsBack(lineText(text)); }

void ParseTreeTextInto(std::string_view content, TextTree& tree) {
    tree.clear();
    // levels[d] is the list that receives a node of depth d.
    std::vector<TextTree*> levels{&tree};
    readNodes(content, [&](std::size_t depth, std::string_view text) {
        TextTree& siblings = *levels[depth];
        siblings.push_back(TextTreeNode{std::string(text), {}});
        levels.resize(depth + 1);
        levels.push_back(&siblings.back().children);
    });
}

void ParseFlatTreeTextInto(std::string content, FlatTextTree& tree) {
    tree.clear();
    if (content.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw FileError("The tree text is too large: it holds 4 GiB or more.");
    }
    tree.content_ = std::move(content);
    const std::string_view text = tree.content_;
    std::vector<FlatTextTree::Node>& nodes = tree.nodes_;
    // No more nodes than lines: room for all of them at once, so the list
    // is never copied while it grows.
    const auto breaks = [&](char c) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
    };
    nodes.reserve(std::max(breaks('\n'), breaks('\r')) + 1);
    // open[d] is the node of depth d on the way down to the last node read;
    // a node's subtree ends where a node at its depth or above comes.
    std::vector<std::uint32_t> open;
    const auto closeTo = [&](std::size_t depth) {
        while (open.size() > depth) {
            nodes[open.back()].end = static_cast<std::uint32_t>(nodes.size());
            open.pop_back();
        }
    };
    try {
        readNodes(text, [&](std::size_t depth, std::string_view line) {
            closeTo(depth);
            open.push_back(static_cast<std::uint32_t>(nodes.size()));
            nodes.push_back({static_cast<std::uint32_t>(line.data() - text.data()), 0});
        });
    } catch (...) {
        closeTo(0);
        throw;
    }
    closeTo(0);
}

TextTree ParseTreeText(std::string_view content) {
    TextTree tree;
    ParseTreeTextInto(content, tree);
    return tree;
}

std::string FormatTreeText(const TextTree& tree) {
    std::string out;
    formatNodes(tree, 0, out);
    return out;
}

void LoadTreeTextInto(const std::filesystem::path& fileName, TextTree& tree, FileKind kind) {
    tree.clear();
    const std::string content = ReadWholeFile(fileName, kind);
    try {
        ParseTreeTextInto(content, tree);
    } catch (const FileError& error) {
        throw FileError("\"" + fileName.string() + "\": " + error.what());
    }
}

TextTree LoadTreeText(const std::filesystem::path& fileName, FileKind kind) {
    TextTree tree;
    LoadTreeTextInto(fileName, tree, kind);
    return tree;
}

void SaveTreeText(const std::filesystem::path& fileName, const TextTree& tree) {
    std::string content;
    try {
        content = FormatTreeText(tree);
    } catch (const FileError& error) {
        throw FileError("\"" + fileName.string() + "\" is left as it was: " + error.what());
    }
    ReplaceFileContent(fileName, content);
}

}  // namespace platform
