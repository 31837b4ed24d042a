// CD image setup.

#include "manager/Form_CDR_Config.h"
#include "manager/MainForm.h"

// Runs the CD dialog modally; it is destroyed when this returns.
void TFrmMain::Menu_BurnCDRClick() {
    TFrmCDR dialog(*this);
    dialog.exec();
}
