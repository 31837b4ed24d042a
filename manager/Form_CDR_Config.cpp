/*
 * CD image setup dialog. The constructor builds four label-and-box rows in a grid, runs FormCreate
 * to translate the captions and show the export root, sizes the dialog to its layout and centres
 * it. Each non-spontaneous showing proposes the name, maker and home page from the template
 * soft.ini. OK asks for confirmation with the root put into the question, builds the image from
 * the open catalogue and the three boxes, confirms, and closes whatever the answer.
 */
#include "manager/Form_CDR_Config.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/CDImage.h"
#include "core/ConstValue.h"
#include "gui/ErrorGuard.h"
#include "gui/Prompter.h"
#include "gui/Text.h"
#include "manager/MainForm.h"
#include "platform/Profile.h"

TFrmCDR::TFrmCDR(TFrmMain& owner) : QDialog(&owner), owner_(owner) {
    setObjectName("FrmCDR");
    setWindowTitle(QStringLiteral("CD Image"));
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(12);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize makes the dialog take its layout's size hint and stop the user resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    Lbl_SetupCDR = new QLabel(this);
    Lbl_SetupCDR->setObjectName("Lbl_SetupCDR");
    Lbl_SetupCDR->setAlignment(Qt::AlignCenter);
    QFont heading = font;
    heading.setBold(true);
    Lbl_SetupCDR->setFont(heading);
    layout->addWidget(Lbl_SetupCDR);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    // The grid must exist before the first addRow, which fetches it from GroupBox1.
    auto* grid = new QGridLayout(GroupBox1);
    grid->setHorizontalSpacing(8);
    // The row numbers fix the order in the grid, and each call also sets the matching label member
    // through its reference.
    EditCDName = addRow("Lbl_CDName", Lbl_CDName, "EditCDName", 0);
    EditCDMaker = addRow("Lbl_CDMaker", Lbl_CDMaker, "EditCDMaker", 1);
    EditHomePage = addRow("Lbl_HomePage", Lbl_HomePage, "EditHomePage", 2);
    EditCDRPath = addRow("Lbl_CDRPath", Lbl_CDRPath, "EditCDRPath", 3);
    // The path box only shows the stored root; Btn_OKClick reads the root from the settings, not
    // from this box.
    EditCDRPath->setEnabled(false);
    layout->addWidget(GroupBox1);

    Btn_OK = new QToolButton(this);
    Btn_OK->setObjectName("Btn_OK");
    Btn_OK->setAutoRaise(true);
    Btn_OK->setFocusPolicy(Qt::NoFocus);
    Btn_OK->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Btn_OK->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Btn_OK->setMinimumWidth(90);
    layout->addWidget(Btn_OK, 0, Qt::AlignHCenter);
    connect(Btn_OK, &QToolButton::clicked, this,
            [this] { gui::guarded(owner_.prompter(), this, [this] { Btn_OKClick(); }); });

    gui::guarded(owner_.prompter(), this, [this] { FormCreate(); });

    // Sizing before moving makes rect() the final size: a 400×200 dialog on an available area
    // centred at (960, 520) goes to (760, 420).
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QLineEdit* TFrmCDR::addRow(const char* labelName, QLabel*& label, const char* editName, int row) {
    // The static_cast relies on the constructor having given GroupBox1 a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(GroupBox1->layout());
    label = new QLabel(GroupBox1);
    label->setObjectName(labelName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* edit = new QLineEdit(GroupBox1);
    edit->setObjectName(editName);
    edit->setFrame(false);
    edit->setMinimumWidth(260);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

void TFrmCDR::FormCreate() {
    // Needs the main window's language accessor to be loaded.
    const core::TVostrelResource& resource = *owner_.FResource;
    // findChildren searches recursively, so the row labels inside GroupBox1 are found along with
    // the heading. Each label's object name is its key in "Labels", and unnamed labels are
    // skipped.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->objectName().isEmpty()) continue;
        label->setText(gui::qText(resource.ReadText("Labels", label->objectName().toStdString())));
    }
    Btn_OK->setText(gui::qText(resource.ReadText("Buttons", "Btn_OK")));
    EditCDRPath->setText(gui::qText(owner_.FSettings->GetExportRootDir()));
}

void TFrmCDR::FormShow() {
    // Read again on each showing, and a missing key gives the empty text.
    const platform::ProfileFile ini(owner_.FAppDir + "cdr/soft.ini");
    EditCDName->setText(gui::qText(ini.ReadString("Power", "CDName", "")));
    EditCDMaker->setText(gui::qText(ini.ReadString("Power", "CDMaker", "")));
    EditHomePage->setText(gui::qText(ini.ReadString("Power", "HomePage", "")));
}

void TFrmCDR::Btn_OKClick() {
    std::string root = owner_.FSettings->GetExportRootDir();
    // The root gets its trailing separator before it goes into the messages and into the build.
    core::AddTrailingBackslash(root);
    const core::TVostrelResource& resource = *owner_.FResource;
    gui::Prompter& prompter = owner_.prompter();

    const std::string question =
        core::ReplaceRootDir(resource.ReadText("Messages", "Msg_BurnCDRSetupStart"), root);
    // Answering no builds nothing, but the dialog still closes below.
    if (prompter.askYesNo(this, gui::MessageKind::Information, gui::qText(question))) {
        core::CDImageSource source;
        source.appDir = owner_.FAppDir;
        source.catalogue = owner_.ADOConnection1.get();
        source.catalogueFile = owner_.FDBPath;
        // The box texts go over as UTF-8 through toStdString.
        core::BuildCDImage(source, root, EditCDName->text().toStdString(),
                           EditCDMaker->text().toStdString(), EditHomePage->text().toStdString());
        prompter.confirmOk(this, gui::MessageKind::Information,
                           gui::qText(core::ReplaceRootDir(
                               resource.ReadText("Messages", "Msg_CopyFileOK"), root)));
    }
    close();
}

void TFrmCDR::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    gui::guarded(owner_.prompter(), this, [this] { FormShow(); });
}
