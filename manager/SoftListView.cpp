#include "manager/SoftListView.h"

#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/Error.h"

namespace {

// Names the list its rows were dragged from, so a drop target can tell a
// drag of soft rows from anything else dragged over it.
QByteArray dragIdentity(const TSoftListView* list) {
    return QByteArray::number(QCoreApplication::applicationPid()) + ":" +
           QByteArray::number(reinterpret_cast<quintptr>(list));
}

class SoftRowModel : public QStandardItemModel {
public:
    SoftRowModel(int rows, int columns, TSoftListView* list)
        : QStandardItemModel(rows, columns, list), list_(list) {}

    QStringList mimeTypes() const override {
        return QStandardItemModel::mimeTypes() << TSoftListView::dragFormat();
    }
    QMimeData* mimeData(const QModelIndexList& indexes) const override {
        QMimeData* data = QStandardItemModel::mimeData(indexes);
        if (data) data->setData(TSoftListView::dragFormat(), dragIdentity(list_));
        return data;
    }

private:
    TSoftListView* list_;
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
        painter->setPen(QColor(0xd8, 0xd8, 0xd8));
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};

}  // namespace

TSoftListView::TSoftListView(QWidget* parent)
    : QWidget(parent),
      model_(new SoftRowModel(0, kColumnCount, this)),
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
    report_->setItemDelegate(new GridLineDelegate(report_));
    for (int c = 0; c < kColumnCount; ++c) model_->setHeaderData(c, Qt::Horizontal, QString());
    model_->setHeaderData(5, Qt::Horizontal, QStringLiteral("SoftAddress"));
    model_->setHeaderData(6, Qt::Horizontal, QStringLiteral("SoftID"));

    icons_->setModelColumn(0);
    icons_->setResizeMode(QListView::Adjust);
    icons_->setMovement(QListView::Static);
    icons_->setWrapping(true);

    prepareView(report_);
    prepareView(icons_);
    stack_->addWidget(report_);
    stack_->addWidget(icons_);
    setViewStyle(ViewStyle::Report);

    connect(report_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionChanged(); });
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
    connect(view->itemDelegate(), &QAbstractItemDelegate::commitData, this,
            [this, view] { emit captionEdited(view->currentIndex().row()); });
    connect(view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowDoubleClicked(index.row()); });
}

void TSoftListView::setViewStyle(ViewStyle style) {
    style_ = style;
    switch (style) {
        case ViewStyle::Report:
            stack_->setCurrentWidget(report_);
            return;
        case ViewStyle::SmallIcon:
            icons_->setViewMode(QListView::ListMode);
            icons_->setFlow(QListView::LeftToRight);
            icons_->setWrapping(true);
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

int TSoftListView::rowCount() const { return model_->rowCount(); }

void TSoftListView::clear() {
    // Emptying an empty list is a change too: whoever fills it next is told.
    if (model_->rowCount() == 0) emit rowsChanged();
    model_->removeRows(0, model_->rowCount());
}

int TSoftListView::addRow(const QString& caption, const QStringList& subItems, const QIcon& icon) {
    QList<QStandardItem*> cells;
    auto* first = new QStandardItem(icon, caption);
    first->setEditable(true);
    cells << first;
    for (int i = 0; i < kSubItemCount; ++i) {
        auto* cell = new QStandardItem(i < subItems.size() ? subItems[i] : QString());
        cell->setEditable(false);
        cells << cell;
    }
    model_->appendRow(cells);
    return model_->rowCount() - 1;
}

QString TSoftListView::caption(int row) const {
    const QStandardItem* item = model_->item(row, 0);
    return item ? item->text() : QString();
}

void TSoftListView::setCaption(int row, const QString& text) {
    if (QStandardItem* item = model_->item(row, 0)) item->setText(text);
}

QString TSoftListView::subItem(int row, int index) const {
    const QStandardItem* item = model_->item(row, index + 1);
    return item ? item->text() : QString();
}

qint64 TSoftListView::softKey(int row) const {
    bool ok = false;
    const qint64 id = subItem(row, 5).toLongLong(&ok);
    if (!ok)
        throw platform::Error("The row \"" + caption(row).toStdString() + "\" holds no soft key.");
    return id;
}

void TSoftListView::setSubItem(int row, int index, const QString& text) {
    if (QStandardItem* item = model_->item(row, index + 1)) item->setText(text);
}

QIcon TSoftListView::icon(int row) const {
    const QStandardItem* item = model_->item(row, 0);
    return item ? item->icon() : QIcon();
}

void TSoftListView::setIcon(int row, const QIcon& icon) {
    if (QStandardItem* item = model_->item(row, 0)) item->setIcon(icon);
}

QList<int> TSoftListView::selectedRows() const {
    QList<int> rows;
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
    if (clearOthers) flags |= QItemSelectionModel::Clear;
    selectionModel()->select(model_->index(row, 0), flags);
    selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

void TSoftListView::selectAll() { report_->selectAll(); }

void TSoftListView::setColumnCaption(int column, const QString& text) {
    model_->setHeaderData(column, Qt::Horizontal, text);
}

QString TSoftListView::columnCaption(int column) const {
    return model_->headerData(column, Qt::Horizontal).toString();
}

void TSoftListView::setColumnWidth(int column, int width) {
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

QColor TSoftListView::backgroundColour() const { return report_->palette().color(QPalette::Base); }

QColor TSoftListView::textColour() const { return report_->palette().color(QPalette::Text); }

QString TSoftListView::dragFormat() { return QStringLiteral("application/x-quillory-soft-rows"); }

bool TSoftListView::isOwnDrag(const QMimeData* data) const {
    return data && data->data(dragFormat()) == dragIdentity(this);
}

void TSoftListView::sortRows(const std::function<int(int, int)>& compare) {
    const int n = rowCount();
    if (n < 2) return;
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
    if (std::is_sorted(order.begin(), order.end())) return;

    std::vector<bool> selected(static_cast<std::size_t>(n), false);
    for (int row : selectedRows()) selected[static_cast<std::size_t>(row)] = true;

    std::vector<QList<QStandardItem*>> rows;
    // Taken from the end, so no row is moved while the others are taken.
    rows.resize(static_cast<std::size_t>(n));
    for (int i = n - 1; i >= 0; --i) rows[static_cast<std::size_t>(i)] = model_->takeRow(i);
    for (int index : order) model_->appendRow(rows[static_cast<std::size_t>(index)]);

    selectionModel()->clearSelection();
    for (int pos = 0; pos < n; ++pos)
        if (selected[static_cast<std::size_t>(order[static_cast<std::size_t>(pos)])])
            selectRow(pos, false);
}

void TSoftListView::commitOpenEdit() {
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)}) {
        QWidget* editor = view->indexWidget(view->currentIndex());
        if (!editor) continue;
        QAbstractItemDelegate* delegate = view->itemDelegate();
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
