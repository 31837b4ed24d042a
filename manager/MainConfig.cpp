// The settings dialog.

#include "manager/MainForm.h"

void TFrmMain::Menu_SystemConfigClick() {}
