#pragma once

// The folder warning: a soft was added whose address lies outside the export
// root folder, so a CD made from that folder will not hold its file. A box
// stops further warnings.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TFrmMsgDirProblem : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMsgDirProblem(QWidget* owner);
    ~TFrmMsgDirProblem() override;

    QLabel* Lbl_WarnningDir = nullptr;
    QCheckBox* Chk_DonnotShow = nullptr;
    QPushButton* Btn_OK = nullptr;

    // Translates the controls and puts the export root folder into the text.
    void FormCreate();
    // Stores the check box as the warning switch and closes.
    void Btn_OKClick();
};
