/*
 * Builds the type-picker window in its constructor, then runs FormCreate under gui::guarded so
 * that a failure is shown rather than thrown; FormCreate opens the settings, language resource and
 * database from the program folder and fills the tree. The global FrmSelect points at the live
 * window while it exists. Btn_OK accepts only a selected item below the top level that carries
 * node data, and RunAddDialog then opens TFrmSingleTessik for the command-line path. Whatever the
 * dialog's outcome, RunAddDialog releases the dialog, settings and database objects and closes the
 * window. FResource can be null when FormCreate failed early, so message lookups check it first.
 */
#include "quickadd/FormSelectTreeView.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>

#include "core/CDCollects.h"
#include "core/ConstValue.h"
#include "core/SoftRecord.h"
#include "gui/ErrorGuard.h"
#include "gui/Prompter.h"
#include "gui/QtTranslations.h"
#include "gui/SoftEditForm.h"
#include "gui/TreeAdapter.h"
#include "quickadd/FormSingleTessik.h"

// Set by the constructor and cleared by the destructor only while it still points at that
// instance.
TFrmSelect* FrmSelect = nullptr;

const char* const kNoFileWarning =
    "Please select a soft, click right mouse button, and select \"Add \n"
    "to Quillory\" to run this program! \n"
    "thank you :)";

namespace {

// Fixed client size, also used to center the OK button.
constexpr int kClientWidth = 263;
constexpr int kClientHeight = 318;

// A path the catalogue can record: an existing file (a folder does not
// count) whose name is UTF-8 text.
bool isRecordableFile(const std::string& path) {
    // The UTF-8 check runs first; the error_code overload of is_regular_file returns false instead
    // of throwing, and a link to a regular file counts.
    if (!core::IsValidUtf8(path)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

TFrmSelect::TFrmSelect(const std::string& appDir, gui::Prompter& prompter,
                       std::vector<std::string> arguments, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      prompter_(prompter),
      arguments_(std::move(arguments)) {
    // Published before FormCreate runs.
    FrmSelect = this;
    FAppDir = appDir;
    setObjectName("FrmSelect");
    setWindowTitle(QStringLiteral("Quillory"));
    setFixedSize(kClientWidth, kClientHeight);
    move(321, 169);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The label shows its object name until FormCreate replaces it with the text read under that
    // same name.
    Lbl_SelectTreeView = new QLabel(QStringLiteral("Lbl_SelectTreeView"), this);
    Lbl_SelectTreeView->setObjectName("Lbl_SelectTreeView");
    Lbl_SelectTreeView->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Lbl_SelectTreeView);

    TreeSoftType = new QTreeWidget(this);
    TreeSoftType->setObjectName("TreeSoftType");
    TreeSoftType->setHeaderHidden(true);
    TreeSoftType->setColumnCount(1);
    TreeSoftType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeSoftType->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeSoftType->setCursor(Qt::PointingHandCursor);
    TreeSoftType->setIndentation(19);
    QPalette palette = TreeSoftType->palette();
    palette.setColor(QPalette::Base, QColor(238, 238, 238));
    TreeSoftType->setPalette(palette);
    layout->addWidget(TreeSoftType, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(30);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    QPalette silver = Panel1->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    Panel1->setPalette(silver);
    layout->addWidget(Panel1);

    Btn_OK = new QPushButton(QStringLiteral("Btn_OK"), Panel1);
    Btn_OK->setObjectName("Btn_OK");
    // (263 - 75) / 2 = 94 centers the 75-pixel button in the panel.
    Btn_OK->setGeometry((kClientWidth - 75) / 2, 3, 75, 25);
    Btn_OK->setCursor(Qt::PointingHandCursor);
    Btn_OK->setAutoDefault(false);
    Btn_OK->setDefault(false);
    connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_OKClick(); });

    setTabOrder(TreeSoftType, Btn_OK);
    TreeSoftType->setFocus();

    // The connection must exist first because the data set is built on a reference to it;
    // FormCreate opens it later.
    ADOConnection1 = std::make_unique<platform::Connection>();
    RsNode = std::make_unique<platform::DataSet>(*ADOConnection1);
    // On failure the error is shown and the window stays up, holding whatever was set up so far.
    gui::guarded(prompter_, this, [this] { FormCreate(); });
}

TFrmSelect::~TFrmSelect() {
    if (FrmSelect == this) FrmSelect = nullptr;
    // The items go one at a time, whatever the depth of the tree.
    const QSignalBlocker quiet(TreeSoftType);
    gui::deleteAllItems(TreeSoftType);
}

void TFrmSelect::FormCreate() {
    // The folder needs its trailing separator before the ini and database paths below are formed
    // by plain concatenation.
    core::AddTrailingBackslash(FAppDir);
    FSettings = std::make_unique<core::TQorIniAccess>(FAppDir + "vostrel.ini");
    FResource = std::make_unique<core::TVostrelResource>(FAppDir);
    gui::useQtTranslationsFor(FResource->Language());
    // Needs FResource for the database name, so the resource must be loaded first.
    ADOConnection1->SetConnectionString(core::ConnectionText(FAppDir + FResource->GetDatabase()));
    ADOConnection1->Open();
    FTypeNodes = std::make_unique<core::TSoftTypeNode>();
    Lbl_SelectTreeView->setText(
        gui::qText(FResource->ReadText("Labels", Lbl_SelectTreeView->objectName().toStdString())));
    Btn_OK->setText(gui::qText(FResource->ReadText("Buttons", Btn_OK->objectName().toStdString())));
    gui::TreeAdapter adapter(TreeSoftType);
    // FTypeNodes must exist before this call, which fills it along with the tree.
    core::ReloadTypeTree({adapter, *FTypeNodes, core::TreeStyle::Picker, RsNode.get()});
    FResource->CheckLanguage();
}

std::string TFrmSelect::CommandLinePath() const { return core::JoinCommandLine(arguments_); }

void TFrmSelect::Btn_OKClick() {
    QTreeWidgetItem* node = TreeSoftType->currentItem();
    // Rejects no current item, an unselected one, a top-level item (no parent) and an item without
    // node data; clicking a top-level type shows Msg_SelNode.
    if (!node || !node->isSelected() || !node->parent() || !gui::nodeData(node)) {
        // FResource is null when FormCreate failed before creating it, so the fallback text is
        // used.
        const std::string text =
            FResource ? FResource->ReadText("Messages", "Msg_SelNode") : core::kLostText;
        gui::guarded(prompter_, this, [&] { prompter_.showMessage(this, gui::qText(text)); });
        return;
    }
    RunAddDialog(node);
}

void TFrmSelect::RunAddDialog(QTreeWidgetItem* node) {
    // Declared outside the try so the dialog is destroyed in the cleanup below rather than inside
    // the try.
    std::unique_ptr<TFrmSingleTessik> dialog;
    std::exception_ptr failure;
    try {
        dialog = std::make_unique<TFrmSingleTessik>(*this);
        dialog->FMode = 1;
        dialog->FTypeName = gui::stdText(node->text(0));
        dialog->FTypeID = gui::nodeData(node)->TypeID;
        const std::string path = CommandLinePath();
        // With no path only the warning appears and the dialog never runs, yet the run still ends
        // and the window closes.
        if (path.empty()) {
            prompter_.confirmOk(this, gui::MessageKind::Warning, QString::fromUtf8(kNoFileWarning));
        } else {
            // A path that is not a recordable file still opens the dialog, with its size and
            // address fields left empty.
            if (isRecordableFile(path)) {
                dialog->EditSoftSize->setText(QString::number(core::GetFileSizeKB(path)));
                dialog->EditSoftAddress->setText(gui::qText(path));
            }
            dialog->exec();
        }
    } catch (...) {
        // Kept rather than propagated so that the cleanup below always runs first.
        failure = std::current_exception();
    }
    // Whatever happened, the run ends here: the dialog, the settings and the
    // connection go, and closing the main window ends the program. An error
    // is shown before the window closes.
    dialog.reset();
    FSettings.reset();
    RsNode->Close();
    ADOConnection1->Close();
    // Rethrown inside guarded so the error is shown through the usual error display before the
    // window closes.
    if (failure) gui::guarded(prompter_, this, [&] { std::rethrow_exception(failure); });
    close();
}
