/*
 * Modal type picker: a fixed 264×315 dialog with a single-column tree above an OK button. Each
 * non-spontaneous showing clears the tree and rebuilds it, picker-styled, from the main window's
 * type cache. OK only hides and closes the dialog; the opener reads the selection afterwards. Both
 * the showing and the button do nothing while FrmMain is null.
 */
#include "manager/FormTreeview.h"

#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>

#include "gui/ErrorGuard.h"
#include "gui/SoftEditForm.h"
#include "gui/TreeAdapter.h"
#include "manager/MainForm.h"

TFrmTreeView::TFrmTreeView(QWidget* owner) : QDialog(owner) {
    setObjectName("FrmTreeView");
    setWindowTitle(QString());
    setFixedSize(264, 315);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    TreeSoftType = new QTreeWidget(this);
    TreeSoftType->setObjectName("TreeSoftType");
    // The tree takes the top 281 pixels, and the button sits below it at y 286 within the
    // 315-pixel height.
    TreeSoftType->setGeometry(0, 0, 264, 281);
    TreeSoftType->setHeaderHidden(true);
    TreeSoftType->setColumnCount(1);
    TreeSoftType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Single selection, so the opener finds at most one selected node.
    TreeSoftType->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeSoftType->setCursor(Qt::PointingHandCursor);
    TreeSoftType->setMouseTracking(true);  // hot tracking
    TreeSoftType->setIndentation(19);
    QPalette palette = TreeSoftType->palette();
    palette.setColor(QPalette::Base, QColor(196, 136, 136));
    TreeSoftType->setPalette(palette);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(95, 286, 75, 26);
    BitBtn1->setCursor(Qt::PointingHandCursor);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (FrmMain) gui::guarded(FrmMain->prompter(), this, [this] { BitBtn1Click(); });
    });
    gui::centreOnScreen(this);
}

TFrmTreeView::~TFrmTreeView() = default;

void TFrmTreeView::FormShow() {
    // Cleared first, so each showing rebuilds from the cache rather than adding to the old items.
    TreeSoftType->clear();
    // Without the main window's cache (a failed start) there is nothing to
    // show; the caller then finds no selection.
    if (!FrmMain || !FrmMain->FTypeNodes) return;
    // The adapter lets the core tree builder fill this QTreeWidget.
    gui::TreeAdapter adapter(TreeSoftType);
    core::BuildTypeTree({adapter, *FrmMain->FTypeNodes, core::TreeStyle::Picker}, 0, nullptr);
}

void TFrmTreeView::BitBtn1Click() {
    hide();
    close();
}

void TFrmTreeView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows from the window system do not rebuild the tree, so the current selection survives
    // them.
    if (event->spontaneous() || !FrmMain) return;
    gui::guarded(FrmMain->prompter(), this, [this] { FormShow(); });
}
