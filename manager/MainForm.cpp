/*
 * Builds the manager's main window and runs its life. CreateComponents lays out the menus, tool
 * bar and three left tabs, the soft list with the CD listing in the same cell, the detail pane and
 * a three-panel status bar. It routes control events through guard or the event filter, so a
 * failing handler becomes a message. The constructor then runs FormCreate, which opens the
 * language resource, settings, type cache and database and calls LoadSettings; the first showing
 * runs LoadSettings once more and insists on an export folder. Language and database switches open
 * a new connection beside the old one and move over only once it opens.
 */
#include "manager/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cctype>
#include <filesystem>

#include "core/ConstValue.h"
#include "gui/Click.h"
#include "gui/ErrorGuard.h"
#include "gui/Prompter.h"
#include "gui/QtTranslations.h"
#include "gui/Text.h"
#include "gui/TextTreeView.h"
#include "gui/TreeAdapter.h"
#include "platform/Colour.h"
#include "platform/Profile.h"

int SortColumn = 0;
// Set by the constructor and cleared by the destructor only while it still points at that window.
TFrmMain* FrmMain = nullptr;

namespace {

constexpr const char* kBrowseTitle = "Please Select a Directory to Export Files..";
// Shown, untranslated, when any step of a database switch from the File menu throws.
constexpr const char* kDatabaseSwitchFailed =
    "[You/Software] Made Some Terrible Mistakes, Please Restart This SoftWare";

// Pictures of ImgListMenuIcons. The tree uses 3, 18, 58 and 60.
enum MenuIcon {
    IconNewChildType = 0,
    IconAddSoft = 1,
    IconEditSoft = 2,
    IconHouse = core::kImageTopType,
    IconDelete = 4,
    IconSoftHomePage = 5,
    IconSearch = 6,
    IconSettings = 7,
    IconHelp = 8,
    IconMail = 9,
    IconMakerHomePage = 10,
    IconAbout = 11,
    IconExit = 12,
    IconExportHtml = 13,
    IconImport = 14,
    IconBurnCD = 15,
    IconDatabase = 16,
    IconExecute = 17,
    IconHouseSelected = core::kImageTopTypeSelected,
    IconNewType = 19,
    IconBigIcons = 20,
    IconSmallIcons = 21,
    IconReport = 22,
    IconColour = 23,
    IconCopyTo = 24,
    IconSavePosition = 25,
    IconHideDetail = 26,
    IconStayOnTop = 27,
    IconLanguage = 28,
    IconRename = 29,
    IconCDSearch = 30,
    IconNewCatalogue = 31,
    IconDriveCD = 32,
    IconFolder = core::kImageType,
    IconFolderSelected = core::kImageTypeSelected,
    // The list always gets this many slots, and buildMenuIcons relies on every named index being
    // below it.
    IconCount = 64,
};

// Every drawn icon starts from this 16 by 16 transparent pixmap, the size the tree and tool bar
// show.
QPixmap blankPixmap() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The top-level type's picture. Highlighted adds a pale rounded backdrop and lightens roof and
// walls for the selected state.
QIcon drawHouse(bool highlighted) {
    QPixmap pixmap = blankPixmap();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (highlighted) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 230, 120));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    }
    QPainterPath roof;
    // Coordinates on .5 put one-pixel lines on pixel centres, so the antialiased outline stays
    // sharp.
    roof.moveTo(1.5, 8);
    roof.lineTo(8, 1.5);
    roof.lineTo(14.5, 8);
    roof.closeSubpath();
    p.setPen(QPen(QColor(110, 30, 20), 1));
    p.setBrush(highlighted ? QColor(230, 70, 40) : QColor(190, 50, 35));
    p.drawPath(roof);
    p.setBrush(highlighted ? QColor(255, 245, 210) : QColor(235, 220, 180));
    p.setPen(QPen(QColor(120, 90, 50), 1));
    p.drawRect(QRectF(3.5, 8, 9, 6.5));
    p.setBrush(QColor(120, 70, 30));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(7, 10, 3, 4.5));
    return QIcon(pixmap);
}

// The type folder; marked adds a red dot at the lower right for the selected state.
QIcon drawFolder(bool marked) {
    QPixmap pixmap = blankPixmap();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(235, 190, 70));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(250, 215, 110));
    p.drawRect(QRectF(1.5, 7, 13, 6.5));
    if (marked) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 30, 30));
        p.drawEllipse(QRectF(9, 8.5, 6, 6));
    }
    return QIcon(pixmap);
}

QIcon drawEnvelope() {
    QPixmap pixmap = blankPixmap();
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(60, 60, 90), 1));
    p.setBrush(QColor(250, 250, 235));
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
    p.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
    return QIcon(pixmap);
}

QIcon drawGlobe() {
    QPixmap pixmap = blankPixmap();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 70, 140), 1));
    p.setBrush(QColor(120, 180, 240));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    return QIcon(pixmap);
}

QIcon drawPalette() {
    QPixmap pixmap = blankPixmap();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(220, 40, 40), QColor(40, 160, 40), QColor(40, 80, 220),
                              QColor(240, 200, 30)};
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i]);
        // Four 7-pixel dots in a two-by-two grid: i = 0 at (1,1), 1 at (8,1), 2 at (1,8), 3 at
        // (8,8).
        p.drawEllipse(QRectF(1 + (i % 2) * 7, 1 + (i / 2) * 7, 7, 7));
    }
    return QIcon(pixmap);
}

// Centres bold 13-pixel text on the blank pixmap; text wider than 16 pixels is clipped at its
// edges.
QIcon drawLetter(const QString& text, const QColor& colour) {
    QPixmap pixmap = blankPixmap();
    QPainter p(&pixmap);
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

// Our own pictures, partly drawn here, partly the style's standard icons.
QList<QIcon> buildMenuIcons(QStyle* style) {
    QList<QIcon> icons;
    // Every slot is filled with an empty icon first, so the assignments below by index stay within
    // the list.
    for (int i = 0; i < IconCount; ++i) icons << QIcon();
    auto standard = [style](QStyle::StandardPixmap sp) { return style->standardIcon(sp); };
    icons[IconNewChildType] = standard(QStyle::SP_FileDialogNewFolder);
    icons[IconAddSoft] = standard(QStyle::SP_FileIcon);
    icons[IconEditSoft] = standard(QStyle::SP_FileDialogDetailedView);
    icons[IconHouse] = drawHouse(false);
    icons[IconDelete] = standard(QStyle::SP_TrashIcon);
    icons[IconSoftHomePage] = drawGlobe();
    icons[IconSearch] = standard(QStyle::SP_FileDialogContentsView);
    icons[IconSettings] = standard(QStyle::SP_ComputerIcon);
    icons[IconHelp] = standard(QStyle::SP_DialogHelpButton);
    icons[IconMail] = drawEnvelope();
    icons[IconMakerHomePage] = standard(QStyle::SP_DirHomeIcon);
    icons[IconAbout] = standard(QStyle::SP_MessageBoxInformation);
    icons[IconExit] = standard(QStyle::SP_DialogCloseButton);
    icons[IconExportHtml] = standard(QStyle::SP_DialogSaveButton);
    icons[IconImport] = standard(QStyle::SP_DialogOpenButton);
    icons[IconBurnCD] = standard(QStyle::SP_DriveCDIcon);
    icons[IconDatabase] = standard(QStyle::SP_DriveHDIcon);
    icons[IconExecute] = standard(QStyle::SP_MediaPlay);
    icons[IconHouseSelected] = drawHouse(true);
    icons[IconNewType] = standard(QStyle::SP_FileDialogNewFolder);
    // The big and small icon views share one standard picture.
    icons[IconBigIcons] = standard(QStyle::SP_FileDialogListView);
    icons[IconSmallIcons] = standard(QStyle::SP_FileDialogListView);
    icons[IconReport] = standard(QStyle::SP_FileDialogDetailedView);
    icons[IconColour] = drawPalette();
    icons[IconCopyTo] = standard(QStyle::SP_DialogSaveButton);
    icons[IconSavePosition] = standard(QStyle::SP_DesktopIcon);
    icons[IconHideDetail] = standard(QStyle::SP_TitleBarShadeButton);
    icons[IconStayOnTop] = standard(QStyle::SP_TitleBarUnshadeButton);
    icons[IconLanguage] = drawLetter("A", QColor(30, 60, 150));
    icons[IconRename] = drawLetter("ab", QColor(30, 110, 30));
    icons[IconCDSearch] = standard(QStyle::SP_FileDialogContentsView);
    icons[IconNewCatalogue] = standard(QStyle::SP_FileDialogNewFolder);
    icons[IconDriveCD] = standard(QStyle::SP_DriveCDIcon);
    icons[IconFolder] = drawFolder(false);
    icons[IconFolderSelected] = drawFolder(true);
    return icons;
}

// A colour value of the window library as a QColor; system colours (negative
// values) fall back to the palette's matching role.
QColor toQColor(platform::ColourValue value) {
    // For a negative value only the low byte decides: 5, 8, 15 and 18 pick Base, Text, Button and
    // ButtonText, and any other gives Window.
    if (value < 0) {
        const QPalette palette = QApplication::palette();
        switch (value & 0xFF) {
            case 5:
                return palette.color(QPalette::Base);
            case 8:
                return palette.color(QPalette::Text);
            case 15:
                return palette.color(QPalette::Button);
            case 18:
                return palette.color(QPalette::ButtonText);
            default:
                return palette.color(QPalette::Window);
        }
    }
    // A non-negative value is split into red, green and blue by the platform helpers.
    return QColor(platform::ColourRed(value), platform::ColourGreen(value),
                  platform::ColourBlue(value));
}

// Parses the stored text with the platform's colour reader, then maps it through toQColor.
QColor colourFromSetting(const std::string& text) {
    return toQColor(platform::ColourFromText(text));
}

// A copy of the widget's palette with one role changed is set back, so the other roles keep their
// colours.
void setBaseColour(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, colour);
    widget->setPalette(p);
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

// A status bar panel of a designed width that still lets the window shrink.
class StatusPanel : public QLabel {
public:
    // Maximum lets the panel shrink below its hint but never grow past it. Plain text keeps a
    // message containing '<' from being read as markup.
    StatusPanel(int width, QWidget* parent) : QLabel(parent), width_(width) {
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        setTextFormat(Qt::PlainText);
    }
    // The hint's width is the designed width; its height follows the text.
    QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
    // A zero minimum width lets the status bar, and so the window, narrow past the sum of the
    // panels' widths.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int width_;
};

// The left pane's designed width.
constexpr int kLeftPaneWidth = 185;

// Makes every tab of a page control show whole within a width: no scroll
// arrows, narrow padding, and where the captions are still too wide, a
// smaller font for the tabs alone.
void fitTabs(QTabWidget* tabs, int width) {
    QTabBar* bar = tabs->tabBar();
    tabs->setUsesScrollButtons(false);
    bar->setElideMode(Qt::ElideNone);
    bar->setExpanding(false);
    bar->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 3px 4px; margin-right: 1px; border: 1px solid #a0a0a0; "
        "border-bottom: none; border-top-left-radius: 3px; border-top-right-radius: 3px; "
        "background: #e2e2e2; }"
        "QTabBar::tab:selected { background: palette(base); }"));
    QFont font = tabs->font();
    // pixelSize() is -1 for a font sized in points, and then the search starts at 12.
    const int designed = font.pixelSize() > 0 ? font.pixelSize() : 12;
    // Shrinks one pixel at a time and keeps the first size whose tab bar hint fits. If none fits,
    // the last size set, 8, stays. With captions 200 pixels wide at 12 and a width of 181, sizes
    // go down from 12 until the hint is 181 or less.
    for (int pixels = designed; pixels >= 8; --pixels) {
        font.setPixelSize(pixels);
        bar->setFont(font);
        if (bar->sizeHint().width() <= width) break;
    }
    tabs->setCurrentIndex(tabs->currentIndex());
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation

TFrmMain::TFrmMain(const std::string& appDir, gui::Prompter& prompter, gui::Shell& shell,
                   QWidget* parent)
    : QMainWindow(parent), prompter_(prompter), shell_(shell) {
    // FrmMain is set before anything else runs, so code reached during creation finds the window
    // through it.
    FrmMain = this;
    setObjectName("FrmMain");
    FAppDir = appDir;
    core::AddTrailingBackslash(FAppDir);
    // Connection and data set exist before the controls are built, and the data set is built on
    // this connection.
    ADOConnection1 = std::make_unique<platform::Connection>();
    RsNode = std::make_unique<platform::DataSet>(*ADOConnection1);
    CreateComponents();
    // FormCreate runs under guard. If it throws, its message is shown and construction still
    // completes, and the first showing runs LoadSettings again.
    guard([this] { FormCreate(); });
}

TFrmMain::~TFrmMain() {
    // Only a pointer that still names this window is cleared.
    if (FrmMain == this) FrmMain = nullptr;
    // The list asks for a row's icon when the row is first laid out, which
    // can still happen while the window's children are hidden and freed
    // after the icon cache below them has gone.
    ListViewSoft->forgetIconSource();
    // The type tree's items go one at a time, whatever its depth, and no
    // handler runs for the emptied selection.
    const QSignalBlocker quiet(TreeSoftType);
    gui::deleteAllItems(TreeSoftType);
}

namespace {
// The tree left to the end of the process, still reachable from here.
QWidget* typeTreeLeftToExit = nullptr;
}  // namespace

void TFrmMain::LeaveTypeTreeToExit() {
    // Detached and with its signals blocked, the tree is not freed with the window's children and
    // sends nothing. TreeSoftType becomes nullptr, which the event filter checks before using it.
    if (!TreeSoftType) return;
    TreeSoftType->blockSignals(true);
    TreeSoftType->setParent(nullptr);
    typeTreeLeftToExit = std::exchange(TreeSoftType, nullptr);
}

// The handlers connected in this file run through here, so an exception leaving one is handed to
// gui::guarded with this window as the parent and does not leave the Qt slot.
bool TFrmMain::guard(const std::function<void()>& action) {
    return gui::guarded(prompter_, this, action);
}

void TFrmMain::connectGuarded(QAction* action, void (TFrmMain::*handler)()) {
    // The outer lambda holds this and the member pointer by value; the inner one captures them by
    // reference only for the length of the call.
    connect(action, &QAction::triggered, this,
            [this, handler] { guard([&] { (this->*handler)(); }); });
}

QIcon TFrmMain::menuIcon(int index) const {
    // An index outside the list gives an empty icon rather than a failed lookup.
    return index >= 0 && index < ImgListMenuIcons.size() ? ImgListMenuIcons[index] : QIcon();
}

// Product name, two spaces, then the path in parentheses: a path of soft.mdb ends the title in "
// (soft.mdb)".
QString TFrmMain::titleFor(const std::string& dbPath) {
    return QString::fromUtf8(core::kProductName.data(),
                             static_cast<int>(core::kProductName.size())) +
           "  (" + gui::qText(dbPath) + ")";
}

// The window font is fixed at Tahoma 12 pixels, which fitTabs reads back as its starting size. The
// icon list is built before the menus and tool bar, which fetch pictures from it by index.
void TFrmMain::CreateComponents() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);
    ImgListMenuIcons = buildMenuIcons(style());

    CreateMenus();
    CreateToolBar();

    auto* central = new QWidget(this);
    central->setObjectName("CentralArea");
    auto* centralLayout = new QHBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setOpaqueResize(true);
    Splitter1->setChildrenCollapsible(false);
    centralLayout->addWidget(Splitter1);
    setCentralWidget(central);

    // Left: the three tabs.
    Panel4 = new QFrame(Splitter1);
    Panel4->setObjectName("Panel4");
    auto* panel4Layout = new QVBoxLayout(Panel4);
    panel4Layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(Panel4);
    PageControl1->setObjectName("PageControl1");
    panel4Layout->addWidget(PageControl1);

    // The tab pages are created without a parent; addTab below makes them children of
    // PageControl1.
    Btn_SoftTree = new QWidget;
    Btn_SoftTree->setObjectName("Btn_SoftTree");
    auto* softTreeLayout = new QVBoxLayout(Btn_SoftTree);
    softTreeLayout->setContentsMargins(0, 0, 0, 0);
    TreeSoftType = new QTreeWidget(Btn_SoftTree);
    TreeSoftType->setObjectName("TreeSoftType");
    TreeSoftType->setHeaderHidden(true);
    TreeSoftType->setColumnCount(1);
    // Every node is one line with a picture of one size: the tree measures
    // one row instead of each of a large catalogue's opened nodes.
    TreeSoftType->setUniformRowHeights(true);
    TreeSoftType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeSoftType->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeSoftType->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeSoftType->setMouseTracking(true);
    // Types are never dragged; softs are dropped on them from the list.
    TreeSoftType->setDragEnabled(false);
    TreeSoftType->setAcceptDrops(true);
    TreeSoftType->setDragDropMode(QAbstractItemView::DropOnly);
    TreeSoftType->setIconSize(QSize(16, 16));
    TreeSoftType->setContextMenuPolicy(Qt::CustomContextMenu);
    softTreeLayout->addWidget(TreeSoftType);
    // The adapter gets its pictures through menuIcon, so type nodes use the same list and indices
    // as the menus.
    treeAdapter_ = std::make_unique<gui::TreeAdapter>(
        TreeSoftType, [this](int index) { return menuIcon(index); });

    Btn_Explore = new QWidget;
    Btn_Explore->setObjectName("Btn_Explore");
    auto* exploreLayout = new QVBoxLayout(Btn_Explore);
    exploreLayout->setContentsMargins(0, 0, 0, 0);
    Panel5 = new QFrame(Btn_Explore);
    Panel5->setObjectName("Panel5");
    auto* panel5Layout = new QVBoxLayout(Panel5);
    panel5Layout->setContentsMargins(0, 0, 0, 0);
    DriveComboBox1 = new QComboBox(Panel5);
    DriveComboBox1->setObjectName("DriveComboBox1");
    DirectoryListBox1 = new QListWidget(Btn_Explore);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    panel5Layout->addWidget(DriveComboBox1);
    exploreLayout->addWidget(Panel5);
    exploreLayout->addWidget(DirectoryListBox1, 1);

    Btn_CDImage = new QWidget;
    Btn_CDImage->setObjectName("Btn_CDImage");
    auto* cdLayout = new QVBoxLayout(Btn_CDImage);
    cdLayout->setContentsMargins(0, 0, 0, 0);
    TreeView_CDList = new QTreeView(Btn_CDImage);
    TreeView_CDList->setObjectName("TreeView_CDList");
    // The model is a child of its view; TextTreeModel::of finds it again from the view.
    TreeView_CDList->setModel(new gui::TextTreeModel(TreeView_CDList));
    TreeView_CDList->setUniformRowHeights(true);
    TreeView_CDList->setHeaderHidden(true);
    TreeView_CDList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView_CDList->setMouseTracking(true);
    TreeView_CDList->setContextMenuPolicy(Qt::CustomContextMenu);
    cdLayout->addWidget(TreeView_CDList);

    // Each tab's caption starts as its page's object name, which ApplyLanguage later uses as the
    // key for the translated caption.
    PageControl1->addTab(Btn_SoftTree, "Btn_SoftTree");
    PageControl1->addTab(Btn_Explore, "Btn_Explore");
    PageControl1->addTab(Btn_CDImage, "Btn_CDImage");
    PageControl1->setCurrentIndex(2);  // as designed; the first showing turns to the first

    // Right: caption strip, list and detail pane.
    Panel1 = new QFrame(Splitter1);
    Panel1->setObjectName("Panel1");
    auto* panel1Layout = new QVBoxLayout(Panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    panel1Layout->setSpacing(1);
    Lbl_SoftType = new QLabel(Panel1);
    Lbl_SoftType->setObjectName("Lbl_SoftType");
    Lbl_SoftType->setTextFormat(Qt::PlainText);
    Lbl_SoftType->setAlignment(Qt::AlignCenter);
    Lbl_SoftType->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel1Layout->addWidget(Lbl_SoftType);

    Splitter2 = new QSplitter(Qt::Horizontal, Panel1);
    Splitter2->setObjectName("Splitter2");
    Splitter2->setOpaqueResize(true);
    Splitter2->setChildrenCollapsible(false);
    panel1Layout->addWidget(Splitter2, 1);

    Panel3 = new QFrame(Splitter2);
    Panel3->setObjectName("Panel3");
    auto* panel3Layout = new QGridLayout(Panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    ListViewSoft = new TSoftListView(Panel3);
    ListViewSoft->setObjectName("ListViewSoft");
    ImageListOfFile = ListViewSoft->imageList();
    // Five columns, each 100 pixels to begin with; ApplyLanguage captions the same five.
    for (int c = 0; c < 5; ++c) ListViewSoft->setColumnWidth(c, 100);
    TreeView_CD = new QTreeView(Panel3);
    TreeView_CD->setObjectName("TreeView_CD");
    TreeView_CD->setModel(new gui::TextTreeModel(TreeView_CD));
    TreeView_CD->setUniformRowHeights(true);
    TreeView_CD->setHeaderHidden(true);
    // Hidden until a CD listing is shown: TreeView_CDListChange shows and raises it.
    TreeView_CD->hide();
    panel3Layout->addWidget(ListViewSoft, 0, 0);
    // Both views occupy cell (0,0), so whichever is raised covers the other.
    panel3Layout->addWidget(TreeView_CD, 0, 0);

    Panel2 = new QFrame(Splitter2);
    Panel2->setObjectName("Panel2");
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* detailLayout = new QStackedLayout(Panel2);
    // StackAll keeps every stacked page visible. The current one, RichEdit1, lies on top, so
    // hiding it uncovers the others.
    detailLayout->setStackingMode(QStackedLayout::StackAll);
    RichEdit1 = new QTextEdit(Panel2);
    RichEdit1->setObjectName("RichEdit1");
    RichEdit1->setReadOnly(true);
    RichEdit1->setFrameStyle(QFrame::NoFrame);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setBaseColour(RichEdit1, toQColor(15461355));
    IEWindow = new QWidget(Panel2);
    IEWindow->setObjectName("IEWindow");
    Panel_ImgPre = new QFrame(Panel2);
    Panel_ImgPre->setObjectName("Panel_ImgPre");
    // ImgPre is placed by the picture preview, not by a layout.
    ImgPre = new QLabel(Panel_ImgPre);
    ImgPre->setObjectName("ImgPre");
    ImgPre->setScaledContents(true);
    ImgPre->setCursor(Qt::PointingHandCursor);
    ImgPre->hide();
    detailLayout->addWidget(IEWindow);
    detailLayout->addWidget(Panel_ImgPre);
    detailLayout->addWidget(RichEdit1);
    detailLayout->setCurrentWidget(RichEdit1);
    // A child of Panel2 outside its layout: placed at (4,4), it floats over the stack and starts
    // hidden.
    Btn_ZoomFlash = new QPushButton(Panel2);
    Btn_ZoomFlash->setObjectName("Btn_ZoomFlash");
    Btn_ZoomFlash->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    Btn_ZoomFlash->move(4, 4);
    Btn_ZoomFlash->hide();

    // Splitter2 gives the list 300 and the detail pane 185; Splitter1 gives the left pane its
    // designed width and the right side 365. The stretch factors send extra width to the right
    // side and, within it, to the list.
    Splitter2->setSizes({300, 185});
    Splitter1->setSizes({kLeftPaneWidth, 365});
    Splitter1->setStretchFactor(1, 1);
    Splitter2->setStretchFactor(0, 1);

    // Status bar with three panels; only panel 0 is ever written.
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setMouseTracking(true);
    // Filters on the bar and on each panel send mouse moves over any of them to
    // StatusBarMouseMove. Mouse tracking reports moves made without a pressed button.
    StatusBar->installEventFilter(this);
    // Designed widths of panels 0, 1 and 2; each can still shrink through StatusPanel's zero
    // minimum.
    const int widths[] = {330, 200, 50};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new StatusPanel(widths[i], StatusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMouseTracking(true);
        panel->installEventFilter(this);
        StatusBar->addWidget(panel);
        StatusPanels << panel;
    }
    setStatusBar(StatusBar);

    // Events of the controls.
    // The selection, not the current item, is what the handler follows: a
    // click makes an item current before it selects it, and tabbing into
    // the tree makes one current without selecting it.
    connect(TreeSoftType, &QTreeWidget::itemSelectionChanged, this,
            [this] { guard([this] { TreeSoftTypeChange(); }); });
    // The pop-up itself opens unguarded; its aboutToShow handler, connected in CreateMenus, is
    // guarded.
    connect(TreeSoftType, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopMenuTree->popup(TreeSoftType->viewport()->mapToGlobal(pos));
    });
    TreeSoftType->viewport()->installEventFilter(this);
    // Unlike the type tree, the CD catalogue follows its current item, so moving with the keys
    // also changes the listing shown.
    connect(TreeView_CDList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { guard([this] { TreeView_CDListChange(); }); });
    connect(TreeView_CDList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenuCD->popup(TreeView_CDList->viewport()->mapToGlobal(pos));
    });
    TreeView_CDList->viewport()->installEventFilter(this);
    // Each setup is guarded on its own, so a failure in one still lets the other and the remaining
    // connections be made.
    guard([this] { SetupExplorerTab(); });
    guard([this] { SetupFileDrops(); });
    connect(ListViewSoft, &TSoftListView::selectionChanged, this,
            [this] { guard([this] { ListViewSoftChange(); }); });
    connect(ListViewSoft, &TSoftListView::rowsChanged, this,
            [this] { guard([this] { ListViewSoftRowsChange(); }); });
    connect(ListViewSoft, &TSoftListView::rowDoubleClicked, this,
            [this] { guard([this] { ListViewSoftDblClick(); }); });
    connect(ListViewSoft, &TSoftListView::columnClicked, this,
            [this](int column) { guard([this, column] { ListViewSoftColumnClick(column); }); });
    // listViewSoftMenu may give no menu, and then nothing pops up.
    connect(ListViewSoft, &TSoftListView::contextMenuRequested, this,
            [this](const QPoint& globalPos) {
                if (QMenu* menu = listViewSoftMenu()) menu->popup(globalPos);
            });
    connect(ListViewSoft, &TSoftListView::captionEdited, this,
            [this](int row) { guard([this, row] { ListViewSoftEdited(row); }); });
    // These filters feed eventFilter: resizes of the list and the tabs, the CD tab's Show, and
    // left clicks on the preview picture.
    ListViewSoft->installEventFilter(this);
    PageControl1->installEventFilter(this);
    Btn_CDImage->installEventFilter(this);
    ImgPre->installEventFilter(this);
    connect(Btn_ZoomFlash, &QPushButton::clicked, this,
            [this] { guard([this] { Btn_ZoomFlashClick(); }); });
}

QMenu* TFrmMain::addTopMenu(const char* name) {
    // The object name is also the first text. ApplyLanguage replaces the text by looking the name
    // up under Menus in the menuEntries_ record.
    QMenu* menu = MainMenu->addMenu(QString::fromLatin1(name));
    menu->setObjectName(name);
    menuEntries_.push_back({nullptr, menu});
    return menu;
}

// A negative icon leaves the submenu without a picture.
QMenu* TFrmMain::addSubmenu(QMenu* parent, const char* name, int icon) {
    QMenu* menu = parent->addMenu(QString::fromLatin1(name));
    menu->setObjectName(name);
    if (icon >= 0) menu->setIcon(menuIcon(icon));
    menuEntries_.push_back({nullptr, menu});
    return menu;
}

// The action is owned by the window and gets its short cut for this window only. It is connected
// only when a handler is given, and like every menu entry it is recorded for ApplyLanguage.
QAction* TFrmMain::addItem(QMenu* menu, const char* name, void (TFrmMain::*handler)(),
                           const QKeySequence& shortcut, int icon) {
    auto* item = new QAction(QString::fromLatin1(name), this);
    item->setObjectName(name);
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
        item->setShortcutContext(Qt::WindowShortcut);
    }
    if (icon >= 0) item->setIcon(menuIcon(icon));
    menu->addAction(item);
    if (handler) connectGuarded(item, handler);
    menuEntries_.push_back({item, nullptr});
    return item;
}

void TFrmMain::keepShortcutLive(QAction* item, void (TFrmMain::*handler)()) {
    // A hidden action loses its short cut; a window short cut stands in.
    auto* shortcut = new QShortcut(item->shortcut(), this);
    // The short cut copies the action's key sequence now; a later change to the action's short cut
    // does not reach it.
    shortcut->setObjectName(item->objectName() + "Shortcut");
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this,
            [this, handler] { guard([&] { (this->*handler)(); }); });
}

// Several commands appear in more than one place. Menu_AddASoftClick, for one, is reached from the
// Operation menu, both pop-ups and a tool button, each through a separate action.
void TFrmMain::CreateMenus() {
    MainMenu = menuBar();
    MainMenu->setObjectName("MainMenu");

    Menu_File = addTopMenu("Menu_File");
    Menu_ExportAlltoHtml = addItem(Menu_File, "Menu_ExportAlltoHtml",
                                   &TFrmMain::Menu_ExportAlltoHtmlClick, {}, IconExportHtml);
    Menu_ExporThisNodeHtml = addItem(Menu_File, "Menu_ExporThisNodeHtml",
                                     &TFrmMain::Menu_ExporThisNodeHtmlClick, {}, IconExportHtml);
    Menu_ImportFromaFile = addItem(Menu_File, "Menu_ImportFromaFile",
                                   &TFrmMain::Menu_ImportFromaFileClick, {}, IconImport);
    Menu_File->addSeparator();
    Menu_BurnCDR = addItem(Menu_File, "Menu_BurnCDR", &TFrmMain::Menu_BurnCDRClick, {}, IconBurnCD);
    Menu_SelectDatabase = addItem(Menu_File, "Menu_SelectDatabase",
                                  &TFrmMain::Menu_SelectDatabaseClick, {}, IconDatabase);
    Menu_File->addSeparator();
    Menu_Exit = addItem(Menu_File, "Menu_Exit", &TFrmMain::Menu_ExitClick, {}, IconExit);

    Menu_Operation = addTopMenu("Menu_Operation");
    Menu_AddRoot2 =
        addItem(Menu_Operation, "Menu_AddRoot2", &TFrmMain::Menu_AddRootClick, {}, IconNewType);
    Menu_TessikType2 = addItem(Menu_Operation, "Menu_TessikType2", &TFrmMain::Menu_TessikTypeClick,
                               {}, IconNewChildType);
    Menu_DeleteSoftType2 = addItem(Menu_Operation, "Menu_DeleteSoftType2",
                                   &TFrmMain::Menu_DeleteSoftTypeClick, {}, IconDelete);
    Menu_Operation->addSeparator();
    SelectAllListView1 = addItem(Menu_Operation, "SelectAllListView1",
                                 &TFrmMain::SelectAllListView1Click, QKeySequence("Ctrl+A"));
    // Once hidden, the item is reached only through Ctrl+A, by the window short cut set up next.
    SelectAllListView1->setVisible(false);
    keepShortcutLive(SelectAllListView1, &TFrmMain::SelectAllListView1Click);
    Menu_AddaSoft1 = addItem(Menu_Operation, "Menu_AddaSoft1", &TFrmMain::Menu_AddASoftClick,
                             QKeySequence(Qt::Key_Insert), IconAddSoft);
    Menu_ViewSoftDetail =
        addItem(Menu_Operation, "Menu_ViewSoftDetail", &TFrmMain::Menu_EditSoftDetailClick,
                QKeySequence(Qt::Key_F4), IconEditSoft);
    Menu_ExeCuteSoft = addItem(Menu_Operation, "Menu_ExeCuteSoft", &TFrmMain::Menu_ExeCuteSoftClick,
                               {}, IconExecute);
    Menu_DeleteSoft2 = addItem(Menu_Operation, "Menu_DeleteSoft2", &TFrmMain::Menu_DeleteSoftClick,
                               QKeySequence(Qt::Key_Delete), IconDelete);
    Menu_OpenSoftHomePage = addItem(Menu_Operation, "Menu_OpenSoftHomePage",
                                    &TFrmMain::Menu_GotoSoftsHomePageClick, {}, IconSoftHomePage);
    Menu_Operation->addSeparator();
    Menu_SearchSoft = addItem(Menu_Operation, "Menu_SearchSoft", &TFrmMain::Menu_SearchSoftClick,
                              QKeySequence(Qt::Key_F3), IconSearch);

    Menu_Configuration = addTopMenu("Menu_Configuration");
    Menu_ViewType = addSubmenu(Menu_Configuration, "Menu_ViewType", IconReport);
    // The main menu's view submenu is hidden; the list pop-up's copy stays visible.
    Menu_ViewType->menuAction()->setVisible(false);
    Menu_BigIcons =
        addItem(Menu_ViewType, "Menu_BigIcons", &TFrmMain::Menu_BigIcons2Click, {}, IconBigIcons);
    Menu_SmallIcons = addItem(Menu_ViewType, "Menu_SmallIcons", &TFrmMain::Menu_SmallIcons2Click,
                              {}, IconSmallIcons);
    Menu_Report =
        addItem(Menu_ViewType, "Menu_Report", &TFrmMain::Menu_Report1Click, {}, IconReport);
    Menu_SavePosition = addItem(Menu_Configuration, "Menu_SavePosition",
                                &TFrmMain::Menu_SavePositionClick, {}, IconSavePosition);
    Menu_HideSoftdetailWindow =
        addItem(Menu_Configuration, "Menu_HideSoftdetailWindow",
                &TFrmMain::Menu_HideSoftdetailWindowClick, {}, IconHideDetail);
    Menu_Alwaysontop = addItem(Menu_Configuration, "Menu_Alwaysontop",
                               &TFrmMain::Menu_AlwaysontopClick, {}, IconStayOnTop);
    Menu_Configuration->addSeparator();
    Menu_SystemConfig = addItem(Menu_Configuration, "Menu_SystemConfig",
                                &TFrmMain::Menu_SystemConfigClick, {}, IconSettings);
    Menu_Language = addSubmenu(Menu_Configuration, "Menu_Language", IconLanguage);

    Menu_Help = addTopMenu("Menu_Help");
    Menu_OpenHelp =
        addItem(Menu_Help, "Menu_OpenHelp", &TFrmMain::Menu_OpenHelpClick, {}, IconHelp);
    Menu_Help->addSeparator();
    Menu_SendMail =
        addItem(Menu_Help, "Menu_SendMail", &TFrmMain::Menu_SendMailClick, {}, IconMail);
    Menu_OpenMyHomePage = addItem(Menu_Help, "Menu_OpenMyHomePage",
                                  &TFrmMain::Menu_OpenMyHomePageClick, {}, IconMakerHomePage);
    Menu_About = addItem(Menu_Help, "Menu_About", &TFrmMain::Menu_AboutClick, {}, IconAbout);

    // The type tree's pop-up.
    PopMenuTree = new QMenu(this);
    PopMenuTree->setObjectName("PopMenuTree");
    Menu_AddASoft =
        addItem(PopMenuTree, "Menu_AddASoft", &TFrmMain::Menu_AddASoftClick, {}, IconAddSoft);
    PopMenuTree->addSeparator();
    Menu_AddRoot =
        addItem(PopMenuTree, "Menu_AddRoot", &TFrmMain::Menu_AddRootClick, {}, IconNewType);
    Menu_TessikType = addItem(PopMenuTree, "Menu_TessikType", &TFrmMain::Menu_TessikTypeClick, {},
                              IconNewChildType);
    PopMenuTree->addSeparator();
    Menu_EditSoftType = addItem(PopMenuTree, "Menu_EditSoftType", &TFrmMain::Menu_EditSoftTypeClick,
                                {}, IconRename);
    Menu_ModiSoftTypeIntro = addItem(PopMenuTree, "Menu_ModiSoftTypeIntro",
                                     &TFrmMain::Menu_ModiSoftTypeIntroClick, {}, IconEditSoft);
    Menu_DeleteSoftType = addItem(PopMenuTree, "Menu_DeleteSoftType",
                                  &TFrmMain::Menu_DeleteSoftTypeClick, {}, IconDelete);
    PopMenuTree->addSeparator();
    Menu_Color2 = addSubmenu(PopMenuTree, "Menu_Color2", IconColour);
    Menu_SetFontColor2 =
        addItem(Menu_Color2, "Menu_SetFontColor2", &TFrmMain::Menu_SetFontColor2Click);
    Menu_SetBgcolor2 = addItem(Menu_Color2, "Menu_SetBgcolor2", &TFrmMain::Menu_SetBgcolor2Click);
    // PopMenuTreePopup runs before every showing of the tree pop-up.
    connect(PopMenuTree, &QMenu::aboutToShow, this,
            [this] { guard([this] { PopMenuTreePopup(); }); });

    // The soft list's pop-up.
    MenuListView = new QMenu(this);
    MenuListView->setObjectName("MenuListView");
    Menu_AddaSoft2 =
        addItem(MenuListView, "Menu_AddaSoft2", &TFrmMain::Menu_AddASoftClick, {}, IconAddSoft);
    MenuListView->addSeparator();
    Menu_EditSoftDetail = addItem(MenuListView, "Menu_EditSoftDetail",
                                  &TFrmMain::Menu_EditSoftDetailClick, {}, IconEditSoft);
    Menu_GotoSoftsHomePage = addItem(MenuListView, "Menu_GotoSoftsHomePage",
                                     &TFrmMain::Menu_GotoSoftsHomePageClick, {}, IconSoftHomePage);
    Menu_ExeCuteSoft1 = addItem(MenuListView, "Menu_ExeCuteSoft1", &TFrmMain::Menu_ExeCuteSoftClick,
                                {}, IconExecute);
    Menu_DeleteSoft =
        addItem(MenuListView, "Menu_DeleteSoft", &TFrmMain::Menu_DeleteSoftClick, {}, IconDelete);
    MenuListView->addSeparator();
    Menu_CopyTo = addItem(MenuListView, "Menu_CopyTo", &TFrmMain::Menu_CopyToClick, {}, IconCopyTo);
    Menu_ViewType2 = addSubmenu(MenuListView, "Menu_ViewType2", IconReport);
    Menu_BigIcons2 =
        addItem(Menu_ViewType2, "Menu_BigIcons2", &TFrmMain::Menu_BigIcons2Click, {}, IconBigIcons);
    Menu_SmallIcons2 = addItem(Menu_ViewType2, "Menu_SmallIcons2", &TFrmMain::Menu_SmallIcons2Click,
                               {}, IconSmallIcons);
    Menu_Report2 =
        addItem(Menu_ViewType2, "Menu_Report2", &TFrmMain::Menu_Report1Click, {}, IconReport);
    Menu_Color = addSubmenu(MenuListView, "Menu_Color", IconColour);
    Menu_SetBgcolor = addItem(Menu_Color, "Menu_SetBgcolor", &TFrmMain::Menu_SetBgcolorClick);
    Menu_SetFontColor = addItem(Menu_Color, "Menu_SetFontColor", &TFrmMain::Menu_SetFontColorClick);
    // MenuListViewPopup runs before every showing of the list pop-up.
    connect(MenuListView, &QMenu::aboutToShow, this,
            [this] { guard([this] { MenuListViewPopup(); }); });

    // The CD catalogue's pop-up.
    PopupMenuCD = new QMenu(this);
    PopupMenuCD->setObjectName("PopupMenuCD");
    Menu_Search_In_CDCollects =
        addItem(PopupMenuCD, "Menu_Search_In_CDCollects", &TFrmMain::Menu_Search_In_CDCollectsClick,
                {}, IconCDSearch);
    PopupMenuCD->addSeparator();
    Menu_AddNewCD_Catalog = addItem(PopupMenuCD, "Menu_AddNewCD_Catalog",
                                    &TFrmMain::Menu_AddNewCD_CatalogClick, {}, IconNewCatalogue);
    Menu_AddNewCD_ChildCatalog =
        addItem(PopupMenuCD, "Menu_AddNewCD_ChildCatalog",
                &TFrmMain::Menu_AddNewCD_ChildCatalogClick, {}, IconNewChildType);
    PopupMenuCD->addSeparator();
    // Left empty here; BuildAddNewCDMenu fills it each time the CD pop-up is about to show.
    Menu_AddNewCD = addSubmenu(PopupMenuCD, "Menu_AddNewCD", IconDriveCD);
    Menu_DeleteCataLog = addItem(PopupMenuCD, "Menu_DeleteCataLog",
                                 &TFrmMain::Menu_DeleteCataLogClick, {}, IconDelete);
    connect(PopupMenuCD, &QMenu::aboutToShow, this,
            [this] { guard([this] { PopupMenuCDPopup(); }); });
}

QToolButton* TFrmMain::addToolButton(const char* name, void (TFrmMain::*handler)(), int icon) {
    // Each button is a child of ToolBar1, calls its handler under guard and is recorded in
    // toolButtons_ for its tool tip.
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setIcon(menuIcon(icon));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->addWidget(button);
    connect(button, &QToolButton::clicked, this,
            [this, handler] { guard([&] { (this->*handler)(); }); });
    toolButtons_.push_back(button);
    return button;
}

void TFrmMain::CreateToolBar() {
    // A fixed top tool bar whose only widget is ToolBar1.
    CoolBar1 = new QToolBar(this);
    CoolBar1->setObjectName("CoolBar1");
    CoolBar1->setMovable(false);
    CoolBar1->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, CoolBar1);
    ToolBar1 = new QToolBar(CoolBar1);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    CoolBar1->addWidget(ToolBar1);

    Btn_TessikType =
        addToolButton("Btn_TessikType", &TFrmMain::Menu_TessikTypeClick, IconNewChildType);
    btn_Tessik = addToolButton("btn_Tessik", &TFrmMain::Menu_AddASoftClick, IconAddSoft);
    Btn_EditSoftDetail =
        addToolButton("Btn_EditSoftDetail", &TFrmMain::Menu_EditSoftDetailClick, IconEditSoft);
    ToolButton2 = addToolButton("ToolButton2", &TFrmMain::Menu_DeleteSoftClick, IconDelete);
    btn_openHomePage =
        addToolButton("btn_openHomePage", &TFrmMain::Menu_GotoSoftsHomePageClick, IconSoftHomePage);
    Btn_Search = addToolButton("Btn_Search", &TFrmMain::Menu_SearchSoftClick, IconSearch);
    Btn_SystemConfig =
        addToolButton("Btn_SystemConfig", &TFrmMain::Menu_SystemConfigClick, IconSettings);
    // Separators are recorded too, so ApplyLanguage gives them a tool tip keyed by their object
    // names.
    ToolButton4 = ToolBar1->addSeparator();
    ToolButton4->setObjectName("ToolButton4");
    toolButtons_.push_back(ToolButton4);
    Btn_Help = addToolButton("Btn_Help", &TFrmMain::Menu_OpenHelpClick, IconHelp);
    Btn_SendMail = addToolButton("Btn_SendMail", &TFrmMain::Menu_SendMailClick, IconMail);
    Btn_GotoSoftsHomePage = addToolButton("Btn_GotoSoftsHomePage",
                                          &TFrmMain::Menu_OpenMyHomePageClick, IconMakerHomePage);
    btn_About = addToolButton("btn_About", &TFrmMain::Menu_AboutClick, IconAbout);
    ToolButton1 = ToolBar1->addSeparator();
    ToolButton1->setObjectName("ToolButton1");
    toolButtons_.push_back(ToolButton1);
}

// ---------------------------------------------------------------------------
// Start-up, first showing, closing

void TFrmMain::FormCreate() {
    // The order matters: the resource names the database file, so FDBPath comes after it, and
    // LoadSettings needs settings, cache and connection in place.
    setAcceptDrops(true);
    FResource = std::make_unique<core::TVostrelResource>(FAppDir);
    gui::useQtTranslationsFor(FResource->Language());
    FDBPath = FAppDir + FResource->GetDatabase();
    FSettings = std::make_unique<core::TQorIniAccess>(FAppDir + "vostrel.ini");
    // The cache exists before the connection is tried, so that commands
    // after a failed connection meet an empty cache and a database error.
    FTypeNodes = std::make_unique<core::TSoftTypeNode>();
    ADOConnection1->SetConnectionString(core::ConnectionText(FDBPath));
    // If Open throws, FormCreate stops here; ReloadTypeTree tries the connection again later.
    ADOConnection1->Open();
    LoadSettings();
    // A current language whose name is no plain file name was not opened:
    // say so once everything else is set up.
    FResource->CheckLanguage();
}

// Runs from FormCreate and once more on the first showing. It applies view style, geometry,
// colours, captions, the language menu, the type tree and the CD catalogue, in that order.
void TFrmMain::LoadSettings() {
    // Dozens of settings and every caption: each file is read once here.
    platform::ProfileReadBatch batch;
    // Only 1, 2 and 3 change the view style; any other stored value keeps the list's current one.
    switch (FSettings->GetIconType()) {
        case 1:
            ListViewSoft->setViewStyle(TSoftListView::ViewStyle::SmallIcon);
            break;
        case 2:
            ListViewSoft->setViewStyle(TSoftListView::ViewStyle::Icon);
            break;
        case 3:
            ListViewSoft->setViewStyle(TSoftListView::ViewStyle::Report);
            break;
        default:
            break;
    }

    // Width, then height, then top, then left, each call keeping the other coordinate as it is.
    resize(FSettings->GetWidth(), height());
    resize(width(), FSettings->GetHeight());
    move(x(), FSettings->GetTop());
    move(FSettings->GetLeft(), y());

    ApplyColours();

    const QString product =
        QString::fromUtf8(core::kProductName.data(), static_cast<int>(core::kProductName.size()));
    // The product name goes on the caption strip and the title first; ApplyLanguage below replaces
    // the title with titleFor's product-and-database text.
    Lbl_SoftType->setText(product);
    setWindowTitle(product);

    // The detail pane shows only when the setting is on.
    if (!FSettings->GetIEWindow()) Panel2->hide();

    ApplyLanguage();
    BuildLanguageMenu();
    // The first showing applies the settings once more, moments after the
    // creation built the tree: it is built again only when the types changed.
    RefreshTypeTree();
    RestoreTreeSelection();
    LoadCDCatalogue();
}

void TFrmMain::ApplyColours() {
    setBaseColour(TreeSoftType, colourFromSetting(FSettings->GetTreeViewBackColor()));
    setTextColour(TreeSoftType, colourFromSetting(FSettings->GetTreeViewFontColor()));
    // The list's background is set first with its current text colour, then both are set together.
    const QColor listBack = colourFromSetting(FSettings->GetListViewBackColor());
    ListViewSoft->setColours(listBack, ListViewSoft->textColour());
    const QColor listFont = colourFromSetting(FSettings->GetListViewFontColor());
    ListViewSoft->setColours(listBack, listFont);
    // The CD listing takes the list's colours and the CD catalogue the tree's, matching the views
    // they share space with.
    setBaseColour(TreeView_CD, colourFromSetting(FSettings->GetListViewBackColor()));
    setTextColour(TreeView_CD, colourFromSetting(FSettings->GetListViewFontColor()));
    setBaseColour(TreeView_CDList, colourFromSetting(FSettings->GetTreeViewBackColor()));
    setTextColour(TreeView_CDList, colourFromSetting(FSettings->GetTreeViewFontColor()));
}

// Rebuilds the type tree from the data set into the cache. typeTreeFromCache_ is false while it
// runs, so if the rebuild throws the flag stays false and the next RefreshTypeTree rebuilds in
// full.
void TFrmMain::ReloadTypeTree() {
    // A connection that failed at start-up is tried again here.
    if (!ADOConnection1->Connected()) ADOConnection1->Open();
    // Emptying and filling the tree is no change of the user's selection:
    // the status bar and the list keep what they show.
    const QSignalBlocker quiet(TreeSoftType);
    typeTreeFromCache_ = false;
    core::ReloadTypeTree({*treeAdapter_, *FTypeNodes, core::TreeStyle::Manager, RsNode.get()});
    typeTreeFromCache_ = true;
}

void TFrmMain::RefreshTypeTree() {
    // A tree not known to match the cache is rebuilt in full. Otherwise core::RefreshTypeTree
    // runs, guarded by the same flag.
    if (!typeTreeFromCache_) {
        ReloadTypeTree();
        return;
    }
    const QSignalBlocker quiet(TreeSoftType);
    typeTreeFromCache_ = false;
    core::RefreshTypeTree({*treeAdapter_, *FTypeNodes, core::TreeStyle::Manager, RsNode.get()});
    typeTreeFromCache_ = true;
}

QTreeWidgetItem* TFrmMain::SelectedTypeNode() const {
    // The tree allows one selection, so the first selected item is the only one; none gives
    // nullptr.
    const QList<QTreeWidgetItem*> items = TreeSoftType->selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

void TFrmMain::RestoreTreeSelection() {
    // The stored index counts items across the whole tree, as gui::absoluteIndex does when
    // SaveTreeSelection stores it. An index outside the current tree is ignored.
    const int index = FSettings->GetTreeViewIndex();
    if (index < 0 || index >= gui::totalItemCount(TreeSoftType)) return;
    QTreeWidgetItem* item = gui::itemAtAbsoluteIndex(TreeSoftType, index);
    if (!item) return;
    // The node's own branch is opened, then every ancestor, so the node becomes visible.
    gui::expandWithDescendants(item);
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
    // A kept tree may hold the node selected already: selecting it again
    // still lists its softs, as any selection does.
    if (item == TreeSoftType->currentItem() && item->isSelected())
        guard([this] { TreeSoftTypeChange(); });
    else
        TreeSoftType->setCurrentItem(item);
    // A hidden tree is laid out and scrolled when the first showing restores
    // the selection again.
    if (isVisible()) TreeSoftType->scrollToItem(item);
}

void TFrmMain::LoadCDCatalogue() { ReadCDCatalog(); }

void TFrmMain::FormShow() {
    // LoadSettings runs only at the first showing; every showing checks the export folder and
    // turns to the first tab.
    if (!FShownOnce) {
        LoadSettings();
        FShownOnce = true;
    }
    ExportRootCheck();
    PageControl1->setCurrentIndex(0);
}

void TFrmMain::ExportRootCheck() {
    // Asks again as long as the stored folder is empty or names no existing directory. Each answer
    // is stored before the check repeats.
    for (;;) {
        const std::string root = FSettings->GetExportRootDir();
        std::error_code ec;
        if (!root.empty() && std::filesystem::is_directory(root, ec)) return;
        prompter_.confirmOk(this, gui::MessageKind::Confirmation,
                            gui::qText(FResource->ReadText("Messages", "Msg_NeedRootDir")));
        FSettings->SetExportRootDir(BrowseForFolder());
    }
}

bool TFrmMain::FormClose() {
    // A caption still being edited in place is stored while the catalogue
    // is open; a failure shows while the window is still there.
    guard([this] { ListViewSoft->commitOpenEdit(); });
    guard([this] {
        // The connection closes whatever happens while the index is stored.
        struct CloseConnection {
            TFrmMain* form;
            // Its destructor closes the data set before its connection.
            ~CloseConnection() {
                form->RsNode->Close();
                form->ADOConnection1->Close();
            }
        } closeConnection{this};
        // With no selection, the first node is selected so that index 0 is stored.
        if (!SelectedTypeNode() && gui::totalItemCount(TreeSoftType) > 0)
            TreeSoftType->setCurrentItem(gui::itemAtAbsoluteIndex(TreeSoftType, 0));
        SaveTreeSelection();
    });
    // The window closes even when the index could not be stored: the
    // connection is closed by now, and a settings file that stays read-only
    // would otherwise keep the program from ever ending.
    return true;
}

void TFrmMain::SaveTreeSelection() {
    // Nothing is stored when no node is selected.
    if (QTreeWidgetItem* item = SelectedTypeNode())
        FSettings->SetTreeViewIndex(gui::absoluteIndex(TreeSoftType, item));
}

std::string TFrmMain::BrowseForFolder() {
    // The dialog starts in the user's home folder.
    std::string folder =
        prompter_.chooseFolder(this, QString::fromLatin1(kBrowseTitle), QDir::homePath())
            .toStdString();
    core::AddTrailingBackslash(folder);
    return folder;
}

void TFrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Shows that the window system sends on its own, such as a restore from minimised, are
    // skipped; only shows from the program run FormShow.
    if (event->spontaneous()) return;
    guard([this] { FormShow(); });
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    // Once a close was accepted, later close events are accepted at once without storing anything
    // again.
    if (closing_) {
        event->accept();
        return;
    }
    if (FormClose()) {
        closing_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

void TFrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Each resize runs FormResize under guard after Qt's own handling.
    guard([this] { FormResize(); });
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A watched object that is not a label casts to nullptr, which no panel equals, so only the
    // bar and its three panels match.
    if (type == QEvent::MouseMove &&
        (watched == StatusBar || StatusPanels.contains(qobject_cast<QLabel*>(watched)))) {
        guard([this] { StatusBarMouseMove(); });
    } else if (watched == ListViewSoft && type == QEvent::Resize) {
        guard([this] { ListViewSoftResize(); });
    } else if (watched == PageControl1 && type == QEvent::Resize) {
        guard([this] { Btn_CDImageResize(); });
    } else if (watched == Btn_CDImage && type == QEvent::Show) {
        guard([this] { Btn_CDImageShow(); });
    } else if (watched == ImgPre && gui::isLeftClick(event, ImgPre)) {
        guard([this] { ImgPreClick(); });
    } else if (TreeSoftType && watched == TreeSoftType->viewport()) {
        // Drops on the tree go only through its own handlers: the view's
        // drop handling never sees them.
        if (type == QEvent::MouseButtonPress) {
            // The event type was checked, so the cast holds.
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The press handler runs first; the view's own handling follows unless the press hit
            // empty space.
            guard([this, mouse] { TreeSoftTypeMouseDown(mouse); });
            // A press on empty space keeps the selection as it is.
            if (!TreeSoftType->itemAt(mouse->position().toPoint())) return true;
        } else if (type == QEvent::DragEnter || type == QEvent::DragMove) {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Ignored before the handler, the drag is refused unless TreeSoftTypeDragOver accepts
            // it; returning true keeps the view out of it.
            drag->ignore();
            guard([this, drag] { TreeSoftTypeDragOver(drag); });
            return true;
        } else if (type == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            // Whether the drop counts is decided from its data before the handler runs.
            const bool accepted = isSoftListDrag(drop->mimeData());
            guard([this, drop] { TreeSoftTypeDragDrop(drop); });
            // A copy, never a move: the list must not take the rows out itself.
            if (accepted) {
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
            } else {
                drop->ignore();
            }
            return true;
        } else if (type == QEvent::DragLeave) {
            // The leave is swallowed like the other drag events.
            return true;
        }
    } else if (TreeView_CDList && watched == TreeView_CDList->viewport() &&
               type == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // The press is passed on afterwards, so the view still makes the item current.
        guard([this, press] {
            TreeView_CDListMouseDown(press->button(), press->position().toPoint());
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Language texts and switching

std::string TFrmMain::CountedMessage(const std::string& key, std::size_t count) const {
    // Only the first %1 is replaced: a text "%1 files left out" with 3 gives "3 files left out"; a
    // text without %1 comes back unchanged.
    std::string text = FResource->ReadText("Messages", key);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
    return text;
}

void TFrmMain::ApplyLanguage() {
    platform::ProfileReadBatch batch;
    // The title uses the database path held before the resource is read again.
    setWindowTitle(titleFor(FDBPath));
    // The resource is built anew from the files each time, so a default language changed on disk
    // takes effect; FDBPath then follows the new resource.
    FResource = std::make_unique<core::TVostrelResource>(FAppDir);
    gui::useQtTranslationsFor(FResource->Language());
    FDBPath = FAppDir + FResource->GetDatabase();

    auto text = [this](const char* section, const QString& key) {
        return gui::qText(FResource->ReadText(section, key.toStdString()));
    };
    // Captions show exactly as the language file writes them: an '&' is
    // doubled so that it is not taken for a mnemonic.
    auto caption = [&text](const char* section, const QString& key) {
        return text(section, key).replace('&', QStringLiteral("&&"));
    };
    for (const MenuEntry& entry : menuEntries_) {
        if (entry.action) {
            // An action whose text is a single hyphen keeps it.
            if (entry.action->text() != "-")
                entry.action->setText(caption("Menus", entry.action->objectName()));
        } else if (entry.submenu) {
            entry.submenu->setTitle(caption("Menus", entry.submenu->objectName()));
        }
    }
    // Buttons and separator actions alike take their tool tips from the Buttons section by object
    // name.
    for (QObject* button : toolButtons_) {
        const QString hint = text("Buttons", button->objectName());
        if (auto* tool = qobject_cast<QToolButton*>(button)) {
            tool->setToolTip(hint);
        } else if (auto* separator = qobject_cast<QAction*>(button)) {
            separator->setToolTip(hint);
        }
    }
    Btn_ZoomFlash->setText(caption("Buttons", Btn_ZoomFlash->objectName()));
    // Tab captions are looked up by the page widgets' object names.
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabText(i, caption("Buttons", PageControl1->widget(i)->objectName()));
    // Fitted after the captions are set, since their widths decide the font: 185 - 4 gives 181
    // pixels.
    fitTabs(PageControl1, kLeftPaneWidth - 4);

    static const char* const kColumnKeys[] = {"Lbl_SoftName", "Lbl_SoftVersion", "Lbl_SoftSize",
                                              "Lbl_SoftAuthor", "Lbl_SoftHomePage"};
    // Column captions come from the Labels section in the list's column order.
    for (int c = 0; c < 5; ++c) ListViewSoft->setColumnCaption(c, text("Labels", kColumnKeys[c]));
}

void TFrmMain::BuildLanguageMenu() {
    const std::vector<std::string> names = core::GetLanguageList(FAppDir);
    // The item being clicked may be among the old ones: it is only taken out
    // of the menu here and released once its click has been handled.
    for (QAction* old : Menu_Language->actions()) {
        Menu_Language->removeAction(old);
        // The old item's name is cleared, so a search by object name finds only the new items.
        old->setObjectName(QString());
        old->deleteLater();
    }
    for (const std::string& name : names) {
        auto* item = new QAction(gui::qText(name), this);
        item->setObjectName(gui::qText(name));
        item->setData(gui::qText(name));
        Menu_Language->addAction(item);
        // Each item carries its language name in its data for LanguageMenuClick.
        connect(item, &QAction::triggered, this,
                [this, item] { guard([this, item] { LanguageMenuClick(item); }); });
    }
}

void TFrmMain::SwitchConnection(const std::string& dbPath) {
    // The new connection is opened first; if that throws, it is freed and the old connection and
    // data set stay as they were.
    auto connection = std::make_unique<platform::Connection>();
    connection->SetConnectionString(core::ConnectionText(dbPath));
    connection->Open();
    auto data = std::make_unique<platform::DataSet>(*connection);
    // The old data set, built on the old connection, goes before that connection is closed and
    // replaced.
    RsNode.reset();
    ADOConnection1->Close();
    ADOConnection1 = std::move(connection);
    RsNode = std::move(data);
}

void TFrmMain::LanguageMenuClick(QAction* item) {
    // The default language is written first because the resource reads it from disk; a short-lived
    // resource then gives the database name for the new language.
    const std::string language = item->data().toString().toStdString();
    const std::string previous = core::GetDefaultLanguage(FAppDir);
    core::SetDefaultLanguage(FAppDir, language);

    std::string dbName;
    {
        core::TVostrelResource resource(FAppDir);
        dbName = resource.ReadText("DataBase", "DataBase");
    }
    const std::string dbPath = FAppDir + dbName;
    try {
        SwitchConnection(dbPath);
    } catch (...) {
        // The manager stays on its database and language; the index names
        // the old language again so that the next start opens it too.
        try {
            // A failure while writing back is dropped, so the caller sees the switch's own error.
            core::SetDefaultLanguage(FAppDir, previous);
        } catch (...) {
        }
        throw;
    }
    FDBPath = dbPath;

    // Captions, language menu and type tree are rebuilt for the new language, and the list is
    // emptied.
    ApplyLanguage();
    BuildLanguageMenu();
    ReloadTypeTree();
    ListViewSoft->clear();
}

void TFrmMain::Menu_SelectDatabaseClick() {
    const QString chosen =
        prompter_.chooseOpenFile(this, QStringLiteral("Open"), gui::qText(FAppDir),
                                 QStringLiteral("Database Files (*.mdb)"));
    if (chosen.isEmpty()) return;
    const std::string path = chosen.toStdString();
    // The file name is what follows the last '/', and its extension what follows the last dot,
    // compared case-sensitively: soft.mdb passes, while SOFT.MDB and a name without a dot do not.
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    if (extension != ".mdb") {
        prompter_.showMessage(this,
                              gui::qText(FResource->ReadText("Messages", "Msg_MustDatabase")));
        return;
    }
    // The folder keeps its last '/' and must equal the program folder once both went through
    // AddTrailingBackslash.
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    core::AddTrailingBackslash(folder);
    if (folder != FAppDir) {
        prompter_.showMessage(this, gui::qText(FResource->ReadText("Messages", "Msg_DirError")));
        return;
    }
    try {
        // The new database is opened beside the old one; the manager moves
        // over only when it opens.
        SwitchConnection(path);
        FDBPath = path;
        ListViewSoft->clear();
        ReloadTypeTree();
        // The database name is stored only after the new connection opened and the tree reloaded.
        FResource->SetDatabase(name);
    } catch (const std::exception&) {
        prompter_.showMessage(this, QString::fromLatin1(kDatabaseSwitchFailed));
    }
}

// ---------------------------------------------------------------------------
// Small handlers

void TFrmMain::Menu_ExitClick() { close(); }

QString TFrmMain::statusPanelText(int panel) const {
    // A panel number outside the list gives an empty text.
    return panel >= 0 && panel < StatusPanels.size() ? StatusPanels[panel]->text() : QString();
}

void TFrmMain::setStatusPanelText(int panel, const QString& text) {
    // A panel number outside the list is ignored.
    if (panel >= 0 && panel < StatusPanels.size()) StatusPanels[panel]->setText(text);
}

void TFrmMain::StatusBarMouseMove() {
    // Panel 0's text becomes the bar's tool tip, so a message cut off by the panel's width can
    // still be read whole.
    StatusBar->setToolTip(gui::plainToolTip(statusPanelText(0)));
}
