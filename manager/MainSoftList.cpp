// Soft list commands: listing a type's softs, sorting, opening, deleting,
// renaming, copying and searching softs.

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <numeric>
#include <unordered_set>

#include "core/ConstValue.h"
#include "core/SoftStatements.h"
#include "gui/FileIcons.h"
#include "gui/Prompter.h"
#include "gui/Shell.h"
#include "gui/Text.h"
#include "gui/TreeAdapter.h"
#include "manager/MainForm.h"

namespace {

// The text of a row that a column sorts by.
const std::string& sortText(const core::SoftRow& row, int column) {
    switch (column) {
        case 1:
            return row.version;
        case 2:
            return row.size;
        case 3:
            return row.author;
        case 4:
            return row.homePage;
        case 5:
            return row.address;
        case 6:
            return row.id;
        default:
            return row.name;
    }
}

// One of the two icon files that ship beside the program, loaded once per
// fill; a missing or unreadable one is an error.
class ShippedIcon {
public:
    explicit ShippedIcon(std::string path) : path_(std::move(path)) {}
    const QIcon& get() {
        if (icon_.isNull()) {
            QPixmap pixmap;
            if (!pixmap.load(gui::qText(path_)))
                throw platform::FileError("Cannot load the icon file \"" + path_ + "\".");
            icon_ = QIcon(pixmap);
        }
        return icon_;
    }

private:
    std::string path_;
    QIcon icon_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Filling the list

QIcon TFrmMain::GetFileIcon(const std::string& fileName, bool /*Small*/) {
    // Every icon the list shows is a small one.
    fileIconProvider();
    return fileIcons_->icon(gui::qText(fileName));
}

void TFrmMain::setFileIconProvider(std::unique_ptr<gui::FileIconProvider> provider) {
    fileIcons_ = std::make_unique<gui::FileIconCache>(std::move(provider));
}

gui::FileIconProvider& TFrmMain::fileIconProvider() {
    if (!fileIcons_) setFileIconProvider(std::make_unique<gui::DesktopFileIconProvider>());
    return fileIcons_->provider();
}

void TFrmMain::LoadSoftList(const std::string& statement, const platform::DbParams& params) {
    ListViewSoft->clear();
    TreeView_CD->hide();
    ListViewSoft->show();
    ListViewSoft->raise();
    ImageListOfFile.clear();

    QTreeWidgetItem* node = SelectedTypeNode();
    const core::TNodeData* data = gui::nodeData(node);
    core::Statement query{statement, params};
    if (statement.empty()) {
        // Without a selected type there is nothing to list.
        if (!data) return;
        query = core::SoftsOfTypeQuery(data->TypeID);
    }

    std::vector<core::SoftRow> rows;
    std::exception_ptr failure;
    {
        platform::CloseOnExit close{*RsNode};
        core::Open(*RsNode, query);
        const int count = RsNode->Eof() ? 0 : RsNode->RecordCount();
        Lbl_SoftType->setText((node ? node->text(0) : QString()) + "(" + QString::number(count) +
                              ")");
        try {
            core::ReadSoftRows(*RsNode, rows);
        } catch (...) {
            failure = std::current_exception();
        }
    }

    // Icons in reading order; a row whose icon cannot be had ends the fill.
    ShippedIcon fileNotExists(FAppDir + "icons/FileNotExists.ico");
    ShippedIcon directory(FAppDir + "icons/Directory.ico");
    std::vector<QIcon> icons;
    icons.reserve(rows.size());
    for (const core::SoftRow& row : rows) {
        try {
            std::error_code ec;
            const auto status = std::filesystem::status(row.address, ec);
            QIcon icon = !row.address.empty() && std::filesystem::exists(status) &&
                                 !std::filesystem::is_directory(status)
                             ? GetFileIcon(row.address, true)
                             : fileNotExists.get();
            if (core::HasDirTag(row.address)) icon = directory.get();
            icons.push_back(icon);
        } catch (...) {
            failure = std::current_exception();
            break;
        }
    }
    rows.resize(icons.size());
    for (const QIcon& icon : icons) ImageListOfFile.append(icon);

    // The rows go in already in the order of the sort column: the same order
    // as sorting them afterwards, without moving rows. After a failure the
    // rows read so far stay, unsorted.
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (!failure) {
        const int column = SortColumn;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return core::CompareText(sortText(rows[a], column), sortText(rows[b], column)) < 0;
        });
    }
    QStandardItemModel* model = ListViewSoft->model();
    for (const std::size_t i : order) {
        const core::SoftRow& row = rows[i];
        const QString caption = gui::qText(row.name);
        const int at = ListViewSoft->addRow(
            caption,
            {gui::qText(row.version), gui::qText(row.size), gui::qText(row.author),
             gui::qText(row.homePage), gui::qText(row.address), gui::qText(row.id)},
            icons[i]);
        QStandardItem* item = model->item(at, 0);
        item->setData(QVariant::fromValue<qlonglong>(row.typeId), kSoftTypeRole);
        item->setData(caption, kStoredCaptionRole);
    }
    if (failure) std::rethrow_exception(failure);
}

void TFrmMain::TreeSoftTypeChange() {
    FListMode = 1;
    QTreeWidgetItem* node = SelectedTypeNode();
    const core::TNodeData* data = gui::nodeData(node);
    setStatusPanelText(0, data ? gui::qText(data->TypeIntro) : QString());
    if (node && node->parent())
        LoadSoftList();
    else
        ListViewSoft->clear();
}

void TFrmMain::RemoveSoftRowsOfTypes(const std::vector<std::int32_t>& typeIds) {
    if (typeIds.empty()) return;
    const std::unordered_set<std::int32_t> gone(typeIds.begin(), typeIds.end());
    QStandardItemModel* model = ListViewSoft->model();
    for (int row = ListViewSoft->rowCount() - 1; row >= 0; --row) {
        const QVariant type = model->item(row, 0)->data(kSoftTypeRole);
        if (type.isValid() && gone.count(static_cast<std::int32_t>(type.toLongLong())))
            model->removeRow(row);
    }
}

// ---------------------------------------------------------------------------
// Sorting

std::string TFrmMain::sortKey(int row) const {
    return (SortColumn == 0 ? ListViewSoft->caption(row)
                            : ListViewSoft->subItem(row, SortColumn - 1))
        .toStdString();
}

int TFrmMain::ListViewSoftCompare(int item1, int item2) const {
    return core::CompareText(sortKey(item1), sortKey(item2));
}

void TFrmMain::FormResize() {
    // Each row's text of the sort column is taken once, not at every compare.
    const int rows = ListViewSoft->rowCount();
    if (rows < 2) return;
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) keys.push_back(sortKey(row));
    ListViewSoft->sortRows([&keys](int a, int b) {
        return core::CompareText(keys[static_cast<std::size_t>(a)],
                                 keys[static_cast<std::size_t>(b)]);
    });
}

void TFrmMain::ListViewSoftResize() { FormResize(); }

void TFrmMain::ListViewSoftColumnClick(int column) {
    SortColumn = column;
    FormResize();
}

// ---------------------------------------------------------------------------
// Commands on the selected rows

void TFrmMain::MenuListViewPopup() {
    const QString runSoft = gui::qText(FResource->ReadText("Menus", "Menu_ExeCuteSoft"));
    const QString openDir = gui::qText(FResource->ReadText("Menus", "Menu_ExeCuteDir"));
    const QList<int> rows = ListViewSoft->selectedRows();
    const bool one = rows.size() == 1;
    for (QAction* item : {Menu_EditSoftDetail, Menu_GotoSoftsHomePage, Menu_ExeCuteSoft1})
        item->setEnabled(one);
    if (one) {
        const bool folder = core::HasDirTag(ListViewSoft->subItem(rows.first(), 4).toStdString());
        QString caption = folder ? openDir : runSoft;
        Menu_ExeCuteSoft1->setText(caption.replace('&', QStringLiteral("&&")));
    }
}

void TFrmMain::OpenSoftHomePage(const std::string& softName) {
    std::string homePage;
    bool found = false;
    {
        platform::CloseOnExit close{*RsNode};
        core::Open(*RsNode, core::SoftHomePageQuery(softName));
        if (!RsNode->Eof()) {
            homePage = RsNode->FieldAsString("SoftHomePage");
            found = true;
        }
    }
    // Web and mail addresses only; one typed without a scheme
    // ("www.example.com") is a web page, as in the CD browser.
    if (!found) return;
    const QString address = gui::webAddressFor(gui::qText(homePage));
    if (!address.isEmpty()) shell_.openAddress(address);
}

void TFrmMain::Menu_GotoSoftsHomePageClick() {
    const int row = ListViewSoft->selectedRow();
    if (row < 0) return;
    OpenSoftHomePage(ListViewSoft->caption(row).toStdString());
}

void TFrmMain::Menu_ExeCuteSoftClick() {
    const int row = ListViewSoft->selectedRow();
    if (row < 0) return;
    std::string address;
    bool found = false;
    {
        platform::CloseOnExit close{*RsNode};
        core::Open(*RsNode, core::SoftAddressQuery(ListViewSoft->caption(row).toStdString()));
        if (!RsNode->Eof()) {
            address = RsNode->FieldAsString("SoftAddress");
            found = true;
        }
    }
    if (found) shell_.openPath(gui::qText(core::RemoveDirTags(address)));
}

void TFrmMain::Menu_DeleteSoftClick() {
    if (ListViewSoft->selectedRow() < 0) return;
    if (!prompter_.askYesNo(this, gui::MessageKind::Warning,
                            gui::qText(FResource->ReadText("Messages", "Msg_DelSoft"))))
        return;
    const QList<int> rows = ListViewSoft->selectedRows();
    // Rows whose soft is gone leave the list, also when a later one fails.
    std::vector<int> deleted;
    auto removeDeleted = [&] {
        for (auto it = deleted.rbegin(); it != deleted.rend(); ++it)
            ListViewSoft->model()->removeRow(*it);
    };
    try {
        for (const int row : rows) {
            core::Run(*ADOConnection1, core::DeleteSoftStatement(ListViewSoft->softKey(row)));
            deleted.push_back(row);
        }
    } catch (...) {
        removeDeleted();
        throw;
    }
    removeDeleted();
}

void TFrmMain::ListViewSoftDblClick() {
    const int row = ListViewSoft->selectedRow();
    if (row < 0) return;
    const std::string address = ListViewSoft->subItem(row, 4).toStdString();
    if (core::HasDirTag(address)) {
        const std::string folder = core::FolderWithSlash(address);
        PageControl1->setCurrentIndex(1);
        SetFolderBoxFolder(folder);
        ListFolderFiles(folder);
        return;
    }
    if (FListMode == 2) {
        shell_.openPath(gui::qText(address));
        return;
    }
    if (FSettings->GetDBClick() == 1)
        Menu_ExeCuteSoftClick();
    else
        Menu_EditSoftDetailClick();
}

void TFrmMain::ListViewSoftEdited(int row) {
    if (row < 0 || row >= ListViewSoft->rowCount()) return;
    QStandardItem* item = ListViewSoft->model()->item(row, 0);
    const QString newText = item->text();
    try {
        core::Run(*ADOConnection1,
                  core::RenameSoftStatement(newText.toStdString(), ListViewSoft->softKey(row)));
    } catch (...) {
        // The row keeps the caption the catalogue still holds.
        const QVariant stored = item->data(kStoredCaptionRole);
        if (stored.isValid()) item->setText(stored.toString());
        throw;
    }
    item->setData(newText, kStoredCaptionRole);
}

void TFrmMain::Menu_CopyToClick() {
    const int row = ListViewSoft->selectedRow();
    if (row < 0) return;
    const std::string folder = BrowseForFolder();
    if (folder.empty()) return;
    const std::string address = ListViewSoft->subItem(row, 4).toStdString();
    std::error_code ec;
    if (address.empty() || !std::filesystem::is_regular_file(address, ec)) return;
    core::CopyFileByStream(address, folder + core::FileNamePart(address));
    prompter_.showMessage(this, gui::qText(FResource->ReadText("Messages", "Msg_FileCopyOK")));
}

void TFrmMain::Menu_SearchSoftClick() {
    const std::optional<QString> answer = prompter_.inputText(
        this, gui::qText(FResource->ReadText("Messages", "Msg_SearchSoft")), QString(), QString());
    if (!answer || answer->isEmpty()) return;
    const core::Statement query = core::SoftSearchQuery(answer->toStdString());
    LoadSoftList(query.sql, query.params);
}

void TFrmMain::SelectAllListView1Click() {
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == ListViewSoft || ListViewSoft->isAncestorOf(focus)))
        ListViewSoft->selectAll();
}
