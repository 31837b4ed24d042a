#pragma once

// The manager's main window: the type tree, the soft list, the detail pane,
// the explorer and CD-collection tabs, their menus and tool bar. It keeps the
// catalogue connection, the type cache and the settings and language
// accessors for the whole run; the other windows reach them through FrmMain.

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/QorIniAccess.h"
#include "core/SoftTreeNode.h"
#include "core/VostrelResource.h"
#include "gui/FileIcons.h"
#include "gui/WebView.h"
#include "manager/SoftListView.h"
#include "platform/Database.h"

class QAction;
class QComboBox;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QMouseEvent;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTextEdit;
class QToolBar;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace gui {
class Prompter;
class Shell;
class TreeAdapter;
}  // namespace gui

// The index of the soft-list column last clicked; the list sorts by it.
extern int SortColumn;

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    // appDir is the program folder. Creating the window runs FormCreate;
    // showing it for the first time runs FormShow.
    TFrmMain(const std::string& appDir, gui::Prompter& prompter, gui::Shell& shell,
             QWidget* parent = nullptr);
    ~TFrmMain() override;

    // For the program's very end, once the window is closed: the type tree
    // and its items are left for the system to reclaim with the rest of the
    // process, instead of being freed one by one as the window goes (a
    // large catalogue's tree takes a noticeable moment to free).
    void LeaveTypeTreeToExit();

    gui::Prompter& prompter() const { return prompter_; }
    gui::Shell& shell() const { return shell_; }

    // ---- what the other windows read through FrmMain ----
    std::string FDBPath;      // full path of the open catalogue
    bool FShownOnce = false;  // the first showing has applied the settings
    int FListMode = 0;        // 1 catalogue rows, 2 a disk folder's files
    std::unique_ptr<core::TSoftTypeNode> FTypeNodes;
    std::unique_ptr<core::TQorIniAccess> FSettings;
    std::unique_ptr<core::TVostrelResource> FResource;
    std::string FAppDir;  // the program folder, ending in '/'

    // The catalogue connection and the one query data set on it. They are
    // replaced together when another database is opened successfully.
    std::unique_ptr<platform::Connection> ADOConnection1;
    std::unique_ptr<platform::DataSet> RsNode;

    // ---- components ----
    QToolBar* CoolBar1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* Btn_TessikType = nullptr;
    QToolButton* btn_Tessik = nullptr;
    QToolButton* Btn_EditSoftDetail = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* btn_openHomePage = nullptr;
    QToolButton* Btn_Search = nullptr;
    QToolButton* Btn_SystemConfig = nullptr;
    QAction* ToolButton4 = nullptr;  // separator
    QToolButton* Btn_Help = nullptr;
    QToolButton* Btn_SendMail = nullptr;
    QToolButton* Btn_GotoSoftsHomePage = nullptr;
    QToolButton* btn_About = nullptr;
    QAction* ToolButton1 = nullptr;  // separator

    QSplitter* Splitter1 = nullptr;
    QFrame* Panel4 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* Btn_SoftTree = nullptr;
    QWidget* Btn_Explore = nullptr;
    QWidget* Btn_CDImage = nullptr;
    QTreeWidget* TreeSoftType = nullptr;
    QFrame* Panel5 = nullptr;
    QComboBox* DriveComboBox1 = nullptr;
    QListWidget* DirectoryListBox1 = nullptr;
    QTreeView* TreeView_CDList = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Lbl_SoftType = nullptr;
    QSplitter* Splitter2 = nullptr;
    QFrame* Panel3 = nullptr;
    TSoftListView* ListViewSoft = nullptr;
    QTreeView* TreeView_CD = nullptr;
    QFrame* Panel2 = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QWidget* IEWindow = nullptr;
    QPushButton* Btn_ZoomFlash = nullptr;
    QFrame* Panel_ImgPre = nullptr;
    QLabel* ImgPre = nullptr;
    QStatusBar* StatusBar = nullptr;
    QList<QLabel*> StatusPanels;  // the three panels, 330, 200 and 50 pixels

    QMenuBar* MainMenu = nullptr;
    QMenu* PopMenuTree = nullptr;
    QMenu* MenuListView = nullptr;
    QMenu* PopupMenuCD = nullptr;
    QList<QIcon> ImgListMenuIcons;
    TSoftListView::ImageList ImageListOfFile;

    // MainMenu
    QMenu* Menu_File = nullptr;
    QAction* Menu_ExportAlltoHtml = nullptr;
    QAction* Menu_ExporThisNodeHtml = nullptr;
    QAction* Menu_ImportFromaFile = nullptr;
    QAction* Menu_BurnCDR = nullptr;
    QAction* Menu_SelectDatabase = nullptr;
    QAction* Menu_Exit = nullptr;
    QMenu* Menu_Operation = nullptr;
    QAction* Menu_AddRoot2 = nullptr;
    QAction* Menu_TessikType2 = nullptr;
    QAction* Menu_DeleteSoftType2 = nullptr;
    QAction* SelectAllListView1 = nullptr;
    QAction* Menu_AddaSoft1 = nullptr;
    QAction* Menu_ViewSoftDetail = nullptr;
    QAction* Menu_ExeCuteSoft = nullptr;
    QAction* Menu_DeleteSoft2 = nullptr;
    QAction* Menu_OpenSoftHomePage = nullptr;
    QAction* Menu_SearchSoft = nullptr;
    QMenu* Menu_Configuration = nullptr;
    QMenu* Menu_ViewType = nullptr;
    QAction* Menu_BigIcons = nullptr;
    QAction* Menu_SmallIcons = nullptr;
    QAction* Menu_Report = nullptr;
    QAction* Menu_SavePosition = nullptr;
    QAction* Menu_HideSoftdetailWindow = nullptr;
    QAction* Menu_Alwaysontop = nullptr;
    QAction* Menu_SystemConfig = nullptr;
    QMenu* Menu_Language = nullptr;
    QMenu* Menu_Help = nullptr;
    QAction* Menu_OpenHelp = nullptr;
    QAction* Menu_SendMail = nullptr;
    QAction* Menu_OpenMyHomePage = nullptr;
    QAction* Menu_About = nullptr;
    // PopMenuTree
    QAction* Menu_AddASoft = nullptr;
    QAction* Menu_AddRoot = nullptr;
    QAction* Menu_TessikType = nullptr;
    QAction* Menu_EditSoftType = nullptr;
    QAction* Menu_ModiSoftTypeIntro = nullptr;
    QAction* Menu_DeleteSoftType = nullptr;
    QMenu* Menu_Color2 = nullptr;
    QAction* Menu_SetFontColor2 = nullptr;
    QAction* Menu_SetBgcolor2 = nullptr;
    // MenuListView
    QAction* Menu_AddaSoft2 = nullptr;
    QAction* Menu_EditSoftDetail = nullptr;
    QAction* Menu_GotoSoftsHomePage = nullptr;
    QAction* Menu_ExeCuteSoft1 = nullptr;
    QAction* Menu_DeleteSoft = nullptr;
    QAction* Menu_CopyTo = nullptr;
    QMenu* Menu_ViewType2 = nullptr;
    QAction* Menu_BigIcons2 = nullptr;
    QAction* Menu_SmallIcons2 = nullptr;
    QAction* Menu_Report2 = nullptr;
    QMenu* Menu_Color = nullptr;
    QAction* Menu_SetBgcolor = nullptr;
    QAction* Menu_SetFontColor = nullptr;
    // PopupMenuCD
    QAction* Menu_Search_In_CDCollects = nullptr;
    QAction* Menu_AddNewCD_Catalog = nullptr;
    QAction* Menu_AddNewCD_ChildCatalog = nullptr;
    QMenu* Menu_AddNewCD = nullptr;
    QAction* Menu_DeleteCataLog = nullptr;

    // ---- routines ----
    void FormCreate();
    void LoadSettings();
    void FormShow();
    // Returns false when the window must stay open.
    bool FormClose();
    void SaveTreeSelection();
    // The shared folder dialog: the folder with a trailing '/', or empty text.
    std::string BrowseForFolder();
    void ApplyLanguage();
    void BuildLanguageMenu();
    // Empties the type tree, reloads the type cache and builds the tree.
    void ReloadTypeTree();
    // As ReloadTypeTree, but a tree built from the cache is kept when the
    // catalogue's types are still those it shows.
    void RefreshTypeTree();
    // The selected node of TreeSoftType, or nullptr.
    QTreeWidgetItem* SelectedTypeNode() const;

    // Status bar panels: only panel 0 is ever written.
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);
    // The picture of an index of ImgListMenuIcons (empty when out of range).
    QIcon menuIcon(int index) const;
    // The window title for the open database.
    static QString titleFor(const std::string& dbPath);

public slots:
    // Handlers. Those of later commands are bound here and do nothing yet.
    void Menu_ExitClick();
    void Menu_SelectDatabaseClick();
    void LanguageMenuClick(QAction* item);
    void StatusBarMouseMove();
    void FormResize();
    void ListViewSoftResize();
    void TreeSoftTypeChange();

    void Btn_CDImageResize();
    void Btn_CDImageShow();
    void TreeSoftTypeDragOver(QDragMoveEvent* event);
    void TreeSoftTypeDragDrop(QDropEvent* event);
    void TreeSoftTypeMouseDown(QMouseEvent* event);
    void DirectoryListBox1Change();
    void TreeView_CDListChange();
    void TreeView_CDListMouseDown(Qt::MouseButton button, const QPoint& position);
    void ListViewSoftChange();
    // Rows added to or removed from the list: with at most one row selected
    // the context menu follows the list mode.
    void ListViewSoftRowsChange();
    void ListViewSoftColumnClick(int column);
    void ListViewSoftDblClick();
    void ListViewSoftEdited(int row);
    void Btn_ZoomFlashClick();
    void ImgPreClick();
    void PopMenuTreePopup();
    void MenuListViewPopup();
    void PopupMenuCDPopup();

    void Menu_ExportAlltoHtmlClick();
    void Menu_ExporThisNodeHtmlClick();
    void Menu_ImportFromaFileClick();
    void Menu_BurnCDRClick();
    void Menu_AddRootClick();
    void Menu_TessikTypeClick();
    void Menu_DeleteSoftTypeClick();
    void SelectAllListView1Click();
    void Menu_AddASoftClick();
    void Menu_EditSoftDetailClick();
    void Menu_ExeCuteSoftClick();
    void Menu_DeleteSoftClick();
    void Menu_GotoSoftsHomePageClick();
    void Menu_SearchSoftClick();
    void Menu_BigIcons2Click();
    void Menu_SmallIcons2Click();
    void Menu_Report1Click();
    void Menu_SavePositionClick();
    void Menu_HideSoftdetailWindowClick();
    void Menu_AlwaysontopClick();
    void Menu_SystemConfigClick();
    void Menu_OpenHelpClick();
    void Menu_SendMailClick();
    void Menu_OpenMyHomePageClick();
    void Menu_AboutClick();
    void Menu_EditSoftTypeClick();
    void Menu_ModiSoftTypeIntroClick();
    void Menu_SetFontColor2Click();
    void Menu_SetBgcolor2Click();
    void Menu_CopyToClick();
    void Menu_SetBgcolorClick();
    void Menu_SetFontColorClick();
    void Menu_Search_In_CDCollectsClick();
    void Menu_AddNewCD_CatalogClick();
    void Menu_AddNewCD_ChildCatalogClick();
    void Menu_DeleteCataLogClick();

public:
    // Routines and state of each command group, defined in the group's file.

    // -- soft list (MainSoftList.cpp) --
    // Fills the list: with an empty statement the softs of the type selected
    // in the tree, otherwise the rows of the statement (SoftDetail rows with
    // at least the columns the list shows and SoftChildID), its values bound
    // to its '?' placeholders.
    void LoadSoftList(const std::string& statement = std::string(),
                      const platform::DbParams& params = {});
    // The desktop's small icon of an existing file.
    QIcon GetFileIcon(const std::string& fileName, bool Small);
    // Where GetFileIcon takes its icons from (the desktop's by default).
    void setFileIconProvider(std::unique_ptr<gui::FileIconProvider> provider);
    gui::FileIconProvider& fileIconProvider();
    // Opens the home page of the first soft of that name.
    void OpenSoftHomePage(const std::string& softName);
    // Removes the rows whose softs are filed under one of the types.
    void RemoveSoftRowsOfTypes(const std::vector<std::int64_t>& typeIds);

private:
    std::unique_ptr<gui::FileIconCache> fileIcons_;

public:
    // -- type tree commands (MainTypeTree.cpp) --
    // Inserts a type whose introduction is its name; returns its key.
    std::int64_t InsertSoftType(const std::string& TypeName, std::int64_t FatherID);
    // Expands the node of that type with everything below it and selects it.
    void SelectTypeByID(std::int64_t TypeID);
    // Deletes a type's softs, all types below it with their softs, and the type.
    void DeleteSoftTypeTree(std::int64_t TypeID);
    // True when a drag carries rows of this window's soft list.
    bool isSoftListDrag(const QMimeData* data) const;

    // -- view settings (MainViewSettings.cpp) --
    // Makes the window a stay-on-top window or an ordinary one, in place:
    // it stays shown and is not shown anew.
    void setStaysOnTop(bool on);

    // -- soft editor commands (MainSoftEdit.cpp) --
    // Opens the soft editor in add mode for a type, then lists that type anew.
    void OpenNewSoftDialog(const std::string& typeName, std::int64_t typeId);

    // -- previews (MainPreview.cpp) --
    // Shows a local file in IEWindow and brings IEWindow to the front: a
    // Flash movie (".swf", any letter case) through the player, any other
    // file as a web page. The browser is created on first use.
    void NavigateIEWindow(const std::string& localPath);
    // The browsers of IEWindow and the Flash window come from this factory;
    // nullptr (the default) means the engine's own, loaded from the program
    // folder. A factory handed in must outlive the window.
    void setWebViewFactory(gui::WebViewFactory* factory);
    gui::WebViewFactory& webViewFactory();
    // The browser inside IEWindow, created on first use.
    gui::WebView& ieView();
    void PreviewPicture();
    void PreviewFlash();
    void PreviewWebPage();
    void PreviewText();
    void ShowSoftDetailText();
    // The context menu of ListViewSoft: MenuListView, or none in folder mode.
    QMenu* listViewSoftMenu() const { return listViewSoftMenuOff_ ? nullptr : MenuListView; }
    // MenuListView in catalogue mode, none in folder mode.
    void followListModeMenu();
    // The address and SoftID of the list's first selected row.
    QString selectedAddress() const;
    QString selectedSoftId() const;
    gui::WebViewFactory* webViewFactory_ = nullptr;
    std::unique_ptr<gui::WebViewFactory> engineWebViews_;
    std::unique_ptr<gui::WebView> ieView_;
    bool listViewSoftMenuOff_ = false;

    // -- import and explorer tab (MainImport.cpp) --
    // Imports the folder's tree into the type: its files become softs of
    // the type, each sub-folder a new type below it. The status bar shows
    // each file's progress text. Returns how many files and folders were
    // left out because their names are not UTF-8.
    std::int64_t ImportFolder(const std::string& Folder, std::int64_t TypeID);
    // Files dropped from the file manager: exactly one existing file opens
    // the soft editor filled in for the selected type.
    void WMDropFiles(const QList<QUrl>& Files);
    // Shows a disk folder's files in the soft list (folder mode).
    void ListFolderFiles(const std::string& Folder);
    // The folder box's folder (no trailing '/', "/" for the root).
    const std::string& FolderBoxFolder() const { return FFolderBoxFolder; }
    // Moves the folder box to an existing folder; a change of folder is
    // reported through DirectoryListBox1Change. A missing folder changes
    // nothing.
    void SetFolderBoxFolder(const std::string& Folder);
    // Choosing a place in the drive box moves the folder box there.
    void DriveComboBox1Change();
    // Fills the drive box with "/", the home folder and the mounted volumes.
    void FillDriveComboBox();
    // Fills both boxes and binds their events; run once at creation.
    void SetupExplorerTab();
    // Takes files dragged from outside the program anywhere on the window.
    void SetupFileDrops();
    std::string FFolderBoxFolder;

    // -- HTML export (MainExport.cpp) --
    // Writes the site of the types below FatherID into Folder (ending in
    // '/'), then offers to open its index page. Throws on failure.
    void ExportToHtml(std::int64_t FatherID, const std::string& Folder);
    // The type menu of FatherID; writes the soft pages of its types.
    std::string BuildHtmlTypeMenu(std::int64_t FatherID, const std::string& Folder);
    // Writes one soft page per row of the query.
    void ExportSoftPages(const std::string& Folder, const std::string& SQL);
    // Runs ExportToHtml and shows Msg_ExportANo when it fails.
    void RunHtmlExport(std::int64_t FatherID, const std::string& Folder);

    // The message of the key in the current language, its "%1" replaced by
    // the count.
    std::string CountedMessage(const std::string& key, std::size_t count) const;

    // -- settings dialog (MainConfig.cpp) --

    // -- CD image setup (MainCDImage.cpp) --

    // -- CD collections (MainCDCollects.cpp) --
    // Rebuilds the drive submenu of Menu_AddNewCD.
    void BuildAddNewCDMenu();
    // A drive item's click: scans that drive into a new CD listing.
    void AddNewCDDriveClick(QAction* item);
    // Shows the names below the folder in TreeView_CD, showing each name in
    // the status bar as it is scanned; returns them as a listing's text.
    // leftOut is the number of entries the listing could not hold.
    std::string ScanCDFolder(const std::string& folder, std::size_t& leftOut);
    // Writes TreeView_CDList to "CDCollects/index.dat".
    void SaveCDCatalog();
    // Reads "CDCollects/index.dat" into TreeView_CDList.
    void ReadCDCatalog();
    // The disc whose listing TreeView_CD shows; empty text for none.
    QString FShownCD;
    // index.dat exists but could not be read whole: it is never saved over.
    bool FCDCatalogUnreadable = false;
    // The search page "temp.htm" was written and is shown in IEWindow.
    void ShowCDSearchPage(const std::string& page);

    // -- links (MainLinks.cpp) --

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A menu entry whose caption comes from the language file.
    struct MenuEntry {
        QAction* action = nullptr;  // a plain item
        QMenu* submenu = nullptr;   // or a submenu
    };

    void CreateComponents();
    void CreateMenus();
    void CreateToolBar();
    QMenu* addSubmenu(QMenu* parent, const char* name, int icon = -1);
    QMenu* addTopMenu(const char* name);
    QAction* addItem(QMenu* menu, const char* name, void (TFrmMain::*handler)(),
                     const QKeySequence& shortcut = {}, int icon = -1);
    QToolButton* addToolButton(const char* name, void (TFrmMain::*handler)(), int icon);
    // Keeps a hidden item's short cut working.
    void keepShortcutLive(QAction* item, void (TFrmMain::*handler)());
    // Runs a handler inside the error guard.
    bool guard(const std::function<void()>& action);
    void connectGuarded(QAction* action, void (TFrmMain::*handler)());

    void ApplyColours();
    void RestoreTreeSelection();
    // True while the list shows the softs of the node as the last fill of a
    // type's softs read them, and nothing changed the catalogue since.
    bool listStillShowsType(QTreeWidgetItem* node);
    void LoadCDCatalogue();
    void ExportRootCheck();
    // Opens a fresh connection on the path; the old one is kept when it fails.
    void SwitchConnection(const std::string& dbPath);

    gui::Prompter& prompter_;
    gui::Shell& shell_;
    std::unique_ptr<gui::TreeAdapter> treeAdapter_;
    // The type tree shows the type cache as it was last read in full.
    bool typeTreeFromCache_ = false;
    // The last fill of a type's softs: the type's node, the catalogue as it
    // was read, the caption strip it wrote and the list's change count after
    // it. Forgotten by the next fill.
    struct TypeListing {
        QTreeWidgetItem* node = nullptr;
        std::int64_t typeId = 0;
        platform::ContentStamp stamp;
        QString caption;
        std::uint64_t listChanges = 0;
    };
    std::optional<TypeListing> typeListing_;
    // Counts the changes of the list's rows (fills, added, removed rows).
    std::uint64_t listChanges_ = 0;
    std::vector<MenuEntry> menuEntries_;
    std::vector<QObject*> toolButtons_;  // QToolButton or separator QAction
    bool closing_ = false;
};

// The global main-window instance.
extern TFrmMain* FrmMain;
