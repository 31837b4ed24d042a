// Corvale, the CD browser: one skinned window over the disc's catalogue.
#include <QApplication>
#include <string>

#include "cdbrowser/single.h"
#include "gui/ErrorGuard.h"
#include "gui/Prompter.h"
#include "gui/RenderToPng.h"
#include "gui/Shell.h"
#include "platform/HeapPages.h"
#include "platform/Process.h"

int CorvaleMain(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::DialogPrompter prompter;
    gui::DesktopShell shell;
    std::string folder;
    // When reading the program folder throws, the guard reports it through the prompter, and the
    // folder falls back to the executable's own directory with a trailing slash.
    if (!gui::guarded(prompter, nullptr, [&] { folder = platform::ProgramFolder(); }))
        folder = QCoreApplication::applicationDirPath().toStdString() + "/";
    TFrmSingleMain form(prompter, shell, folder);
    form.show();
    // Comes after show(), so the form's first showing, which reads the catalogue and settings, has
    // already run.
    gui::renderToPngIfAsked(&form);
    return app.exec();
}

int main(int argc, char** argv) {
    // Called before CorvaleMain builds the application and its windows, so their allocations come
    // from a heap already set up this way.
    platform::UseLargePagesForHeap();
    return CorvaleMain(argc, argv);
}
