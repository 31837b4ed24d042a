/*
 * Shows a FlatTextTree in Qt views without making an object per node. Each Row holds a key (a
 * node's position in flat_, or with kAdded set an index into added_) and, once opened, a Branch
 * listing its children. A QModelIndex's internal pointer is the Branch that holds its row, so
 * parent() climbs through Branch::parent and Branch::row. The top level is listed a piece at a
 * time through canFetchMore and fetchMore; a lower branch is listed whole by listedBranch the
 * first time anything asks for it. tree() merges listed rows, added texts and unlisted nodes back
 * into a nested TextTree.
 */
#include "gui/TextTreeView.h"

#include <QAbstractItemView>
#include <cstdint>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>

namespace gui {

TextTreeModel::TextTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

TextTreeModel::~TextTreeModel() = default;

TextTreeModel& TextTreeModel::of(const QAbstractItemView* view) {
    auto* model = dynamic_cast<TextTreeModel*>(view->model());
    // A view with no model also gets here, since dynamic_cast of a null pointer gives null.
    if (!model) throw std::logic_error("the view shows no tree text");
    return *model;
}

namespace {

// At most `limit` bytes, never cutting a UTF-8 character in two.
std::string_view shownPart(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    // Steps back over at most three UTF-8 continuation bytes (10xxxxxx) so the cut falls on a lead
    // byte. With limit 4096 and a three-byte character at 4095..4097, text[4096] is a continuation
    // byte, so end becomes 4095 and 4095 bytes are shown. text[end] is in range because size >
    // limit.
    for (int step = 0;
         step < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++step)
        --end;
    return text.substr(0, end);
}

}  // namespace

void TextTreeModel::show(platform::FlatTextTree tree) {
    beginResetModel();
    flat_ = std::move(tree);
    added_.clear();
    // Swapping with an empty vector gives back the old rows' memory and frees every opened Branch
    // under them, which clear() alone would not do for the capacity.
    std::vector<Row>().swap(root_.rows);
    root_.next = 0;
    root_.end = flat_.size();
    listMore(root_, kPieceRows);
    endResetModel();
}

void TextTreeModel::clear() { show(platform::FlatTextTree()); }

std::size_t TextTreeModel::listMore(Branch& branch, std::size_t count) const {
    if (count == SIZE_MAX) {
        std::size_t all = 0;
        // subtreeEnd skips a node's whole subtree, so this walks siblings only and counts exactly
        // the rows a full listing makes.
        for (std::size_t node = branch.next; node < branch.end; node = flat_.subtreeEnd(node))
            ++all;
        branch.rows.reserve(branch.rows.size() + all);
    }
    std::size_t listed = 0;
    for (; listed < count && branch.next < branch.end; ++listed) {
        branch.rows.push_back(Row{static_cast<std::uint32_t>(branch.next), nullptr});
        branch.next = flat_.subtreeEnd(branch.next);
    }
    return listed;
}

std::string_view TextTreeModel::text(std::uint32_t key) const {
    // For example, key 0x80000002 names added_[2].
    return (key & kAdded) ? std::string_view(added_[key & ~kAdded]) : flat_.text(key);
}

TextTreeModel::Branch* TextTreeModel::branchOf(const QModelIndex& parent) const {
    if (!parent.isValid()) return &root_;
    // The parent index's pointer is the Branch holding the parent row; its own children live in
    // that row's Branch.
    return &listedBranch(*static_cast<Branch*>(parent.internalPointer()), parent.row());
}

TextTreeModel::Branch& TextTreeModel::listedBranch(Branch& holder, int row) const {
    Row& node = holder.rows[static_cast<std::size_t>(row)];
    if (!node.branch) {
        // The new branch's next and end stay 0, so an added node starts with no read children.
        node.branch = std::make_unique<Branch>(Branch{&holder, row, {}});
        // Below the top level a branch is listed whole when first opened.
        if (!(node.key & kAdded)) {
            // A read node's descendants occupy positions key+1 up to subtreeEnd(key) in flat_.
            node.branch->next = node.key + 1;
            node.branch->end = flat_.subtreeEnd(node.key);
            listMore(*node.branch, SIZE_MAX);
        }
    }
    return *node.branch;
}

bool TextTreeModel::canFetchMore(const QModelIndex& parent) const {
    // Only the top level is fetched in pieces; lower branches are never partly listed.
    return !parent.isValid() && root_.next < root_.end;
}

void TextTreeModel::listMoreRows(const QModelIndex& parent, std::size_t most) {
    if (parent.isValid()) return;  // a branch below is listed whole
    Branch& branch = root_;
    std::size_t count = 0;
    // Counted first because beginInsertRows must be told the exact range before any row is added.
    for (std::size_t node = branch.next; node < branch.end && count < most;
         node = flat_.subtreeEnd(node))
        ++count;
    if (count == 0) return;
    const int first = static_cast<int>(branch.rows.size());
    beginInsertRows(parent, first, first + static_cast<int>(count) - 1);
    // All the rest at once is made at its size; a piece lets the list grow.
    if (count > static_cast<std::size_t>(kPieceRows))
        branch.rows.reserve(branch.rows.size() + count);
    listMore(branch, count);
    endInsertRows();
}

void TextTreeModel::fetchMore(const QModelIndex& parent) { listMoreRows(parent, kPieceRows); }

void TextTreeModel::fetchAll(const QModelIndex& parent) { listMoreRows(parent, SIZE_MAX); }

QModelIndex TextTreeModel::append(const QModelIndex& parent, const QString& text) {
    // Lists every read node first so the added node stays after them and its row number stays
    // final.
    fetchAll(parent);
    Branch& branch = *branchOf(parent);
    const int row = static_cast<int>(branch.rows.size());
    beginInsertRows(parent, row, row);
    added_.push_back(text.toStdString());
    branch.rows.push_back(Row{static_cast<std::uint32_t>(added_.size() - 1) | kAdded, nullptr});
    endInsertRows();
    return index(row, 0, parent);
}

void TextTreeModel::remove(const QModelIndex& index) {
    if (!index.isValid()) return;
    Branch& holder = *static_cast<Branch*>(index.internalPointer());
    const int row = index.row();
    beginRemoveRows(index.parent(), row, row);
    // Erasing the Row frees its Branch and everything opened below it; its text in added_ is kept.
    holder.rows.erase(holder.rows.begin() + row);
    for (std::size_t i = static_cast<std::size_t>(row); i < holder.rows.size(); ++i) {
        // Later rows shift up one, and parent() reads Branch::row, so each opened branch after the
        // removed one needs its row lowered.
        if (holder.rows[i].branch) holder.rows[i].branch->row = static_cast<int>(i);
    }
    endRemoveRows();
}

bool TextTreeModel::rowsListed(const QModelIndex& parent) const {
    if (!parent.isValid()) return true;
    const auto& holder = *static_cast<const Branch*>(parent.internalPointer());
    return holder.rows[static_cast<std::size_t>(parent.row())].branch != nullptr;
}

platform::TextTree TextTreeModel::tree() const {
    platform::TextTree tree;
    // The branches on the way down, each with its next row and the list its
    // nodes go to.
    struct Level {
        const Branch* branch;
        std::size_t next;
        platform::TextTree* nodes;
    };
    // An explicit stack in place of recursion. A level's nodes pointer points into its parent's
    // vector, which gets no new elements while the child level is on top, so the pointer stays
    // valid.
    std::vector<Level> path{{&root_, 0, &tree}};
    while (!path.empty()) {
        Level& level = path.back();
        if (level.next == level.branch->rows.size()) {
            // The nodes read that were never listed follow the rows listed.
            const Branch& branch = *level.branch;
            if (branch.next < branch.end) {
                // Listed rows are always a leading run of a branch's read nodes, and added rows
                // come only after fetchAll, so appending the unlisted rest here keeps the read
                // order.
                platform::TextTree rest = flat_.toTree(branch.next, branch.end);
                level.nodes->insert(level.nodes->end(), std::make_move_iterator(rest.begin()),
                                    std::make_move_iterator(rest.end()));
            }
            path.pop_back();
            continue;
        }
        const Row& row = level.branch->rows[level.next++];
        platform::TextTree& nodes = *level.nodes;
        nodes.push_back(platform::TextTreeNode{std::string(text(row.key)), {}});
        if (row.branch) {
            path.push_back({row.branch.get(), 0, &nodes.back().children});
        } else if (!(row.key & kAdded) && flat_.hasChildren(row.key)) {
            // A read row never opened has no Branch, so its subtree is copied straight from flat_.
            nodes.back().children = flat_.toTree(row.key + 1, flat_.subtreeEnd(row.key));
        }
    }
    return tree;
}

QModelIndex TextTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // The model has a single column.
    if (column != 0 || row < 0) return {};
    Branch* branch = branchOf(parent);
    if (static_cast<std::size_t>(row) >= branch->rows.size()) return {};
    return createIndex(row, 0, branch);
}

QModelIndex TextTreeModel::parent(const QModelIndex& index) const {
    if (!index.isValid()) return {};
    const auto* holder = static_cast<const Branch*>(index.internalPointer());
    // The root branch has no parent, so top-level rows report an invalid parent.
    if (!holder->parent) return {};
    return createIndex(holder->row, 0, holder->parent);
}

int TextTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    return static_cast<int>(branchOf(parent)->rows.size());
}

int TextTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TextTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return !root_.rows.empty();
    if (parent.column() != 0) return false;
    const auto& holder = *static_cast<const Branch*>(parent.internalPointer());
    const Row& row = holder.rows[static_cast<std::size_t>(parent.row())];
    // An opened branch has children when it lists rows or still holds unlisted ones.
    if (row.branch) return !row.branch->rows.empty() || row.branch->next < row.branch->end;
    // A row not yet opened: an added text has no children, and a read node asks flat_.
    return !(row.key & kAdded) && flat_.hasChildren(row.key);
}

QVariant TextTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const auto& holder = *static_cast<const Branch*>(index.internalPointer());
    const std::string_view shown =
        shownPart(text(holder.rows[static_cast<std::size_t>(index.row())].key), kShownTextBytes);
    // Called while the view paints: running out of memory shows nothing
    // rather than ending the program.
    try {
        return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

Qt::ItemFlags TextTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

}  // namespace gui
