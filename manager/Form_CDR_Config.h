#pragma once

// The CD image setup: turns the export root folder into a folder that can be
// burned as it stands, with the CD browser, a copy of the open catalogue,
// the autorun file and the disc's description "soft.ini".

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TFrmMain;

class TFrmCDR : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCDR(TFrmMain& owner);

    QLabel* Lbl_SetupCDR = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Lbl_CDName = nullptr;
    QLineEdit* EditCDName = nullptr;
    QLabel* Lbl_CDMaker = nullptr;
    QLineEdit* EditCDMaker = nullptr;
    QLabel* Lbl_HomePage = nullptr;
    QLineEdit* EditHomePage = nullptr;
    QLabel* Lbl_CDRPath = nullptr;
    QLineEdit* EditCDRPath = nullptr;
    QToolButton* Btn_OK = nullptr;

    // Captions from the language file; the export root as stored.
    void FormCreate();
    // Proposes the name, maker and home page of the template "soft.ini".
    void FormShow();
    // Asks, then fills the CD image folder and closes.
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* addRow(const char* labelName, QLabel*& label, const char* editName, int row);

    TFrmMain& owner_;
};
