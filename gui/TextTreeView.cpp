#include "gui/TextTreeView.h"

#include <QAbstractItemModel>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace gui {

namespace {

constexpr int kWaitingItemType = QTreeWidgetItem::UserType + 0x7E1;

QString itemText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An item read from a tree text whose children are still nodes there until
// its branch is first opened.
class WaitingItem : public QTreeWidgetItem {
public:
    WaitingItem(const platform::FlatTextTree& tree, std::size_t node)
        : QTreeWidgetItem(QStringList(itemText(tree.text(node))), kWaitingItemType),
          tree_(&tree),
          node_(static_cast<std::uint32_t>(node)) {
        setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }

    // The tree and node whose children wait, or nullptr once they are made.
    const platform::FlatTextTree* waitingTree() const { return tree_; }
    std::size_t node() const { return node_; }
    void markMade() {
        tree_ = nullptr;
        setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }

private:
    const platform::FlatTextTree* tree_;
    std::uint32_t node_;
};

WaitingItem* waitingItem(const QTreeWidgetItem* item) {
    if (!item || item->type() != kWaitingItemType) return nullptr;
    auto* waiting = static_cast<WaitingItem*>(const_cast<QTreeWidgetItem*>(item));
    return waiting->waitingTree() ? waiting : nullptr;
}

// The items of the nodes first, subtreeEnd(first), ... up to last.
QList<QTreeWidgetItem*> makeItems(const platform::FlatTextTree& tree, std::size_t first,
                                  std::size_t last) {
    QList<QTreeWidgetItem*> items;
    for (std::size_t node = first; node < last; node = tree.subtreeEnd(node)) {
        items << (tree.hasChildren(node)
                      ? new WaitingItem(tree, node)
                      : new QTreeWidgetItem(QStringList(itemText(tree.text(node)))));
    }
    return items;
}

// Keeps the trees whose nodes the view's items still wait for, and makes a
// branch's items when it is opened. One per view, a child of it.
class TreeKeeper : public QObject {
public:
    explicit TreeKeeper(QTreeWidget* view) : QObject(view) {
        connect(view, &QTreeWidget::itemExpanded, this,
                [](QTreeWidgetItem* item) { MakeChildItems(item); });
        // Emptying the view gives the trees back. The model is asked, not the
        // view: the view empties its model while it is being destroyed.
        QAbstractItemModel* model = view->model();
        connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
            if (model->rowCount() == 0) trees_.clear();
        });
    }

    const platform::FlatTextTree& keep(platform::FlatTextTree tree) {
        trees_.push_back(std::make_unique<platform::FlatTextTree>(std::move(tree)));
        return *trees_.back();
    }

    static TreeKeeper& of(QTreeWidget* view) {
        for (QObject* child : view->children()) {
            if (auto* keeper = dynamic_cast<TreeKeeper*>(child)) return *keeper;
        }
        return *new TreeKeeper(view);
    }

private:
    std::vector<std::unique_ptr<platform::FlatTextTree>> trees_;
};

}  // namespace

void AppendTextTree(QTreeWidget* view, QTreeWidgetItem* parent, platform::FlatTextTree tree) {
    if (tree.empty()) return;
    MakeChildItems(parent);
    const platform::FlatTextTree& kept = TreeKeeper::of(view).keep(std::move(tree));
    const QList<QTreeWidgetItem*> items = makeItems(kept, 0, kept.size());
    if (parent)
        parent->addChildren(items);
    else
        view->addTopLevelItems(items);
}

void ShowTextTree(QTreeWidget* view, platform::FlatTextTree tree) {
    view->clear();
    AppendTextTree(view, nullptr, std::move(tree));
}

void MakeChildItems(QTreeWidgetItem* item) {
    WaitingItem* waiting = waitingItem(item);
    if (!waiting) return;
    const platform::FlatTextTree& tree = *waiting->waitingTree();
    const std::size_t node = waiting->node();
    waiting->markMade();
    // Ahead of any item added below it before it was opened.
    waiting->insertChildren(0, makeItems(tree, node + 1, tree.subtreeEnd(node)));
}

platform::TextTree ShownTextTree(const QTreeWidget* view) {
    platform::TextTree tree;
    // The items on the way down, each with the position of its next child
    // (a null item stands for the top level) and the list its nodes go to.
    struct Level {
        const QTreeWidgetItem* item;
        int next;
        platform::TextTree* nodes;
    };
    std::vector<Level> path{{nullptr, 0, &tree}};
    while (!path.empty()) {
        Level& level = path.back();
        const int count = level.item ? level.item->childCount() : view->topLevelItemCount();
        if (level.next == count) {
            path.pop_back();
            continue;
        }
        const QTreeWidgetItem* item =
            level.item ? level.item->child(level.next) : view->topLevelItem(level.next);
        ++level.next;
        platform::TextTree& nodes = *level.nodes;
        nodes.push_back(platform::TextTreeNode{item->text(0).toStdString(), {}});
        if (const WaitingItem* waiting = waitingItem(item)) {
            const platform::FlatTextTree& kept = *waiting->waitingTree();
            nodes.back().children =
                kept.toTree(waiting->node() + 1, kept.subtreeEnd(waiting->node()));
        }
        if (item->childCount() > 0) path.push_back({item, 0, &nodes.back().children});
    }
    return tree;
}

}  // namespace gui
