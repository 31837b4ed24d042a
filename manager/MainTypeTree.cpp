// Type tree commands: adding, renaming, describing and deleting soft types,
// and dropping a soft on a type.

#include <QDropEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "core/SoftStatements.h"
#include "core/TypeTreeCommands.h"
#include "gui/Prompter.h"
#include "gui/Text.h"
#include "gui/TreeAdapter.h"
#include "manager/MainForm.h"

namespace {

// Shown as Latin-1 text in a message box when the rename statement throws; the node's text and
// cached name are then left unchanged.
constexpr const char* kEditTypeFailed = "Something wrong when edit the data in database!";

// The parent's key, 0 for a top-level node.
std::int64_t parentTypeId(QTreeWidgetItem* node) {
    // A null node gives 0 without looking for a parent.
    const core::TNodeData* parent = node ? gui::nodeData(node->parent()) : nullptr;
    return parent ? parent->TypeID : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Routines

std::int64_t TFrmMain::InsertSoftType(const std::string& TypeName, std::int64_t FatherID) {
    // Passes the form's connection and node record set to the core routine and returns its result
    // unchanged.
    return core::InsertSoftType(*ADOConnection1, *RsNode, TypeName, FatherID);
}

void TFrmMain::SelectTypeByID(std::int64_t TypeID) {
    // The top level has no node of its own to select, so a key of 0 changes nothing.
    if (TypeID == 0) return;
    // Every node of the tree is visited in pre-order; each node carrying the key is expanded with
    // its descendants, made current and scrolled into view.
    for (QTreeWidgetItemIterator it(TreeSoftType); *it; ++it) {
        const core::TNodeData* data = gui::nodeData(*it);
        if (!data || data->TypeID != TypeID) continue;
        gui::expandWithDescendants(*it);
        // Expanding only the node would leave it hidden under a collapsed ancestor, so each
        // ancestor up to the top is expanded too.
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) up->setExpanded(true);
        TreeSoftType->setCurrentItem(*it);
        TreeSoftType->scrollToItem(*it);
    }
}

void TFrmMain::DeleteSoftTypeTree(std::int64_t TypeID) {
    // Rows of softs that are gone leave the list, also when a later
    // statement fails.
    std::vector<std::int64_t> emptied;
    try {
        core::DeleteSoftTypeTree(*ADOConnection1, *RsNode, TypeID,
                                 [&emptied](std::int64_t type) { emptied.push_back(type); });
    } catch (...) {
        RemoveSoftRowsOfTypes(emptied);
        // The bare throw passes the original exception on to the caller unchanged.
        throw;
    }
    RemoveSoftRowsOfTypes(emptied);
}

// True only for a drag that the soft list itself started; the list compares the drag's data with
// its own identity.
bool TFrmMain::isSoftListDrag(const QMimeData* data) const { return ListViewSoft->isOwnDrag(data); }

// ---------------------------------------------------------------------------
// Commands

void TFrmMain::Menu_AddRootClick() {
    const std::optional<QString> answer = prompter_.inputText(
        this, gui::qText(FResource->ReadText("Messages", "Msg_EnterType")), QString(), QString());
    // Cancel gives no answer and an empty text is refused; in both cases nothing is written.
    if (!answer || answer->isEmpty()) return;
    // Beside the selected type; with none selected (an empty catalogue, or
    // just after a top-level type was added) the new type is a top-level one.
    const std::int64_t fatherId = parentTypeId(SelectedTypeNode());
    // The statement runs directly. The tree is then rebuilt from the database so the new type
    // appears, and the father is selected again, which does nothing for a father key of 0.
    core::Run(*ADOConnection1, core::InsertTypeStatement(answer->toStdString(), fatherId));
    ReloadTypeTree();
    SelectTypeByID(fatherId);
}

void TFrmMain::Menu_TessikTypeClick() {
    QTreeWidgetItem* node = SelectedTypeNode();
    const core::TNodeData* data = gui::nodeData(node);
    // Without a selected node carrying data, there is no type to add under.
    if (!data) return;
    const std::optional<QString> answer = prompter_.inputText(
        this, gui::qText(FResource->ReadText("Messages", "Msg_EnterType")), QString(), QString());
    if (!answer || answer->isEmpty()) return;
    // The key is taken before the reload so that the same type can be found by key and selected in
    // the rebuilt tree.
    const std::int64_t id = data->TypeID;
    InsertSoftType(answer->toStdString(), id);
    ReloadTypeTree();
    SelectTypeByID(id);
}

void TFrmMain::Menu_EditSoftTypeClick() {
    QTreeWidgetItem* node = SelectedTypeNode();
    core::TNodeData* data = gui::nodeData(node);
    if (!data) return;
    // Column 0 holds the name as shown; the prompt opens with it.
    const QString old = node->text(0);
    const std::optional<QString> answer = prompter_.inputText(
        this, gui::qText(FResource->ReadText("Messages", "Msg_NewType")), QString(), old);
    // An unchanged name writes nothing.
    if (!answer || answer->isEmpty() || *answer == old) return;
    try {
        const std::string name = answer->toStdString();
        core::Run(*ADOConnection1, core::RenameTypeStatement(name, data->TypeID));
        // The node text and the cached name change only after the statement ran without throwing.
        node->setText(0, *answer);
        data->TypeName = name;
    } catch (const std::exception&) {
        prompter_.showMessage(this, QString::fromLatin1(kEditTypeFailed));
    }
}

void TFrmMain::Menu_ModiSoftTypeIntroClick() {
    core::TNodeData* data = gui::nodeData(SelectedTypeNode());
    if (!data) return;
    // The description is kept only in the node data, not shown in the tree; the prompt opens with
    // it.
    const QString old = gui::qText(data->TypeIntro);
    const std::optional<QString> answer = prompter_.inputText(
        this, gui::qText(FResource->ReadText("Messages", "Msg_Intro")), QString(), old);
    // Cancel, an empty text or the same text writes nothing.
    if (!answer || answer->isEmpty() || *answer == old) return;
    const std::string intro = answer->toStdString();
    core::Run(*ADOConnection1, core::TypeIntroStatement(intro, data->TypeID));
    // The cached description is updated only after the statement ran without throwing, so the next
    // prompt opens with what was written.
    data->TypeIntro = intro;
}

void TFrmMain::Menu_DeleteSoftTypeClick() {
    QTreeWidgetItem* node = SelectedTypeNode();
    const core::TNodeData* data = gui::nodeData(node);
    if (!data) return;
    // The Yes/No box has no other way out than its two buttons: closing it
    // answers No.
    if (!prompter_.askYesNo(this, gui::MessageKind::Warning,
                            gui::qText(FResource->ReadText("Messages", "Msg_DelNode"))))
        return;
    // Taken before the deletion, while the node still exists; after the reload the parent is
    // selected, or nothing for a top-level type.
    const std::int64_t parentId = parentTypeId(node);
    // An exception from the deletion skips the reload and the selection.
    DeleteSoftTypeTree(data->TypeID);
    ReloadTypeTree();
    SelectTypeByID(parentId);
}

// ---------------------------------------------------------------------------
// Mouse, pop-up and dropping a soft on a type

void TFrmMain::TreeSoftTypeMouseDown(QMouseEvent* event) {
    // Only a right press on a node moves the selection, so the pop-up menu acts on that node; a
    // press on empty space keeps the old selection.
    if (event->button() != Qt::RightButton) return;
    QTreeWidgetItem* item = TreeSoftType->itemAt(event->position().toPoint());
    if (!item) return;
    TreeSoftType->setCurrentItem(item);
    Lbl_SoftType->setText(item->text(0));
}

void TFrmMain::PopMenuTreePopup() {
    // With nothing selected, the first top-level type is made current so the menu commands have a
    // node to act on; an empty tree stays without selection.
    if (!SelectedTypeNode() && TreeSoftType->topLevelItemCount() > 0)
        TreeSoftType->setCurrentItem(TreeSoftType->topLevelItem(0));
}

void TFrmMain::TreeSoftTypeDragOver(QDragMoveEvent* event) {
    // Only softs dragged from the list; nothing else is dropped on a type.
    if (!isSoftListDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // The copy action is what the cursor shows; the soft is moved in the database only on drop.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    QTreeWidgetItem* item = TreeSoftType->itemAt(event->position().toPoint());
    // Hovering over a top-level node expands its whole subtree so a deeper target can be reached.
    if (item && !item->parent()) gui::expandWithDescendants(item);
}

void TFrmMain::TreeSoftTypeDragDrop(QDropEvent* event) {
    if (!isSoftListDrag(event->mimeData())) return;
    QTreeWidgetItem* target = TreeSoftType->itemAt(event->position().toPoint());
    const core::TNodeData* targetData = gui::nodeData(target);
    // Only a node with data below the top level takes a soft; a drop on empty space or on a
    // top-level node is ignored.
    if (!targetData || !target->parent()) return;
    const core::TNodeData* selected = gui::nodeData(SelectedTypeNode());
    // A drop with no selected type, or on the selected type itself, is ignored.
    if (!selected || selected->TypeID == targetData->TypeID) return;
    // Only the first selected row in shown order is moved; with no selection nothing happens.
    const int row = ListViewSoft->selectedRow();
    if (row < 0) return;
    if (!prompter_.askYesNo(this, gui::MessageKind::Confirmation,
                            gui::qText(FResource->ReadText("Messages", "Msg_ConfimMove"))))
        return;
    // softKey throws when the row's key column holds no number, before any statement runs.
    const qint64 softId = ListViewSoft->softKey(row);
    core::Run(*ADOConnection1, core::MoveSoftStatement(targetData->TypeID, softId));
    // The target type becomes the selected node once the move statement has run.
    TreeSoftType->setCurrentItem(target);
}
