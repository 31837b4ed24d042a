// Folder import, dropped files and the explorer tab.

#include "manager/MainForm.h"

void TFrmMain::Menu_ImportFromaFileClick() {}
void TFrmMain::DirectoryListBox1Change() {}
void TFrmMain::Btn_CDImageResize() {}
void TFrmMain::ListFolderFiles(const std::string&) {}
