#pragma once

// Typed access to the settings file "vostrel.ini". Every getter reads the
// file and every setter writes it at once; a getter never fails.

#include <string>

#include "platform/Profile.h"

namespace core {

class TQorIniAccess {
public:
    explicit TQorIniAccess(const std::string& fileName);
    std::string FileName() const;

    int GetDBClick() const;
    void SetDBClick(int value);
    int GetIconType() const;
    void SetIconType(int value);
    bool GetIEWindow() const;
    void SetIEWindow(bool value);
    std::string GetListViewBackColor() const;
    void SetListViewBackColor(const std::string& value);
    std::string GetListViewFontColor() const;
    void SetListViewFontColor(const std::string& value);
    int GetTreeViewIndex() const;
    void SetTreeViewIndex(int value);
    std::string GetTreeViewBackColor() const;
    void SetTreeViewBackColor(const std::string& value);
    std::string GetTreeViewFontColor() const;
    void SetTreeViewFontColor(const std::string& value);
    int GetHeight() const;
    void SetHeight(int value);
    int GetLeft() const;
    void SetLeft(int value);
    int GetTop() const;
    void SetTop(int value);
    int GetWidth() const;
    void SetWidth(int value);
    std::string GetExportSet() const;
    void SetExportSet(const std::string& value);
    std::string GetLastOpenDir() const;
    void SetLastOpenDir(const std::string& value);
    std::string GetExportRootDir() const;
    void SetExportRootDir(const std::string& value);
    bool GetWarnningDir() const;
    void SetWarnningDir(bool value);
    std::string GetHtmlTemplate() const;
    void SetHtmlTemplate(const std::string& value);

private:
    platform::ProfileFile FIni;
};

// The stand-in for a drive root that always exists: the user's home folder
// with a trailing '/'.
std::string DefaultRootFolder();

}  // namespace core
