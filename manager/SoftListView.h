#pragma once

// The main window's soft list: one set of rows shown in small icons, large
// icons or report style. A row is a caption and six text cells (SubItems);
// both views work on the same model and the same selection.

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QMimeData;
class QStackedLayout;
class QStandardItemModel;
class QTreeView;

class TSoftListView : public QWidget {
    Q_OBJECT
public:
    enum class ViewStyle { Icon, SmallIcon, Report };
    static constexpr int kColumnCount = 7;
    static constexpr int kSubItemCount = kColumnCount - 1;

    explicit TSoftListView(QWidget* parent = nullptr);

    void setViewStyle(ViewStyle style);
    ViewStyle viewStyle() const { return style_; }

    QStandardItemModel* model() const { return model_; }
    QItemSelectionModel* selectionModel() const;
    QTreeView* reportView() const { return report_; }
    QListView* iconView() const { return icons_; }
    // The view that shows the rows in the current style.
    QAbstractItemView* currentView() const;

    int rowCount() const;
    // Removes every row.
    void clear();
    // Appends a row; subItems fills the six cells (missing ones stay empty).
    // Returns the row's index.
    int addRow(const QString& caption, const QStringList& subItems, const QIcon& icon = {});
    QString caption(int row) const;
    void setCaption(int row, const QString& text);
    // SubItems[index], index 0 to 5.
    QString subItem(int row, int index) const;
    // The soft's key the row holds (SubItems[5]); throws platform::Error
    // naming the row when it holds no whole number.
    qint64 softKey(int row) const;
    void setSubItem(int row, int index, const QString& text);
    QIcon icon(int row) const;
    void setIcon(int row, const QIcon& icon);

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

    // Sorts the rows with a compare routine on row indexes (negative when
    // the first row comes first); equal rows keep their order. The
    // selection follows its rows.
    void sortRows(const std::function<int(int, int)>& compare);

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

    QStandardItemModel* model_;
    QTreeView* report_;
    QListView* icons_;
    QStackedLayout* stack_;
    ViewStyle style_ = ViewStyle::Report;
};
