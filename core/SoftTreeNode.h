#pragma once

// The soft-type cache, the record every tree node carries, and the builder
// that turns the cache into a type tree.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Database.h"

namespace core {

// A copy of table SoftType as four parallel lists, in the order the load
// query returns the rows (descending TypeID).
class TSoftTypeNode {
public:
    std::vector<std::string> TypeIDs;
    std::vector<std::string> TypeNames;
    std::vector<std::string> TypeIntros;
    std::vector<std::string> FatherIDs;
    // The catalogue's contents when LoadSoftTypes filled the lists; none
    // when they were filled otherwise.
    std::optional<platform::ContentStamp> LoadedAt;

    std::size_t Count() const { return TypeIDs.size(); }
    void Clear();
};

// A key of the cache (what names the column: "TypeID" or "FatherID") as the
// database's whole number. Text that is no such number means the cache is
// damaged: throws platform::DbError.
std::int64_t ParseTypeKey(const std::string& text, const char* what);

// What a node of a type tree carries. On a CD browser soft node only SoftID
// is set; a type node has SoftID 0.
struct TNodeData {
    std::string TypeName;
    std::string TypeIntro;
    std::int64_t FatherID = 0;
    std::int64_t TypeID = 0;
    std::int64_t SoftID = 0;
};

// The tree control the builder fills; the Qt windows and the tests implement
// it. Node handles are opaque; nullptr stands for "no node" (the top level).
class TypeTree {
public:
    using Node = void*;
    virtual ~TypeTree() = default;

    // Removes every node (and its record).
    virtual void Clear() = 0;
    // Appends a node as the last child of parent (as the last top-level node
    // when parent is nullptr); the node owns the record.
    virtual Node AppendChild(Node parent, const std::string& caption,
                             std::unique_ptr<TNodeData> data) = 0;
    virtual void SetImageIndex(Node node, int imageIndex, int selectedIndex) = 0;
    // Brackets a whole rebuild so a view can suspend painting.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    // CD browser style: a tree that reads a type's softs itself when the
    // type is first opened (through ReadSoftsOfType) answers true. The
    // builder then appends no soft nodes and marks each type that has softs
    // instead, so the view can show it as one that opens.
    virtual bool DefersSofts() const { return false; }
    virtual void MarkSoftsDeferred(Node /*node*/) {}
};

enum class TreeStyle {
    Manager,    // house and folder pictures
    Picker,     // same pictures, no image list
    CdBrowser,  // "[" + name + "]" captions, softs under each type
};

// The deepest level a tree shows, counted from 1 at the level it is built
// at: far deeper than any real catalogue nests, and shallow enough for the
// views' own walks over their items. Types below it are left out, with their
// softs, as if their parent were missing.
inline constexpr int kMaxTreeDepth = 1000;

inline constexpr int kImageTopType = 3;
inline constexpr int kImageTopTypeSelected = 18;
inline constexpr int kImageType = 58;
inline constexpr int kImageTypeSelected = 60;

// What one window's tree is built from. The data set is needed for loading
// the cache and for the CD browser's softs; without it those throw
// platform::Error.
struct TypeTreeContext {
    TypeTree& tree;
    TSoftTypeNode& cache;
    TreeStyle style;
    platform::DataSet* data = nullptr;
};

// Fills the cache from "SELECT * FROM SoftType ORDER BY TypeID DESC" and
// closes the data set. Throws platform::DbError when the query or a read
// fails: a failed query leaves the cache as it was, a failed read leaves the
// rows read before it.
void LoadSoftTypes(TSoftTypeNode& cache, platform::DataSet& data);

// Inserts below parent every type whose FatherID equals fatherId, each with
// all its descendants. Siblings come in ascending TypeID order; in the CD
// browser style each type holds first its softs (in the reverse of the order
// AppendSoftNodes' query returns them), then its sub-types; the softs of all
// types are read in one query. Types whose chain of parents does not reach
// fatherId (a parent that is gone, or a circle) are not shown. Keys are the
// database's 64-bit whole numbers, carried whole. The work grows linearly
// with the number of types, and any depth is fine, though only
// kMaxTreeDepth levels are shown.
void BuildTypeTree(const TypeTreeContext& ctx, std::int64_t fatherId, TypeTree::Node parent);

// One soft node of the CD browser: its key and caption.
struct SoftNodeEntry {
    std::int64_t softId;
    std::string name;
};

// The softs of one type in the order they show below its node: the reverse
// of the order its query returns them, which is ascending SoftID. Only the
// key and the name are read. Closes the data set.
std::vector<SoftNodeEntry> ReadSoftsOfType(platform::DataSet& data, std::int64_t typeId);

// CD browser style: appends the softs of one type below its node, in the
// order ReadSoftsOfType gives.
void AppendSoftNodes(const TypeTreeContext& ctx, TypeTree::Node node, std::int64_t typeId);

// Clears the tree, reloads the cache and builds the tree from the top level.
void ReloadTypeTree(const TypeTreeContext& ctx);

// For a tree built from the cache: when the catalogue is unchanged since
// the cache was loaded, or its type rows read again equal the cache's,
// leaves cache and tree as they are and returns false;
// otherwise, or when the rows cannot be read, reloads as ReloadTypeTree
// does and returns true.
bool RefreshTypeTree(const TypeTreeContext& ctx);

}  // namespace core
