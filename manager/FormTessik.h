#pragma once

// The soft editor: adds a soft to a type (one INSERT) or edits one soft's
// record (one UPDATE), on the main window's connection. Openers create it
// owned by the main window, set FMode and the fields of their mode (and, when
// adding, may fill the name, address and size boxes), show it modally and
// free it.

#include <cstdint>
#include <memory>
#include <string>

#include "core/QorIniAccess.h"
#include "core/VostrelResource.h"
#include "gui/SoftEditForm.h"

class TFrmMain;

class TFrmSoftManage : public gui::SoftEditForm {
    Q_OBJECT
public:
    explicit TFrmSoftManage(TFrmMain& owner);
    ~TFrmSoftManage() override;

    // The editor's own settings accessor, from creation until it closes.
    std::unique_ptr<core::TQorIniAccess> FIniAccess;
    std::int64_t FSoftID = 0;  // the soft being edited

    void FormCreate();
    void LoadSoft();
    void InsertSoft() override;
    void UpdateSoft() override;
    void Btn_ImportaFileClick();
    void Btn_ImportaDirClick();
    void Btn_SelectTreeViewClick();
    // The folder dialog owned by the given window: the folder with a
    // trailing '/', or the empty text when cancelled.
    std::string BrowseForFolder(QWidget* owner);

protected:
    std::string MessageText(const std::string& key) const override;
    void FormShow() override;
    void FormClose() override;

private:
    TFrmMain& main_;
};

// The language accessor of the editor created last.
extern std::unique_ptr<core::TVostrelResource> SoftManageResource;
