#pragma once

// The main window's soft list: one set of rows shown in small icons, large
// icons or report style. A row is a caption and six text cells (SubItems);
// both views work on the same model and the same selection. The rows are
// kept compactly in the order they were read (that order is the list's image
// list: the icon of the i-th row read), and a row's icon can be found when
// the row is first shown rather than when it is added.

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/SoftRowTable.h"

class QAbstractItemModel;
class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QMimeData;
class QStackedLayout;
class QTreeView;

namespace softlist {
class RowModel;
}

class TSoftListView : public QWidget {
    Q_OBJECT
public:
    enum class ViewStyle { Icon, SmallIcon, Report };
    static constexpr int kColumnCount = 7;
    static constexpr int kSubItemCount = kColumnCount - 1;

    explicit TSoftListView(QWidget* parent = nullptr);

    void setViewStyle(ViewStyle style);
    ViewStyle viewStyle() const { return style_; }

    QAbstractItemModel* model() const;
    QItemSelectionModel* selectionModel() const;
    QTreeView* reportView() const { return report_; }
    QListView* iconView() const { return icons_; }
    // The view that shows the rows in the current style.
    QAbstractItemView* currentView() const;

    int rowCount() const;
    // Removes every row; the image list stays.
    void clear();
    // Appends a row; subItems fills the six cells (missing ones stay empty).
    // Returns the row's index.
    int addRow(const QString& caption, const QStringList& subItems, const QIcon& icon = {});

    // Finds a row's icon from its address (SubItems[4]) the first time the
    // icon is asked for; it must not throw.
    using IconSource = std::function<QIcon(std::string_view address)>;
    // Replaces every row and the image list with rows read in one go, shown
    // in the given order (indexes into rows). Without an icon source the
    // rows have no icon until setIcon gives them one. sortedBy names the
    // column whose order (see sortByColumn) that order is, -1 for none.
    void setRows(core::SoftRowTable rows, std::vector<std::size_t> order, IconSource icons,
                 int sortedBy = -1);
    // How many times setRows has filled the list.
    int fillCount() const { return fillCount_; }
    // Rows whose icons were not yet asked for get none from now on: the
    // owner of the icon source is going away.
    void forgetIconSource();

    // The list's image list: the icon of each row in the order the rows
    // were read, also of rows removed since. Emptied by clear() on it (which
    // takes every row with it) or by the next setRows.
    class ImageList {
    public:
        ImageList() = default;
        int size() const;
        QIcon operator[](int index) const;
        // Empties the image list and the list. A large list's memory goes
        // back to the system once a smaller list has replaced it.
        void clear();

    private:
        friend class TSoftListView;
        explicit ImageList(TSoftListView* list) : list_(list) {}
        TSoftListView* list_ = nullptr;
    };
    ImageList imageList() { return ImageList(this); }

    QString caption(int row) const;
    void setCaption(int row, const QString& text);
    // SubItems[index], index 0 to 5.
    QString subItem(int row, int index) const;
    // The soft's key the row holds (SubItems[5]); throws platform::Error
    // naming the row when it holds no whole number.
    qint64 softKey(int row) const;
    void setSubItem(int row, int index, const QString& text);
    // A cell's text as stored (UTF-8), column 0 the caption; valid until the
    // row changes.
    std::string_view cellText(int row, int column) const;
    // The type of a row read from the catalogue; none for other rows.
    std::optional<std::int64_t> softType(int row) const;
    // The caption the catalogue holds: the caption before it was edited in
    // place, until keepCaption accepts the edit.
    QString storedCaption(int row) const;
    void keepCaption(int row);

    QIcon icon(int row) const;
    void setIcon(int row, const QIcon& icon);
    // Removes the rows (indexes in any order).
    void removeRows(QList<int> rows);

    QList<int> selectedRows() const;
    // The first selected row, or -1.
    int selectedRow() const;
    void selectRow(int row, bool clearOthers = true);
    void selectAll();

    void setColumnCaption(int column, const QString& text);
    QString columnCaption(int column) const;
    void setColumnWidth(int column, int width);

    void setColours(const QColor& background, const QColor& text);
    QColor backgroundColour() const;
    QColor textColour() const;

    // True when drag data comes from this list's rows.
    bool isOwnDrag(const QMimeData* data) const;
    // The format of that drag data.
    static QString dragFormat();

    // Sorts the rows by the column's text as core::CompareText orders it;
    // equal rows keep their order, and the selection follows its rows. Rows
    // in that order already are left alone, without a look at their texts:
    // after a fill in that order or the last sort by that column, as long as
    // no row was added and no cell of that column changed.
    void sortByColumn(int column);
    // The column whose order the rows are known to be in, or -1.
    int sortedColumn() const;
    // How many times sortByColumn looked at the rows' texts to sort them.
    int sortCount() const;

    // Ends an edit of a caption in place as Enter does: the typed text is
    // committed (captionEdited) and the editor closes. Nothing without one.
    void commitOpenEdit();

signals:
    void selectionChanged();
    // Rows were added or removed, or the list was emptied (also when it held
    // no rows).
    void rowsChanged();
    void rowDoubleClicked(int row);
    void columnClicked(int column);
    void contextMenuRequested(const QPoint& globalPos);
    // A caption edited in place has been committed; the model holds the new
    // text.
    void captionEdited(int row);

private:
    void prepareView(QAbstractItemView* view);

    softlist::RowModel* model_;
    QTreeView* report_;
    QListView* icons_;
    QStackedLayout* stack_;
    ViewStyle style_ = ViewStyle::Report;
    int fillCount_ = 0;
};
