// CD image setup.

#include "manager/MainForm.h"

void TFrmMain::Menu_BurnCDRClick() {}
