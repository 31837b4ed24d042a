#pragma once

// The settings dialog: what a double click on a soft does, the optional rows
// of the HTML export's soft pages, the export root folder and the export
// template. It reads the settings when it is created and writes them only
// when the user confirms.

#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <utility>

class QCheckBox;
namespace core {
enum class ExportRow;
}
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TFrmMain;

class TFrmConfig : public QDialog {
    Q_OBJECT
public:
    // owner is the main window: its folder dialog, program folder, prompter
    // and language accessor serve the dialog.
    explicit TFrmConfig(TFrmMain& owner);

    QTabWidget* cfg_system = nullptr;
    QWidget* cfg_SystemConfig = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* Rad_DBEdit = nullptr;
    QRadioButton* Rad_DBExecute = nullptr;
    QWidget* Cfg_Export = nullptr;
    QCheckBox* Chk_SoftAuthor = nullptr;
    QCheckBox* Chk_SoftOS = nullptr;
    QCheckBox* Chk_SoftSize = nullptr;
    QCheckBox* Chk_SoftAddress = nullptr;
    QCheckBox* Chk_SoftHomePage = nullptr;
    QCheckBox* Chk_SoftDownload = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Lbl_PickDir = nullptr;
    QLineEdit* EdtExportRootDir = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Lbl_TemplateFile = nullptr;
    QLineEdit* EditTemplateFile = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QPushButton* Btn_Ok = nullptr;
    QPushButton* Btn_Cancel = nullptr;

    void FormCreate();
    void Btn_OkClick();
    void Btn_CancelClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    void CreateComponents();
    // The settings file of the program folder.
    std::string settingsFile() const;
    // Each export check box with the "ExportSet" position it stands for.
    std::array<std::pair<QCheckBox*, core::ExportRow>, 6> exportRowBoxes() const;
    // Runs a handler inside the error guard.
    void guard(const std::function<void()>& action);

    TFrmMain& owner_;
};
