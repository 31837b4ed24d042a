// Folder import, dropped files and the explorer tab.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/ConstValue.h"
#include "core/FolderBox.h"
#include "core/FolderImport.h"
#include "gui/Prompter.h"
#include "gui/Text.h"
#include "gui/TreeAdapter.h"
#include "manager/FormTessik.h"
#include "manager/MainForm.h"
#include "manager/StatusProgress.h"
#include "platform/Error.h"
#include "platform/Volume.h"

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentPerLevel = 10;
// The status bar is repainted at most this often during an import.

std::string messageText(const core::TVostrelResource& resource, const char* key) {
    return resource.ReadText("Messages", key);
}

bool isExistingFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool isExistingFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// Each entry of the folder box indented by its depth, as a classic folder
// box shows the way down from the root.
class FolderBoxDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        shifted.rect.adjust(indent(index), 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += indent(index);
        return size;
    }

private:
    static int indent(const QModelIndex& index) {
        return index.data(kDepthRole).toInt() * kIndentPerLevel;
    }
};

// An icon file of the program folder; a missing one is an error.
QIcon loadIconFile(const std::string& path) {
    if (!isExistingFile(path)) throw platform::FileError("Cannot open file \"" + path + "\".");
    return QIcon(gui::qText(path));
}

// Takes drags of files from outside the program on every control of one
// window; drags that start inside the program go their own way.
class FileDropFilter : public QObject {
public:
    using Handler = std::function<void(const QList<QUrl>&)>;
    FileDropFilter(QWidget* window, Handler handler)
        : QObject(window), window_(window), handler_(std::move(handler)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != window_) return false;
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->source() || !isFileDrop(drag->mimeData())) return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        if (type == QEvent::Drop) handler_(drag->mimeData()->urls());
        return true;
    }

private:
    // Files from the file manager: local file addresses and nothing else. A
    // link dragged from a web browser is no file drop.
    static bool isFileDrop(const QMimeData* data) {
        if (!data || !data->hasUrls()) return false;
        const QList<QUrl> urls = data->urls();
        return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(),
                                              [](const QUrl& url) { return url.isLocalFile(); });
    }

    QWidget* window_;
    Handler handler_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Folder import

void TFrmMain::Menu_ImportFromaFileClick() {
    QTreeWidgetItem* node = SelectedTypeNode();
    const core::TNodeData* data = gui::nodeData(node);
    if (!data) {
        prompter().showMessage(this, gui::qText(messageText(*FResource, "Msg_SelectChild")));
        return;
    }
    const std::int64_t typeId = data->TypeID;
    std::string folder = BrowseForFolder();
    if (folder.empty()) return;
    core::AddTrailingBackslash(folder);
    const std::int64_t leftOut = ImportFolder(folder, typeId);
    ReloadTypeTree();
    SelectTypeByID(static_cast<int>(typeId));
    if (leftOut > 0) {
        prompter().confirmOk(this, gui::MessageKind::Warning,
                             gui::qText(CountedMessage("Msg_ImportLeftOut", leftOut)));
    }
}

std::int64_t TFrmMain::ImportFolder(const std::string& Folder, std::int64_t TypeID) {
    // Every file's progress text is taken; the status bar shows the newest
    // one and ends with the last one.
    StatusProgress progress(*this);
    return core::ImportFolder(*ADOConnection1, Folder, TypeID,
                              [&progress](const std::string& name) {
                                  progress.show("Processing file: " + name + "......");
                              })
        .leftOut;
}

// ---------------------------------------------------------------------------
// Dropped files

void TFrmMain::SetupFileDrops() {
    // The filter sits on the application, so files dropped on any control
    // of the window arrive here, also where the control takes drags of its
    // own (the type tree takes softs dragged from the list).
    qApp->installEventFilter(new FileDropFilter(this, [this](const QList<QUrl>& files) {
        // The drop is taken once the drag has ended, as the system hands it
        // over after the file manager is done: the editor's modal loop must
        // not run inside the drag.
        QMetaObject::invokeMethod(
            this, [this, files] { guard([this, &files] { WMDropFiles(files); }); },
            Qt::QueuedConnection);
    }));
}

void TFrmMain::WMDropFiles(const QList<QUrl>& Files) {
    QTreeWidgetItem* node = SelectedTypeNode();
    const core::TNodeData* data = gui::nodeData(node);
    if (!data || !node->parent()) {
        prompter().confirmOk(this, gui::MessageKind::Information,
                             gui::qText(messageText(*FResource, "Msg_SelNode")));
        return;
    }
    if (Files.size() != 1) return;
    const QUrl& url = Files.front();
    if (!url.isLocalFile()) return;
    // A name that is not UTF-8 arrives percent-encoded byte for byte; as a
    // soft it could not be opened, previewed or found by its name.
    const std::string sent =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    if (!core::IsValidUtf8(sent)) {
        if (isExistingFile(sent)) {
            prompter().confirmOk(
                this, gui::MessageKind::Warning,
                gui::qText("The file \"" + sent +
                           "\" cannot be added: its name is not UTF-8 text, so the "
                           "catalogue could not open, preview or find it."));
        }
        return;
    }
    const std::string path = QFile::encodeName(url.toLocalFile()).toStdString();
    if (!isExistingFile(path)) return;

    // The editor in add mode, filled in before it shows; a dropped file
    // always goes to the type selected in the tree.
    {
        TFrmSoftManage editor(*this);
        editor.FMode = 1;
        editor.EditSoftName->setText(QFile::decodeName(core::DroppedSoftName(path).c_str()));
        editor.EditSoftAddress->setText(QFile::decodeName(path.c_str()));
        editor.EditSoftSize->setText(QString::number(core::GetFileSizeKB(path)));
        editor.FTypeName = data->TypeName;
        editor.FTypeID = data->TypeID;
        RsNode->Close();
        editor.exec();
    }
    LoadSoftList();
}

// ---------------------------------------------------------------------------
// The explorer tab

void TFrmMain::SetupExplorerTab() {
    DirectoryListBox1->setItemDelegate(new FolderBoxDelegate(DirectoryListBox1));
    DirectoryListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    DirectoryListBox1->setUniformItemSizes(true);
    connect(DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const std::string folder = item->data(kPathRole).toString().toStdString();
        guard([this, &folder] { SetFolderBoxFolder(folder); });
    });
    connect(DriveComboBox1, &QComboBox::activated, this,
            [this] { guard([this] { DriveComboBox1Change(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == Btn_Explore) guard([this] { FillDriveComboBox(); });
    });
    // The boxes start at the home folder; nothing is listed until the user
    // chooses a folder.
    const std::string home = core::FolderBoxPath(QDir::homePath().toStdString());
    const std::string start = isExistingFolder(home) ? home : std::string("/");
    FFolderBoxFolder = start;
    FillDriveComboBox();
    SetFolderBoxFolder(start);
}

void TFrmMain::FillDriveComboBox() {
    const std::vector<std::string> places =
        core::StartPlaces(QDir::homePath().toStdString(), platform::UserVolumes());
    const QSignalBlocker quiet(DriveComboBox1);
    DriveComboBox1->clear();
    for (const std::string& place : places) {
        const QIcon icon =
            style()->standardIcon(place == "/"                           ? QStyle::SP_DriveHDIcon
                                  : platform::IsOpticalMountPoint(place) ? QStyle::SP_DriveCDIcon
                                  : place == places[1]                   ? QStyle::SP_DirHomeIcon
                                                                         : QStyle::SP_DriveHDIcon);
        DriveComboBox1->addItem(icon, gui::qText(place), gui::qText(place));
    }
    DriveComboBox1->setCurrentIndex(
        DriveComboBox1->findData(gui::qText(core::PlaceOf(FFolderBoxFolder, places))));
}

void TFrmMain::DriveComboBox1Change() {
    const QString place = DriveComboBox1->currentData().toString();
    if (!place.isEmpty()) SetFolderBoxFolder(place.toStdString());
}

void TFrmMain::SetFolderBoxFolder(const std::string& Folder) {
    const std::string folder = core::FolderBoxPath(Folder);
    if (!isExistingFolder(folder)) return;
    const bool changed = folder != FFolderBoxFolder;
    FFolderBoxFolder = folder;

    const QSignalBlocker quiet(DirectoryListBox1);
    DirectoryListBox1->clear();
    const QIcon root = style()->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const core::FolderBoxEntry& entry : core::FolderBoxEntries(folder)) {
        const bool sub = entry.kind == core::FolderBoxEntry::Kind::SubFolder;
        auto* item = new QListWidgetItem(entry.depth == 0 ? root
                                         : sub            ? closed
                                                          : open,
                                         gui::qText(entry.caption), DirectoryListBox1);
        item->setData(kPathRole, gui::qText(entry.path));
        item->setData(kDepthRole, entry.depth);
        if (entry.kind == core::FolderBoxEntry::Kind::Current) {
            DirectoryListBox1->setCurrentItem(item);
        }
    }
    if (QListWidgetItem* current = DirectoryListBox1->currentItem())
        DirectoryListBox1->scrollToItem(current);

    if (DriveComboBox1->count() > 0) {
        std::vector<std::string> places;
        for (int i = 0; i < DriveComboBox1->count(); ++i)
            places.push_back(DriveComboBox1->itemData(i).toString().toStdString());
        const QSignalBlocker quietDrives(DriveComboBox1);
        DriveComboBox1->setCurrentIndex(
            DriveComboBox1->findData(gui::qText(core::PlaceOf(folder, places))));
    }
    if (changed) DirectoryListBox1Change();
}

void TFrmMain::DirectoryListBox1Change() {
    setStatusPanelText(0, gui::qText(FFolderBoxFolder));
    ListFolderFiles(FFolderBoxFolder);
}

void TFrmMain::ListFolderFiles(const std::string& Folder) {
    std::string folder = Folder;
    core::AddTrailingBackslash(folder);
    if (!isExistingFolder(folder)) return;

    FListMode = 2;
    TreeView_CD->hide();
    ListViewSoft->show();
    ListViewSoft->raise();
    ListViewSoft->clear();
    ImageListOfFile.clear();

    std::vector<std::string> names;
    for (const core::FolderEntry& entry : core::ReadFolderEntries(folder)) {
        if (entry.kind == core::FolderEntry::Kind::File) names.push_back(entry.name);
    }
    Lbl_SoftType->setText(QString());

    QIcon missing;
    QIcon directory;
    for (const std::string& name : names) {
        const std::string path = folder + name;
        QIcon icon;
        // Only regular files are asked for their icon: nothing here opens
        // anything else.
        if (isExistingFile(path)) {
            icon = GetFileIcon(path, true);
        } else {
            if (missing.isNull()) missing = loadIconFile(FAppDir + "icons/FileNotExists.ico");
            icon = missing;
        }
        if (core::HasDirTag(name)) {
            if (directory.isNull()) directory = loadIconFile(FAppDir + "icons/Directory.ico");
            icon = directory;
        }
        ListViewSoft->addRow(QFile::decodeName(name.c_str()),
                             {" ", "softsize", " ", " ", QFile::decodeName(path.c_str()), "0"},
                             icon);
    }
    FormResize();
}

void TFrmMain::Btn_CDImageResize() {
    DriveComboBox1->resize(Btn_Explore->width(), DriveComboBox1->height());
}
