/*
 * The add dialog borrows everything from its owning picker: texts come from the owner's FResource,
 * the last-open folder from its FSettings and the insert goes through its ADOConnection1, so it
 * must not outlive that picker. The constructor wires the browse button and translates the
 * components, both under guard. InsertSoft writes one record, confirms and closes.
 */
#include "quickadd/FormSingleTessik.h"

#include <QLineEdit>
#include <QToolButton>

#include "core/SoftRecord.h"
#include "core/VostrelResource.h"
#include "gui/Prompter.h"
#include "quickadd/FormSelectTreeView.h"

TFrmSingleTessik::TFrmSingleTessik(TFrmSelect& owner)
    : gui::SoftEditForm(owner.prompter(), gui::quickAddSoftEditStyle(), &owner), select_(owner) {
    setObjectName("FrmSingleTessik");
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { guard([this] { SpeedButton1Click(); }); });
    guard([this] { FormCreate(); });
}

TFrmSingleTessik::~TFrmSingleTessik() = default;

void TFrmSingleTessik::FormCreate() {
    TranslateComponents([this](const std::string& section, const std::string& key) {
        // With no resource loaded every component text becomes the fallback text.
        return select_.FResource ? select_.FResource->ReadText(section, key)
                                 : std::string(core::kLostText);
    });
}

std::string TFrmSingleTessik::MessageText(const std::string& key) const {
    return select_.FResource ? select_.FResource->ReadText("Messages", key)
                             : std::string(core::kLostText);
}

void TFrmSingleTessik::SpeedButton1Click() {
    setDlgOpenFolder(gui::qText(select_.FSettings->GetLastOpenDir()));
    const QString file = RunDlgOpen(QStringLiteral("All Files (*)"));
    // An empty result means the file picker was cancelled; nothing changes.
    if (file.isEmpty()) return;
    // The callback stores the chosen file's folder as the next starting folder.
    TakePickedFile(
        file, [this](const std::string& folder) { select_.FSettings->SetLastOpenDir(folder); });
}

void TFrmSingleTessik::InsertSoft() {
    // FTypeID is the one the picker set before running the dialog.
    core::InsertSoftRecord(*select_.ADOConnection1, FTypeID, Fields());
    prompter().showMessage(this, gui::qText(MessageText("Msg_TessikOK")));
    close();
}
