// The settings dialog.

#include "manager/MainForm.h"
#include "manager/frmSystemConfig.h"

// Runs the settings dialog modally; it is destroyed when this returns.
void TFrmMain::Menu_SystemConfigClick() {
    TFrmConfig dialog(*this);
    dialog.exec();
}
