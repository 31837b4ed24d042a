/*
 * Editor for one soft record. The constructor wires three buttons through guard and then runs
 * FormCreate, which opens the editor's own settings and replaces the global language accessor.
 * FormShow fills the boxes only in mode 2, editing. InsertSoft and UpdateSoft write through the
 * main window's connection and then close; FormClose drops the settings, after which code that
 * reads FIniAccess finds it null.
 */
#include "manager/FormTessik.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>

#include "core/ConstValue.h"
#include "core/FolderImport.h"
#include "core/SoftRecord.h"
#include "core/SoftStatements.h"
#include "gui/Prompter.h"
#include "gui/TreeAdapter.h"
#include "manager/FormTreeview.h"
#include "manager/Form_Message_Dir_Problem.h"
#include "manager/MainForm.h"

// Replaced by each editor's FormCreate; MessageText gives core::kLostText while it is null.
std::unique_ptr<core::TVostrelResource> SoftManageResource;

namespace {

constexpr const char* kBrowseTitle = "Please Select a Directory to Export Files..";

bool isFolder(const std::string& path) {
    std::error_code ec;
    // The error_code overload makes a failed check yield false instead of throwing, and an empty
    // path is false without a lookup.
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace

TFrmSoftManage::TFrmSoftManage(TFrmMain& owner)
    : gui::SoftEditForm(owner.prompter(), gui::managerSoftEditStyle(), &owner), main_(owner) {
    setObjectName("FrmSoftManage");
    connect(Btn_ImportaFile, &QToolButton::clicked, this,
            [this] { guard([this] { Btn_ImportaFileClick(); }); });
    connect(Btn_ImportaDir, &QToolButton::clicked, this,
            [this] { guard([this] { Btn_ImportaDirClick(); }); });
    connect(Btn_SelectTreeView, &QToolButton::clicked, this,
            [this] { guard([this] { Btn_SelectTreeViewClick(); }); });
    // Runs after the connections are made, so its errors are reported like a button's.
    guard([this] { FormCreate(); });
}

TFrmSoftManage::~TFrmSoftManage() = default;

void TFrmSoftManage::FormCreate() {
    FIniAccess = std::make_unique<core::TQorIniAccess>(main_.FAppDir + "vostrel.ini");
    // Assigning destroys the previous editor's accessor; the translation lambda below reads the
    // global at each call, not a copy.
    SoftManageResource = std::make_unique<core::TVostrelResource>(main_.FAppDir);
    TranslateComponents([](const std::string& section, const std::string& key) {
        return SoftManageResource->ReadText(section, key);
    });
}

std::string TFrmSoftManage::MessageText(const std::string& key) const {
    return SoftManageResource ? SoftManageResource->ReadText("Messages", key)
                              : std::string(core::kLostText);
}

void TFrmSoftManage::FormShow() {
    ShowTypeName();
    // An edit keeps the soft in its type (softs move by dragging them onto
    // another type), so the type cannot be chosen here.
    Btn_SelectTreeView->setEnabled(FMode != 2);
    // When adding, the boxes keep whatever the opener put in them.
    if (FMode == 2) LoadSoft();
}

void TFrmSoftManage::FormClose() { FIniAccess.reset(); }

void TFrmSoftManage::LoadSoft() {
    const std::optional<core::SoftFields> soft = core::LoadSoftRecord(*main_.RsNode, FSoftID);
    // With no record for FSoftID the boxes are left as they are.
    if (!soft) return;
    EditSoftName->setText(gui::qText(soft->SoftName));
    MemoSoftIntro->setPlainText(gui::qText(soft->SoftIntro));
    EditTypeName->setText(gui::qText(FTypeName));
    EditSoftSize->setText(gui::qText(soft->SoftSize));
    // Once FormClose has run, this root is the empty text.
    const std::string root = FIniAccess ? FIniAccess->GetExportRootDir() : std::string();
    EditSoftAddress->setText(gui::qText(core::GetRelativePath(soft->SoftAddress, root)));
    EditSoftVersion->setText(gui::qText(soft->SoftVersion));
    EditSoftOS->setText(gui::qText(soft->SoftOS));
    EditSoftAuthor->setText(gui::qText(soft->SoftAuthor));
    EditSoftHomePage->setText(gui::qText(soft->SoftHomePage));
    EditSoftDownLoad->setText(gui::qText(soft->SoftDownLoad));
}

void TFrmSoftManage::InsertSoft() {
    const core::SoftFields fields = Fields();
    core::InsertSoftRecord(*main_.ADOConnection1, FTypeID, fields);
    // The warning compares against the main window's settings, not this editor's FIniAccess.
    const std::string root = main_.FSettings->GetExportRootDir();
    // The soft is already inserted when this runs; the check only warns. With root "D:/Soft/", the
    // address "E:/x.zip" does not start with the root and raises the dialog while warnings are on.
    if (fields.SoftAddress.compare(0, root.size(), root) != 0 &&
        main_.FSettings->GetWarnningDir()) {
        TFrmMsgDirProblem warning(this);
        warning.exec();
    }
    prompter().showMessage(this, gui::qText(MessageText("Msg_TessikOK")));
    close();
}

void TFrmSoftManage::UpdateSoft() {
    if (EditSoftVersion->text() == QStringLiteral(" "))
        EditSoftVersion->setText(QStringLiteral("  "));
    core::UpdateSoftRecord(*main_.ADOConnection1, FSoftID, Fields());
    // The main window's list is reloaded so that it shows the edited values.
    main_.LoadSoftList();
    close();
}

void TFrmSoftManage::Btn_ImportaFileClick() {
    const std::string address = gui::stdText(EditSoftAddress->text());
    if (address.empty()) {
        // With no address the dialog starts in the last folder opened. Otherwise it starts in the
        // address's folder, but only if that folder exists; if not, the dialog's folder is left
        // unchanged.
        setDlgOpenFolder(gui::qText(FIniAccess->GetLastOpenDir()));
    } else if (const std::string folder = core::FolderWithSlash(address); isFolder(folder)) {
        setDlgOpenFolder(gui::qText(folder));
    }
    const QString file = RunDlgOpen(QStringLiteral("All Files (*)"));
    if (file.isEmpty()) return;
    // A name already typed is kept; only an empty name is taken from the picked file.
    if (EditSoftName->text().isEmpty())
        EditSoftName->setText(gui::qText(core::DroppedSoftName(gui::stdText(file))));
    // The callback stores the picked folder in this editor's settings, so FIniAccess must still be
    // open here.
    TakePickedFile(file, [this](const std::string& folder) { FIniAccess->SetLastOpenDir(folder); });
}

void TFrmSoftManage::Btn_ImportaDirClick() {
    const std::string folder = BrowseForFolder(this);
    // A cancelled browse leaves the address and size boxes untouched.
    if (folder.empty()) return;
    EditSoftAddress->setText(gui::qText(folder + std::string(core::kDirTag)));
    EditSoftSize->setText(QStringLiteral("0"));
}

std::string TFrmSoftManage::BrowseForFolder(QWidget* owner) {
    std::string folder = gui::stdText(
        prompter().chooseFolder(owner, QString::fromLatin1(kBrowseTitle), QDir::homePath()));
    core::AddTrailingBackslash(folder);
    return folder;
}

void TFrmSoftManage::Btn_SelectTreeViewClick() {
    TFrmTreeView picker(this);
    picker.exec();
    QTreeWidgetItem* node = picker.TreeSoftType->currentItem();
    // The picker counts however it was closed. Nothing changes without a selected current item, or
    // for a top-level node, so only child nodes can be chosen as types.
    if (!node || !node->isSelected() || !node->parent()) return;
    const core::TNodeData* data = gui::nodeData(node);
    // A node without attached data is ignored as well.
    if (!data) return;
    EditTypeName->setText(node->text(0));
    FTypeID = data->TypeID;
}
