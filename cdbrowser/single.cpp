#include "cdbrowser/single.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "core/ConstValue.h"
#include "gui/ErrorGuard.h"
#include "gui/Jpeg.h"
#include "gui/Prompter.h"
#include "gui/Shell.h"
#include "platform/Profile.h"

// The skin travels inside the program: the disc holds nothing else of ours
// but the catalogue and its two small text files.
static void initSkinResource() { Q_INIT_RESOURCE(corvale); }

namespace {

const char* const kSkinResource = ":/corvale/skin.jpg";
constexpr int kSkinWidth = 800;
constexpr int kSkinHeight = 600;

// Font names as designed; fontconfig falls back to an installed CJK font.
const QString kSongTi = QString::fromUtf8("宋体");
const QString kHeiTi = QString::fromUtf8("黑体");

QFont pixelFont(const QString& family, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// A transparent label of plain text: the skin shows through.
QLabel* makeLabel(QWidget* parent, const char* name, const QFont& font, const QString& text) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    label->setFont(font);
    label->setText(text);
    setTextColour(label, Qt::white);
    return label;
}

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TFrmSingleMain::TFrmSingleMain(gui::Prompter& prompter, gui::Shell& shell,
                               std::string programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      prompter_(prompter),
      shell_(shell),
      programFolder_(std::move(programFolder)) {
    initSkinResource();
    createComponents();
    // The skin is part of the form; a damaged one is shown as an error and
    // the window goes on without it.
    run([this] {
        QFile file(QString::fromLatin1(kSkinResource));
        if (!file.open(QIODevice::ReadOnly))
            throw gui::JpegError("The skin picture is missing from the program.");
        skin_ = gui::decodeJpegData(file.readAll(), QString::fromLatin1(kSkinResource));
        Image1->setPixmap(QPixmap::fromImage(skin_));
    });
}

TFrmSingleMain::~TFrmSingleMain() {
    // The items go one at a time, whatever the depth of the tree, and no
    // handler runs for the emptied selection.
    const QSignalBlocker quiet(TreeSoftType);
    gui::deleteAllItems(TreeSoftType);
    RsNode.Close();
    ADOConnection1.Close();
}

void TFrmSingleMain::createComponents() {
    setObjectName(QStringLiteral("FrmSingleMain"));
    resize(kSkinWidth, kSkinHeight);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, Qt::black);
    setPalette(windowPalette);
    setAutoFillBackground(true);

    // Created first, so every other component lies above it.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kSkinWidth, kSkinHeight);
    Image1->setScaledContents(false);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    TreeSoftType = new QTreeWidget(this);
    TreeSoftType->setObjectName(QStringLiteral("TreeSoftType"));
    TreeSoftType->setGeometry(32, 168, 233, 377);
    TreeSoftType->setColumnCount(1);
    TreeSoftType->setHeaderHidden(true);
    TreeSoftType->setFrameShape(QFrame::NoFrame);
    TreeSoftType->setIndentation(19);
    TreeSoftType->setFont(pixelFont(kSongTi, 12));
    TreeSoftType->setRootIsDecorated(true);
    TreeSoftType->setUniformRowHeights(true);
    TreeSoftType->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeSoftType->setEditTriggers(QAbstractItemView::SelectedClicked |
                                  QAbstractItemView::EditKeyPressed);
    TreeSoftType->viewport()->setCursor(Qt::PointingHandCursor);
    TreeSoftType->setMouseTracking(true);
    TreeSoftType->viewport()->setAttribute(Qt::WA_Hover);
    {
        QPalette p = TreeSoftType->palette();
        p.setColor(QPalette::Base, Qt::black);
        p.setColor(QPalette::Window, Qt::black);
        p.setColor(QPalette::Text, Qt::white);
        p.setColor(QPalette::WindowText, Qt::white);
        TreeSoftType->setPalette(p);
    }
    // Hot tracking: the item under the mouse is underlined in the hot colour.
    TreeSoftType->setStyleSheet(
        QStringLiteral("QTreeWidget { background-color: black; color: white; border: none; }"
                       "QTreeWidget::item:hover { color: #6fb7ff; text-decoration: underline; }"
                       "QTreeWidget::item:selected { background-color: #1c4f8c; color: white; }"));

    Label1 = makeLabel(this, "Label1", pixelFont(kSongTi, 13), QString());
    Label1->setGeometry(344, 152, 425, 297);
    Label1->setWordWrap(false);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label2 = makeLabel(this, "Label2", font(), QString());
    Label2->setGeometry(8, 568, 81, 25);
    Label2->setCursor(Qt::PointingHandCursor);

    Label3 = makeLabel(this, "Label3", font(), QString());
    Label3->setGeometry(464, 481, 102, 27);
    Label3->setCursor(Qt::PointingHandCursor);

    LblCDName = makeLabel(this, "LblCDName", pixelFont(kHeiTi, 29), QString::fromUtf8("光盘名称"));
    LblCDName->move(120, 16);
    LblCDName->adjustSize();

    LblCDMaker =
        makeLabel(this, "LblCDMaker", pixelFont(kSongTi, 12), QStringLiteral("LblCDMaker"));
    LblCDMaker->move(263, 84);
    LblCDMaker->adjustSize();

    LblHomePage = makeLabel(this, "LblHomePage", pixelFont(QStringLiteral("Arial"), 12),
                            QStringLiteral("LblHomePage"));
    LblHomePage->move(352, 584);
    LblHomePage->adjustSize();
    LblHomePage->setCursor(Qt::PointingHandCursor);

    for (QLabel* label : {Label2, Label3, LblHomePage}) label->installEventFilter(this);

    // The selection, not the keyboard focus' current item, is what counts:
    // the view makes its first item current on focus without selecting it.
    connect(TreeSoftType, &QTreeWidget::itemSelectionChanged, this,
            &TFrmSingleMain::TreeSoftTypeChange);
    connect(TreeSoftType, &QTreeWidget::itemExpanded, this, &TFrmSingleMain::TreeSoftTypeExpanded);
}

void TFrmSingleMain::run(const std::function<void()>& action) {
    gui::guarded(prompter_, this, action);
}

// ---- first showing -------------------------------------------------------

void TFrmSingleMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_ || event->spontaneous()) return;
    shown_ = true;
    FormShow();
}

void TFrmSingleMain::FormShow() {
    run([this] { doFormShow(); });
    // Whatever the handler managed, the window stands centred with its size.
    centreOnScreen();
}

void TFrmSingleMain::doFormShow() {
    const int width = skin_.isNull() ? kSkinWidth : skin_.width();
    const int height = skin_.isNull() ? kSkinHeight : skin_.height();
    resize(width, height);
    Image1->setGeometry(0, 0, width, height);

    FAppDir = programFolder_;
    core::AddTrailingBackslash(FAppDir);

    ADOConnection1.SetConnectionString(core::ConnectionText(FAppDir + "soft.mdb"));
    ADOConnection1.Open();

    FTypeNodes = std::make_unique<core::TSoftTypeNode>();

    treeAdapter_ = std::make_unique<gui::TreeAdapter>(TreeSoftType);
    // Captions can be edited in place; the edit changes only what is shown.
    treeAdapter_->setExtraItemFlags(Qt::ItemIsEditable);
    // A type's softs are read when it is first opened, so the start costs
    // what the types cost.
    treeAdapter_->setDeferSofts(true);
    core::ReloadTypeTree({*treeAdapter_, *FTypeNodes, core::TreeStyle::CdBrowser, &RsNode});

    const platform::ProfileFile ini(FAppDir + "soft.ini");
    FRootDir = ini.ReadString("Power", "RootDir", "None");
    LblCDName->setText(fromStd(ini.ReadString("Power", "CDName", "")));
    LblCDName->adjustSize();
    LblCDMaker->setText(fromStd(ini.ReadString("Power", "CDMaker", "")));
    LblCDMaker->adjustSize();
    homePage_ = fromStd(ini.ReadString("Power", "Homepage", ""));
    LblHomePage->setText(homePage_);
    LblHomePage->adjustSize();
}

void TFrmSingleMain::centreOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

// ---- selection -----------------------------------------------------------

void TFrmSingleMain::TreeSoftTypeChange() {
    run([this] { doTreeSoftTypeChange(); });
}

void TFrmSingleMain::doTreeSoftTypeChange() {
    const QList<QTreeWidgetItem*> selected = TreeSoftType->selectedItems();
    QTreeWidgetItem* item = selected.isEmpty() ? nullptr : selected.first();
    // What was shown belongs to the node selected before; when this soft's
    // row cannot be read, the open area must not open the other soft's file.
    Label1->clear();
    label3Hint_.clear();
    if (item) {
        loadSofts(item);
        item->setExpanded(true);  // auto-expand
    }
    const core::TNodeData* data = gui::nodeData(item);
    if (!data || data->SoftID == 0) return;
    // The data set is closed again even when reading the row fails.
    platform::CloseOnExit closer{RsNode};
    RsNode.Close();
    RsNode.SetCommandText("SELECT * FROM SoftDetail WHERE SoftID = ?",
                          {static_cast<std::int64_t>(data->SoftID)});
    RsNode.Open();
    const std::string intro = RsNode.FieldAsString("SoftIntro");
    const std::string address = RsNode.FieldAsString("SoftAddress");
    Label1->setText(fromStd(intro));
    label3Hint_ = fromStd(core::GetRelativePath(address, FRootDir));
}

void TFrmSingleMain::TreeSoftTypeExpanded(QTreeWidgetItem* item) {
    run([this, item] { loadSofts(item); });
}

void TFrmSingleMain::loadSofts(QTreeWidgetItem* item) {
    if (treeAdapter_) treeAdapter_->LoadDeferredSofts(item, RsNode);
}

// ---- open area -----------------------------------------------------------

QString TFrmSingleMain::openableFile() const {
    if (label3Hint_.isEmpty()) return {};
    QFileInfo info(label3Hint_);
    // A relative address is relative to the disc's root, where the program
    // lies, whatever folder the file manager started it in.
    if (info.isRelative())
        info.setFile(fromStd(FAppDir.empty() ? programFolder_ : FAppDir) + label3Hint_);
    if (!info.isFile()) return {};
    return info.absoluteFilePath();
}

void TFrmSingleMain::Label3Click() {
    run([this] {
        const QString file = openableFile();
        if (!file.isEmpty()) shell_.openPath(file);
    });
}

// ---- home-page link ------------------------------------------------------

void TFrmSingleMain::LblHomePageMouseEnter() {
    run([this] { setTextColour(LblHomePage, Qt::red); });
}

void TFrmSingleMain::LblHomePageMouseLeave() {
    run([this] { setTextColour(LblHomePage, Qt::white); });
}

void TFrmSingleMain::LblHomePageClick() {
    run([this] {
        // Only web and mail addresses are handed on: the value comes from
        // the disc and must not start programs or open local files. An
        // address typed without a scheme ("www.example.com") is a web page.
        const QString address = gui::webAddressFor(homePage_);
        if (address.isEmpty()) return;
        shell_.openAddress(address);
    });
}

// ---- closing -------------------------------------------------------------

void TFrmSingleMain::Label2Click() {
    run([this] { close(); });
}

void TFrmSingleMain::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

void TFrmSingleMain::FormClose() {
    run([this] {
        RsNode.Close();
        ADOConnection1.Close();
    });
}

// ---- mouse on the labels -------------------------------------------------

bool TFrmSingleMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LblHomePage) {
        if (event->type() == QEvent::Enter) LblHomePageMouseEnter();
        if (event->type() == QEvent::Leave) LblHomePageMouseLeave();
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = qobject_cast<QLabel*>(watched);
        if (label && mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
            if (label == Label2) Label2Click();
            if (label == Label3) Label3Click();
            if (label == LblHomePage) LblHomePageClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
