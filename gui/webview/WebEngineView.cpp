// The browser control on Qt WebEngine, built as a module that the programs
// load only when the first view is needed.
//
// Everything a view shows comes through our own URL scheme "quillory":
//   quillory://page/<path>    a page of the collection, from its own folder;
//   quillory://flash/...      the player page, the player's files under
//                             "ruffle/" and the movie as "movie.swf".
// Requests for file: addresses are refused, so a page reaches no other local
// file; a page keeps what it loads from the web itself, while its scripts get
// no wider rights to remote addresses than any web page.

#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <cstdlib>

#include "gui/WebView.h"
#include "gui/webview/WebViewPaths.h"

namespace {

const QByteArray kScheme = QByteArrayLiteral("quillory");

// Registers our scheme once, before the engine starts: a secure scheme with
// a host, so that a page's relative links resolve and the player may fetch
// its files and the movie.
void prepareEngine() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // Chromium's sandbox refuses to start for the root user.
    if (geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QByteArray mimeTypeOf(const QString& fileName) {
    const QString lower = fileName.toLower();
    if (lower.endsWith(".wasm")) return "application/wasm";
    if (lower.endsWith(".js")) return "text/javascript";
    if (lower.endsWith(".swf")) return "application/x-shockwave-flash";
    if (lower.endsWith(".htm") || lower.endsWith(".html")) return "text/html";
    if (lower.endsWith(".xml")) return "text/xml";
    static const QMimeDatabase db;
    return db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name().toLatin1();
}

// The page that plays the movie: the player fills the window, starts at once
// and shows neither its splash nor its sound overlay.
QByteArray playerPage(int generation) {
    QByteArray page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
        "<style>html,body{margin:0;height:100%;overflow:hidden;background:#000}"
        "#player{width:100%;height:100%}</style>\n"
        "<script>window.RufflePlayer=window.RufflePlayer||{};"
        "window.RufflePlayer.config={autoplay:\"on\",unmuteOverlay:\"hidden\","
        "splashScreen:false,contextMenu:\"off\",publicPath:\"/ruffle/\","
        "allowScriptAccess:false,openUrlMode:\"deny\",allowNetworking:\"none\"};"
        "</script>\n"
        // This engine's fetch() knows no scheme of ours: the player's files
        // and the movie come through XMLHttpRequest instead.
        "<script>(function(){const nativeFetch=window.fetch;"
        "window.fetch=function(input,init){"
        "const url=new URL(typeof input===\"string\"?input:(input&&input.url)||String(input),"
        "location.href);"
        "if(url.protocol!==\"quillory:\")return nativeFetch.apply(this,arguments);"
        "return new Promise(function(resolve,reject){const xhr=new XMLHttpRequest();"
        "xhr.open(\"GET\",url.href);xhr.responseType=\"arraybuffer\";"
        "xhr.onload=function(){if(!xhr.response){reject(new TypeError(\"Failed to fetch "
        "\"+url.href));"
        "return;}"
        "resolve(new Response(xhr.response,{status:200,headers:{\"Content-Type\":"
        "xhr.getResponseHeader(\"Content-Type\")||\"application/octet-stream\"}}));};"
        "xhr.onerror=function(){reject(new TypeError(\"Failed to fetch \"+url.href));};"
        "xhr.send();});};})();</script>\n"
        "<script src=\"/ruffle/ruffle.js\"></script>\n</head><body>\n"
        "<div id=\"player\"></div>\n<script>\n"
        "const player=window.RufflePlayer.newest().createPlayer();\n"
        "player.style.width=\"100%\";player.style.height=\"100%\";\n"
        "document.getElementById(\"player\").appendChild(player);\n"
        "player.ruffle().load(\"/movie.swf?";
    page += QByteArray::number(generation);
    page += "\");\n</script></body></html>\n";
    return page;
}

class SchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    SchemeHandler(QString playerDir, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), playerDir_(std::move(playerDir)) {}

    void setPage(const QString& path) {
        const QFileInfo info(path);
        pageRoot_ = info.absolutePath();
        pageName_ = info.fileName();
    }
    void setMovie(const QString& path) {
        movie_ = path;
        ++generation_;
    }
    int generation() const { return generation_; }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl url = job->requestUrl();
        const QString host = url.host();
        const QString path = url.path(QUrl::FullyDecoded);
        if (host == QLatin1String("page")) {
            serveFile(job, webview::resolveInside(pageRoot_, path));
        } else if (host == QLatin1String("flash")) {
            if (path == QLatin1String("/player.htm")) {
                auto* buffer = new QBuffer(job);
                buffer->setData(playerPage(generation_));
                job->reply("text/html", buffer);
            } else if (path == QLatin1String("/movie.swf")) {
                serveFile(job, movie_);
            } else if (path.startsWith(QLatin1String("/ruffle/"))) {
                serveFile(job, webview::resolveInside(playerDir_, path.mid(7)));
            } else {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            }
        } else {
            job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        }
    }

    // The address of a page of the collection.
    QUrl pageUrl() const {
        QUrl url;
        url.setScheme(QString::fromLatin1(kScheme));
        url.setHost(QStringLiteral("page"));
        url.setPath(QLatin1Char('/') + pageName_);
        return url;
    }

private:
    static void serveFile(QWebEngineUrlRequestJob* job, const QString& fileName) {
        if (fileName.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        auto* file = new QFile(fileName, job);
        if (!QFileInfo(fileName).isFile() || !file->open(QIODevice::ReadOnly)) {
            delete file;
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        job->reply(mimeTypeOf(fileName), file);
    }

    QString playerDir_;
    QString pageRoot_;
    QString pageName_;
    QString movie_;
    int generation_ = 0;
};

// Refuses every request for a local file, whoever makes it.
class LocalFileBlocker : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString scheme = info.requestUrl().scheme();
        if (scheme == QLatin1String("file") || scheme == QLatin1String("qrc")) info.block(true);
    }
};

class EngineView : public gui::WebView {
public:
    EngineView(QWidget* parent, const QString& playerDir) {
        prepareEngine();
        host_ = new QWidget(parent);
        host_->setObjectName(QStringLiteral("WebEngineHost"));
        auto* layout = new QVBoxLayout(host_);
        layout->setContentsMargins(0, 0, 0, 0);
        // An off-the-record profile of its own: nothing is written to disk
        // and our handler serves only this view.
        profile_ = new QWebEngineProfile(host_);
        handler_ = new SchemeHandler(playerDir, profile_);
        profile_->installUrlSchemeHandler(kScheme, handler_);
        profile_->setUrlRequestInterceptor(new LocalFileBlocker(profile_));
        view_ = new QWebEngineView(host_);
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        layout->addWidget(view_);
        freshPage();
    }

    ~EngineView() override {
        // The pages (children of the view) must go before their profile.
        delete view_.get();
        delete host_.get();
    }

    QWidget* widget() override { return host_; }

    void showPage(const QString& localPath) override {
        handler_->setPage(localPath);
        freshPage();
        view_->page()->load(handler_->pageUrl());
    }

    void showFlash(const QString& localPath) override {
        handler_->setMovie(localPath);
        freshPage();
        view_->page()->load(
            QUrl(QStringLiteral("quillory://flash/player.htm?%1").arg(handler_->generation())));
    }

private:
    // Every showing gets a page of its own, so a page whose script never
    // returns cannot hold up the next one: its renderer goes with it.
    void freshPage() {
        if (!view_) return;
        QWebEnginePage* old = view_->page();
        auto* page = new QWebEnginePage(profile_, view_);
        QWebEngineSettings* s = page->settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        page->setBackgroundColor(Qt::white);
        view_->setPage(page);
        if (old && old->parent() == view_) old->deleteLater();
    }

    QPointer<QWidget> host_;
    QWebEngineProfile* profile_ = nullptr;
    SchemeHandler* handler_ = nullptr;
    QPointer<QWebEngineView> view_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) gui::WebView* quilloryCreateWebView(
    QWidget* parent, const QString& playerDir) {
    return new EngineView(parent, playerDir);
}
