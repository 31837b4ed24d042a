// The tree-text codec: any text reads as the format says (or fails on a
// level that jumps, keeping what was read before) in the nested and in the
// compact form alike, what was read formats and reads back as the same
// tree, and a tree built from the input either reads back as written or is
// refused before anything is written.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/TreeText.h"

namespace {

using platform::TextTree;
using platform::TextTreeNode;

// The format read plainly: split at CR LF, LF or a lone CR; skip blank
// lines; leading TABs and blanks are the depth; the first line is at the
// top; a line may go at most one level deeper than the one before it.
// Returns false where reading stops with an error.
bool plainParse(std::string_view content, TextTree& tree) {
    tree.clear();
    std::vector<std::size_t> path;  // child positions from the top to the last node
    bool first = true;
    std::size_t previous = 0;
    while (!content.empty()) {
        auto stop = content.find_first_of("\r\n");
        std::string_view line = content.substr(0, stop);
        if (stop == std::string_view::npos) {
            content = {};
        } else {
            content.remove_prefix(stop + (content.substr(stop, 2) == "\r\n" ? 2 : 1));
        }
        std::size_t depth = 0;
        while (depth < line.size() && (line[depth] == '\t' || line[depth] == ' ')) ++depth;
        if (depth == line.size()) continue;
        const std::string text(line.substr(depth));
        if (first) {
            depth = 0;
            first = false;
        } else if (depth > previous + 1) {
            return false;
        }
        // Walk down to the list the node joins.
        TextTree* list = &tree;
        for (std::size_t d = 0; d < depth; ++d) list = &(*list)[path[d]].children;
        list->push_back({text, {}});
        path.resize(depth);
        path.push_back(list->size() - 1);
        previous = depth;
    }
    return true;
}

// A tree shaped by the input: each piece is a depth step and a text.
TextTree treeFrom(fuzz::Input& in) {
    TextTree tree;
    std::vector<TextTree*> levels{&tree};
    while (!in.empty() && levels.size() < 64) {
        const std::uint8_t step = in.byte();
        std::string text = in.text(12);
        // levels[d] takes a node of depth d; the last entry is the children
        // of the node added last.
        const std::size_t deepest = levels.size() - 1;
        std::size_t depth = 0;                                     // a new top-level node
        if (step % 3 == 0) depth = deepest > 0 ? deepest - 1 : 0;  // a sibling
        if (step % 3 == 1) depth = deepest;                        // a child
        if (step & 0x80) depth = step % levels.size();
        TextTree& list = *levels[depth];
        list.push_back({std::move(text), {}});
        levels.resize(depth + 1);
        levels.push_back(&list.back().children);
    }
    return tree;
}

// The tree as it reads back: line breaks inside a text become blanks.
TextTree asWritten(TextTree tree) {
    for (TextTreeNode& node : tree) {
        for (char& c : node.text) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        node.children = asWritten(std::move(node.children));
    }
    return tree;
}

bool allSavable(const TextTree& tree) {
    for (const TextTreeNode& node : tree) {
        if (!platform::IsSavableTreeText(node.text) || !allSavable(node.children)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);

    // Reading: the same tree as the plain reader, also when it stops.
    TextTree expected;
    const bool plainOk = plainParse(content, expected);
    TextTree read;
    bool ok = true;
    try {
        platform::ParseTreeTextInto(content, read);
    } catch (const platform::FileError&) {
        ok = false;
    }
    fuzz::check(ok == plainOk, "the reader fails where the format does not, or the other way");
    fuzz::check(read == expected, "the reader builds another tree than the format gives");
    // The compact form: the same tree, also when reading stops.
    platform::FlatTextTree flat;
    bool flatOk = true;
    try {
        platform::ParseFlatTreeTextInto(std::string(content), flat);
    } catch (const platform::FileError&) {
        flatOk = false;
    }
    fuzz::check(flatOk == ok, "the compact reader fails where the nested one does not");
    fuzz::check(flat.toTree() == read, "the compact reader builds another tree");

    // Parse, format, parse: the same tree, and the same text the second time.
    if (ok) {
        std::string text;
        try {
            text = platform::FormatTreeText(read);
        } catch (const platform::FileError&) {
            fuzz::fail("a tree that was read cannot be written");
        }
        fuzz::check(platform::ParseTreeText(text) == read, "parse-format-parse changed the tree");
        fuzz::check(platform::FormatTreeText(platform::ParseTreeText(text)) == text,
                    "formatting is not stable");
    }

    // A built tree: written and read back as written, or refused whole.
    fuzz::Input in(data, size);
    const TextTree built = treeFrom(in);
    std::string text;
    bool written = true;
    try {
        text = platform::FormatTreeText(built);
    } catch (const platform::FileError&) {
        written = false;
    }
    fuzz::check(written == allSavable(built), "a tree was refused or written against the rule");
    if (written) {
        fuzz::check(platform::ParseTreeText(text) == asWritten(built),
                    "a written tree reads back otherwise");
    }
    return 0;
}
