// HTML export of the whole catalogue or one branch.

#include "manager/MainForm.h"

void TFrmMain::Menu_ExportAlltoHtmlClick() {}
void TFrmMain::Menu_ExporThisNodeHtmlClick() {}
