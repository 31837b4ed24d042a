// Adding and editing softs through the soft editor.

#include <QTreeWidget>

#include "gui/Prompter.h"
#include "gui/SoftEditForm.h"
#include "gui/TreeAdapter.h"
#include "manager/FormTessik.h"
#include "manager/MainForm.h"
#include "platform/Error.h"

void TFrmMain::Menu_AddASoftClick() {
    QTreeWidgetItem* node = SelectedTypeNode();
    const core::TNodeData* data = node ? gui::nodeData(node) : nullptr;
    // Only a child node carrying node data can take a new soft; a top-level node or no selection
    // gets the Msg_SelNode information box instead.
    if (node && node->parent() && data) {
        OpenNewSoftDialog(gui::stdText(node->text(0)), data->TypeID);
    } else {
        prompter_.confirmOk(this, gui::MessageKind::Information,
                            gui::qText(FResource->ReadText("Messages", "Msg_SelNode")));
    }
}

void TFrmMain::OpenNewSoftDialog(const std::string& typeName, std::int64_t typeId) {
    {
        // The editor lives in its own block, so it is destroyed before the list is reloaded.
        TFrmSoftManage editor(*this);
        editor.FTypeName = typeName;
        editor.FTypeID = typeId;
        // Mode 1 opens the editor for a new soft under the given type; Menu_EditSoftDetailClick
        // uses mode 2 for an existing soft.
        editor.FMode = 1;
        editor.exec();
    }
    // Added or cancelled, the type's softs are listed anew.
    LoadSoftList();
}

void TFrmMain::Menu_EditSoftDetailClick() {
    const int row = ListViewSoft->selectedRow();
    if (row < 0) {
        prompter_.showMessage(this, gui::qText(FResource->ReadText("Messages", "Msg_PleaseSoft")));
        return;
    }
    const QString key = ListViewSoft->subItem(row, 5);
    bool ok = false;
    const qlonglong softId = key.toLongLong(&ok);
    // A key that is no whole number throws with the key quoted, before any editor opens.
    if (!ok) throw platform::Error("'" + gui::stdText(key) + "' is not a valid integer value.");
    QTreeWidgetItem* node = SelectedTypeNode();
    TFrmSoftManage editor(*this);
    editor.FMode = 2;
    editor.FSoftID = softId;
    // With no type node selected the editor gets an empty type name. Unlike adding, editing does
    // not reload the list afterwards.
    editor.FTypeName = node ? gui::stdText(node->text(0)) : std::string();
    editor.exec();
}
