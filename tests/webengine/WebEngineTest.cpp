// The real browser engine, headless: a page of the collection renders and
// runs its script, reaches no other local file, a page that never ends its
// script does not hold up the next one, and a Flash movie plays through the
// player. These tests start Chromium; a sanitizer build leaves them out
// (ctest -LE webengine).

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>

#include "gui/WebView.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

class WebEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(320, 240);
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        gui::EngineWebViewFactory factory(QString::fromStdString(testing_support::programDir()));
        view = factory.create(host.get());
        layout->addWidget(view->widget());
        host->show();
    }
    void TearDown() override {
        view.reset();
        host.reset();
        QApplication::processEvents();
    }

    // Keeps rendering the view until the picture passes the test or the
    // time is up; returns the last picture.
    QImage renderUntil(const std::function<bool(const QImage&)>& done, int timeoutMs = 30000) {
        QElapsedTimer timer;
        timer.start();
        QImage image;
        while (timer.elapsed() < timeoutMs) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            image = view->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (!image.isNull() && done(image)) return image;
            QThread::msleep(50);
        }
        return image;
    }

    static int countNear(const QImage& image, QRgb colour, int tolerance = 12) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = line[x];
                if (std::abs(qRed(p) - qRed(colour)) <= tolerance &&
                    std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                    std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                    ++n;
            }
        }
        return n;
    }

    static auto hasArea(QRgb colour, int pixels) {
        return [colour, pixels](const QImage& image) { return countNear(image, colour) >= pixels; };
    }

    std::unique_ptr<QWidget> host;
    std::unique_ptr<gui::WebView> view;
};

TEST_F(WebEngineTest, SamplePageRendersAndAPageRunsItsScript) {
    // The sample page's headings are drawn in its blue.
    view->showPage(QString::fromStdString(testing_support::programDir() + "samples/web/guide.htm"));
    const QImage sample = renderUntil(hasArea(qRgb(0x1f, 0x4f, 0x8f), 30));
    EXPECT_GE(countNear(sample, qRgb(0x1f, 0x4f, 0x8f)), 30) << "the sample page did not render";

    TempDir dir;
    const std::string page =
        dir.write("site/script.htm",
                  "<!DOCTYPE html><html><body style=\"margin:0\"><div id=\"box\" "
                  "style=\"width:200px;height:100px\"></div><script>"
                  "document.getElementById('box').style.background='rgb(200,40,160)';"
                  "</script></body></html>");
    view->showPage(QString::fromStdString(page));
    const QImage painted = renderUntil(hasArea(qRgb(200, 40, 160), 15000));
    EXPECT_GE(countNear(painted, qRgb(200, 40, 160)), 15000) << "the script did not run";
}

TEST_F(WebEngineTest, APageLoadsItsOwnFolderButNoOtherLocalFile) {
    TempDir dir;
    // One picture beside the page, one in a folder next to the page's own,
    // and a page that reports in colour which of them loaded.
    const char* gif =
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00"
        "\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";
    const std::string picture(gif, 35);
    dir.write("site/own.gif", picture);
    const std::string other = dir.write("private/secret.gif", picture);
    const std::string page =
        dir.write("site/index.htm",
                  "<!DOCTYPE html><html><body style=\"margin:0\"><div id=\"box\" "
                  "style=\"width:200px;height:100px;background:rgb(128,128,128)\"></div><script>\n"
                  "const results = {};\n"
                  "function probe(name, src) { const i = new Image();"
                  " i.onload = () => { results[name] = true; report(); };"
                  " i.onerror = () => { results[name] = false; report(); }; i.src = src; }\n"
                  "function report() { if (Object.keys(results).length < 3) return;"
                  " const ok = results.own && !results.up && !results.file;"
                  " document.getElementById('box').style.background ="
                  " ok ? 'rgb(20,180,60)' : 'rgb(220,30,30)'; }\n"
                  "probe('own', 'own.gif');\n"
                  "probe('up', '../private/secret.gif');\n"
                  "probe('file', 'file://" +
                      other +
                      "');\n"
                      "</script></body></html>");
    view->showPage(QString::fromStdString(page));
    const QImage result = renderUntil([](const QImage& image) {
        return countNear(image, qRgb(20, 180, 60)) >= 15000 ||
               countNear(image, qRgb(220, 30, 30)) >= 15000;
    });
    EXPECT_GE(countNear(result, qRgb(20, 180, 60)), 15000)
        << "the page's own picture must load and the others must not";
}

TEST_F(WebEngineTest, APageWhoseScriptNeverEndsDoesNotHoldUpTheNext) {
    TempDir dir;
    const std::string loop = dir.write(
        "a/loop.htm", "<!DOCTYPE html><html><body><script>for(;;){}</script></body></html>");
    const std::string next = dir.write(
        "b/next.htm",
        "<!DOCTYPE html><html><body style=\"margin:0;background:rgb(30,160,170)\"></body></html>");
    view->showPage(QString::fromStdString(loop));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1500) QApplication::processEvents(QEventLoop::AllEvents, 50);
    view->showPage(QString::fromStdString(next));
    const QImage image = renderUntil(hasArea(qRgb(30, 160, 170), 30000));
    EXPECT_GE(countNear(image, qRgb(30, 160, 170)), 30000);
}

TEST_F(WebEngineTest, SampleMoviePlaysThroughThePlayer) {
    view->showFlash(
        QString::fromStdString(testing_support::programDir() + "samples/flash/banner.swf"));
    // The movie's background colour fills the player. The player compiles
    // its WebAssembly first, which on a loaded machine can take a while.
    const QImage image = renderUntil(hasArea(qRgb(0x1E, 0x5A, 0xC8), 10000), 120000);
    EXPECT_GE(countNear(image, qRgb(0x1E, 0x5A, 0xC8)), 10000)
        << "the movie's background did not appear";
    // Its second frame puts a green square on the stage.
    const QImage later = renderUntil(hasArea(qRgb(0x3C, 0xC8, 0x50), 2000), 20000);
    EXPECT_GE(countNear(later, qRgb(0x3C, 0xC8, 0x50)), 2000) << "the movie did not play on";
}

}  // namespace
