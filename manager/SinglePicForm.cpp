/*
 * Builds and drives the borderless picture viewer, in which a framed label fills the window and
 * stretches the picture to whatever size the window has. When the program shows the window, it is
 * first centred at its current size. FormShow then loads the picture file, resizes the window to
 * fit the picture and centres it again. Menu actions, key presses and mouse events on the picture
 * reach their handlers through a guard that reports errors with the prompter when there is one,
 * and drops them otherwise. A left drag on the picture moves the window, and a left press and
 * release without movement closes it.
 */
#include "manager/SinglePicForm.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/Preview.h"
#include "gui/ErrorGuard.h"
#include "gui/Picture.h"
#include "gui/Prompter.h"
#include "gui/Wallpaper.h"

// The global viewer instance, null until something assigns it.
TFrmSinglePic* FrmSinglePic = nullptr;

namespace {

// File-static, so one override applies to every viewer instance.
QSize screenOverride;

}  // namespace

void TFrmSinglePic::overrideScreenSize(QSize size) { screenOverride = size; }

TFrmSinglePic::TFrmSinglePic(gui::Prompter* prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), prompter_(prompter) {
    setObjectName("FrmSinglePic");
    // A small starting size that stays when the picture cannot be loaded.
    resize(112, 88);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no constraint, the layout never forces the window to the label's size hint.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // A raised outer and a lowered inner bevel of one pixel each.
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Box | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    layout->addWidget(Panel1);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName("Image1");
    // The label stretches the pixmap to its own size; that is how resizing the window scales the
    // picture.
    Image1->setScaledContents(true);
    Image1->setCursor(Qt::PointingHandCursor);
    // Tracking delivers moves with no button held, which keeps the last cursor position up to date
    // between drags.
    Image1->setMouseTracking(true);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The window's size rules the picture's, never the other way round.
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Image1->setMinimumSize(0, 0);
    // The form filters the label's events, turning its presses, moves and releases into dragging
    // and clicking.
    Image1->installEventFilter(this);
    panelLayout->addWidget(Image1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    auto add = [this](const char* name, const char* caption, void (TFrmSinglePic::*handler)()) {
        QAction* item = PopupMenu1->addAction(QString::fromUtf8(caption));
        item->setObjectName(name);
        // Each handler runs through guard, so its errors are reported or dropped there.
        if (handler) connect(item, &QAction::triggered, this, [this, handler] { guard(handler); });
        return item;
    };
    N1 = add("N1", "图片放大", &TFrmSinglePic::N1Click);
    N2 = add("N2", "图片缩小", &TFrmSinglePic::N2Click);
    N4 = add("N4", "原始大小", &TFrmSinglePic::N4Click);
    // The separator is kept as an action too and has no handler.
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName("N3");
    N6 = add("N6", "设置为壁纸", &TFrmSinglePic::N6Click);
    N5 = add("N5", "关闭图片", &TFrmSinglePic::N5Click);
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Image1->mapToGlobal(pos)); });
}

void TFrmSinglePic::guard(void (TFrmSinglePic::*handler)()) {
    if (prompter_)
        gui::guarded(*prompter_, this, [this, handler] { (this->*handler)(); });
    else
        try {
            (this->*handler)();
        } catch (...) {
        }
}

QSize TFrmSinglePic::screenSize() const {
    // The override comes first, then the window's own screen, then the primary screen; with no
    // screen at all, 1024×768 is used.
    if (screenOverride.isValid()) return screenOverride;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

void TFrmSinglePic::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising; only a
    // show the program asked for places the window and loads the picture.
    if (event->spontaneous()) return;
    // Centred on the screen at whatever size it has, also when the picture
    // cannot be loaded.
    const QSize screen = screenSize();
    const core::ViewerRect r =
        core::CentreOnScreen(width(), height(), screen.width(), screen.height());
    move(r.left, r.top);
    guard(&TFrmSinglePic::FormShow);
}

void TFrmSinglePic::FormShow() {
    // A missing path or a folder leaves the window as it is, with nothing loaded.
    if (!QFileInfo(FPicFile).isFile()) return;
    picture_ = gui::loadPicture(FPicFile);
    Image1->setPixmap(QPixmap::fromImage(picture_));
    const QSize screen = screenSize();
    // The opening size comes from the picture's size and the screen width; when the core gives
    // none, the window keeps its size with the picture already set.
    const auto size = core::ViewerOpeningSize(picture_.width(), picture_.height(), screen.width());
    if (!size) return;
    const core::ViewerRect r =
        core::CentreOnScreen(size->width, size->height, screen.width(), screen.height());
    resize(r.width, r.height);
    move(r.left, r.top);
}

void TFrmSinglePic::placeAfterResize(int width, int height) {
    // The position comes from the core, computed from the new width and height alone.
    const core::ViewerRect r = core::PlaceAfterResize(width, height);
    resize(r.width, r.height);
    move(r.left, r.top);
}

// Doubles both sides, for example 400×300 becomes 800×600; the stretching label makes the picture
// follow.
void TFrmSinglePic::N1Click() { placeAfterResize(width() * 2, height() * 2); }

// Integer halving, so 401×301 becomes 200×150.
void TFrmSinglePic::N2Click() { placeAfterResize(width() / 2, height() / 2); }

void TFrmSinglePic::N4Click() {
    // Before a picture was loaded there is no natural size to go back to.
    if (picture_.isNull()) return;
    placeAfterResize(picture_.width(), picture_.height());
}

void TFrmSinglePic::N5Click() { done(QDialog::Accepted); }

void TFrmSinglePic::N6Click() {
    // The file is read again, written out as a bitmap, and the bitmap's path is handed to the
    // wallpaper setter.
    const QImage picture = gui::loadPicture(FPicFile);
    const QString bitmap = gui::writeWallpaperBitmap(picture);
    gui::applyDesktopWallpaper(bitmap);
}

void TFrmSinglePic::Image1Click() { done(QDialog::Accepted); }

void TFrmSinglePic::FormKeyPress(QChar key) {
    // 27 is the escape character that keyPressEvent passes for Esc.
    if (key == QChar(27)) done(QDialog::Accepted);
}

void TFrmSinglePic::Image1MouseMove(Qt::MouseButtons buttons, int x, int y) {
    // With the left button held, the window moves by the cursor's offset from the last position
    // seen with no button down. Because the label moves with the window, this keeps the grab point
    // under the cursor: pressed at (50,40), a move to (53,42) moves the window by (3,2).
    if (buttons & Qt::LeftButton) {
        // Any offset other than zero marks this press as a drag, so its release closes nothing.
        if (x != FLastX || y != FLastY) dragged_ = true;
        move(this->x() + x - FLastX, this->y() + y - FLastY);
    } else {
        FLastX = x;
        FLastY = y;
    }
}

void TFrmSinglePic::keyPressEvent(QKeyEvent* event) {
    // Every key comes here first; only Esc does anything.
    QChar key = event->key() == Qt::Key_Escape
                    ? QChar(27)
                    : (event->text().isEmpty() ? QChar() : event->text().at(0));
    if (!key.isNull()) {
        gui::Prompter* p = prompter_;
        if (p)
            gui::guarded(*p, this, [this, key] { FormKeyPress(key); });
        else
            FormKeyPress(key);
    }
    // Accepted without calling QDialog's handler, so Esc never triggers the dialog's own reject;
    // closing goes only through FormKeyPress.
    event->accept();
}

bool TFrmSinglePic::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1) {
        switch (event->type()) {
            case QEvent::MouseMove: {
                auto* e = static_cast<QMouseEvent*>(event);
                const QPoint p = e->position().toPoint();
                const Qt::MouseButtons buttons = e->buttons();
                if (prompter_)
                    gui::guarded(*prompter_, this, [&] { Image1MouseMove(buttons, p.x(), p.y()); });
                else
                    Image1MouseMove(buttons, p.x(), p.y());
                // The move is consumed either way, so the label never handles it.
                return true;
            }
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->button() == Qt::LeftButton) {
                    leftPressed_ = true;
                    // A new left press starts with no drag seen.
                    dragged_ = false;
                }
                break;
            }
            case QEvent::MouseButtonRelease: {
                auto* e = static_cast<QMouseEvent*>(event);
                // Only a release whose press was seen on the label counts.
                if (e->button() == Qt::LeftButton && leftPressed_) {
                    leftPressed_ = false;
                    // The release that ends a drag is no click.
                    if (!dragged_ && Image1->rect().contains(e->position().toPoint()))
                        guard(&TFrmSinglePic::Image1Click);
                    return true;
                }
                break;
            }
            default:
                break;
        }
    }
    // Everything else gets the dialog's default handling.
    return QDialog::eventFilter(watched, event);
}
