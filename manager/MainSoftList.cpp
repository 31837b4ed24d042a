// Soft list commands: listing a type's softs, sorting, opening, deleting,
// renaming, copying and searching softs.

#include "manager/MainForm.h"

void TFrmMain::ListViewSoftDblClick() {}
void TFrmMain::ListViewSoftEdited() {}
void TFrmMain::MenuListViewPopup() {}
void TFrmMain::SelectAllListView1Click() {}
void TFrmMain::Menu_ExeCuteSoftClick() {}
void TFrmMain::Menu_DeleteSoftClick() {}
void TFrmMain::Menu_GotoSoftsHomePageClick() {}
void TFrmMain::Menu_SearchSoftClick() {}
void TFrmMain::Menu_CopyToClick() {}
