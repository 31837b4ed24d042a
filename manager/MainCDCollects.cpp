// CD collections: scanning discs, the collection tree and keyword search.

#include "manager/MainForm.h"

void TFrmMain::Btn_CDImageShow() {}
void TFrmMain::TreeView_CDListChange() {}
void TFrmMain::TreeView_CDListMouseDown() {}
void TFrmMain::PopupMenuCDPopup() {}
void TFrmMain::Menu_Search_In_CDCollectsClick() {}
void TFrmMain::Menu_AddNewCD_CatalogClick() {}
void TFrmMain::Menu_AddNewCD_ChildCatalogClick() {}
void TFrmMain::Menu_DeleteCataLogClick() {}
