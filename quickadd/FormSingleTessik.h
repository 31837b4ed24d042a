#pragma once

// Tessik's add dialog: the soft editor in its add mode, over the picker's
// connection and accessors. One INSERT, a confirmation, and it closes.

#include <string>

#include "gui/SoftEditForm.h"

class TFrmSelect;

class TFrmSingleTessik : public gui::SoftEditForm {
    Q_OBJECT
public:
    explicit TFrmSingleTessik(TFrmSelect& owner);
    ~TFrmSingleTessik() override;

    void FormCreate();
    void SpeedButton1Click();
    void InsertSoft() override;

protected:
    std::string MessageText(const std::string& key) const override;

private:
    TFrmSelect& select_;
};
