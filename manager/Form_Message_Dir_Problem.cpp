/*
 * Warning dialog for a soft added outside the export root. It is fixed at 224×136, and one label
 * covers the whole area behind a check box and an OK button. FormCreate translates the three
 * controls by their object names and puts the root folder into the label text. OK stores the check
 * box, inverted, as the warning switch. With no FrmMain, neither runs, so the controls keep their
 * object names as text and OK does nothing.
 */
#include "manager/Form_Message_Dir_Problem.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "core/SoftRecord.h"
#include "gui/ErrorGuard.h"
#include "gui/SoftEditForm.h"
#include "manager/MainForm.h"

namespace {

// The label's text begins on its second line, behind a smile.
constexpr const char* kLabelLead = "\n   :) ";
// Placeholder in the translated text, replaced by the export root.
constexpr const char* kRootMarker = "$RootDir";

}  // namespace

TFrmMsgDirProblem::TFrmMsgDirProblem(QWidget* owner) : QDialog(owner) {
    setObjectName("FrmMsgDirProblem");
    setWindowTitle(QString());
    setFixedSize(224, 136);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);

    // Each control starts with its object name as text, and that text stays if FormCreate returns
    // early.
    Lbl_WarnningDir = new QLabel(QStringLiteral("Lbl_WarnningDir"), this);
    Lbl_WarnningDir->setObjectName("Lbl_WarnningDir");
    Lbl_WarnningDir->setGeometry(0, 0, 224, 136);
    Lbl_WarnningDir->setWordWrap(true);
    Lbl_WarnningDir->setTextFormat(Qt::PlainText);
    Lbl_WarnningDir->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Lbl_WarnningDir->setAttribute(Qt::WA_TranslucentBackground);

    Chk_DonnotShow = new QCheckBox(QStringLiteral("Chk_DonnotShow"), this);
    Chk_DonnotShow->setObjectName("Chk_DonnotShow");
    Chk_DonnotShow->setGeometry(55, 72, 122, 17);
    Chk_DonnotShow->setChecked(false);

    Btn_OK = new QPushButton(QStringLiteral("Btn_OK"), this);
    Btn_OK->setObjectName("Btn_OK");
    Btn_OK->setGeometry(74, 96, 75, 25);
    Btn_OK->setDefault(true);

    // The label stands behind the two controls.
    Lbl_WarnningDir->lower();

    connect(Btn_OK, &QPushButton::clicked, this, [this] {
        if (FrmMain) gui::guarded(FrmMain->prompter(), this, [this] { Btn_OKClick(); });
    });
    gui::centreOnScreen(this);
    if (FrmMain) gui::guarded(FrmMain->prompter(), this, [this] { FormCreate(); });
}

TFrmMsgDirProblem::~TFrmMsgDirProblem() = default;

void TFrmMsgDirProblem::FormCreate() {
    // Without the language accessor or the settings the captions stay as they are.
    if (!FrmMain->FResource || !FrmMain->FSettings) return;
    const core::TVostrelResource& resource = *FrmMain->FResource;
    const std::string name = Lbl_WarnningDir->objectName().toStdString();
    std::string text = kLabelLead + resource.ReadText("Labels", name);
    Chk_DonnotShow->setText(
        gui::qText(resource.ReadText("Configs", Chk_DonnotShow->objectName().toStdString())));
    Btn_OK->setText(gui::qText(resource.ReadText("Buttons", Btn_OK->objectName().toStdString())));
    // Applied after the lead is added. With root "D:/Soft/", the text "under $RootDir" becomes
    // "under D:/Soft/".
    text = core::ReplaceAll(text, kRootMarker, FrmMain->FSettings->GetExportRootDir());
    Lbl_WarnningDir->setText(gui::qText(text));
}

void TFrmMsgDirProblem::Btn_OKClick() {
    // A checked box stores false and turns the warning off; InsertSoft reads this switch before
    // showing the dialog.
    FrmMain->FSettings->SetWarnningDir(!Chk_DonnotShow->isChecked());
    close();
}
