/*
 * Flash preview dialog: a sizeable window whose only content is an empty container, IEWindow. The
 * browser is created from the factory on the first non-spontaneous showing and added to IEWindow's
 * layout. Every such showing centres the window and loads FFlashFile again, so FFlashFile must be
 * set before show.
 */
#include "manager/FormFlash.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "gui/ErrorGuard.h"

TFrmFlash::TFrmFlash(gui::WebViewFactory& webViews, gui::Prompter& prompter, QWidget* parent)
    : QDialog(parent), webViews_(webViews), prompter_(prompter) {
    setObjectName("FrmFlash");
    setWindowTitle(QStringLiteral("--== Flash File Preview Window ==--"));
    // A sizeable window with the system menu and maximising, no minimising.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(600, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // IEWindow starts with an empty layout, and FormShow later puts the browser widget into it.
    IEWindow = new QWidget(this);
    IEWindow->setObjectName("IEWindow");
    auto* browserLayout = new QVBoxLayout(IEWindow);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(IEWindow);
}

TFrmFlash::~TFrmFlash() = default;

void TFrmFlash::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows that come from the window system, such as restoring the window, neither re-centre it
    // nor reload the movie.
    if (event->spontaneous()) return;
    // Centred on the screen.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    gui::guarded(prompter_, this, [this] { FormShow(); });
}

void TFrmFlash::FormShow() {
    // The browser is created once and kept in view_, and later showings reuse it.
    if (!view_) {
        view_ = webViews_.create(IEWindow);
        IEWindow->layout()->addWidget(view_->widget());
        view_->widget()->show();
    }
    // Runs on each showing, so a changed FFlashFile is picked up the next time the window opens.
    view_->showFlash(FFlashFile);
}
