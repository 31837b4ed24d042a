/*
 * Each accessor maps one setting to a section and key of the profile held in FIni. A getter reads
 * with a default for a missing key, and a setter writes at once. Nothing is cached, so a getter
 * sees the last setter's value. Section names are spelled "Configs", "windows", "Windows" or
 * "Export", exactly as each call gives them. DefaultRootFolder supplies the default for the two
 * folder settings.
 */
#include "core/QorIniAccess.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace core {

// Only the profile object is built here; no setting is read.
TQorIniAccess::TQorIniAccess(const std::string& fileName) : FIni(fileName) {}

std::string TQorIniAccess::FileName() const { return FIni.FileName().string(); }

int TQorIniAccess::GetDBClick() const { return FIni.ReadInteger("Configs", "DBClick", 1); }
void TQorIniAccess::SetDBClick(int value) { FIni.WriteInteger("Configs", "DBClick", value); }

int TQorIniAccess::GetIconType() const { return FIni.ReadInteger("windows", "IconType", 1); }
void TQorIniAccess::SetIconType(int value) { FIni.WriteInteger("windows", "IconType", value); }

// Only a stored 1 reads as true, so a 2 reads false. The setter writes only 1 or 0.
bool TQorIniAccess::GetIEWindow() const { return FIni.ReadInteger("windows", "IEWindow", 0) == 1; }
void TQorIniAccess::SetIEWindow(bool value) {
    FIni.WriteInteger("Windows", "IEWindow", value ? 1 : 0);
}

std::string TQorIniAccess::GetListViewBackColor() const {
    return FIni.ReadString("windows", "ListViewBackColor", "clWhite");
}
void TQorIniAccess::SetListViewBackColor(const std::string& value) {
    FIni.WriteString("windows", "ListViewBackColor", value);
}

std::string TQorIniAccess::GetListViewFontColor() const {
    return FIni.ReadString("windows", "ListViewFontColor", "clBlack");
}
void TQorIniAccess::SetListViewFontColor(const std::string& value) {
    FIni.WriteString("windows", "ListViewFontColor", value);
}

int TQorIniAccess::GetTreeViewIndex() const {
    return FIni.ReadInteger("Windows", "treeviewindex", 0);
}
void TQorIniAccess::SetTreeViewIndex(int value) {
    FIni.WriteInteger("windows", "treeviewindex", value);
}

std::string TQorIniAccess::GetTreeViewBackColor() const {
    return FIni.ReadString("windows", "TreeViewBackColor", "clwhite");
}
void TQorIniAccess::SetTreeViewBackColor(const std::string& value) {
    FIni.WriteString("windows", "TreeViewBackColor", value);
}

std::string TQorIniAccess::GetTreeViewFontColor() const {
    return FIni.ReadString("windows", "TreeViewFontColor", "clBlack");
}
void TQorIniAccess::SetTreeViewFontColor(const std::string& value) {
    FIni.WriteString("windows", "TreeViewFontColor", value);
}

int TQorIniAccess::GetHeight() const { return FIni.ReadInteger("Windows", "Height", 400); }
void TQorIniAccess::SetHeight(int value) { FIni.WriteInteger("windows", "Height", value); }

int TQorIniAccess::GetLeft() const { return FIni.ReadInteger("Windows", "Left", 50); }
void TQorIniAccess::SetLeft(int value) { FIni.WriteInteger("windows", "Left", value); }

int TQorIniAccess::GetTop() const { return FIni.ReadInteger("Windows", "Top", 50); }
void TQorIniAccess::SetTop(int value) { FIni.WriteInteger("windows", "Top", value); }

int TQorIniAccess::GetWidth() const { return FIni.ReadInteger("windows", "Width", 550); }
void TQorIniAccess::SetWidth(int value) { FIni.WriteInteger("windows", "Width", value); }

// The default "111111" has a "1" at all six ExportRow positions, so a soft page shows every
// optional row.
std::string TQorIniAccess::GetExportSet() const {
    return FIni.ReadString("Export", "ExportSet", "111111");
}
void TQorIniAccess::SetExportSet(const std::string& value) {
    FIni.WriteString("Export", "ExportSet", value);
}

std::string TQorIniAccess::GetLastOpenDir() const {
    // The default is worked out again on every call, from the environment at that moment.
    return FIni.ReadString("Windows", "LastOpenDir", DefaultRootFolder());
}
void TQorIniAccess::SetLastOpenDir(const std::string& value) {
    FIni.WriteString("Windows", "LastOpenDir", value);
}

std::string TQorIniAccess::GetExportRootDir() const {
    return FIni.ReadString("Windows", "ExportRootDir", DefaultRootFolder());
}
void TQorIniAccess::SetExportRootDir(const std::string& value) {
    FIni.WriteString("Windows", "ExportRootDir", value);
}

bool TQorIniAccess::GetWarnningDir() const {
    // Any nonzero integer reads as true, unlike IEWindow, which needs exactly 1.
    return FIni.ReadInteger("Windows", "WarnningDir", 1) != 0;
}
void TQorIniAccess::SetWarnningDir(bool value) {
    // Written through WriteString as the text "1" or "0", although the getter reads it with
    // ReadInteger.
    FIni.WriteString("Windows", "WarnningDir", value ? "1" : "0");
}

std::string TQorIniAccess::GetHtmlTemplate() const {
    // "Default" is the kDefaultTemplateSetting value. ChooseHtmlTemplate uses the fallback
    // template when this names no existing file.
    return FIni.ReadString("Configs", "HtmlTemplate", "Default");
}
void TQorIniAccess::SetHtmlTemplate(const std::string& value) {
    FIni.WriteString("Configs", "HtmlTemplate", value);
}

std::string DefaultRootFolder() {
    // An empty or unset HOME falls through to the password database entry for the real user id,
    // and then to "/". For example, HOME=/home/x gives "/home/x/".
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
        home = env;
    } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
        home = user->pw_dir;
    }
    if (home.empty()) home = "/";
    // home is never empty at this point, so back() is valid, and a "/" is left unchanged.
    if (home.back() != '/') home += '/';
    return home;
}

}  // namespace core
