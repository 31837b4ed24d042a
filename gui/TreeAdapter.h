#pragma once

// The core's tree interface on a QTreeWidget. Every item owns its record.

#include <QHash>
#include <QIcon>
#include <QTreeWidgetItem>
#include <functional>
#include <memory>

#include "core/SoftTreeNode.h"

class QTreeWidget;

namespace platform {
class DataSet;
}

namespace gui {

// A node of a type tree. Its caption and picture are kept in the item itself
// until something sets them through the usual item calls, so a tree of a
// hundred thousand nodes is built without the per-item column storage.
class TypeTreeItem : public QTreeWidgetItem {
public:
    // A caption equal to the record's TypeName is not stored twice.
    TypeTreeItem(std::unique_ptr<core::TNodeData> data, const std::string& caption);
    // The record; the item's column data stays reachable as well.
    core::TNodeData* data() const { return data_.get(); }
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    int imageIndex() const { return imageIndex_; }
    int selectedIndex() const { return selectedIndex_; }
    void setImageIndexes(int image, int selected);
    // The picture column 0 shows; shared between items, so it costs nothing.
    void setSharedIcon(const QIcon& icon);
    // A CD browser type whose softs are read when it is first opened.
    bool softsDeferred() const { return softsDeferred_; }
    void setSoftsDeferred(bool deferred);

private:
    enum class Caption : unsigned char { RecordName, Own, InColumns };
    std::unique_ptr<core::TNodeData> data_;
    std::string caption_;  // with Caption::Own
    QIcon icon_;           // while it is no column data
    int imageIndex_ = -1;
    int selectedIndex_ = -1;
    Caption captionSource_ = Caption::Own;
    bool softsDeferred_ = false;
};

// The record of an item built by the adapter; nullptr for other items.
core::TNodeData* nodeData(QTreeWidgetItem* item);

// Absolute index of an item: its position, from 0, in the depth-first order
// over all items, expanded or not; -1 for nullptr.
int absoluteIndex(const QTreeWidget* tree, const QTreeWidgetItem* item);
// The item at an absolute index, or nullptr when out of range.
QTreeWidgetItem* itemAtAbsoluteIndex(const QTreeWidget* tree, int index);
// The number of items in the whole tree.
int totalItemCount(const QTreeWidget* tree);
// Expands an item and every item below it, in the item's view; an item in
// no view has nothing to expand.
void expandWithDescendants(QTreeWidgetItem* item);
// Removes every item of a tree and frees them one at a time, so freeing a
// deep branch never nests one item's destruction in another's.
void deleteAllItems(QTreeWidget* tree);

class TreeAdapter : public core::TypeTree {
public:
    // icons: optional picture source by image index (the manager's image
    // list); without it no picture is set.
    using IconSource = std::function<QIcon(int)>;
    explicit TreeAdapter(QTreeWidget* tree, IconSource icons = {});
    ~TreeAdapter() override;
    TreeAdapter(const TreeAdapter&) = delete;
    TreeAdapter& operator=(const TreeAdapter&) = delete;

    // Flags every new item gets besides the usual ones.
    void setExtraItemFlags(Qt::ItemFlags flags) { extraFlags_ = flags; }
    // CD browser: a type's softs are read when the type is first opened or
    // selected (LoadDeferredSofts), not when the tree is built.
    void setDeferSofts(bool defer) { deferSofts_ = defer; }
    // Puts the softs of a type marked by the builder above its sub-types,
    // once; true when it read them.
    bool LoadDeferredSofts(QTreeWidgetItem* item, platform::DataSet& data);

    void Clear() override;
    Node AppendChild(Node parent, const std::string& caption,
                     std::unique_ptr<core::TNodeData> data) override;
    void SetImageIndex(Node node, int imageIndex, int selectedIndex) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    bool DefersSofts() const override { return deferSofts_; }
    void MarkSoftsDeferred(Node node) override;

private:
    // Puts the top-level items made during an update into the tree.
    void attachPending();
    TypeTreeItem* newItem(const std::string& caption, std::unique_ptr<core::TNodeData> data) const;

    QTreeWidget* tree_;
    IconSource icons_;
    // Each pair of pictures (normal, selected) composed once and shared by
    // every item that shows it.
    QHash<QPair<int, int>, QIcon> composedIcons_;
    Qt::ItemFlags extraFlags_;
    bool deferSofts_ = false;
    int updateDepth_ = 0;
    // During an update, new top-level items and everything below them are
    // built outside the tree and put in at its end in one step: a tree
    // view takes a thousand items at once far faster than one by one.
    QList<QTreeWidgetItem*> pending_;
};

}  // namespace gui
