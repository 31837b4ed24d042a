#pragma once

// Tree texts shown in a QTreeView through a model over the compact tree as
// read. A branch's rows are listed when the view first asks for them (the
// top level's a piece at a time as the view is scrolled down to them, through
// canFetchMore and fetchMore), and a row costs a few bytes, not an object: a tree of millions
// of nodes, even a flat one, shows at once and costs little more than its
// text. Nodes added afterwards keep their text beside the tree read.

#include <QAbstractItemModel>
#include <QString>
#include <memory>
#include <vector>

#include "platform/TreeText.h"

class QAbstractItemView;

namespace gui {

class TextTreeModel : public QAbstractItemModel {
public:
    explicit TextTreeModel(QObject* parent = nullptr);
    ~TextTreeModel() override;

    // The model a view shows, which must be a TextTreeModel.
    static TextTreeModel& of(const QAbstractItemView* view);

    // Shows the tree in place of everything shown before.
    void show(platform::FlatTextTree tree);
    void clear();
    // The most top-level rows listed at a time.
    static constexpr int kPieceRows = 4096;
    // The most bytes of a node's text shown; the rest of a longer one is
    // left off the row (never off the tree given back).
    static constexpr std::size_t kShownTextBytes = 4096;

    // Adds a node as the last child of parent (the last top-level node when
    // parent is not valid), after every node read there, which are listed
    // first.
    QModelIndex append(const QModelIndex& parent, const QString& text);
    // Removes the node with everything below it.
    void remove(const QModelIndex& index);
    // Whether the rows below the node have been listed yet.
    bool rowsListed(const QModelIndex& parent) const;
    // The whole tree, listed or not. Nothing here recurses.
    platform::TextTree tree() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Branch;
    // A node: a node of the tree read, or (with kAdded set) an added text.
    struct Row {
        std::uint32_t key;
        std::unique_ptr<Branch> branch;  // its rows, once listed
    };
    struct Branch {
        Branch* parent;
        int row;  // this branch's row in its parent
        std::vector<Row> rows;
        // The nodes read that are not listed yet: next, subtreeEnd(next), ...
        // up to end; next == end once all are.
        std::size_t next = 0;
        std::size_t end = 0;
    };
    static constexpr std::uint32_t kAdded = 0x80000000u;

    Branch* branchOf(const QModelIndex& parent) const;
    Branch& listedBranch(Branch& holder, int row) const;
    // Lists up to count (SIZE_MAX: all) more rows of the branch; returns how
    // many it did.
    std::size_t listMore(Branch& branch, std::size_t count) const;
    // Lists up to `most` more top-level rows, telling the views.
    void listMoreRows(const QModelIndex& parent, std::size_t most);
    void fetchAll(const QModelIndex& parent);
    std::string_view text(std::uint32_t key) const;

    platform::FlatTextTree flat_;
    std::vector<std::string> added_;
    mutable Branch root_{nullptr, 0, {}};
};

}  // namespace gui
