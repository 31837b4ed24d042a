// The browser control on Qt WebEngine, built as a module that the programs
// load only when the first view is needed.
//
// Everything a view shows comes through our own URL scheme "quillory", on a
// host made afresh for each showing from a random token:
//   quillory://p<token>/<path>    a page of the collection and the files of
//                                 its folder and below;
//   quillory://f<token>/<path>    the same files, as the page's frames: each
//                                 frame it (or a frame of it) shows gets a
//                                 host of its own;
//   quillory://m<token>/...       the Flash player page, the player's files
//                                 under "ruffle/" and the movie "movie.swf".
// A page of the collection is untrusted. Like a local page in a browser it
// loads the files of its folder as parts of itself (pictures, style sheets,
// scripts, frames), but its scripts read none of them: requests by
// XMLHttpRequest or fetch are refused, and the document of a frame belongs
// to another origin. The scheme is a local one, as file: is to a browser:
// its documents are kept from each other's content while its frames still
// target each other by name, as the frames of an exported site do.
// The engine counts every reply of our scheme as the page's own, whatever
// its host, so the pictures, style sheets, scripts and audio and video of a
// page come from elsewhere: from the view's part server on the loopback
// interface (PartServer.h), under a token of the showing. Being of another
// origin, they show and play while the engine keeps them from the page's
// scripts: a canvas they are drawn into cannot be read back, the rules of a
// style sheet stay closed, media gives no samples, and the errors of a file
// run as a script say nothing of what it holds. As for a local page in a
// browser, a module script does not load; fonts stay on the page's host.
// The movie and the player's files go only to the player page of the same
// showing, which only the view itself opens. Requests for file: addresses
// are refused, so a page reaches no other local file, and no part of a page
// (nor anything its scripts ask for) comes from the web.
// The part server answers only requests that carry the showing's key, which
// the request guard adds and no script sees, and a page's token and key stop
// answering as soon as the view leaves the page.
// A page keeps to its folder: the view goes only to the addresses of its
// showing. A web or mail link that the person clicks is handed to the
// desktop's program for it; every other way out (a script, a form, a
// redirect) is not taken. The connections that pass no request guard
// (WebRTC's, WebTransport's, those opened ahead of time) reach nothing: the
// engine sends all but the part server's through a proxy that is not there,
// keeps WebRTC from UDP and drops WebTransport, and a script run first in
// every document takes away the peer connection.

#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <cstdlib>

#include "gui/Shell.h"
#include "gui/WebView.h"
#include "gui/webview/PartServer.h"
#include "gui/webview/WebViewPaths.h"

namespace {

const QByteArray kScheme = QByteArrayLiteral("quillory");

// Registers our scheme once, before the engine starts: a secure, local
// scheme with a host, so that a page's relative links resolve and the player
// may fetch its files and the movie.
void prepareEngine() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // Chromium's sandbox refuses to start for the root user.
    if (geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    // Some of the engine's connections pass no request guard: WebRTC's (to
    // STUN and TURN servers and peers, also from a frame where no script of
    // ours runs), WebTransport's, and those the engine opens ahead of time.
    // Every connection but a plain http one to the loopback address, where
    // the part server listens, goes to a proxy that is not there (the
    // discard port of the loopback), so it reaches nothing; WebRTC sends
    // nothing that cannot pass the proxy (no UDP at all), and WebTransport
    // is gone from pages and workers. The guard still refuses every http
    // request but the part server's. No host name is looked up at all (a
    // TURN server's name is, before its connection goes to the proxy): every
    // name but the loopback address is unknown to the engine.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags +=
        " --proxy-server=http://127.0.0.1:9"
        " --proxy-bypass-list=<-loopback>;http://127.0.0.1"
        " \"--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1\""
        " --force-webrtc-ip-handling-policy=disable_non_proxied_udp"
        " --disable-blink-features=WebTransport";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                    QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// The page that plays the movie: the player fills the window, starts at once
// and shows neither its splash nor its sound overlay.
QByteArray playerPage() {
    const QByteArray page =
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
        "player.ruffle().load(\"/movie.swf\");\n</script></body></html>\n";
    return page;
}

// The schemes of the web, whose requests the guard refuses to our pages.
bool isWebScheme(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ws") || scheme == QLatin1String("wss") ||
           scheme == QLatin1String("ftp");
}

// Runs first in every document of the view, frames included: WebRTC's peer
// connection, whose TCP connections to TURN servers and peers pass no
// request guard, is not there.
const char* const kNoPeerConnections =
    "(() => { for (const name of ['RTCPeerConnection', 'webkitRTCPeerConnection']) {"
    " try { Object.defineProperty(window, name,"
    " {value: undefined, writable: false, configurable: false}); } catch (e) {} } })();";

// A random host name: the letter, then 32 hexadecimal digits.
QString freshHost(char letter) {
    return QLatin1Char(letter) + QString::fromLatin1(webview::randomToken());
}

QUrl schemeUrl(const QString& host, const QString& path) {
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(host);
    url.setPath(path);
    return url;
}

// Serves the showings of one view: the page of the collection shown last,
// with the files of its folder, and the movie shown last, with its player.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    SchemeHandler(QString playerDir, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), playerDir_(std::move(playerDir)) {}

    // The address that shows a page of the collection; what the view showed
    // before stops answering.
    QUrl showPage(const QString& path) {
        forgetShowings();
        const QFileInfo info(path);
        pageRoot_ = info.absolutePath();
        pageHost_ = freshHost('p');
        // Without a port the page still shows, without its parts.
        if (!parts_.serve(pageRoot_))
            qWarning("web view: no port for the parts of %s", qPrintable(path));
        return schemeUrl(pageHost_, QLatin1Char('/') + info.fileName());
    }

    // The address of the player page that plays the movie; what the view
    // showed before stops answering.
    QUrl showMovie(const QString& path) {
        forgetShowings();
        movie_ = path;
        movieHost_ = freshHost('m');
        return schemeUrl(movieHost_, QStringLiteral("/player.htm"));
    }

    // True for the hosts of the page shown last: its own and its frames'.
    bool isPageHost(const QString& host) const {
        return !host.isEmpty() && (host == pageHost_ || frameHosts_.contains(host));
    }
    // The address on the page's own host.
    QUrl pageUrl(QUrl url) const {
        url.setHost(pageHost_);
        return url;
    }
    // The address on a frame host handed out afresh.
    QUrl frameUrl(QUrl url) {
        const QString host = freshHost('f');
        frameHosts_.insert(host, false);
        url.setHost(host);
        return url;
    }
    // True once for a frame host handed out: for its frame's own request.
    bool takeFrameHost(const QString& host) {
        const auto it = frameHosts_.find(host);
        if (it == frameHosts_.end() || it.value()) return false;
        it.value() = true;
        return true;
    }

    // The address of a part of the page on the part server, empty when the
    // server could not open a port.
    QUrl partUrl(const QUrl& url) const { return parts_.partUrl(url.path(QUrl::FullyDecoded)); }
    bool isPartServer(const QUrl& url) const { return parts_.isOwnOrigin(url); }
    QUrl fontUrl(const QUrl& url) const { return parts_.fontUrl(url); }
    bool isFontUrl(const QUrl& url) const { return parts_.isFontUrl(url); }
    QByteArray partKey() const { return parts_.key(); }

    // True for the addresses a frame of the showing may go to: the page's
    // own and its frames' hosts, the player page for the view itself, and,
    // for a frame inside the page, the documents a page makes itself.
    bool isInside(const QUrl& url, bool mainFrame) const {
        const QString scheme = url.scheme();
        if (scheme == QLatin1String(kScheme))
            return isPageHost(url.host()) || (mainFrame && isPlayerPage(url));
        if (mainFrame) return false;
        return scheme == QLatin1String("data") || scheme == QLatin1String("blob") ||
               url == QUrl(QStringLiteral("about:blank")) ||
               url == QUrl(QStringLiteral("about:srcdoc"));
    }

    // True for the addresses whose every request from a frame of the page
    // the request guard refuses: the part server's and the web's.
    bool isRefusedForFrames(const QUrl& url) const {
        return isPartServer(url) || isWebScheme(url.scheme());
    }

    // The view goes to another document of the page's folder: what the
    // page it leaves was given stops answering.
    void renewParts() {
        if (pageRoot_.isEmpty()) return;
        if (!parts_.serve(pageRoot_))
            qWarning("web view: no port for the parts of %s", qPrintable(pageRoot_));
    }

    // True for the player page, which only the view itself shows.
    bool isPlayerPage(const QUrl& url) const {
        return !movieHost_.isEmpty() && url.host() == movieHost_ &&
               url.path(QUrl::FullyDecoded) == QLatin1String("/player.htm");
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl url = job->requestUrl();
        const QString host = url.host();
        const QString path = url.path(QUrl::FullyDecoded);
        if (isPageHost(host)) {
            serveFile(job, webview::resolveInside(pageRoot_, path));
        } else if (!movieHost_.isEmpty() && host == movieHost_) {
            if (isPlayerPage(url)) {
                reply(job, "text/html", playerPage());
            } else if (job->initiator() != schemeUrl(movieHost_, QString())) {
                job->fail(QWebEngineUrlRequestJob::RequestDenied);
            } else if (path == QLatin1String("/movie.swf")) {
                serveFile(job, movie_);
            } else if (path.startsWith(QLatin1String("/ruffle/"))) {
                serveFile(job, webview::resolveInside(playerDir_, path.mid(7)));
            } else {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            }
        } else {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
        }
    }

private:
    void forgetShowings() {
        parts_.stopServing();
        pageRoot_.clear();
        pageHost_.clear();
        frameHosts_.clear();
        movie_.clear();
        movieHost_.clear();
    }

    static void reply(QWebEngineUrlRequestJob* job, const QByteArray& type,
                      const QByteArray& content) {
        auto* buffer = new QBuffer(job);
        buffer->setData(content);
        job->reply(type, buffer);
    }

    static void serveFile(QWebEngineUrlRequestJob* job, const QString& fileName) {
        if (fileName.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        auto* file = new QFile(job);
        if (webview::openPart(*file, fileName) != webview::PartOpening::Opened) {
            delete file;
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        job->reply(webview::mimeTypeOf(fileName), file);
    }

    QString playerDir_;
    QString pageRoot_;
    QString pageHost_;
    // The hosts handed out to the page's frames, each true once taken.
    QHash<QString, bool> frameHosts_;
    QString movie_;
    QString movieHost_;
    webview::PartServer parts_;
};

// Refuses every request for a local file, whoever makes it; the requests of
// a page's scripts for the files of its showing; the player page anywhere
// but as the view's own page; and the web, to our pages and as a page. Only
// the page itself lives on the page's host: every frame (or object) that the
// page or its frames show gets a host of its own, so that no script reads
// the document of another even where the engine would let local documents
// of one host do so. The page's pictures, style sheets and media go to the
// part server, which serves nothing else, with the showing's key.
class RequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    RequestGuard(SchemeHandler& handler, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), handler_(handler) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        if (scheme == QLatin1String("file") || scheme == QLatin1String("qrc")) {
            info.block(true);
        } else if (scheme == QLatin1String(kScheme)) {
            const auto type = info.resourceType();
            if (type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
                handler_.isPlayerPage(url)) {
                info.block(true);
            } else if (handler_.isPageHost(url.host())) {
                guardPage(info, url, type);
            }
        } else if (handler_.isPartServer(url)) {
            // A font named by a style sheet from the part server loads from
            // the server's address for fonts, which lets the page use it, as
            // it would a font from its own host; nothing else loads from there.
            const bool font =
                info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeFontResource;
            if (handler_.isFontUrl(url)) {
                if (!font) info.block(true);
            } else if (font) {
                const QUrl fontUrl = handler_.fontUrl(url);
                if (fontUrl.isEmpty())
                    info.block(true);
                else
                    info.redirect(fontUrl);
            } else if (!isPart(info.resourceType())) {
                info.block(true);
            }
            // The server answers only requests with the showing's key,
            // which no script sees.
            if (!info.changed())
                info.setHttpHeader(webview::PartServer::kKeyHeader, handler_.partKey());
        } else if (isWebScheme(scheme)) {
            // Our views show nothing from the web, not even as a page of
            // their own.
            info.block(true);
        }
    }

private:
    // The requests that the part server answers.
    static bool isPart(QWebEngineUrlRequestInfo::ResourceType type) {
        switch (type) {
            case QWebEngineUrlRequestInfo::ResourceTypeImage:
            case QWebEngineUrlRequestInfo::ResourceTypeScript:
            case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
            case QWebEngineUrlRequestInfo::ResourceTypeMedia:
            case QWebEngineUrlRequestInfo::ResourceTypeSubResource:
                return true;
            default:
                return false;
        }
    }

    void guardPage(QWebEngineUrlRequestInfo& info, const QUrl& url,
                   QWebEngineUrlRequestInfo::ResourceType type) {
        switch (type) {
            case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
                if (handler_.pageUrl(url) != url) info.redirect(handler_.pageUrl(url));
                break;
            case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
            case QWebEngineUrlRequestInfo::ResourceTypeObject:
                if (!handler_.takeFrameHost(url.host())) info.redirect(handler_.frameUrl(url));
                break;
            case QWebEngineUrlRequestInfo::ResourceTypeXhr:
                info.block(true);
                break;
            default:
                if (isPart(type)) {
                    const QUrl part = handler_.partUrl(url);
                    if (part.isEmpty())
                        info.block(true);
                    else
                        info.redirect(part);
                }
                break;
        }
    }

    SchemeHandler& handler_;
};

// Remembers when the person last pressed a mouse button or a key in a view:
// a link followed shortly after is one the person clicked. A script can
// follow a link too, but it makes no input event.
class PersonInput : public QObject {
public:
    PersonInput(QWidget* view, QObject* parent) : QObject(parent), view_(view) {
        qApp->installEventFilter(this);
    }

    bool recent() const { return last_.isValid() && last_.elapsed() < kWithinMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::KeyPress:
            case QEvent::TouchEnd:
                break;
            default:
                return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && view_ && (widget == view_ || view_->isAncestorOf(widget))) last_.start();
        return false;
    }

private:
    static constexpr qint64 kWithinMs = 2000;
    QPointer<QWidget> view_;
    QElapsedTimer last_;
};

// A page of the view: it goes only to the addresses of the showing. A web or
// mail link the person clicks goes to the desktop's program instead, also
// one meant for a window of its own; the view stays where it is, and no
// window opens.
class PreviewPage : public QWebEnginePage {
public:
    PreviewPage(QWebEngineProfile* profile, SchemeHandler& handler, const PersonInput& input,
                gui::Shell& links, QObject* parent)
        : QWebEnginePage(profile, parent), handler_(handler), input_(input), links_(links) {
        connect(this, &QWebEnginePage::newWindowRequested, this,
                [this](QWebEngineNewWindowRequest& request) {
                    if (request.isUserInitiated()) handOn(request.requestedUrl());
                });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (handler_.isInside(url, isMainFrame)) {
            if (isMainFrame) handler_.renewParts();
            return true;
        }
        if (type == NavigationTypeLinkClicked) {
            handOn(url);
        } else if (!isMainFrame && handler_.isRefusedForFrames(url)) {
            // The request guard refuses it, and the frame shows that it
            // failed, as it would for a missing file.
            return true;
        }
        return false;
    }

private:
    // Hands a web or mail address that the person has just followed to the
    // desktop's program for it.
    void handOn(const QUrl& url) {
        const QString scheme = url.scheme();
        if (!input_.recent() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
             scheme != QLatin1String("ftp") && scheme != QLatin1String("mailto")))
            return;
        try {
            links_.openAddress(url.toString(QUrl::FullyEncoded));
        } catch (...) {
            qWarning("web view: the link could not be handed on");
        }
    }

    SchemeHandler& handler_;
    const PersonInput& input_;
    gui::Shell& links_;
};

class EngineView : public gui::WebView {
public:
    EngineView(QWidget* parent, const QString& playerDir, gui::Shell& links) : links_(links) {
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
        profile_->setUrlRequestInterceptor(new RequestGuard(*handler_, profile_));
        QWebEngineScript noPeers;
        noPeers.setName(QStringLiteral("no peer connections"));
        noPeers.setSourceCode(QString::fromLatin1(kNoPeerConnections));
        noPeers.setInjectionPoint(QWebEngineScript::DocumentCreation);
        noPeers.setWorldId(QWebEngineScript::MainWorld);
        noPeers.setRunsOnSubFrames(true);
        profile_->scripts()->insert(noPeers);
        view_ = new QWebEngineView(host_);
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        input_ = new PersonInput(view_, host_);
        layout->addWidget(view_);
        freshPage(Showing::Blank);
    }

    ~EngineView() override {
        // The pages (children of the view) must go before their profile.
        delete view_.get();
        delete host_.get();
    }

    QWidget* widget() override { return host_; }

    void showPage(const QString& localPath) override {
        freshPage(Showing::Page);
        view_->page()->load(handler_->showPage(localPath));
    }

    void showFlash(const QString& localPath) override {
        freshPage(Showing::Movie);
        view_->page()->load(handler_->showMovie(localPath));
    }

private:
    enum class Showing { Blank, Page, Movie };

    // Every showing gets a page of its own, so a page whose script never
    // returns cannot hold up the next one: its renderer goes with it.
    void freshPage(Showing showing) {
        if (!view_) return;
        QWebEnginePage* old = view_->page();
        auto* page = new PreviewPage(profile_, *handler_, *input_, links_, view_);
        QWebEngineSettings* s = page->settings();
        // The documents of a page are kept from each other's content, and
        // its requests name no origin; the player page names its own, for
        // which alone its files and the movie are served.
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls,
                        showing == Showing::Movie);
        // The part server is a remote address to the engine; the guard keeps
        // the rest of the web from our pages.
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        // A picture from the part server goes into no WebGL texture.
        s->setAttribute(QWebEngineSettings::WebGLEnabled, true);
        page->setBackgroundColor(Qt::white);
        view_->setPage(page);
        if (old && old->parent() == view_) old->deleteLater();
    }

    gui::Shell& links_;
    QPointer<QWidget> host_;
    QWebEngineProfile* profile_ = nullptr;
    PersonInput* input_ = nullptr;
    SchemeHandler* handler_ = nullptr;
    QPointer<QWebEngineView> view_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) gui::WebView* quilloryCreateWebView(
    QWidget* parent, const QString& playerDir, gui::Shell& links) {
    return new EngineView(parent, playerDir, links);
}
