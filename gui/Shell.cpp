#include "gui/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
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

QString webAddressFor(const QString& address) {
    const QString text = address.trimmed();
    if (isOpenableAddress(text)) return text;
    // A host name of dotted labels ending in a letter label, or a dotted IPv4
    // address, then an optional port, then nothing or a path, query or
    // fragment. A path, a program's name or "scheme:" never matches.
    static const QRegularExpression hostStart(
        QStringLiteral("^(?:(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+[A-Za-z]{2,63}"
                       "|(?:[0-9]{1,3}\\.){3}[0-9]{1,3})"
                       "(?::[0-9]{1,5})?(?:[/?#]\\S*)?$"));
    if (!hostStart.match(text).hasMatch()) return {};
    const QString withScheme = QStringLiteral("http://") + text;
    return isOpenableAddress(withScheme) ? withScheme : QString();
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
