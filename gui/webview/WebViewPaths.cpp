#include "gui/webview/WebViewPaths.h"

#include <QDir>
#include <QFileInfo>

namespace webview {

QString resolveInside(const QString& root, const QString& requestPath) {
    if (root.isEmpty() || requestPath.contains(QChar(0))) return {};
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty()) return {};
    QString relative = requestPath;
    while (relative.startsWith('/')) relative.remove(0, 1);
    for (const QString& part : relative.split('/'))
        if (part == QLatin1String("..")) return {};
    if (relative.isEmpty()) return {};
    const QString candidate = QDir::cleanPath(canonicalRoot + '/' + relative);
    // A symbolic link may still lead out: judge by the real path.
    const QFileInfo info(candidate);
    const QString real = info.exists() ? info.canonicalFilePath() : candidate;
    if (!real.startsWith(canonicalRoot + '/')) return {};
    return real;
}

}  // namespace webview
