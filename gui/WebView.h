#pragma once

// The browser control of the detail pane and the Flash window. The engine
// behind it is large, so it lives in a module of its own that is loaded only
// when the first view is created; the programs start without it. Tests hand
// the windows a recording factory instead.

#include <QString>
#include <memory>

#include "platform/Error.h"

class QWidget;

namespace gui {

class Shell;

class WebViewError : public platform::Error {
public:
    using platform::Error::Error;
};

class WebView {
public:
    virtual ~WebView() = default;
    // The widget to lay out inside the host control.
    virtual QWidget* widget() = 0;
    // Shows a local web page (HTML or XML). The page is untrusted: it loads
    // the files of its own folder and below as its parts, but nothing from
    // the web and no other local file, and its scripts read none of them.
    // It keeps to its folder: a web or mail link the person clicks goes to
    // the desktop's program for it, and any other way out is not taken.
    virtual void showPage(const QString& localPath) = 0;
    // Plays a local Flash movie through the player shipped in the program
    // folder.
    virtual void showFlash(const QString& localPath) = 0;
};

class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    // A new view whose widget is a child of parent. Throws WebViewError.
    virtual std::unique_ptr<WebView> create(QWidget* parent) = 0;
};

// True when the path ends in ".swf" (any letter case): such a file plays
// through the Flash player, every other file shows as a page.
bool isFlashMovie(const QString& path);

// The real views, from the engine module in the program folder.
class EngineWebViewFactory : public WebViewFactory {
public:
    // programDir holds the module and the player's folder "ruffle/"; links
    // opens the web and mail links clicked in the views.
    EngineWebViewFactory(QString programDir, Shell& links);
    std::unique_ptr<WebView> create(QWidget* parent) override;

private:
    QString programDir_;
    Shell& links_;
};

// The module's file name inside the program folder and the function it exports.
inline constexpr const char* kWebViewModule = "libquillory_webview.so";
inline constexpr const char* kWebViewEntry = "quilloryCreateWebView";
// The module's entry: a view over the player folder, a child of parent,
// that hands the web and mail links clicked in it to links.
using CreateWebViewFunction = WebView* (*)(QWidget* parent, const QString& playerDir, Shell& links);

}  // namespace gui
