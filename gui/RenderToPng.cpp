#include "gui/RenderToPng.h"

#include <QApplication>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace gui {

namespace {

// Waits for the window to be shown, lets pending layout and paint events run,
// then grabs it, saves it and ends the application.
void grabWhenShown(QPointer<QWidget> window, QString fileName, int triesLeft) {
    if (!window) {
        std::fprintf(stderr, "render: the window was closed before it could be drawn\n");
        QCoreApplication::exit(1);
        return;
    }
    if (!window->isVisible() && triesLeft > 0) {
        QTimer::singleShot(
            50, [window, fileName, triesLeft] { grabWhenShown(window, fileName, triesLeft - 1); });
        return;
    }
    QCoreApplication::processEvents();
    const QPixmap picture = window->grab();
    if (picture.isNull() || !picture.save(fileName, "PNG")) {
        std::fprintf(stderr, "render: cannot write %s\n", qPrintable(fileName));
        QCoreApplication::exit(1);
        return;
    }
    QCoreApplication::exit(0);
}

}  // namespace

bool renderToPngIfAsked(QWidget* window) {
    const QString fileName = qEnvironmentVariable("QUILLORY_RENDER_PNG");
    if (fileName.isEmpty() || !window) return false;
    QPointer<QWidget> target(window);
    // A short delay lets the first showing and its layout settle first.
    QTimer::singleShot(200, [target, fileName] { grabWhenShown(target, fileName, 100); });
    return true;
}

}  // namespace gui
