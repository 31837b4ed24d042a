/*
 * Implements the soft list widget. One table model holds every row's cells in reading order, and
 * an order vector maps each shown row to a reading index. Icons are fetched from a source on first
 * request and kept. A report tree and an icon list share the model and one selection model inside
 * a stacked layout, so switching style keeps the rows and the selection. Callers address rows by
 * shown position, and the model turns each into a reading index before touching cells, icons or
 * stored captions. Dragged rows carry a tag naming this process and this list, and the list itself
 * takes no drops.
 */
#include "manager/SoftListView.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Error.h"
#include "platform/HeapPages.h"

namespace {

// Names the list its rows were dragged from, so a drop target can tell a
// drag of soft rows from anything else dragged over it.
QByteArray dragIdentity(const TSoftListView* list) {
    // The process id and the list's address, joined by a colon, so a drag from another running
    // instance or from another list does not match.
    return QByteArray::number(QCoreApplication::applicationPid()) + ":" +
           QByteArray::number(reinterpret_cast<quintptr>(list));
}

// A list this long leaves much freed memory behind when it goes.
constexpr std::size_t kLargeList = 20000;

std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace

namespace softlist {

// The rows of the list: the cells of each row in reading order, the order in
// which they are shown, and each row's icon once it has been asked for.
class RowModel : public QAbstractTableModel {
public:
    // headers_ starts with one empty caption per column, so any column's caption can be set by
    // index.
    explicit RowModel(TSoftListView* list)
        : QAbstractTableModel(list), list_(list), headers_(TSoftListView::kColumnCount) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        // A table has no children, so a valid parent gives 0; the count is that of shown rows, not
        // of stored rows.
        return parent.isValid() ? 0 : static_cast<int>(order_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : TSoftListView::kColumnCount;
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        // A row beyond the shown count gives an empty value.
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const std::size_t read = readIndex(index.row());
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole: {
                const std::string_view text = table_.cell(read, index.column());
                return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
            }
            case Qt::DecorationRole:
                // Only the first column carries the icon, fetched on its first request.
                if (index.column() == 0) return iconAt(read);
                return {};
            default:
                return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value,
                 int role = Qt::EditRole) override {
        // Only the caption column can be edited, and only with the edit role.
        if (!index.isValid() || index.column() != 0 || role != Qt::EditRole) return false;
        const std::size_t read = readIndex(index.row());
        // The first edit keeps the caption the catalogue holds.
        stored_.try_emplace(read, table_.cell(read, 0));
        setCell(index.row(), 0, utf8(value.toString()));
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled |
                              Qt::ItemNeverHasChildren;
        if (index.column() == 0) flags |= Qt::ItemIsEditable;
        return flags;
    }

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override {
        // Only horizontal captions come from headers_; every other request falls back to the base
        // class.
        if (orientation == Qt::Horizontal && section >= 0 && section < headers_.size() &&
            (role == Qt::DisplayRole || role == Qt::EditRole))
            return headers_[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override {
        if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size() ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return false;
        headers_[section] = value.toString();
        emit headerDataChanged(orientation, section, section);
        return true;
    }

    // Rows are dragged onto types; nothing is dropped on the list itself.
    QStringList mimeTypes() const override { return {TSoftListView::dragFormat()}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override {
        // With no indexes there is no data, so no drag starts.
        if (indexes.isEmpty()) return nullptr;
        auto* data = new QMimeData;
        // The payload carries only the list's identity, not the rows; the drop target asks the
        // list for its selected row.
        data->setData(TSoftListView::dragFormat(), dragIdentity(list_));
        return data;
    }
    Qt::DropActions supportedDragActions() const override {
        return Qt::CopyAction | Qt::MoveAction;
    }
    bool canDropMimeData(const QMimeData*, Qt::DropAction, int, int,
                         const QModelIndex&) const override {
        // Refusing every drop keeps rows from being dropped back onto the list.
        return false;
    }
    bool dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) override {
        return false;
    }

    std::size_t readIndex(int row) const { return order_[static_cast<std::size_t>(row)]; }
    const core::SoftRowTable& table() const { return table_; }
    std::size_t readCount() const { return table_.size(); }

    QIcon iconAt(std::size_t read) const {
        // The known flag marks a fetched slot, so a source that gives an empty icon is not asked
        // again.
        if (!iconKnown_[read]) {
            if (iconSource_) {
                try {
                    // The source gets the row's address cell.
                    icons_[read] = iconSource_(table_.cell(read, core::SoftRowTable::Address));
                } catch (...) {
                    // An icon source does not throw; a row without its icon
                    // is the least harm while painting.
                }
            }
            // Set also when there is no source or the source threw, so each row is asked at most
            // once per fill.
            iconKnown_[read] = true;
        }
        return icons_[read];
    }

    void forgetIconSource() { iconSource_ = nullptr; }

    void setIcon(int row, const QIcon& icon) {
        // An icon set here counts as known and is never replaced by the source.
        const std::size_t read = readIndex(row);
        icons_[read] = icon;
        iconKnown_[read] = true;
        emit dataChanged(index(row, 0), index(row, 0), {Qt::DecorationRole});
    }

    void setCell(int row, int column, const std::string& text) {
        table_.setCell(readIndex(row), column, text);
        // A changed cell in the sorted column may break the order, so the next sort by that column
        // runs again.
        if (column == sortedBy_) sortedBy_ = -1;
        emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole, Qt::EditRole});
    }

    QString storedCaption(int row) const {
        // The caption from before the first in-place edit when one is stored, else the current
        // caption.
        const auto found = stored_.find(readIndex(row));
        const std::string_view text = found != stored_.end() ? std::string_view(found->second)
                                                             : table_.cell(readIndex(row), 0);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    // Erasing the entry accepts the edit: from then on, the current caption is the one kept.
    void keepCaption(int row) { stored_.erase(readIndex(row)); }

    int appendRow(const core::SoftRowTable::Cells& cells, const QIcon& icon) {
        // Rows added one by one make a small list.
        if (largeDropped_) {
            // A large list emptied earlier gives its freed memory back now, because a list built
            // one row at a time does not reuse it.
            largeDropped_ = false;
            platform::GiveBackFreedHeap();
        }
        const int row = rowCount();
        // An appended row goes to the end whatever the current order is.
        sortedBy_ = -1;
        beginInsertRows({}, row, row);
        table_.append(cells);
        icons_.push_back(icon);
        // The given icon counts as known, so the source is never asked for this row.
        iconKnown_.push_back(true);
        // Its reading index is the new last slot of the table.
        order_.push_back(table_.size() - 1);
        endInsertRows();
        return row;
    }

    // The shown rows go; their cells and icons stay in the image list.
    void removeAllRows() {
        if (order_.empty()) return;
        beginRemoveRows({}, 0, rowCount() - 1);
        // Swapping with an empty vector releases the order's memory as well, which clear does not
        // guarantee.
        std::vector<std::size_t>().swap(order_);
        endRemoveRows();
    }

    // rows sorted from the last to the first; each run of neighbours goes
    // in one step.
    void removeRows(const std::vector<int>& rows) {
        std::size_t i = 0;
        while (i < rows.size()) {
            const int last = rows[i];
            int first = last;
            while (i + 1 < rows.size() && rows[i + 1] == first - 1) first = rows[++i];
            ++i;
            beginRemoveRows({}, first, last);
            order_.erase(order_.begin() + first, order_.begin() + last + 1);
            endRemoveRows();
        }
    }

    void setRows(core::SoftRowTable rows, std::vector<std::size_t> order,
                 TSoftListView::IconSource source, int sortedBy) {
        removeAllRows();
        // Memory goes back only when a large table is replaced by a smaller one, for example 25000
        // rows by 300; a new large table reuses the freed memory instead.
        const bool giveBack =
            (largeDropped_ || table_.size() >= kLargeList) && rows.size() < kLargeList;
        largeDropped_ = false;
        beginResetModel();
        table_ = std::move(rows);
        // Icons and their flags are rebuilt empty at the new table's size, so every icon is
        // fetched again from the new source.
        std::vector<QIcon>(table_.size()).swap(icons_);
        std::vector<bool>(table_.size(), false).swap(iconKnown_);
        iconSource_ = std::move(source);
        stored_.clear();
        // Each entry of the given order is used as a reading index into the new table.
        order_ = std::move(order);
        // The column whose order the given rows already follow, or -1.
        sortedBy_ = sortedBy;
        endResetModel();
        // Given back after the old table was replaced by the move assignment, so its memory has
        // already been freed.
        if (giveBack) platform::GiveBackFreedHeap();
    }

    // Empties the list and the image list. The memory of a large list goes
    // back when a smaller one has replaced it: a large one reuses it.
    void dropAll() {
        removeAllRows();
        // Once set, the mark stays until memory is given back.
        largeDropped_ = largeDropped_ || table_.size() >= kLargeList;
        table_.clear();
        std::vector<QIcon>().swap(icons_);
        std::vector<bool>().swap(iconKnown_);
        iconSource_ = nullptr;
        stored_.clear();
        sortedBy_ = -1;
    }

    // Puts the rows in the order of the column's sort keys unless they are
    // in that order already; the selection and the current row follow their
    // rows.
    void sortByColumn(int column) {
        if (column == sortedBy_) return;
        const int n = rowCount();
        // Fewer than two rows are always in order, so only the column is noted.
        if (n >= 2) {
            ++sortCount_;
            table_.setKeyCell(column);
            // The sort works on a copy, so the views are told only when the order really changed;
            // sortCount_ counts the sorts actually run.
            std::vector<std::size_t> order = order_;
            table_.sortByKey(order);
            if (order != order_) moveRows(std::move(order));
        }
        sortedBy_ = column;
    }

    int sortedBy() const { return sortedBy_; }
    int sortCount() const { return sortCount_; }

private:
    // Shows the same rows in a new order.
    void moveRows(std::vector<std::size_t> order) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // The row each reading index was shown in, then where it goes.
        std::vector<int> shownAt(table_.size(), -1);
        for (std::size_t row = 0; row < order_.size(); ++row)
            shownAt[order_[row]] = static_cast<int>(row);
        // Example: old order {4, 7, 2} and new order {2, 4, 7} give shownAt 4→0, 7→1, 2→2 and
        // newRow {1, 2, 0}, so a selection on row 0 follows reading index 4 to row 1.
        std::vector<int> newRow(order_.size());
        for (std::size_t pos = 0; pos < order.size(); ++pos)
            newRow[static_cast<std::size_t>(shownAt[order[pos]])] = static_cast<int>(pos);
        order_ = std::move(order);
        // Persistent indexes, such as the views' selection and current row, are moved so they keep
        // pointing at the same rows.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& index : from)
            to << this->index(newRow[static_cast<std::size_t>(index.row())], index.column());
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

private:
    TSoftListView* list_;
    QStringList headers_;
    core::SoftRowTable table_;
    // The reading index of each shown row.
    std::vector<std::size_t> order_;
    // Mutable because data(), a const call, fills the icon cache.
    mutable std::vector<QIcon> icons_;
    mutable std::vector<bool> iconKnown_;
    TSoftListView::IconSource iconSource_;
    // Captions edited in place and not yet accepted, by reading index.
    std::unordered_map<std::size_t, std::string> stored_;
    // A large list was emptied and its memory not yet given back.
    bool largeDropped_ = false;
    // The column whose order the shown rows are in, or -1 when an added row
    // or a changed cell may have put them out of order.
    int sortedBy_ = -1;
    int sortCount_ = 0;
};

// The report style's grid lines, drawn over each cell as the style drew it,
// so a selected row keeps the desktop's selection colours.
class GridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QRect r = option.rect;
        painter->save();
        // Only the right and bottom edges are drawn; each cell's neighbours supply its other
        // edges.
        painter->setPen(QColor(0xd8, 0xd8, 0xd8));
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};

}  // namespace softlist

TSoftListView::TSoftListView(QWidget* parent)
    : QWidget(parent),
      model_(new softlist::RowModel(this)),
      report_(new QTreeView(this)),
      icons_(new QListView(this)),
      stack_(new QStackedLayout(this)) {
    report_->setObjectName("ListViewSoftReport");
    icons_->setObjectName("ListViewSoftIcons");
    stack_->setContentsMargins(0, 0, 0, 0);

    report_->setModel(model_);
    icons_->setModel(model_);
    // One selection for both views.
    icons_->setSelectionModel(report_->selectionModel());

    report_->setRootIsDecorated(false);
    report_->setItemsExpandable(false);
    report_->setUniformRowHeights(true);
    report_->setAllColumnsShowFocus(true);
    report_->setSortingEnabled(false);
    report_->header()->setSectionsClickable(true);
    report_->header()->setStretchLastSection(false);
    report_->setItemDelegate(new softlist::GridLineDelegate(report_));
    // Columns 5 and 6 get fixed captions here; the caller sets the others through
    // setColumnCaption.
    model_->setHeaderData(5, Qt::Horizontal, QStringLiteral("SoftAddress"));
    model_->setHeaderData(6, Qt::Horizontal, QStringLiteral("SoftID"));

    // The icon view shows only the caption column.
    icons_->setModelColumn(0);
    icons_->setResizeMode(QListView::Adjust);
    icons_->setMovement(QListView::Static);
    icons_->setWrapping(true);

    prepareView(report_);
    prepareView(icons_);
    stack_->addWidget(report_);
    stack_->addWidget(icons_);
    // Report is the starting style.
    setViewStyle(ViewStyle::Report);

    // Only the report's selection model is watched; the icon view uses the same one.
    connect(report_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionChanged(); });
    // Insertions, removals and resets all become one rowsChanged signal.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { emit rowsChanged(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { emit rowsChanged(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { emit rowsChanged(); });
    connect(report_->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { emit columnClicked(column); });
}

void TSoftListView::prepareView(QAbstractItemView* view) {
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Captions are renamed in place: F2, or a click on the selected row.
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    view->setDragEnabled(true);
    view->setMouseTracking(true);
    view->viewport()->setCursor(Qt::PointingHandCursor);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
        emit contextMenuRequested(view->viewport()->mapToGlobal(pos));
    });
    // commitData fires when an in-place edit is accepted; the row reported is the view's current
    // one.
    connect(view->itemDelegate(), &QAbstractItemDelegate::commitData, this,
            [this, view] { emit captionEdited(view->currentIndex().row()); });
    connect(view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowDoubleClicked(index.row()); });
}

void TSoftListView::setViewStyle(ViewStyle style) {
    style_ = style;
    switch (style) {
        case ViewStyle::Report:
            // The report needs no settings, so the return skips the icon view setup.
            stack_->setCurrentWidget(report_);
            return;
        case ViewStyle::SmallIcon:
            icons_->setViewMode(QListView::ListMode);
            icons_->setFlow(QListView::LeftToRight);
            icons_->setWrapping(true);
            // Small icons flow left to right on a 150×20 grid; big icons sit in 90×64 cells with
            // wrapped captions.
            icons_->setIconSize(QSize(16, 16));
            icons_->setGridSize(QSize(150, 20));
            break;
        case ViewStyle::Icon:
            icons_->setViewMode(QListView::IconMode);
            icons_->setIconSize(QSize(32, 32));
            icons_->setGridSize(QSize(90, 64));
            icons_->setWordWrap(true);
            break;
    }
    // Items keep their places on the grid; static movement turns dragging
    // off, and rows are still dragged onto a type.
    icons_->setMovement(QListView::Static);
    icons_->setDragEnabled(true);
    stack_->setCurrentWidget(icons_);
}

QItemSelectionModel* TSoftListView::selectionModel() const { return report_->selectionModel(); }

QAbstractItemView* TSoftListView::currentView() const {
    return style_ == ViewStyle::Report ? static_cast<QAbstractItemView*>(report_)
                                       : static_cast<QAbstractItemView*>(icons_);
}

QAbstractItemModel* TSoftListView::model() const { return model_; }

int TSoftListView::rowCount() const { return model_->rowCount(); }

void TSoftListView::clear() {
    // Emptying an empty list is a change too: whoever fills it next is told.
    if (model_->rowCount() == 0) emit rowsChanged();
    // The cells stay in the table; only the shown rows go.
    model_->removeAllRows();
}

int TSoftListView::addRow(const QString& caption, const QStringList& subItems, const QIcon& icon) {
    std::vector<std::string> texts;
    texts.reserve(kColumnCount);
    texts.push_back(utf8(caption));
    for (int i = 0; i < kSubItemCount; ++i)
        texts.push_back(i < subItems.size() ? utf8(subItems[i]) : std::string());
    core::SoftRowTable::Cells cells;
    for (int c = 0; c < kColumnCount; ++c)
        cells[static_cast<std::size_t>(c)] = texts[static_cast<std::size_t>(c)];
    return model_->appendRow(cells, icon);
}

void TSoftListView::setRows(core::SoftRowTable rows, std::vector<std::size_t> order,
                            IconSource icons, int sortedBy) {
    ++fillCount_;
    model_->setRows(std::move(rows), std::move(order), std::move(icons), sortedBy);
}

void TSoftListView::forgetIconSource() { model_->forgetIconSource(); }

int TSoftListView::ImageList::size() const {
    // The image list spans every stored row, shown or not, indexed by reading index.
    return list_ ? static_cast<int>(list_->model_->readCount()) : 0;
}

QIcon TSoftListView::ImageList::operator[](int index) const {
    if (index < 0 || index >= size()) return QIcon();
    return list_->model_->iconAt(static_cast<std::size_t>(index));
}

void TSoftListView::ImageList::clear() {
    // Clearing the image list empties the whole model, table included.
    if (list_) list_->model_->dropAll();
}

std::string_view TSoftListView::cellText(int row, int column) const {
    // An out-of-range row or column gives an empty view.
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount) return {};
    return model_->table().cell(model_->readIndex(row), column);
}

// The caption is column 0, so sub-item -1; sub-item n is column n + 1.
QString TSoftListView::caption(int row) const { return subItem(row, -1); }

void TSoftListView::setCaption(int row, const QString& text) { setSubItem(row, -1, text); }

QString TSoftListView::subItem(int row, int index) const {
    const std::string_view text = cellText(row, index + 1);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

qint64 TSoftListView::softKey(int row) const {
    bool ok = false;
    // Sub-item 5 is column 6, the one captioned SoftID in the constructor.
    const qint64 id = subItem(row, 5).toLongLong(&ok);
    // A row whose key cell is not a whole number throws, naming the row by its caption.
    if (!ok)
        throw platform::Error("The row \"" + caption(row).toStdString() + "\" holds no soft key.");
    return id;
}

void TSoftListView::setSubItem(int row, int index, const QString& text) {
    // Out-of-range rows or indexes are ignored without error; -1 addresses the caption.
    if (row < 0 || row >= rowCount() || index < -1 || index >= kSubItemCount) return;
    model_->setCell(row, index + 1, utf8(text));
}

std::optional<std::int64_t> TSoftListView::softType(int row) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    return model_->table().typeId(model_->readIndex(row));
}

QString TSoftListView::storedCaption(int row) const {
    return row < 0 || row >= rowCount() ? QString() : model_->storedCaption(row);
}

void TSoftListView::keepCaption(int row) {
    if (row >= 0 && row < rowCount()) model_->keepCaption(row);
}

QIcon TSoftListView::icon(int row) const {
    return row < 0 || row >= rowCount() ? QIcon() : model_->iconAt(model_->readIndex(row));
}

void TSoftListView::setIcon(int row, const QIcon& icon) {
    if (row >= 0 && row < rowCount()) model_->setIcon(row, icon);
}

void TSoftListView::removeRows(QList<int> rows) {
    std::vector<int> sorted;
    sorted.reserve(static_cast<std::size_t>(rows.size()));
    for (const int row : rows)
        if (row >= 0 && row < rowCount()) sorted.push_back(row);
    // Out-of-range rows are left out, and the rest are sorted descending and deduplicated, as the
    // model's removal needs. Example: {3, 9, 4, 3, 42} with 10 rows becomes {9, 4, 3}.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    model_->removeRows(sorted);
}

QList<int> TSoftListView::selectedRows() const {
    QList<int> rows;
    // Each fully selected row is listed once, then sorted ascending so that selectedRow gives the
    // top-most row.
    for (const QModelIndex& index : selectionModel()->selectedRows(0)) rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TSoftListView::selectedRow() const {
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void TSoftListView::selectRow(int row, bool clearOthers) {
    if (row < 0 || row >= rowCount()) return;
    auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    // Clear empties the selection before the row is selected.
    if (clearOthers) flags |= QItemSelectionModel::Clear;
    selectionModel()->select(model_->index(row, 0), flags);
    // NoUpdate moves the current index without touching the selection.
    selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

// Selecting in the report selects in both views through the shared selection model.
void TSoftListView::selectAll() { report_->selectAll(); }

void TSoftListView::setColumnCaption(int column, const QString& text) {
    model_->setHeaderData(column, Qt::Horizontal, text);
}

QString TSoftListView::columnCaption(int column) const {
    return model_->headerData(column, Qt::Horizontal).toString();
}

void TSoftListView::setColumnWidth(int column, int width) {
    // Widths apply to the report only.
    report_->setColumnWidth(column, width);
}

void TSoftListView::setColours(const QColor& background, const QColor& text) {
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)}) {
        QPalette p = view->palette();
        p.setColor(QPalette::Base, background);
        p.setColor(QPalette::Text, text);
        view->setPalette(p);
        // The rows are drawn on the viewport: it takes the colours as well.
        QPalette v = view->viewport()->palette();
        v.setColor(QPalette::Base, background);
        v.setColor(QPalette::Text, text);
        view->viewport()->setPalette(v);
    }
}

// Read from the report, which setColours keeps equal to the icon view.
QColor TSoftListView::backgroundColour() const { return report_->palette().color(QPalette::Base); }

QColor TSoftListView::textColour() const { return report_->palette().color(QPalette::Text); }

QString TSoftListView::dragFormat() { return QStringLiteral("application/x-quillory-soft-rows"); }

bool TSoftListView::isOwnDrag(const QMimeData* data) const {
    // A null payload, or a drag from another list or process, does not match.
    return data && data->data(dragFormat()) == dragIdentity(this);
}

void TSoftListView::sortByColumn(int column) {
    if (column >= 0 && column < kColumnCount) model_->sortByColumn(column);
}

int TSoftListView::sortedColumn() const { return model_->sortedBy(); }

int TSoftListView::sortCount() const { return model_->sortCount(); }

void TSoftListView::commitOpenEdit() {
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)}) {
        QWidget* editor = view->indexWidget(view->currentIndex());
        if (!editor) continue;
        QAbstractItemDelegate* delegate = view->itemDelegate();
        // Commits the open editor through its delegate, as accepting it would, which also reaches
        // captionEdited through the connection made in prepareView; the editor is then closed.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
