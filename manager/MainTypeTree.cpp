// Type tree commands: adding, renaming, describing and deleting soft types,
// and dropping a soft on a type.

#include "manager/MainForm.h"

void TFrmMain::TreeSoftTypeDragOver() {}
void TFrmMain::TreeSoftTypeDragDrop() {}
void TFrmMain::TreeSoftTypeMouseDown() {}
void TFrmMain::PopMenuTreePopup() {}
void TFrmMain::Menu_AddRootClick() {}
void TFrmMain::Menu_TessikTypeClick() {}
void TFrmMain::Menu_DeleteSoftTypeClick() {}
void TFrmMain::Menu_EditSoftTypeClick() {}
void TFrmMain::Menu_ModiSoftTypeIntroClick() {}
