// Vostrel, the catalogue manager.

#include <QApplication>
#include <memory>

#include "gui/Prompter.h"
#include "gui/RenderToPng.h"
#include "gui/Shell.h"
#include "manager/FormPicsIntro.h"
#include "manager/FrmSoftDetail.h"
#include "manager/MainForm.h"
#include "manager/ProgramStart.h"
#include "manager/SinglePicForm.h"
#include "platform/HeapPages.h"
#include "platform/Process.h"

namespace {

int VostrelMain(int argc, char** argv) {
    // The browser engine of the detail pane, started only when first needed,
    // needs shared GL contexts, set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    gui::DialogPrompter prompter;
    gui::DesktopShell shell;

    // The About box stands as the splash while the rest starts.
    FrmAbout = new TFrmAbout(prompter, shell);
    FrmAbout->show();
    FrmAbout->repaint();
    QApplication::processEvents();

    QApplication::setApplicationName(QStringLiteral("Quillory"));

    // Creating the main window runs its creation code; showing it runs its
    // first showing, with the export-root check, while the splash stands.
    // Without its folder the manager finds nothing it ships with: the error
    // is shown and the program ends.
    const std::optional<std::string> folder =
        FindProgramFolder(prompter, FrmAbout, [] { return platform::ProgramFolder(); });
    if (!folder) {
        delete FrmAbout;
        FrmAbout = nullptr;
        return 1;
    }
    auto mainWindow = std::make_unique<TFrmMain>(*folder, prompter, shell);
    mainWindow->show();

    auto picsIntro = std::make_unique<TFrmPicsIntro>();
    FrmPicsIntro = picsIntro.get();
    auto singlePic = std::make_unique<TFrmSinglePic>();
    FrmSinglePic = singlePic.get();

    FrmAbout->hide();
    delete FrmAbout;
    FrmAbout = nullptr;

    gui::renderToPngIfAsked(mainWindow.get());
    const int result = app.exec();
    // The window closed and stored what it keeps; the process ends now.
    mainWindow->LeaveTypeTreeToExit();
    FrmSinglePic = nullptr;
    FrmPicsIntro = nullptr;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    platform::UseLargePagesForHeap();
    return VostrelMain(argc, argv);
}
