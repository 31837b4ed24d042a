// Adding and editing softs through the soft editor.

#include <QTreeWidget>

#include "gui/Prompter.h"
#include "gui/SoftEditForm.h"
#include "gui/TreeAdapter.h"
#include "manager/FormTessik.h"
#include "manager/MainForm.h"

void TFrmMain::Menu_AddASoftClick() {
    QTreeWidgetItem* node = SelectedTypeNode();
    const core::TNodeData* data = node ? gui::nodeData(node) : nullptr;
    if (node && node->parent() && data) {
        OpenNewSoftDialog(gui::stdText(node->text(0)), data->TypeID);
    } else {
        prompter_.confirmOk(this, gui::qText(FResource->ReadText("Messages", "Msg_SelNode")));
    }
}

void TFrmMain::OpenNewSoftDialog(const std::string& typeName, std::int32_t typeId) {
    {
        TFrmSoftManage editor(*this);
        editor.FTypeName = typeName;
        editor.FTypeID = typeId;
        editor.FMode = 1;
        editor.exec();
    }
}

void TFrmMain::Menu_EditSoftDetailClick() {}
