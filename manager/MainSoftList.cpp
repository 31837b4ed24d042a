// Soft list commands: listing a type's softs, sorting, opening, deleting,
// renaming, copying and searching softs.

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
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
    typeListing_.reset();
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

    // Each row's sort key of the sort column is made as the row is stored.
    core::SoftRowTable rows;
    rows.setKeyCell(SortColumn);
    const platform::ContentStamp stamp = ADOConnection1->CurrentStamp();
    // The rows are read straight into the list's store; the caption gives
    // every row the query gives, also when one of them could not be read.
    core::SoftRowsRead read;
    {
        platform::RowReader reader(*ADOConnection1, query.sql, query.params);
        read = core::ReadSoftRows(reader, rows);
    }
    std::exception_ptr failure = read.failure;
    Lbl_SoftType->setText((node ? node->text(0) : QString()) + "(" +
                          QString::number(static_cast<qulonglong>(read.count)) + ")");

    // A row's icon: the desktop's icon of its file, the shipped "missing
    // file" icon when no file is there; for a folder soft the shipped folder
    // icon replaces either.
    auto fileNotExists = std::make_shared<ShippedIcon>(FAppDir + "icons/FileNotExists.ico");
    auto directory = std::make_shared<ShippedIcon>(FAppDir + "icons/Directory.ico");
    // With both shipped icons at hand no icon can fail, and each row's icon
    // is found when the row is first shown: a file is looked at only when
    // its row is, and a folder soft's not at all. Without one of them the
    // icons are found now, in reading order, and a row that needs the
    // missing one ends the fill.
    bool iconsAtHand = true;
    try {
        fileNotExists->get();
        directory->get();
    } catch (...) {
        iconsAtHand = false;
    }
    TSoftListView::IconSource iconOf = [this, fileNotExists, directory,
                                        iconsAtHand](std::string_view address) -> QIcon {
        const bool folderSoft = core::HasDirTag(address);
        if (folderSoft && iconsAtHand) return directory->get();
        const std::string path(address);
        std::error_code ec;
        const auto status = std::filesystem::status(path, ec);
        QIcon icon = !path.empty() && std::filesystem::exists(status) &&
                             !std::filesystem::is_directory(status)
                         ? GetFileIcon(path, true)
                         : fileNotExists->get();
        if (folderSoft) icon = directory->get();
        return icon;
    };
    std::vector<QIcon> icons;
    if (!iconsAtHand) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            try {
                icons.push_back(iconOf(rows.cell(i, core::SoftRowTable::Address)));
            } catch (...) {
                failure = std::current_exception();
                break;
            }
        }
        rows.truncate(icons.size());
    }

    // The rows go in already in the order of the sort column: the same order
    // as sorting them afterwards, without moving rows. After a failure the
    // rows read so far stay, unsorted.
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (!failure) rows.sortByKey(order);
    std::vector<QIcon> shown;
    if (!iconsAtHand) {
        for (const std::size_t i : order) shown.push_back(icons[i]);
        iconOf = nullptr;
    }
    ListViewSoft->setRows(std::move(rows), std::move(order), std::move(iconOf),
                          failure ? -1 : SortColumn);
    for (std::size_t row = 0; row < shown.size(); ++row)
        ListViewSoft->setIcon(static_cast<int>(row), shown[row]);
    if (failure) std::rethrow_exception(failure);
    if (statement.empty())
        typeListing_ = TypeListing{node, data->TypeID, stamp, Lbl_SoftType->text(), listChanges_};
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

void TFrmMain::RemoveSoftRowsOfTypes(const std::vector<std::int64_t>& typeIds) {
    if (typeIds.empty()) return;
    const std::unordered_set<std::int64_t> gone(typeIds.begin(), typeIds.end());
    QList<int> rows;
    for (int row = 0; row < ListViewSoft->rowCount(); ++row) {
        const std::optional<std::int64_t> type = ListViewSoft->softType(row);
        if (type && gone.count(*type)) rows << row;
    }
    ListViewSoft->removeRows(rows);
}

// ---------------------------------------------------------------------------
// Sorting

void TFrmMain::FormResize() {
    // Rows that are in the order of SortColumn already stay as they are.
    ListViewSoft->sortByColumn(SortColumn);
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
    QList<int> deleted;
    try {
        for (const int row : rows) {
            core::Run(*ADOConnection1, core::DeleteSoftStatement(ListViewSoft->softKey(row)));
            deleted << row;
        }
    } catch (...) {
        ListViewSoft->removeRows(deleted);
        throw;
    }
    ListViewSoft->removeRows(deleted);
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
    const QString newText = ListViewSoft->caption(row);
    try {
        core::Run(*ADOConnection1,
                  core::RenameSoftStatement(newText.toStdString(), ListViewSoft->softKey(row)));
    } catch (...) {
        // The row keeps the caption the catalogue still holds.
        ListViewSoft->setCaption(row, ListViewSoft->storedCaption(row));
        ListViewSoft->keepCaption(row);
        throw;
    }
    ListViewSoft->keepCaption(row);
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
