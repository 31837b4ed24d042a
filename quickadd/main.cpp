// Tessik, the quick-add tool: the file manager starts it with one file's
// path; the user picks a type, completes the soft and it is added.

#include <QApplication>
#include <string>
#include <vector>

#include "gui/ErrorGuard.h"
#include "gui/Prompter.h"
#include "gui/RenderToPng.h"
#include "platform/HeapPages.h"
#include "platform/Process.h"
#include "quickadd/FormSelectTreeView.h"

namespace {

int TessikMain(int argc, char** argv) {
    // The arguments name a file, never options of the window library: the
    // application object sees the program name alone.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    QApplication app(appArgc, appArgv);
    gui::DialogPrompter prompter;

    std::string folder;
    if (!gui::guarded(prompter, nullptr, [&] { folder = platform::ProgramFolder(); }))
        folder = QCoreApplication::applicationDirPath().toStdString() + "/";
    TFrmSelect picker(folder, prompter, std::move(arguments));
    picker.show();
    gui::renderToPngIfAsked(&picker);
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    platform::UseLargePagesForHeap();
    return TessikMain(argc, argv);
}
