// HTML export of the whole catalogue or one branch.

#include "core/ConstValue.h"
#include "core/HtmlExport.h"
#include "gui/Prompter.h"
#include "gui/Shell.h"
#include "gui/TreeAdapter.h"
#include "manager/MainForm.h"
#include "manager/StatusProgress.h"

namespace {

// Bundles the form's data set, type cache, settings and language resource with the program folder.
// For a null progress the callback stays empty. The lambda keeps the pointer, so the context must
// not outlive the StatusProgress.
core::HtmlExportContext exportContext(TFrmMain& form, StatusProgress* progress) {
    core::HtmlExportContext ctx{*form.RsNode,    *form.FTypeNodes, *form.FSettings,
                                *form.FResource, form.FAppDir,     {}};
    if (progress) ctx.progress = [progress](const std::string& text) { progress->show(text); };
    return ctx;
}

}  // namespace

// FatherID 0 passes the whole catalogue to the export; an empty folder answer exports nothing.
void TFrmMain::Menu_ExportAlltoHtmlClick() {
    std::string folder = BrowseForFolder();
    if (folder.empty()) return;
    core::AddTrailingBackslash(folder);
    RunHtmlExport(0, folder);
}

void TFrmMain::Menu_ExporThisNodeHtmlClick() {
    // The type is read before the folder dialog, so the export covers the node selected when the
    // command was chosen. Without a selected node nothing happens.
    const core::TNodeData* data = gui::nodeData(SelectedTypeNode());
    if (!data) return;
    const std::int64_t typeId = data->TypeID;
    std::string folder = BrowseForFolder();
    if (folder.empty()) return;
    core::AddTrailingBackslash(folder);
    RunHtmlExport(typeId, folder);
}

void TFrmMain::RunHtmlExport(std::int64_t FatherID, const std::string& Folder) {
    // Any std::exception closes RsNode before the message is shown.
    try {
        ExportToHtml(FatherID, Folder);
    } catch (const std::exception& e) {
        RsNode->Close();
        // The language's message, and below it what failed, so the user
        // knows which file or value to look at.
        prompter_.showMessage(
            this, QString::fromStdString(FResource->ReadText("Messages", "Msg_ExportANo") + "\n\n" +
                                         e.what()));
    }
}

void TFrmMain::ExportToHtml(std::int64_t FatherID, const std::string& Folder) {
    {
        // The block ends the progress display before the question; Yes opens index.htm in the
        // export folder.
        StatusProgress progress(*this);
        core::ExportToHtml(exportContext(*this, &progress), FatherID, Folder);
    }
    if (prompter_.askYesNo(
            this, gui::MessageKind::Information,
            QString::fromStdString(FResource->ReadText("Messages", "Msg_ExportAOK"))))
        shell_.openPath(QString::fromStdString(Folder + "index.htm"));
}

std::string TFrmMain::BuildHtmlTypeMenu(std::int64_t FatherID, const std::string& Folder) {
    // The progress display lasts until the call returns.
    StatusProgress progress(*this);
    return core::BuildHtmlTypeMenu(exportContext(*this, &progress), FatherID, Folder);
}

void TFrmMain::ExportSoftPages(const std::string& Folder, const std::string& SQL) {
    StatusProgress progress(*this);
    core::ExportSoftPages(exportContext(*this, &progress), Folder, SQL);
}
