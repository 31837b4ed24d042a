// CD collections: scanning discs, the collection tree and keyword search.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>
#include <QTreeView>
#include <filesystem>

#include "core/CDCollects.h"
#include "core/ConstValue.h"
#include "core/SoftRecord.h"
#include "gui/Prompter.h"
#include "gui/Text.h"
#include "gui/TextTreeView.h"
#include "manager/MainForm.h"
#include "manager/StatusProgress.h"
#include "platform/Profile.h"
#include "platform/ReplaceFile.h"
#include "platform/TreeText.h"

namespace {

namespace fs = std::filesystem;

// Reads a tree text file that must be UTF-8: the nodes read before a line
// that is too deep stay in the tree, and the error follows.
void readTreeFile(const std::string& path, platform::FlatTextTree& tree) {
    // The tree is emptied first, so after any failure it holds only nodes parsed from this file
    // and never leftovers of an earlier read.
    tree.clear();
    std::string content = core::ReadWholeFile(path);
    // The UTF-8 check comes before any parsing, so a file that fails it leaves the tree empty.
    if (!core::IsValidUtf8(content)) {
        throw core::CDListingError("\"" + path +
                                   "\" is not UTF-8 text and cannot be read as a tree.");
    }
    // Only the parser's FileError is caught and thrown again with the quoted path in front; any
    // other exception passes through unchanged.
    try {
        platform::ParseFlatTreeTextInto(std::move(content), tree);
    } catch (const platform::FileError& error) {
        throw platform::FileError("\"" + path + "\": " + error.what());
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The collection catalogue

void TFrmMain::ReadCDCatalog() {
    // SaveCDCatalog writes to this same path below the program folder.
    const std::string path = FAppDir + "CDCollects/index.dat";
    gui::TextTreeModel& model = gui::TextTreeModel::of(TreeView_CDList);
    // Model and flag are reset on every read, so a later read that succeeds lifts an earlier
    // refusal to save.
    model.clear();
    FCDCatalogUnreadable = false;
    platform::FlatTextTree tree;
    try {
        readTreeFile(path, tree);
    } catch (...) {
        // A file that is there but cannot be read whole is never saved over,
        // so nothing in it is lost; what was read is shown.
        std::error_code ec;
        // The flag is set only for a file that exists, so a missing catalogue can be created by
        // the first save. With the error_code overload, a failed check also gives false.
        FCDCatalogUnreadable = fs::exists(path, ec);
        // What was parsed is shown before the error goes on to the caller's guard.
        model.show(std::move(tree));
        throw;
    }
    model.show(std::move(tree));
}

void TFrmMain::SaveCDCatalog() {
    const std::string path = FAppDir + "CDCollects/index.dat";
    // Each catalogue command in this file ends in this call, so while the flag is set every one of
    // them ends in this error.
    if (FCDCatalogUnreadable) {
        throw platform::FileError("The CD collection catalogue \"" + path +
                                  "\" could not be read whole when it was loaded, so it is not "
                                  "saved over. Mend or remove the file and start again.");
    }
    // The whole model tree is written each time, so adding or removing one node rewrites the
    // entire file.
    platform::SaveTreeText(path, gui::TextTreeModel::of(TreeView_CDList).tree());
}

// Runs on each Show event of the CD tab through the window's event filter, and does nothing.
void TFrmMain::Btn_CDImageShow() {}

// Follows the current catalogue node. A node whose caption names a listing file gets that listing
// shown in TreeView_CD over the soft list, with FShownCD and the caption strip naming it.
void TFrmMain::TreeView_CDListChange() {
    const QModelIndex item = TreeView_CDList->currentIndex();
    // The current index turns invalid when the catalogue model is cleared.
    if (!item.isValid()) return;
    const QString caption = item.data().toString();
    const std::string name = caption.toStdString();
    std::error_code ec;
    // IsPlainCDName is checked first and && stops there, so a caption that is not a plain name
    // never becomes a path.
    const bool listed =
        core::IsPlainCDName(name) && fs::is_regular_file(core::CDListingPath(FAppDir, name), ec);
    gui::TextTreeModel& shown = gui::TextTreeModel::of(TreeView_CD);
    // The old listing is dropped before the checks, so a node without a listing shows nothing of
    // the previous disc.
    shown.clear();
    FShownCD.clear();
    if (!listed) return;
    platform::FlatTextTree tree;
    try {
        readTreeFile(core::CDListingPath(FAppDir, name), tree);
    } catch (...) {
        // A listing that fails part way is shown as far as it was read. FShownCD stays empty, and
        // the view is neither shown nor raised.
        shown.show(std::move(tree));
        throw;
    }
    shown.show(std::move(tree));
    // TreeView_CD shares its grid cell with ListViewSoft, so raising it puts the listing over the
    // soft list.
    TreeView_CD->show();
    TreeView_CD->raise();
    FShownCD = caption;
    // A node captioned Games gives the caption strip "CDROM:[Games]".
    Lbl_SoftType->setText("CDROM:[" + caption + "]");
}

// The press reaches this through the event filter and is not consumed. Making the item current
// fires currentChanged, so the pop-up's commands and the shown listing belong to the node under
// the cursor.
void TFrmMain::TreeView_CDListMouseDown(Qt::MouseButton button, const QPoint& position) {
    if (button != Qt::RightButton) return;
    const QModelIndex item = TreeView_CDList->indexAt(position);
    if (item.isValid()) TreeView_CDList->setCurrentIndex(item);
}

// ---------------------------------------------------------------------------
// Catalogue nodes

namespace {

// Asks again until a usable name is typed; Cancel asks again too.
QString askCatalogName(TFrmMain& form) {
    // The loop ends only by returning a plain name; an exception other than platform::Error also
    // leaves it.
    for (;;) {
        const std::optional<QString> answer =
            form.prompter().inputText(&form, QStringLiteral("Need Name.."),
                                      QStringLiteral("Enter A Catalog' Name"), QString());
        // An empty answer or Cancel brings the same question back at once, with no message.
        if (!answer || answer->isEmpty()) continue;
        const std::string name = answer->toStdString();
        if (core::IsPlainCDName(name)) return *answer;
        // For a name that is not plain, CheckCDName gives the reason, which is shown before asking
        // again. If it throws nothing, the question simply comes back.
        try {
            core::CheckCDName(name);
        } catch (const platform::Error& error) {
            form.prompter().showError(&form, QString::fromStdString(error.what()));
        }
    }
}

}  // namespace

// Takes the selection's parent, so with no selection the invalid index has an invalid parent and
// the node goes to the top level.
void TFrmMain::Menu_AddNewCD_CatalogClick() {
    const QString name = askCatalogName(*this);
    // Beside the selected node: under its parent, or at the top level.
    gui::TextTreeModel::of(TreeView_CDList).append(TreeView_CDList->currentIndex().parent(), name);
    SaveCDCatalog();
}

// Without a selected node nothing is added, yet the catalogue is still saved. The parent is
// expanded so the new child shows.
void TFrmMain::Menu_AddNewCD_ChildCatalogClick() {
    const QString name = askCatalogName(*this);
    const QModelIndex selected = TreeView_CDList->currentIndex();
    if (selected.isValid()) {
        gui::TextTreeModel::of(TreeView_CDList).append(selected, name);
        TreeView_CDList->expand(selected);
    }
    SaveCDCatalog();
}

// On Yes, removes the node and, for a plain caption, its listing file. The catalogue is saved on
// every path past the selection check, No included.
void TFrmMain::Menu_DeleteCataLogClick() {
    const QModelIndex selected = TreeView_CDList->currentIndex();
    if (!selected.isValid()) return;
    if (prompter().askYesNo(this, gui::MessageKind::Warning,
                            gui::qText(FResource->ReadText("Messages", "Msg_DelSoft")))) {
        // The caption is read before the removal, which invalidates the index.
        const std::string name = selected.data().toString().toStdString();
        gui::TextTreeModel::of(TreeView_CDList).remove(selected);
        // Only a plain name stands for a listing; any other text never
        // reaches a file outside the folder.
        if (core::IsPlainCDName(name)) {
            const std::string path = core::CDListingPath(FAppDir, name);
            std::error_code ec;
            // fs::remove returns false both when nothing was removed and on failure. Only ec tells
            // them apart, so only a real failure reaches the throw.
            if (fs::is_regular_file(path, ec) && !fs::remove(path, ec) && ec) {
                // Saved before throwing, so the node's removal is kept even though its listing
                // file stays.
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

// Runs each time the CD pop-up is about to show, so drives and volume labels are current. Each
// item carries its drive root in its data for AddNewCDDriveClick.
void TFrmMain::BuildAddNewCDMenu() {
    // The menu owns its items: clearing it frees them.
    Menu_AddNewCD->clear();
    for (const std::string& drive : core::ListCDDrives()) {
        const std::string caption = core::CDDriveCaption(drive, core::GetVolumeLabel(drive));
        QAction* item = Menu_AddNewCD->addAction(Menu_BurnCDR->icon(), gui::qText(caption));
        item->setObjectName(gui::qText("Drive:" + drive));
        item->setData(gui::qText(drive));
        // The item is captured by pointer; it lives until the next clear() of this menu.
        connect(item, &QAction::triggered, this,
                [this, item] { guard([this, item] { AddNewCDDriveClick(item); }); });
    }
}

// The disc is named, scanned and its listing written before the catalogue node is added. If the
// scan or the write throws, no node without a listing appears.
void TFrmMain::AddNewCDDriveClick(QAction* item) {
    const std::string root = item->data().toString().toStdString();
    // The shown listing is dropped even when the name prompt is then cancelled.
    gui::TextTreeModel::of(TreeView_CD).clear();
    FShownCD.clear();
    const std::optional<QString> answer = prompter().inputText(
        this, QStringLiteral("Need CD's Name.."),
        gui::qText(FResource->ReadText("Messages", "Msg_NeedCDName")), QString());
    if (!answer || answer->isEmpty()) return;
    const std::string name = answer->toStdString();
    const std::string listing = core::CDListingPath(FAppDir, name);

    std::size_t leftOut = 0;
    platform::ReplaceFileContent(listing, ScanCDFolder(root, leftOut));

    // Below the selected node, or at the top level when none is.
    gui::TextTreeModel::of(TreeView_CDList).append(TreeView_CDList->currentIndex(), *answer);
    SaveCDCatalog();
    // The status bar keeps the count; the box says why, once all is saved.
    if (leftOut > 0)
        prompter().confirmOk(this, gui::MessageKind::Warning,
                             gui::qText(CountedMessage("Msg_ScanLeftOutWhy", leftOut)));
}

// Scans the folder, shows the result in TreeView_CD and returns the listing text for the caller to
// write. leftOut receives how many entries the scan left out.
std::string TFrmMain::ScanCDFolder(const std::string& folder, std::size_t& leftOut) {
    platform::FlatTextTree shown;
    // Reset first, so a scan that reports nothing leaves zero.
    leftOut = 0;
    std::string listing;
    {
        // The block ends the progress display before panel 0 receives the left-out count.
        StatusProgress progress(*this);
        const platform::TextTree tree = core::ScanCDFolder(
            folder,
            [&progress](std::string_view name) { progress.show("File:" + std::string(name)); },
            &leftOut);
        // Every name the scan keeps is one the listing holds.
        listing = platform::FormatTreeText(tree);
        // The formatted text is parsed back, so the view shows exactly what the file will hold.
        platform::ParseFlatTreeTextInto(listing, shown);
    }
    // A scan that kept everything writes nothing to the status bar.
    if (leftOut > 0) setStatusPanelText(0, gui::qText(CountedMessage("Msg_ScanLeftOut", leftOut)));
    gui::TextTreeModel::of(TreeView_CD).show(std::move(shown));
    return listing;
}

// ---------------------------------------------------------------------------
// Keyword search

void TFrmMain::Menu_Search_In_CDCollectsClick() {
    // Asks for a keyword, searches the listings below CDCollects/ while the status bar names each
    // file, and shows the hits as an HTML page.
    const std::optional<QString> answer = prompter().inputText(
        this, QStringLiteral("Enter Keyword"),
        gui::qText(FResource->ReadText("Messages", "Msg_SearchSoft")), QString());
    if (!answer || answer->isEmpty()) return;

    // Panel 0's text is kept and put back once the search's progress display has ended.
    const QString before = statusPanelText(0);
    std::vector<std::string> found;
    {
        StatusProgress progress(*this);
        found = core::SearchCDCollects(
            FAppDir + "CDCollects/", answer->toStdString(),
            [&progress](const std::string& file) { progress.show("Searching:" + file); });
    }
    setStatusPanelText(0, before);

    // The top part comes from htmlresources/htmlup.htm and is passed with the hits and two
    // language messages to core::CDSearchPage.
    const std::string pageTop = core::ReadWholeFile(FAppDir + "htmlresources/htmlup.htm");
    const std::string page =
        core::CDSearchPage(pageTop, found, FResource->ReadText("Messages", "Msg_SearchLT"),
                           FResource->ReadText("Messages", "Msg_cant_Found_CD"));
    ShowCDSearchPage(page);
}

// The page replaces temp.htm in the program folder. Hiding RichEdit1, which lies on top in
// Panel2's stacked layout, uncovers the widgets beneath before the page is opened.
void TFrmMain::ShowCDSearchPage(const std::string& page) {
    const std::string path = FAppDir + "temp.htm";
    platform::ReplaceFileContent(path, page);
    RichEdit1->hide();
    NavigateIEWindow(path);
}
