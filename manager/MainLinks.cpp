// The About box, help, mail and home-page links.

#include "manager/MainForm.h"

void TFrmMain::Menu_OpenHelpClick() {}
void TFrmMain::Menu_SendMailClick() {}
void TFrmMain::Menu_OpenMyHomePageClick() {}
void TFrmMain::Menu_AboutClick() {}
