#pragma once

// The soft editor's form, shared by the manager's soft editor and the
// quick-add tool's add dialog. The two differ only in what SoftEditStyle
// names (the buttons beside the type and address boxes, their widths, the
// memo's colour, the OK button's height) and in the handlers each program
// adds or overrides.

#include <QColor>
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "core/SoftRecord.h"
#include "gui/Text.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolButton;

namespace gui {

class Prompter;

struct SoftEditStyle {
    // The type picker button beside the type box; without it the box reaches
    // across its place.
    bool typePickerButton = true;
    // A file and a folder button beside the address box; otherwise one "..."
    // button picks a file and the address box is wider.
    bool fileAndFolderButtons = true;
    // Speed buttons take their hints from section "SpeedButtons".
    bool speedButtonHints = true;
    QColor memoColour = QColor(192, 192, 192);
    int okHeight = 27;
};

// The manager's soft editor and the quick-add dialog.
SoftEditStyle managerSoftEditStyle();
SoftEditStyle quickAddSoftEditStyle();

class SoftEditForm : public QDialog {
    Q_OBJECT
public:
    // A language text by section and key.
    using TextSource = std::function<std::string(const std::string&, const std::string&)>;

    SoftEditForm(Prompter& prompter, const SoftEditStyle& look, QWidget* owner);
    ~SoftEditForm() override;

    Prompter& prompter() const { return prompter_; }

    // ---- fields the opener sets before showing the form ----
    int FMode = 0;  // 1 add, 2 edit
    std::int64_t FTypeID = 0;
    std::string FTypeName;

    // ---- components ----
    QSplitter* Splitter1 = nullptr;
    QFrame* Panel1 = nullptr;  // left: the soft's fields
    QFrame* Panel2 = nullptr;  // right: the introduction
    QLabel* Lbl_SoftName = nullptr;
    QLabel* Lbl_SoftType = nullptr;
    QLabel* Lbl_SoftVersion = nullptr;
    QLabel* Lbl_SoftAuthor = nullptr;
    QLabel* Lbl_SoftOS = nullptr;
    QLabel* Lbl_SoftSize = nullptr;
    QLabel* Lbl_K = nullptr;
    QLabel* Lbl_SoftAddress = nullptr;
    QLabel* Lbl_SoftHomePage = nullptr;
    QLabel* Lbl_SoftDownLoad = nullptr;
    QLabel* Lbl_SoftIntro = nullptr;
    QLineEdit* EditSoftName = nullptr;
    QLineEdit* EditTypeName = nullptr;
    QLineEdit* EditSoftVersion = nullptr;
    QLineEdit* EditSoftAuthor = nullptr;
    QLineEdit* EditSoftOS = nullptr;
    QLineEdit* EditSoftSize = nullptr;
    QLineEdit* EditSoftAddress = nullptr;
    QLineEdit* EditSoftHomePage = nullptr;
    QLineEdit* EditSoftDownLoad = nullptr;
    QToolButton* Btn_SelectTreeView = nullptr;  // manager only
    QToolButton* Btn_ImportaFile = nullptr;     // manager only
    QToolButton* Btn_ImportaDir = nullptr;      // manager only
    QToolButton* SpeedButton1 = nullptr;        // quick-add only
    QPushButton* Btn_Ok = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QToolButton* BtnOpenIntro = nullptr;
    QPlainTextEdit* MemoSoftIntro = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // ---- shared operations ----
    // EditTypeName := FTypeName.
    void ShowTypeName();
    // Every empty plain edit box gets one blank; the memo is left alone.
    void FillEmptyEdits();
    // The texts of the boxes and the memo as the statements store them.
    core::SoftFields Fields() const;
    // Labels from "Labels", push buttons from "Buttons", speed buttons'
    // hints from "SpeedButtons" (where the style says so), and the intro
    // button's hint from Msg_ImportSoftIntro of "Messages".
    void TranslateComponents(const TextSource& text);

    // Handlers shared by both programs.
    virtual void Btn_OkClick();
    virtual void Btn_CancelClick();
    void BtnOpenIntroClick();

    // Runs an action inside the error guard; false when it failed.
    bool guard(const std::function<void()>& action);

protected:
    // The language text of a key of section "Messages".
    virtual std::string MessageText(const std::string& key) const = 0;
    virtual void FormShow();
    // Runs on every close, whatever closed the form.
    virtual void FormClose() {}
    virtual void InsertSoft() = 0;
    virtual void UpdateSoft() {}

    // The shared open-file dialog: filter in Qt's form; the start folder is
    // the one last set with setDlgOpenFolder. Empty text on cancel, and
    // after telling the user, on a name that names no existing file.
    QString RunDlgOpen(const QString& filter);
    void setDlgOpenFolder(const QString& folder) { dlgOpenFolder_ = folder; }
    // Takes a picked file as the soft's address: the address, its size in K,
    // and the file's folder as the setting "LastOpenDir" through store.
    void TakePickedFile(const QString& file,
                        const std::function<void(const std::string&)>& storeFolder);

    void showEvent(QShowEvent* event) override;

public:
    void done(int result) override;

private:
    void CreateComponents(const SoftEditStyle& look);

    Prompter& prompter_;
    bool speedButtonHints_ = true;
    QString dlgOpenFolder_;
};

// Places a window of fixed size in the middle of the primary screen.
void centreOnScreen(QWidget* window);

}  // namespace gui
