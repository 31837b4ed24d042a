// The detail pane: previews of the selected soft and the Flash window.

#include "manager/MainForm.h"

void TFrmMain::ListViewSoftChange() {}
void TFrmMain::Btn_ZoomFlashClick() {}
void TFrmMain::ImgPreClick() {}
