#include "gui/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace gui {

bool isOpenableAddress(const QString& address) {
    const QString text = address.trimmed();
    if (text.isEmpty()) return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("ftp"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    return false;
}

bool DesktopShell::openPath(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    if (!info.exists()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool DesktopShell::openAddress(const QString& address) {
    if (!isOpenableAddress(address)) return false;
    return QDesktopServices::openUrl(QUrl(address.trimmed(), QUrl::StrictMode));
}

}  // namespace gui
