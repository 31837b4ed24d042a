#pragma once

// The type picker: the catalogue's soft-type tree as the main window last
// loaded it, and an OK button. The opener reads the selected node after the
// picker closes, however it was closed.

#include <QDialog>

class QPushButton;
class QTreeWidget;

class TFrmTreeView : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTreeView(QWidget* owner);
    ~TFrmTreeView() override;

    QTreeWidget* TreeSoftType = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // Builds the tree from the main window's type cache.
    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
};
