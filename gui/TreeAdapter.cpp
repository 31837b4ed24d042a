#include "gui/TreeAdapter.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <utility>

namespace gui {

TypeTreeItem::TypeTreeItem(std::unique_ptr<core::TNodeData> data)
    : QTreeWidgetItem(QTreeWidgetItem::UserType), data_(std::move(data)) {}

void TypeTreeItem::setImageIndexes(int image, int selected) {
    imageIndex_ = image;
    selectedIndex_ = selected;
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

TreeAdapter::TreeAdapter(QTreeWidget* tree, IconSource icons)
    : tree_(tree), icons_(std::move(icons)) {}

TreeAdapter::~TreeAdapter() { qDeleteAll(pending_); }

void TreeAdapter::Clear() {
    qDeleteAll(pending_);
    pending_.clear();
    tree_->clear();
}

core::TypeTree::Node TreeAdapter::AppendChild(Node parent, const std::string& caption,
                                              std::unique_ptr<core::TNodeData> data) {
    auto* item = new TypeTreeItem(std::move(data));
    item->setText(0, QString::fromStdString(caption));
    if (extraFlags_) item->setFlags(item->flags() | extraFlags_);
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
    QIcon icon;
    const QIcon normal = icons_(imageIndex);
    const QIcon selected = icons_(selectedIndex);
    for (const QSize& size : normal.availableSizes())
        icon.addPixmap(normal.pixmap(size), QIcon::Normal);
    for (const QSize& size : selected.availableSizes())
        icon.addPixmap(selected.pixmap(size), QIcon::Selected);
    item->setIcon(0, icon.isNull() ? normal : icon);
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
