// Adding and editing softs through the soft editor.

#include "manager/MainForm.h"

void TFrmMain::Menu_AddASoftClick() {}
void TFrmMain::Menu_EditSoftDetailClick() {}
