#pragma once

// The picture viewer: a borderless window that shows one picture file at a
// size taken from the picture. The user drags it with the left button,
// enlarges, reduces or restores the picture from its menu, makes it the
// desktop wallpaper, and closes it with a click, Esc or the menu.

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace gui {
class Prompter;
}

class TFrmSinglePic : public QDialog {
    Q_OBJECT
public:
    // The prompter shows the errors of the handlers; the instance that the
    // start-up creates and never shows may go without one.
    explicit TFrmSinglePic(gui::Prompter* prompter = nullptr, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;  // enlarge
    QAction* N2 = nullptr;  // reduce
    QAction* N4 = nullptr;  // natural size
    QAction* N3 = nullptr;  // separator
    QAction* N6 = nullptr;  // set as wallpaper
    QAction* N5 = nullptr;  // close

    QString FPicFile;  // the picture's full path, set before showing
    int FLastX = 0;
    int FLastY = 0;

    void FormShow();
    void FormKeyPress(QChar key);
    void Image1MouseMove(Qt::MouseButtons buttons, int x, int y);
    void Image1Click();
    void N1Click();
    void N2Click();
    void N4Click();
    void N5Click();
    void N6Click();

    // The loaded picture's own size (empty before loading).
    QSize pictureSize() const { return picture_.size(); }

    // The screen size the window is sized and centred by; an empty size
    // (the default) means the window's own screen.
    static void overrideScreenSize(QSize size);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize screenSize() const;
    void guard(void (TFrmSinglePic::*handler)());
    void placeAfterResize(int width, int height);

    gui::Prompter* prompter_;
    QImage picture_;
    bool leftPressed_ = false;
    bool dragged_ = false;
};

extern TFrmSinglePic* FrmSinglePic;
