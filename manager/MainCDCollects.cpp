// CD collections: scanning discs, the collection tree and keyword search.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>
#include <QTreeWidget>
#include <filesystem>

#include "core/CDCollects.h"
#include "core/ConstValue.h"
#include "core/SoftRecord.h"
#include "gui/Prompter.h"
#include "gui/Text.h"
#include "manager/MainForm.h"
#include "manager/StatusProgress.h"
#include "platform/Profile.h"
#include "platform/ReplaceFile.h"
#include "platform/TreeText.h"

namespace {

namespace fs = std::filesystem;

// The status bar is repainted at most this often during a long job.

void addNodes(QTreeWidgetItem* parent, const platform::TextTree& nodes) {
    for (const platform::TextTreeNode& node : nodes) {
        auto* item = new QTreeWidgetItem(parent, QStringList(gui::qText(node.text)));
        addNodes(item, node.children);
    }
}

void addTopNodes(QTreeWidget* tree, const platform::TextTree& nodes) {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<int>(nodes.size()));
    for (const platform::TextTreeNode& node : nodes) {
        auto* item = new QTreeWidgetItem(QStringList(gui::qText(node.text)));
        addNodes(item, node.children);
        items << item;
    }
    tree->addTopLevelItems(items);
}

platform::TextTreeNode toTextNode(const QTreeWidgetItem* item) {
    platform::TextTreeNode node{item->text(0).toStdString(), {}};
    node.children.reserve(static_cast<std::size_t>(item->childCount()));
    for (int i = 0; i < item->childCount(); ++i)
        node.children.push_back(toTextNode(item->child(i)));
    return node;
}

// Reads a tree text file that must be UTF-8: the nodes read before a line
// that is too deep stay in the tree, and the error follows.
void readTreeFile(const std::string& path, platform::TextTree& tree) {
    tree.clear();
    const std::string content = core::ReadWholeFile(path);
    if (!core::IsValidUtf8(content)) {
        throw core::CDListingError("\"" + path +
                                   "\" is not UTF-8 text and cannot be read as a tree.");
    }
    try {
        platform::ParseTreeTextInto(content, tree);
    } catch (const platform::FileError& error) {
        throw platform::FileError("\"" + path + "\": " + error.what());
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The collection catalogue

void TFrmMain::ReadCDCatalog() {
    const std::string path = FAppDir + "CDCollects/index.dat";
    TreeView_CDList->clear();
    FCDCatalogUnreadable = false;
    platform::TextTree tree;
    try {
        readTreeFile(path, tree);
    } catch (...) {
        // A file that is there but cannot be read whole is never saved over,
        // so nothing in it is lost; what was read is shown.
        std::error_code ec;
        FCDCatalogUnreadable = fs::exists(path, ec);
        addTopNodes(TreeView_CDList, tree);
        throw;
    }
    addTopNodes(TreeView_CDList, tree);
}

void TFrmMain::SaveCDCatalog() {
    const std::string path = FAppDir + "CDCollects/index.dat";
    if (FCDCatalogUnreadable) {
        throw platform::FileError("The CD collection catalogue \"" + path +
                                  "\" could not be read whole when it was loaded, so it is not "
                                  "saved over. Mend or remove the file and start again.");
    }
    platform::TextTree tree;
    tree.reserve(static_cast<std::size_t>(TreeView_CDList->topLevelItemCount()));
    for (int i = 0; i < TreeView_CDList->topLevelItemCount(); ++i)
        tree.push_back(toTextNode(TreeView_CDList->topLevelItem(i)));
    platform::SaveTreeText(path, tree);
}

void TFrmMain::Btn_CDImageShow() {}

void TFrmMain::TreeView_CDListChange() {
    QTreeWidgetItem* item = TreeView_CDList->currentItem();
    if (!item) return;
    const std::string name = item->text(0).toStdString();
    std::error_code ec;
    const bool listed =
        core::IsPlainCDName(name) && fs::is_regular_file(core::CDListingPath(FAppDir, name), ec);
    TreeView_CD->clear();
    FShownCD.clear();
    if (!listed) return;
    platform::TextTree tree;
    try {
        readTreeFile(core::CDListingPath(FAppDir, name), tree);
    } catch (...) {
        addTopNodes(TreeView_CD, tree);
        throw;
    }
    addTopNodes(TreeView_CD, tree);
    TreeView_CD->show();
    TreeView_CD->raise();
    FShownCD = item->text(0);
    Lbl_SoftType->setText("CDROM:[" + item->text(0) + "]");
}

void TFrmMain::TreeView_CDListMouseDown(Qt::MouseButton button, const QPoint& position) {
    if (button != Qt::RightButton) return;
    if (QTreeWidgetItem* item = TreeView_CDList->itemAt(position))
        TreeView_CDList->setCurrentItem(item);
}

// ---------------------------------------------------------------------------
// Catalogue nodes

namespace {

// Asks again until a usable name is typed; Cancel asks again too.
QString askCatalogName(TFrmMain& form) {
    for (;;) {
        const std::optional<QString> answer =
            form.prompter().inputText(&form, QStringLiteral("Need Name.."),
                                      QStringLiteral("Enter A Catalog' Name"), QString());
        if (!answer || answer->isEmpty()) continue;
        const std::string name = answer->toStdString();
        if (core::IsPlainCDName(name)) return *answer;
        try {
            core::CheckCDName(name);
        } catch (const platform::Error& error) {
            form.prompter().showError(&form, QString::fromStdString(error.what()));
        }
    }
}

}  // namespace

void TFrmMain::Menu_AddNewCD_CatalogClick() {
    const QString name = askCatalogName(*this);
    QTreeWidgetItem* selected = TreeView_CDList->currentItem();
    if (selected && selected->parent())
        new QTreeWidgetItem(selected->parent(), QStringList(name));
    else
        new QTreeWidgetItem(TreeView_CDList, QStringList(name));
    SaveCDCatalog();
}

void TFrmMain::Menu_AddNewCD_ChildCatalogClick() {
    const QString name = askCatalogName(*this);
    if (QTreeWidgetItem* selected = TreeView_CDList->currentItem()) {
        new QTreeWidgetItem(selected, QStringList(name));
        selected->setExpanded(true);
    }
    SaveCDCatalog();
}

void TFrmMain::Menu_DeleteCataLogClick() {
    QTreeWidgetItem* selected = TreeView_CDList->currentItem();
    if (!selected) return;
    if (prompter().askYesNo(this, gui::qText(FResource->ReadText("Messages", "Msg_DelSoft")))) {
        const std::string name = selected->text(0).toStdString();
        delete selected;
        // Only a plain name stands for a listing; any other text never
        // reaches a file outside the folder.
        if (core::IsPlainCDName(name)) {
            const std::string path = core::CDListingPath(FAppDir, name);
            std::error_code ec;
            if (fs::is_regular_file(path, ec) && !fs::remove(path, ec) && ec) {
                SaveCDCatalog();
                throw platform::FileError("The CD listing \"" + path +
                                          "\" cannot be deleted: " + ec.message() + ".");
            }
        }
    }
    SaveCDCatalog();
}

// ---------------------------------------------------------------------------
// Scanning discs

void TFrmMain::PopupMenuCDPopup() { BuildAddNewCDMenu(); }

void TFrmMain::BuildAddNewCDMenu() {
    // The menu owns its items: clearing it frees them.
    Menu_AddNewCD->clear();
    for (const std::string& drive : core::ListCDDrives()) {
        const std::string caption = core::CDDriveCaption(drive, core::GetVolumeLabel(drive));
        QAction* item = Menu_AddNewCD->addAction(Menu_BurnCDR->icon(), gui::qText(caption));
        item->setObjectName(gui::qText("Drive:" + drive));
        item->setData(gui::qText(drive));
        connect(item, &QAction::triggered, this,
                [this, item] { guard([this, item] { AddNewCDDriveClick(item); }); });
    }
}

void TFrmMain::AddNewCDDriveClick(QAction* item) {
    const std::string root = item->data().toString().toStdString();
    TreeView_CD->clear();
    FShownCD.clear();
    const std::optional<QString> answer = prompter().inputText(
        this, QStringLiteral("Need CD's Name.."),
        gui::qText(FResource->ReadText("Messages", "Msg_NeedCDName")), QString());
    if (!answer || answer->isEmpty()) return;
    const std::string name = answer->toStdString();
    const std::string listing = core::CDListingPath(FAppDir, name);

    ScanCDFolder(root, nullptr);

    platform::TextTree tree;
    tree.reserve(static_cast<std::size_t>(TreeView_CD->topLevelItemCount()));
    for (int i = 0; i < TreeView_CD->topLevelItemCount(); ++i)
        tree.push_back(toTextNode(TreeView_CD->topLevelItem(i)));
    platform::SaveTreeText(listing, tree);

    if (QTreeWidgetItem* selected = TreeView_CDList->currentItem())
        new QTreeWidgetItem(selected, QStringList(*answer));
    else
        new QTreeWidgetItem(TreeView_CDList, QStringList(*answer));
    SaveCDCatalog();
}

void TFrmMain::ScanCDFolder(const std::string& folder, QTreeWidgetItem* parent) {
    platform::TextTree tree;
    {
        StatusProgress progress(*this);
        tree = core::ScanCDFolder(folder, [&progress](std::string_view name) {
            progress.show("File:" + std::string(name));
        });
    }
    if (parent)
        addNodes(parent, tree);
    else
        addTopNodes(TreeView_CD, tree);
}

// ---------------------------------------------------------------------------
// Keyword search

void TFrmMain::Menu_Search_In_CDCollectsClick() {
    const std::optional<QString> answer = prompter().inputText(
        this, QStringLiteral("Enter Keyword"),
        gui::qText(FResource->ReadText("Messages", "Msg_SearchSoft")), QString());
    if (!answer || answer->isEmpty()) return;

    const QString before = statusPanelText(0);
    std::vector<std::string> found;
    {
        StatusProgress progress(*this);
        found = core::SearchCDCollects(
            FAppDir + "CDCollects/", answer->toStdString(),
            [&progress](const std::string& file) { progress.show("Searching:" + file); });
    }
    setStatusPanelText(0, before);

    const std::string pageTop = core::ReadWholeFile(FAppDir + "htmlresources/htmlup.htm");
    const std::string page =
        core::CDSearchPage(pageTop, found, FResource->ReadText("Messages", "Msg_SearchLT"),
                           FResource->ReadText("Messages", "Msg_cant_Found_CD"));
    ShowCDSearchPage(page);
}

void TFrmMain::ShowCDSearchPage(const std::string& page) {
    const std::string path = FAppDir + "temp.htm";
    platform::ReplaceFileContent(path, page);
    RichEdit1->hide();
    NavigateIEWindow(path);
}
