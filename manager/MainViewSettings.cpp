// View settings: list style, colours, window position, the detail pane and
// staying on top.

#include "manager/MainForm.h"

void TFrmMain::Menu_BigIcons2Click() {}
void TFrmMain::Menu_SmallIcons2Click() {}
void TFrmMain::Menu_Report1Click() {}
void TFrmMain::Menu_SavePositionClick() {}
void TFrmMain::Menu_HideSoftdetailWindowClick() {}
void TFrmMain::Menu_AlwaysontopClick() {}
void TFrmMain::Menu_SetFontColor2Click() {}
void TFrmMain::Menu_SetBgcolor2Click() {}
void TFrmMain::Menu_SetBgcolorClick() {}
void TFrmMain::Menu_SetFontColorClick() {}
