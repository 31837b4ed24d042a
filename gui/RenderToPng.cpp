#include "gui/RenderToPng.h"

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace gui {

namespace {

// Grabs the window, saves the picture and ends the application.
void grabAndQuit(QWidget* window, const QString& fileName) {
    const QPixmap picture = window->grab();
    if (picture.isNull() || !picture.save(fileName, "PNG")) {
        std::fprintf(stderr, "render: cannot write %s\n", qPrintable(fileName));
        QCoreApplication::exit(1);
        return;
    }
    QCoreApplication::exit(0);
}

// Watches the window for its first paint and grabs it as soon as that paint
// is done, so a start timed with the picture costs what the start costs and
// no waiting. A window that is never painted is grabbed after a time limit.
class FirstPaintGrabber : public QObject {
public:
    FirstPaintGrabber(QWidget* window, QString fileName)
        : QObject(window), window_(window), fileName_(std::move(fileName)) {
        window->installEventFilter(this);
        // A window painted already (a prompt of its first showing ran the
        // event loop) is painted once more.
        window->update();
        QTimer::singleShot(kLimitMs, this, [this] { grab(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The paint itself runs after this filter: the grab waits for the
        // event loop's next turn.
        if (watched == window_ && event->type() == QEvent::Paint && !scheduled_) {
            scheduled_ = true;
            QTimer::singleShot(0, this, [this] { grab(); });
        }
        return false;
    }

private:
    static constexpr int kLimitMs = 5000;

    void grab() {
        if (done_ || !window_) return;
        done_ = true;
        window_->removeEventFilter(this);
        if (!window_->isVisible())
            std::fprintf(stderr, "render: the window was not shown; grabbing it as it is\n");
        grabAndQuit(window_, fileName_);
    }

    QPointer<QWidget> window_;
    QString fileName_;
    bool scheduled_ = false;
    bool done_ = false;
};

}  // namespace

bool renderToPngIfAsked(QWidget* window) {
    const QString fileName = qEnvironmentVariable("QUILLORY_RENDER_PNG");
    if (fileName.isEmpty() || !window) return false;
    // Owned by the window: a window closed first takes it along, and the
    // application then ends as it would without a picture.
    new FirstPaintGrabber(window, fileName);
    return true;
}

}  // namespace gui
