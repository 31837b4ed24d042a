#include "gui/TreeAdapter.h"

#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <utility>
#include <vector>

#include "platform/Database.h"

namespace gui {

TypeTreeItem::TypeTreeItem(std::unique_ptr<core::TNodeData> data, const std::string& caption)
    : QTreeWidgetItem(QTreeWidgetItem::UserType), data_(std::move(data)) {
    if (data_ && data_->TypeName == caption)
        captionSource_ = Caption::RecordName;
    else
        caption_ = caption;
}

QVariant TypeTreeItem::data(int column, int role) const {
    if (column == 0) {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            if (captionSource_ == Caption::RecordName)
                return QString::fromStdString(data_->TypeName);
            if (captionSource_ == Caption::Own) return QString::fromStdString(caption_);
        } else if (role == Qt::DecorationRole && !icon_.isNull()) {
            return icon_;
        }
    }
    return QTreeWidgetItem::data(column, role);
}

void TypeTreeItem::setData(int column, int role, const QVariant& value) {
    // From here on the column data holds what was set, as in any item.
    if (column == 0) {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) &&
            captionSource_ != Caption::InColumns) {
            captionSource_ = Caption::InColumns;
            caption_ = {};
        } else if (role == Qt::DecorationRole) {
            icon_ = QIcon();
        }
    }
    QTreeWidgetItem::setData(column, role, value);
}

void TypeTreeItem::setSharedIcon(const QIcon& icon) {
    if (icon.cacheKey() == icon_.cacheKey() && !icon_.isNull()) return;
    icon_ = icon;
    emitDataChanged();
}

void TypeTreeItem::setImageIndexes(int image, int selected) {
    imageIndex_ = image;
    selectedIndex_ = selected;
}

void TypeTreeItem::setSoftsDeferred(bool deferred) {
    softsDeferred_ = deferred;
    // Until its softs are read, such a type shows that it opens even when
    // it has no sub-types.
    setChildIndicatorPolicy(deferred ? QTreeWidgetItem::ShowIndicator
                                     : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

core::TNodeData* nodeData(QTreeWidgetItem* item) {
    auto* typed = dynamic_cast<TypeTreeItem*>(item);
    return typed ? typed->data() : nullptr;
}

// QTreeWidgetItemIterator walks every item depth-first, whether its parent is
// expanded or not; it only takes a non-const tree.
int absoluteIndex(const QTreeWidget* tree, const QTreeWidgetItem* item) {
    if (!tree || !item) return -1;
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it, ++index)
        if (*it == item) return index;
    return -1;
}

QTreeWidgetItem* itemAtAbsoluteIndex(const QTreeWidget* tree, int index) {
    if (!tree || index < 0) return nullptr;
    QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree));
    for (; *it && index > 0; ++it) --index;
    return *it;
}

int totalItemCount(const QTreeWidget* tree) {
    if (!tree) return 0;
    int count = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) ++count;
    return count;
}

void expandWithDescendants(QTreeWidgetItem* item) {
    // Only a view keeps items open. Every item that holds others is marked
    // open, and the view is laid out once afterwards, not once for each.
    if (QTreeWidget* tree = item ? item->treeWidget() : nullptr)
        tree->expandRecursively(tree->indexFromItem(item));
}

namespace {

// Frees items that belong to no tree, each once it holds no children any
// more. A child is taken from the front of its parent's list, which costs
// nothing to find and to remove, so the work grows with the number of items.
void deleteDetached(const QList<QTreeWidgetItem*>& items) {
    for (QTreeWidgetItem* top : items) {
        std::vector<QTreeWidgetItem*> path{top};
        while (!path.empty()) {
            QTreeWidgetItem* item = path.back();
            if (item->childCount() > 0) {
                path.push_back(item->child(0));
            } else {
                path.pop_back();
                delete item;  // leaves its parent's list
            }
        }
    }
}

}  // namespace

void deleteAllItems(QTreeWidget* tree) {
    if (!tree) return;
    // As QTreeWidget::clear does: the selection goes first, with its signals.
    tree->selectionModel()->clear();
    // The view keeps a tracked index for every expanded item, and taking
    // items out of the model walks every tracked index: forgetting them all
    // at once first keeps emptying a widely expanded tree fast.
    {
        const QSignalBlocker quiet(tree);
        tree->collapseAll();
    }
    deleteDetached(tree->invisibleRootItem()->takeChildren());
}

TreeAdapter::TreeAdapter(QTreeWidget* tree, IconSource icons)
    : tree_(tree), icons_(std::move(icons)) {}

TreeAdapter::~TreeAdapter() { deleteDetached(std::exchange(pending_, {})); }

void TreeAdapter::Clear() {
    deleteDetached(std::exchange(pending_, {}));
    deleteAllItems(tree_);
}

TypeTreeItem* TreeAdapter::newItem(const std::string& caption,
                                   std::unique_ptr<core::TNodeData> data) const {
    auto* item = new TypeTreeItem(std::move(data), caption);
    if (extraFlags_) item->setFlags(item->flags() | extraFlags_);
    return item;
}

core::TypeTree::Node TreeAdapter::AppendChild(Node parent, const std::string& caption,
                                              std::unique_ptr<core::TNodeData> data) {
    TypeTreeItem* item = newItem(caption, std::move(data));
    if (parent)
        static_cast<QTreeWidgetItem*>(parent)->addChild(item);
    else if (updateDepth_ > 0)
        pending_.append(item);
    else
        tree_->addTopLevelItem(item);
    return static_cast<QTreeWidgetItem*>(item);
}

void TreeAdapter::SetImageIndex(Node node, int imageIndex, int selectedIndex) {
    auto* item = dynamic_cast<TypeTreeItem*>(static_cast<QTreeWidgetItem*>(node));
    if (!item) return;
    item->setImageIndexes(imageIndex, selectedIndex);
    if (!icons_) return;
    const QPair<int, int> key(imageIndex, selectedIndex);
    auto composed = composedIcons_.constFind(key);
    if (composed == composedIcons_.constEnd()) {
        QIcon icon;
        const QIcon normal = icons_(imageIndex);
        const QIcon selected = icons_(selectedIndex);
        for (const QSize& size : normal.availableSizes())
            icon.addPixmap(normal.pixmap(size), QIcon::Normal);
        for (const QSize& size : selected.availableSizes())
            icon.addPixmap(selected.pixmap(size), QIcon::Selected);
        composed = composedIcons_.insert(key, icon.isNull() ? normal : icon);
    }
    item->setSharedIcon(*composed);
}

void TreeAdapter::MarkSoftsDeferred(Node node) {
    if (auto* item = dynamic_cast<TypeTreeItem*>(static_cast<QTreeWidgetItem*>(node)))
        item->setSoftsDeferred(true);
}

bool TreeAdapter::LoadDeferredSofts(QTreeWidgetItem* item, platform::DataSet& data) {
    auto* type = dynamic_cast<TypeTreeItem*>(item);
    if (!type || !type->softsDeferred() || !type->data()) return false;
    const std::vector<core::SoftNodeEntry> softs =
        core::ReadSoftsOfType(data, type->data()->TypeID);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(softs.size()));
    for (const core::SoftNodeEntry& soft : softs) {
        auto record = std::make_unique<core::TNodeData>();
        record->SoftID = soft.softId;
        items.append(newItem(soft.name, std::move(record)));
    }
    type->setSoftsDeferred(false);
    type->insertChildren(0, items);
    return true;
}

void TreeAdapter::BeginUpdate() {
    if (updateDepth_++ == 0) tree_->setUpdatesEnabled(false);
}

void TreeAdapter::EndUpdate() {
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        attachPending();
        tree_->setUpdatesEnabled(true);
    }
}

void TreeAdapter::attachPending() {
    if (pending_.isEmpty()) return;
    const QList<QTreeWidgetItem*> items = std::exchange(pending_, {});
    tree_->addTopLevelItems(items);
}

}  // namespace gui
