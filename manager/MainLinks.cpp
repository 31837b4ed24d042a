// The About box, help, mail and home-page links.

#include "core/VostrelResource.h"
#include "gui/Shell.h"
#include "manager/FrmSoftDetail.h"
#include "manager/MainForm.h"

void TFrmMain::Menu_OpenHelpClick() {
    // The language's help folder is relative to the program folder and ends
    // in '/'; it is joined as it stands.
    const std::string file = FAppDir + FResource->ReadText("DataBase", "helppath") + "index.htm";
    shell().openPath(QString::fromStdString(file));
}

void TFrmMain::Menu_SendMailClick() {
    shell().openAddress(QStringLiteral("Mailto:") + QString::fromLatin1(kMakerMail) +
                        QStringLiteral("?subject=About_Quillory"));
}

void TFrmMain::Menu_OpenMyHomePageClick() {
    shell().openAddress(QString::fromLatin1(kMakerHomePage));
}

void TFrmMain::Menu_AboutClick() {
    TFrmAbout about(prompter(), shell(), this);
    about.exec();
}
