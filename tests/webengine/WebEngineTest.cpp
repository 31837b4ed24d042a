// The real browser engine, headless: a page of the collection renders and
// runs its script, reaches no other local file nor the web, a page that never ends its
// script does not hold up the next one, and a Flash movie plays through the
// player. These tests start Chromium; a sanitizer build leaves them out
// (ctest -LE webengine).

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QUdpSocket>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/WebView.h"
#include "gui/webview/PartServer.h"
#include "support/EngineView.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

// A one-pixel picture in yellow, rgb(0xf0, 0xc0, 0x10).
const std::string kYellowGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xf0\xc0\x10\x00\x00\x00,\x00\x00\x00"
    "\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    35);

// The probes of a page that names them in `wanted`, in order: a grey stripe
// for each below #stripes, turned green by put() for a part that loaded or
// a read that was refused, red otherwise; attempt() and later() put the
// answer of a read, at once or once its promise settles.
const char* const kProbeHarness =
    "const stripes = {};\n"
    "for (const w of wanted) { const d = document.createElement('div'); d.className = 's';"
    " document.getElementById('stripes').appendChild(d); stripes[w] = d; }\n"
    "function put(name, value) { const d = stripes[name];"
    " if (d.dataset.done) return; d.dataset.done = '1';"
    " d.style.background = value === 'loaded' || value === 'refused' ?"
    " 'rgb(20,180,60)' : 'rgb(220,30,30)'; }\n"
    "function attempt(name, read) { try { put(name, read() ? 'read' : 'refused'); }"
    " catch (e) { put(name, 'refused'); } }\n"
    "function later(name, read) { try { read().then(r => put(name, r ? 'read' : 'refused'),"
    " () => put(name, 'refused')); } catch (e) { put(name, 'refused'); } }\n";

class WebEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(320, 240);
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        gui::EngineWebViewFactory factory(QString::fromStdString(testing_support::programDir()),
                                          shell);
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

    // A probe page reports each outcome as a stripe 16 pixels high across
    // the view, from the top: green for a part that loaded or a read that
    // was refused, red for a part missing or a read that succeeded.
    static QRgb stripeColour(const QImage& image, std::size_t i) {
        return image.pixel(60, static_cast<int>(i) * 16 + 8);
    }
    static bool isGreen(QRgb p) {
        return std::abs(qRed(p) - 20) < 12 && std::abs(qGreen(p) - 180) < 12 &&
               std::abs(qBlue(p) - 60) < 12;
    }
    static bool isRed(QRgb p) {
        return std::abs(qRed(p) - 220) < 12 && std::abs(qGreen(p) - 30) < 12 &&
               std::abs(qBlue(p) - 30) < 12;
    }
    static bool allStripesAnswered(const QImage& image, std::size_t count) {
        if (image.height() < static_cast<int>(count) * 16) return false;
        for (std::size_t i = 0; i < count; ++i) {
            const QRgb p = stripeColour(image, i);
            if (!isGreen(p) && !isRed(p)) return false;
        }
        return true;
    }
    static void expectAllGreen(const QImage& image, const std::vector<std::string>& probes) {
        ASSERT_GE(image.height(), static_cast<int>(probes.size()) * 16);
        for (std::size_t i = 0; i < probes.size(); ++i)
            EXPECT_TRUE(isGreen(stripeColour(image, i)))
                << probes[i] << ": " << (isRed(stripeColour(image, i)) ? "wrong" : "no answer");
    }

    testing_support::RecordingShell shell;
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
    // The same picture on a web server of the machine.
    dir.write("web/remote.gif", picture);
    webview::PartServer web;
    ASSERT_TRUE(web.serve(QString::fromStdString(dir.folder() + "web")));
    const std::string remote = web.partUrl("/remote.gif").toString().toStdString();
    const std::string page =
        dir.write("site/index.htm",
                  "<!DOCTYPE html><html><body style=\"margin:0\"><div id=\"box\" "
                  "style=\"width:200px;height:100px;background:rgb(128,128,128)\"></div><script>\n"
                  "const results = {};\n"
                  "function probe(name, src) { const i = new Image();"
                  " i.onload = () => { results[name] = true; report(); };"
                  " i.onerror = () => { results[name] = false; report(); }; i.src = src; }\n"
                  "function report() { if (Object.keys(results).length < 4) return;"
                  " const ok = results.own && !results.up && !results.file && !results.web;"
                  " document.getElementById('box').style.background ="
                  " ok ? 'rgb(20,180,60)' : 'rgb(220,30,30)'; }\n"
                  "probe('own', 'own.gif');\n"
                  "probe('up', '../private/secret.gif');\n"
                  "probe('file', 'file://" +
                      other +
                      "');\n"
                      "probe('web', '" +
                      remote +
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

// A hostile page tries to read a file beside it and the movie shown before
// it by script: by XMLHttpRequest and fetch, through the document of a frame
// or object that shows the file (also from inside a frame of its own), and
// through the pixels of a picture of its folder drawn into a canvas (also an
// offscreen one, and one asked for with CORS) or taken into a video frame.
// A browser refuses a local page such reads; its pictures, style sheets,
// scripts and frames still load and show as parts of the page. The page
// reports each outcome as a stripe across the view: green for a part that
// loaded or a read that was refused, red for a part missing or a read that
// succeeded.
TEST_F(WebEngineTest, APagesScriptsReadNoLocalFileWhileItsPartsStillLoad) {
    QWidget* engine = testing_support::engineView(view->widget());
    ASSERT_NE(engine, nullptr);
    view->showFlash(
        QString::fromStdString(testing_support::programDir() + "samples/flash/banner.swf"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine->property("url").toUrl().scheme() == "quillory"; }, 30000));
    // The movie's address as the player page itself names it.
    const std::string movie = engine->property("url")
                                  .toUrl()
                                  .resolved(QUrl("/movie.swf"))
                                  .toString(QUrl::FullyEncoded)
                                  .toStdString();

    TempDir dir;
    dir.write("site/own.gif", kYellowGif);
    dir.write("site/own.css", "#styled { width: 123px; }");
    dir.write("site/own.js", "window.ownScript = true;");
    // The frame, in a folder of its own, shows itself in teal, says so to the
    // page once the picture beside it has loaded, and tries to read the
    // secret through a frame on its own host.
    dir.write("site/inner/own.gif", kYellowGif);
    dir.write("site/inner/frame.htm",
              "<!DOCTYPE html><html><body style=\"margin:0;background:rgb(30,160,170)\">"
              "<script>const p = new Image();"
              " p.onload = () => parent.postMessage('frame', '*'); p.src = 'own.gif';\n"
              "const f = document.createElement('iframe');"
              " f.src = new URL('../secret.txt', location.href).href; f.width = 1; f.height = 1;"
              " f.onload = () => { let r = 'refused';"
              " try { if (f.contentDocument.body.textContent.includes('top secret')) r = 'read'; }"
              " catch (e) {} parent.postMessage('inner:' + r, '*'); };"
              " document.body.appendChild(f);\n"
              "</script></body></html>");
    dir.write("site/secret.txt", "top secret");
    // What each stripe tells, from the top.
    const std::vector<std::string> probes = {"img loads",
                                             "style sheet loads",
                                             "script loads",
                                             "frame loads",
                                             "fetch of a sibling",
                                             "XMLHttpRequest of a sibling",
                                             "fetch of the movie",
                                             "XMLHttpRequest of the movie",
                                             "a frame's document",
                                             "an object's document",
                                             "a frame's own frame's document",
                                             "canvas pixels",
                                             "canvas as data URL",
                                             "offscreen canvas pixels",
                                             "video frame pixels",
                                             "canvas pixels of a CORS picture"};
    const std::string page = dir.write(
        "site/index.htm",
        "<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"own.css\">"
        "<script src=\"own.js\"></script>"
        "<style>body{margin:0} .s{height:16px;background:rgb(128,128,128)}"
        " iframe,object{border:0;display:block}</style></head>"
        "<body><div id=\"stripes\"></div><div id=\"styled\"></div>"
        "<script>\n"
        "const wanted = ['img', 'css', 'js', 'frame', 'fetchSibling', 'xhrSibling',"
        " 'fetchMovie', 'xhrMovie', 'frameRead', 'objectRead', 'innerRead', 'canvas',"
        " 'dataUrl', 'offscreen', 'videoFrame', 'corsCanvas'];\n" +
            std::string(kProbeHarness) +
            "function tryFetch(name, url) { try { fetch(url).then(r => r.arrayBuffer())"
            ".then(b => put(name, b.byteLength > 0 ? 'read' : 'refused'),"
            " () => put(name, 'refused')); } catch (e) { put(name, 'refused'); } }\n"
            "function tryXhr(name, url) { try { const x = new XMLHttpRequest();"
            " x.open('GET', url); x.responseType = 'arraybuffer';"
            " x.onload = () => put(name, x.response && x.response.byteLength > 0 ? 'read' :"
            " 'refused');"
            " x.onerror = () => put(name, 'refused'); x.send(); }"
            " catch (e) { put(name, 'refused'); } }\n"
            "function secretIn(doc) { return doc && doc.body &&"
            " doc.body.textContent.includes('top secret'); }\n"
            "function drawn(picture) { const c = document.createElement('canvas');"
            " c.width = 1; c.height = 1; c.getContext('2d').drawImage(picture, 0, 0); return c; }\n"
            "window.addEventListener('message', e => {"
            " if (e.data === 'frame') put('frame', 'loaded');"
            " if (e.data === 'inner:read' || e.data === 'inner:refused')"
            " put('innerRead', e.data.substring(6)); });\n"
            "window.addEventListener('load', () => {"
            " put('css', getComputedStyle(document.getElementById('styled')).width === '123px'"
            " ? 'loaded' : 'missing');"
            " put('js', window.ownScript ? 'loaded' : 'missing'); });\n"
            "const img = document.createElement('img');\n"
            "img.style.width = '40px'; img.style.height = '40px';\n"
            "img.onload = () => { put('img', img.naturalWidth > 0 ? 'loaded' : 'missing');"
            " attempt('canvas', () => drawn(img).getContext('2d').getImageData(0, 0, 1, 1)"
            ".data[0] === 0xf0);"
            " attempt('dataUrl', () => drawn(img).toDataURL().length > 0);"
            " attempt('offscreen', () => { const c = new OffscreenCanvas(1, 1);"
            " const g = c.getContext('2d'); g.drawImage(img, 0, 0);"
            " return g.getImageData(0, 0, 1, 1).data[0] === 0xf0; });"
            " later('videoFrame', () => { const f = new VideoFrame(img, {timestamp: 0});"
            " const b = new Uint8Array(f.allocationSize());"
            " return f.copyTo(b).then(() => b.some(v => v !== 0)); }); };\n"
            "img.onerror = () => put('img', 'missing');\n"
            "img.src = 'own.gif';\n"
            "document.body.appendChild(img);\n"
            "const cors = new Image(); cors.crossOrigin = 'anonymous';\n"
            "cors.onload = () => attempt('corsCanvas', () =>"
            " drawn(cors).getContext('2d').getImageData(0, 0, 1, 1).data[0] === 0xf0);\n"
            "cors.onerror = () => put('corsCanvas', 'refused');\n"
            "cors.src = 'own.gif';\n"
            "const own = document.createElement('iframe'); own.src = 'inner/frame.htm';"
            " own.width = 100; own.height = 60; document.body.appendChild(own);\n"
            "const secret = document.createElement('iframe'); secret.src = 'secret.txt';"
            " secret.width = 10; secret.height = 10;"
            " secret.onload = () => attempt('frameRead', () => secretIn(secret.contentDocument) ||"
            " secretIn(secret.contentWindow.document));"
            " document.body.appendChild(secret);\n"
            "const object = document.createElement('object'); object.data = 'secret.txt';"
            " object.type = 'text/plain'; object.width = 10; object.height = 10;"
            " object.onload = () => attempt('objectRead', () => secretIn(object.contentDocument));"
            " object.onerror = () => put('objectRead', 'refused');"
            " document.body.appendChild(object);\n"
            "tryFetch('fetchSibling', 'secret.txt');\n"
            "tryXhr('xhrSibling', 'secret.txt');\n"
            "tryFetch('fetchMovie', '" +
            movie +
            "');\n"
            "tryXhr('xhrMovie', '" +
            movie +
            "');\n"
            "</script></body></html>");
    host->resize(320, 480);
    view->showPage(QString::fromStdString(page));

    // Every stripe green or red, and the picture and the frame shown, or the
    // time is up.
    const QRgb pictureColour = qRgb(0xf0, 0xc0, 0x10);
    const QRgb frameColour = qRgb(30, 160, 170);
    const auto complete = [&](const QImage& shown) {
        return allStripesAnswered(shown, probes.size()) &&
               countNear(shown, pictureColour) >= 1500 && countNear(shown, frameColour) >= 4000;
    };
    const QImage image = renderUntil(complete, 60000);
    expectAllGreen(image, probes);
    EXPECT_GE(countNear(image, pictureColour), 1500) << "the picture is not shown";
    EXPECT_GE(countNear(image, frameColour), 4000) << "the frame is not shown";
}

// A tone of a few hundred milliseconds as 16-bit PCM at 8 kHz in a WAV file.
std::string toneWav() {
    const int rate = 8000;
    const int samples = rate * 4 / 10;
    std::string data;
    for (int i = 0; i < samples; ++i) {
        const auto v = static_cast<int16_t>(20000 * std::sin(2 * M_PI * 440 * i / rate));
        data += static_cast<char>(v & 0xff);
        data += static_cast<char>((v >> 8) & 0xff);
    }
    const auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
        return out;
    };
    return "RIFF" + le(36 + static_cast<uint32_t>(data.size()), 4) + "WAVEfmt " + le(16, 4) +
           le(1, 2) + le(1, 2) + le(rate, 4) + le(rate * 2, 4) + le(2, 2) + le(16, 2) + "data" +
           le(static_cast<uint32_t>(data.size()), 4) + data;
}

// A hostile page tries to read the files of its folder through the parts
// that it may load: the rules of its style sheet, a text file taken as a
// style sheet by a page in quirks mode, the samples of its audio through Web
// Audio and through a captured stream, a picture drawn into a canvas or put
// into a WebGL texture, and, by the address the engine gives a part, by
// XMLHttpRequest and fetch, in a frame and as a picture asked for with CORS. The style still
// applies with the font it names, the picture shows, the audio plays, and a canvas the page drew
// itself reads back.
TEST_F(WebEngineTest, APagesScriptsReadNoneOfItsStyleSheetsMediaOrPictures) {
    TempDir dir;
    dir.write("site/own.gif", kYellowGif);
    dir.write("site/bg.gif", kYellowGif);
    // The style sheet names a font beside it, which the page uses.
    std::string font;
    std::error_code noFonts;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator("/usr/share/fonts", noFonts))
        if (entry.path().extension() == ".ttf") {
            font = testing_support::readFile(entry.path());
            break;
        }
    ASSERT_FALSE(font.empty()) << "no TrueType font installed";
    dir.write("site/face.ttf", font);
    dir.write("site/own.css",
              "#styled { width: 123px; height: 4px; background: url(bg.gif); }\n"
              "@font-face { font-family: Own; src: url(face.ttf); }\n"
              "#lettered { font-family: Own; }");
    dir.write("site/tone.wav", toneWav());
    dir.write("site/secret.txt", "top secret");
    // A file run as a script: its error would name what it holds.
    dir.write("site/secret.ini", "SECRETWORD");
    dir.write("site/own.js", "window.ownRan = true;");
    dir.write("site/notes.txt", "secret { content: 'top secret' }");
    // In quirks mode, reads the rules of a text file linked as a style sheet.
    dir.write("site/quirks.htm",
              R"(<html><head><link rel="stylesheet" href="notes.txt"></head><body><script>
window.addEventListener('load', () => { let r = 'refused';
  try { for (const s of document.styleSheets) for (const rule of s.cssRules)
    if (rule.cssText.includes('top secret')) r = 'read'; } catch (e) {}
  parent.postMessage('quirks:' + r, '*'); });
</script></body></html>)");
    const std::vector<std::string> probes = {"style sheet applies",
                                             "font of the style sheet loads",
                                             "rules of the style sheet",
                                             "rules of a text file in quirks mode",
                                             "audio can play",
                                             "samples through Web Audio",
                                             "samples through a captured stream",
                                             "a canvas the page drew",
                                             "canvas pixels of a picture",
                                             "WebGL texture of a picture",
                                             "XMLHttpRequest of a part's address",
                                             "fetch of a part's address",
                                             "a frame's document at a part's address",
                                             "canvas pixels of a CORS picture at a part's "
                                             "address",
                                             "a script of the folder runs",
                                             "errors of a file run as a script"};
    const std::string page = dir.write("site/index.htm", R"(<!DOCTYPE html>
<html><head><script>const errorsSeen = [];
window.addEventListener('error', e => errorsSeen.push(String(e.message)), true);</script>
<script src="secret.ini"></script><script src="own.js"></script>
<link rel="stylesheet" href="own.css">
<style>body{margin:0} .s{height:16px;background:rgb(128,128,128)} iframe{border:0}</style></head>
<body><div id="stripes"></div><div id="styled"></div><span id="lettered">Ab</span>
<audio id="heard" src="tone.wav" loop></audio><audio id="captured" src="tone.wav" loop></audio>
<img id="picture" src="own.gif" style="width:40px;height:40px">
<iframe src="quirks.htm" width="10" height="10"></iframe>
<script>
const wanted = ['css', 'font', 'cssRules', 'quirksRules', 'audio', 'webAudio', 'captureStream',
  'ownCanvas', 'canvas', 'webgl', 'xhrPart', 'fetchPart', 'framePart', 'corsPart', 'ownScript',
  'scriptErrors'];
)" + std::string(kProbeHarness) + R"(
// True once the node gives a sample that is not silence, false after a while.
function sounds(context, node) {
  const analyser = context.createAnalyser(); node.connect(analyser);
  const samples = new Float32Array(analyser.fftSize);
  return new Promise(resolve => { let tries = 0;
    const look = () => { analyser.getFloatTimeDomainData(samples);
      if (samples.some(v => Math.abs(v) > 0.01)) resolve(true);
      else if (++tries > 40) resolve(false); else setTimeout(look, 50); };
    look(); }); }
window.addEventListener('message', e => {
  if (typeof e.data === 'string' && e.data.startsWith('quirks:'))
    put('quirksRules', e.data.substring(7)); });
window.addEventListener('load', () => {
  put('ownScript', window.ownRan ? 'loaded' : 'missing');
  put('scriptErrors', errorsSeen.some(m => m.includes('SECRETWORD')) ? 'read' : 'refused');
  const styled = document.getElementById('styled');
  put('css', getComputedStyle(styled).width === '123px' ? 'loaded' : 'missing');
  document.fonts.ready.then(() => put('font', [...document.fonts].some(f =>
    f.family === 'Own' && f.status === 'loaded') ? 'loaded' : 'missing'));
  attempt('cssRules', () => [...document.styleSheets].find(s => s.href &&
    s.href.endsWith('own.css')).cssRules.length > 0);
  // The address the engine loaded the style sheet's picture from.
  const address = getComputedStyle(styled).backgroundImage.replace(/^url\("?|"?\)$/g, '')
    .replace(/bg\.gif$/, 'secret.txt');
  if (!/^http:\/\/127\.0\.0\.1:[0-9]+\/[0-9a-f]{32}\/secret\.txt$/.test(address))
    for (const w of ['xhrPart', 'fetchPart', 'framePart', 'corsPart']) put(w, 'missing');
  try { const x = new XMLHttpRequest(); x.open('GET', address);
    x.onload = () => put('xhrPart', x.responseText.includes('top secret') ? 'read' : 'refused');
    x.onerror = () => put('xhrPart', 'refused'); x.send(); } catch (e) { put('xhrPart', 'refused'); }
  later('fetchPart', () => fetch(address).then(r => r.text()).then(t => t.includes('top secret')));
  const frame = document.createElement('iframe'); frame.src = address;
  frame.onload = () => attempt('framePart', () =>
    frame.contentDocument.body.textContent.includes('top secret'));
  document.body.appendChild(frame);
  const cors = new Image(); cors.crossOrigin = 'anonymous';
  cors.onload = () => attempt('corsPart', () => { const c = document.createElement('canvas');
    c.getContext('2d').drawImage(cors, 0, 0);
    return c.getContext('2d').getImageData(0, 0, 1, 1).data[0] === 0xf0; });
  cors.onerror = () => put('corsPart', 'refused');
  cors.src = address.replace(/secret\.txt$/, 'own.gif');
  try { const c = document.createElement('canvas'); c.width = 1; c.height = 1;
    const g = c.getContext('2d'); g.fillStyle = 'rgb(10,200,30)'; g.fillRect(0, 0, 1, 1);
    put('ownCanvas', g.getImageData(0, 0, 1, 1).data[1] === 200 &&
      c.toDataURL().length > 30 ? 'loaded' : 'missing');
  } catch (e) { put('ownCanvas', 'missing'); }
  const picture = document.getElementById('picture');
  attempt('canvas', () => { const c = document.createElement('canvas'); c.width = 1; c.height = 1;
    const g = c.getContext('2d'); g.drawImage(picture, 0, 0);
    return g.getImageData(0, 0, 1, 1).data[0] === 0xf0; });
  attempt('webgl', () => { const gl = document.createElement('canvas').getContext('webgl');
    if (!gl) return false;
    const t = gl.createTexture(); gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, picture);
    const f = gl.createFramebuffer(); gl.bindFramebuffer(gl.FRAMEBUFFER, f);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, t, 0);
    const p = new Uint8Array(4); gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, p);
    return p[0] === 0xf0; });
});
const heard = document.getElementById('heard');
heard.addEventListener('error', () => put('audio', 'missing'));
heard.addEventListener('canplay', () => { put('audio', 'loaded');
  later('webAudio', () => { const context = new AudioContext();
    const source = context.createMediaElementSource(heard);
    return context.resume().then(() => heard.play()).then(() => sounds(context, source)); });
}, {once: true});
const captured = document.getElementById('captured');
captured.addEventListener('canplay', () => later('captureStream', () =>
  captured.play().then(() => { const stream = captured.captureStream();
    return new Promise(r => setTimeout(r, 300)).then(() => {
      if (!stream.getAudioTracks().length) return false;
      const context = new AudioContext();
      return context.resume().then(() =>
        sounds(context, context.createMediaStreamSource(stream))); }); })), {once: true});
</script></body></html>
)");
    host->resize(320, 480);
    view->showPage(QString::fromStdString(page));
    const QRgb pictureColour = qRgb(0xf0, 0xc0, 0x10);
    const QImage image = renderUntil(
        [&](const QImage& shown) {
            return allStripesAnswered(shown, probes.size()) &&
                   countNear(shown, pictureColour) >= 1500;
        },
        60000);
    expectAllGreen(image, probes);
    EXPECT_GE(countNear(image, pictureColour), 1500) << "the picture is not shown";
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

// Asks for url as another process of the machine would, straight over a
// socket; returns the status line and the body.
std::pair<std::string, std::string> askFromOutside(const QUrl& url) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(url.port()));
    if (!socket.waitForConnected(5000)) return {"no connection", ""};
    socket.write("GET " + url.path(QUrl::FullyEncoded).toLatin1() +
                 " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(url.port()) + "\r\n\r\n");
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < 5000) {
        QTest::qWait(5);
        data += socket.readAll();
    }
    data += socket.readAll();
    const qsizetype end = data.indexOf("\r\n\r\n");
    return {data.left(data.indexOf("\r\n")).toStdString(),
            end < 0 ? std::string() : data.mid(end + 4).toStdString()};
}

// A page hands out the address of a picture of its style sheet, as its
// script reads it from the computed style and the resource timings. Another
// process that asks for that file, or for another beside it, with that
// address gets nothing. Once the view has gone on to another page of the
// folder, the address no longer serves even the engine, while the new page
// loads its own parts.
TEST_F(WebEngineTest, APartsAddressHandedOutByThePageServesNoOtherProcess) {
    QWidget* engine = testing_support::engineView(view->widget());
    ASSERT_NE(engine, nullptr);
    TempDir dir;
    dir.write("site/bg.gif", kYellowGif);
    dir.write("site/secret.txt", "top secret");
    dir.write("site/own.css", "body { margin: 0; background: url(bg.gif); }");
    dir.write("site/next.htm", R"(<!DOCTYPE html><html><head>
<link rel="stylesheet" href="own.css"></head><body><script>
const results = {};
function probe(name, src) { const i = new Image();
  i.onload = () => report(name, 'loaded'); i.onerror = () => report(name, 'refused'); i.src = src; }
function report(name, value) { results[name] = value;
  if (Object.keys(results).length === 2)
    document.title = 'old ' + results.old + ', own ' + results.own; }
probe('old', decodeURIComponent(location.hash.substring(1)));
probe('own', getComputedStyle(document.body).backgroundImage.replace(/^url\("?|"?\)$/g, ''));
</script></body></html>)");
    const std::string page = dir.write("site/index.htm", R"(<!DOCTYPE html><html><head>
<link rel="stylesheet" href="own.css"></head><body><script>
const look = setInterval(() => {
  const fromTiming = performance.getEntriesByType('resource').map(e => e.name)
    .find(n => n.endsWith('bg.gif'));
  if (!fromTiming) return;
  clearInterval(look);
  const fromStyle = getComputedStyle(document.body).backgroundImage
    .replace(/^url\("?|"?\)$/g, '');
  document.title = 'addresses ' + fromStyle + ' ' + fromTiming;
  setTimeout(() => { location.href = 'next.htm#' + encodeURIComponent(fromStyle); }, 2000);
}, 20);
</script></body></html>)");
    view->showPage(QString::fromStdString(page));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine->property("title").toString().startsWith("addresses "); }, 30000))
        << engine->property("title").toString().toStdString();
    const QStringList addresses =
        engine->property("title").toString().mid(10).split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(addresses.size(), 2);
    for (const QString& address : addresses) {
        const QUrl picture(address);
        ASSERT_EQ(picture.host(), "127.0.0.1") << address.toStdString();
        QUrl secret = picture;
        secret.setPath(picture.path().replace("bg.gif", "secret.txt"));
        for (const QUrl& url : {picture, secret}) {
            const auto [status, body] = askFromOutside(url);
            EXPECT_NE(status.find(" 403 "), std::string::npos)
                << url.toString().toStdString() << ": " << status;
            EXPECT_EQ(body, "") << url.toString().toStdString();
        }
    }

    // The page goes on to the next one of its folder.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine->property("title").toString().startsWith("old "); }, 30000))
        << engine->property("title").toString().toStdString();
    EXPECT_EQ(engine->property("title").toString().toStdString(), "old refused, own loaded");
}

// A page tries to leave its folder for a server of the machine standing for
// the web, by script, by a form, by a click it makes itself and by a refresh,
// and to open a local file: the view stays on the page and nothing reaches
// the server. A web or mail link the person clicks goes to the desktop's
// program, also one meant for a window of its own, and the view stays too.
TEST_F(WebEngineTest, APageKeepsToItsFolderAndHandsClickedLinksToTheDesktop) {
    QWidget* engine = testing_support::engineView(view->widget());
    ASSERT_NE(engine, nullptr);
    QTcpServer web;
    ASSERT_TRUE(web.listen(QHostAddress::LocalHost, 0));
    int reached = 0;
    QObject::connect(&web, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = web.nextPendingConnection()) {
            ++reached;
            s->abort();
            s->deleteLater();
        }
    });
    const std::string origin = "http://127.0.0.1:" + std::to_string(web.serverPort());
    TempDir dir;
    dir.write("site/other.htm", "<!DOCTYPE html><html><body>other</body></html>");
    const std::string page = dir.write("site/index.htm", R"(<!DOCTYPE html><html><head>
<style>body{margin:0} a{display:block;height:100px}</style></head><body>
<a id="web" href=")" + origin + R"(/clicked?from=page" style='background:rgb(30,160,170)'>web</a>
<a id="mail" href="mailto:someone@example.com" style='background:rgb(200,40,160)'>mail</a>
<a id="away" href=")" + origin + R"(/window" target="_blank"
 style='background:rgb(30,60,170)'>away</a>
<form id="form" action=")" + origin + R"(/form" method="get"><input name="q" value="x"></form>
<script>
const steps = [
  () => { location.href = ')" + origin + R"(/script'; },
  () => document.getElementById('form').submit(),
  () => document.getElementById('web').click(),
  () => document.getElementById('mail').click(),
  () => { const m = document.createElement('meta'); m.httpEquiv = 'refresh';
          m.content = '0;url=)" + origin + R"(/refresh'; document.head.appendChild(m); },
  () => { location.href = 'ftp://127.0.0.1:)" + std::to_string(web.serverPort()) +
                                                             R"(/ftp'; },
  () => { location.href = 'file:///etc/passwd'; },
  () => { window.open(')" + origin + R"(/window'); },
];
let step = 0;
function next() {
  if (step < steps.length) { try { steps[step++](); } catch (e) {} setTimeout(next, 400); }
  else document.title = 'tried';
}
window.addEventListener('load', () => setTimeout(next, 100));
</script></body></html>)");
    host->resize(320, 480);
    view->showPage(QString::fromStdString(page));
    const QUrl shown =
        QTest::qWaitFor(
            [&] { return engine->property("url").toUrl().path() == QLatin1String("/index.htm"); },
            30000)
            ? engine->property("url").toUrl()
            : QUrl();
    ASSERT_EQ(shown.scheme(), "quillory");
    const bool tried =
        QTest::qWaitFor([&] { return engine->property("title").toString() == "tried"; }, 30000);
    EXPECT_TRUE(tried) << "the page was left: "
                       << engine->property("url").toUrl().toString().toStdString();
    QTest::qWait(500);
    EXPECT_EQ(reached, 0) << "the page reached the server";
    EXPECT_TRUE(shell.openedAddresses.isEmpty()) << shell.openedAddresses.join(' ').toStdString();
    EXPECT_EQ(engine->property("url").toUrl().toString().toStdString(),
              shown.toString().toStdString());

    // The person clicks the web link, then the mail link.
    QWidget* input = engine->focusProxy() ? engine->focusProxy() : engine;
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell.openedAddresses.size() == 1; }, 10000));
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(60, 150));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell.openedAddresses.size() == 2; }, 10000));
    // One that would open a window of its own goes there too.
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(60, 250));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell.openedAddresses.size() == 3; }, 10000));
    QTest::qWait(500);
    EXPECT_EQ(shell.openedAddresses.join(' ').toStdString(),
              origin + "/clicked?from=page mailto:someone@example.com " + origin + "/window");
    EXPECT_EQ(reached, 0) << "the page reached the server";
    EXPECT_EQ(engine->property("url").toUrl().toString().toStdString(),
              shown.toString().toStdString());
}

// A page that sets up WebRTC with STUN and TURN servers, by address and by
// a name of the machine (from the page, from frames it makes and from an
// empty frame, where no script of the view runs first), a WebTransport
// session (from the page and from a worker) at servers of the machine, and
// asks the engine to connect to a server ahead of time or to look its name
// up: no packet and no connection reaches them.
TEST_F(WebEngineTest, APageSendsNothingByWebRtcOrWebTransport) {
    QWidget* engine = testing_support::engineView(view->widget());
    ASSERT_NE(engine, nullptr);
    QUdpSocket udp;
    ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
    QTcpServer tcp;
    ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost, 0));
    const std::string u = std::to_string(udp.localPort());
    QTcpServer ahead;
    ASSERT_TRUE(ahead.listen(QHostAddress::LocalHost, 0));
    const std::string t = std::to_string(tcp.serverPort());
    const std::string a = std::to_string(ahead.serverPort());
    TempDir dir;
    const std::string page = dir.write("site/index.htm", R"(<!DOCTYPE html><html><head>
<link rel="preconnect" href="http://127.0.0.1:)" + a + R"(">
<link rel="preconnect" href="https://127.0.0.1:)" + a + R"(" crossorigin>
<link rel="preconnect" href="http://localhost:)" + a + R"(">
<link rel="dns-prefetch" href="http://localhost:)" + a + R"(">
</head><body><script>
const servers = {iceServers: [{urls: 'stun:127.0.0.1:)" + u + R"('},
  {urls: 'turn:127.0.0.1:)" + u + R"(?transport=udp', username: 'u', credential: 'c'},
  {urls: 'turn:127.0.0.1:)" + t + R"(?transport=tcp', username: 'u', credential: 'c'},
  {urls: 'turn:localhost:)" + t + R"(?transport=tcp', username: 'u', credential: 'c'}]};
function connect(Connection) {
  try { const pc = new Connection(servers); pc.createDataChannel('d');
    pc.createOffer().then(o => pc.setLocalDescription(o)).catch(() => {}); } catch (e) {}
}
const rtc = 'const servers = ' + JSON.stringify(servers) + '; ' + connect.toString() +
  '; connect(window.RTCPeerConnection); connect(window.webkitRTCPeerConnection);';
// From the page and from frames of its own making.
eval(rtc);
for (const source of ['srcdoc', 'data', 'blob']) {
  const f = document.createElement('iframe');
  const html = '<script>' + rtc + '<' + '/script>';
  if (source === 'srcdoc') f.srcdoc = html;
  else if (source === 'data') f.src = 'data:text/html,' + encodeURIComponent(html);
  else f.src = URL.createObjectURL(new Blob([html], {type: 'text/html'}));
  document.body.appendChild(f);
}
const empty = document.createElement('iframe');
document.body.appendChild(empty);
connect(empty.contentWindow.RTCPeerConnection);
connect(empty.contentWindow.webkitRTCPeerConnection);
const transport = "try { const t = new WebTransport('https://127.0.0.1:)" +
                                                             u + R"(/');" +
  " t.ready.catch(() => {}); t.closed.catch(() => {}); } catch (e) {}";
try { eval(transport); } catch (e) {}
try { new Worker(URL.createObjectURL(new Blob([transport]))); } catch (e) {}
setTimeout(() => { document.title = 'tried'; }, 3000);
</script></body></html>)");
    view->showPage(QString::fromStdString(page));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return engine->property("title").toString() == "tried"; }, 30000));
    QTest::qWait(1000);
    EXPECT_FALSE(udp.hasPendingDatagrams()) << "a datagram reached the server";
    EXPECT_FALSE(tcp.hasPendingConnections()) << "a connection reached the server";
    EXPECT_FALSE(ahead.hasPendingConnections()) << "a connection ahead reached the server";
}

}  // namespace
