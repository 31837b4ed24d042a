#pragma once

// The About box: a borderless picture with the program's version, the
// maker's home page and mail address and a short notice. The same window
// stands as the splash while the manager starts.

#include <QDialog>

class QColor;
class QFrame;
class QLabel;

namespace gui {
class Prompter;
class Shell;
}  // namespace gui

// The maker's addresses, shared with the Help menu's commands.
inline constexpr const char* kMakerHomePage = "https://quillory.example.org/";
inline constexpr const char* kMakerMail = "maker@quillory.example.org";
inline constexpr const char* kVersionText = "Version: 1.22a";
inline constexpr const char* kAboutNotice =
    "Free to use and to share.\nKeep your software collection in order.";

class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    TFrmAbout(gui::Prompter& prompter, gui::Shell& shell, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* LblVersion = nullptr;
    QLabel* LblHomePage = nullptr;
    QLabel* LblSoftAuthorMail = nullptr;
    QLabel* LblNotice = nullptr;  // the fourth label

    // Sets the four texts.
    void FormShow();

    // The links open the maker's addresses and leave the box open.
    void LblHomePageClick();
    void LblSoftAuthorMailClick();
    // The mouse over a link turns it red, away from it white again.
    void LblHomePageMouseEnter();
    void LblHomePageMouseLeave();
    void LblSoftAuthorMailMouseEnter();
    void LblSoftAuthorMailMouseLeave();
    // A click on the frame or the picture closes the box.
    void Panel1Click();
    void Image1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* addLabel(const char* name, const QString& text, int top);
    // Sizes a label to its text, keeping its right edge at 372.
    void placeLabel(QLabel* label);
    static void setTextColour(QLabel* label, const QColor& colour);

    gui::Prompter& prompter_;
    gui::Shell& shell_;
};

// The splash window while the manager starts; nullptr afterwards.
extern TFrmAbout* FrmAbout;
