#include "gui/WebView.h"

#include <QLibrary>

namespace gui {

bool isFlashMovie(const QString& path) {
    return path.endsWith(QStringLiteral(".swf"), Qt::CaseInsensitive);
}

EngineWebViewFactory::EngineWebViewFactory(QString programDir, Shell& links)
    : programDir_(std::move(programDir)), links_(links) {
    if (!programDir_.endsWith('/')) programDir_ += '/';
}

std::unique_ptr<WebView> EngineWebViewFactory::create(QWidget* parent) {
    // The module stays loaded for the rest of the run: its views and the
    // engine's own threads live on after this call.
    QLibrary module(programDir_ + QString::fromLatin1(kWebViewModule));
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!module.load())
        throw WebViewError("The web browser cannot be started: " +
                           module.errorString().toStdString());
    auto entry = reinterpret_cast<CreateWebViewFunction>(module.resolve(kWebViewEntry));
    if (!entry)
        throw WebViewError("The web browser cannot be started: " +
                           module.errorString().toStdString());
    return std::unique_ptr<WebView>(entry(parent, programDir_ + QStringLiteral("ruffle/"), links_));
}

}  // namespace gui
