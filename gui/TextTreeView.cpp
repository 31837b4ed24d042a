#include "gui/TextTreeView.h"

#include <QAbstractItemView>
#include <stdexcept>
#include <utility>

namespace gui {

TextTreeModel::TextTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

TextTreeModel::~TextTreeModel() = default;

TextTreeModel& TextTreeModel::of(const QAbstractItemView* view) {
    auto* model = dynamic_cast<TextTreeModel*>(view->model());
    if (!model) throw std::logic_error("the view shows no tree text");
    return *model;
}

namespace {

// The nodes first, subtreeEnd(first), ... up to last, side by side, as rows;
// counted first, so a long list is made at its size in one go.
template <typename Row>
void listRows(const platform::FlatTextTree& tree, std::size_t first, std::size_t last,
              std::vector<Row>& rows) {
    std::size_t count = 0;
    for (std::size_t node = first; node < last; node = tree.subtreeEnd(node)) ++count;
    rows.clear();
    rows.reserve(count);
    for (std::size_t node = first; node < last; node = tree.subtreeEnd(node))
        rows.push_back(Row{static_cast<std::uint32_t>(node), nullptr});
}

}  // namespace

void TextTreeModel::show(platform::FlatTextTree tree) {
    beginResetModel();
    flat_ = std::move(tree);
    added_.clear();
    std::vector<Row>().swap(root_.rows);
    listRows(flat_, 0, flat_.size(), root_.rows);
    endResetModel();
}

void TextTreeModel::clear() { show(platform::FlatTextTree()); }

std::string_view TextTreeModel::text(std::uint32_t key) const {
    return (key & kAdded) ? std::string_view(added_[key & ~kAdded]) : flat_.text(key);
}

TextTreeModel::Branch* TextTreeModel::branchOf(const QModelIndex& parent) const {
    if (!parent.isValid()) return &root_;
    return &listedBranch(*static_cast<Branch*>(parent.internalPointer()), parent.row());
}

TextTreeModel::Branch& TextTreeModel::listedBranch(Branch& holder, int row) const {
    Row& node = holder.rows[static_cast<std::size_t>(row)];
    if (!node.branch) {
        node.branch = std::make_unique<Branch>(Branch{&holder, row, {}});
        if (!(node.key & kAdded))
            listRows(flat_, node.key + 1, flat_.subtreeEnd(node.key), node.branch->rows);
    }
    return *node.branch;
}

QModelIndex TextTreeModel::append(const QModelIndex& parent, const QString& text) {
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
    holder.rows.erase(holder.rows.begin() + row);
    for (std::size_t i = static_cast<std::size_t>(row); i < holder.rows.size(); ++i) {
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
    std::vector<Level> path{{&root_, 0, &tree}};
    while (!path.empty()) {
        Level& level = path.back();
        if (level.next == level.branch->rows.size()) {
            path.pop_back();
            continue;
        }
        const Row& row = level.branch->rows[level.next++];
        platform::TextTree& nodes = *level.nodes;
        nodes.push_back(platform::TextTreeNode{std::string(text(row.key)), {}});
        if (row.branch) {
            path.push_back({row.branch.get(), 0, &nodes.back().children});
        } else if (!(row.key & kAdded) && flat_.hasChildren(row.key)) {
            nodes.back().children = flat_.toTree(row.key + 1, flat_.subtreeEnd(row.key));
        }
    }
    return tree;
}

QModelIndex TextTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    Branch* branch = branchOf(parent);
    if (static_cast<std::size_t>(row) >= branch->rows.size()) return {};
    return createIndex(row, 0, branch);
}

QModelIndex TextTreeModel::parent(const QModelIndex& index) const {
    if (!index.isValid()) return {};
    const auto* holder = static_cast<const Branch*>(index.internalPointer());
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
    if (row.branch) return !row.branch->rows.empty();
    return !(row.key & kAdded) && flat_.hasChildren(row.key);
}

QVariant TextTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const auto& holder = *static_cast<const Branch*>(index.internalPointer());
    const std::string_view shown = text(holder.rows[static_cast<std::size_t>(index.row())].key);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

Qt::ItemFlags TextTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

}  // namespace gui
