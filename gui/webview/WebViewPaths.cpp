/*
 * Maps a browser request path to a real file under a root folder, and refuses any path that would
 * leave the root or that names the root itself. Also makes random hexadecimal tokens and picks the
 * content type a file is served with. openPart opens a requested file through gui::openRegularFile
 * and turns its exceptions into a three-way PartOpening result.
 */
#include "gui/webview/WebViewPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>

#include "gui/RegularFile.h"

namespace webview {

QString resolveInside(const QString& root, const QString& requestPath) {
    // A NUL character anywhere in the request, or an empty root, gives the empty text at once.
    if (root.isEmpty() || requestPath.contains(QChar(0))) return {};
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // A root that does not exist has no canonical path, so every request under it is refused.
    if (canonicalRoot.isEmpty()) return {};
    QString relative = requestPath;
    while (relative.startsWith('/')) relative.remove(0, 1);
    // Any ".." part is refused before the path is joined, so "a/../b" fails even though it would
    // stay inside the root.
    for (const QString& part : relative.split('/'))
        if (part == QLatin1String("..")) return {};
    // A request of only slashes, such as "///", is empty here and would name the root itself.
    if (relative.isEmpty()) return {};
    const QString candidate = QDir::cleanPath(canonicalRoot + '/' + relative);
    // A symbolic link may still lead out: judge by the real path.
    const QFileInfo info(candidate);
    // For a file that does not exist there is no canonical path, so the cleaned candidate is
    // judged instead: root "/srv/r" and request "/a/b.js" give "/srv/r/a/b.js".
    const QString real = info.exists() ? info.canonicalFilePath() : candidate;
    // The check adds '/' to the root, so a sibling folder such as "/srv/r2" does not pass as lying
    // inside "/srv/r".
    if (!real.startsWith(canonicalRoot + '/')) return {};
    return real;
}

QByteArray randomToken() {
    const quint64 bits[2] = {QRandomGenerator::system()->generate64(),
                             QRandomGenerator::system()->generate64()};
    // The 16 bytes of the two values become 32 hexadecimal characters.
    return QByteArray(reinterpret_cast<const char*>(bits), sizeof bits).toHex();
}

QByteArray mimeTypeOf(const QString& fileName) {
    const QString lower = fileName.toLower();
    // These five endings are matched by hand, ignoring case, before the database is consulted.
    if (lower.endsWith(".wasm")) return "application/wasm";
    if (lower.endsWith(".js")) return "text/javascript";
    if (lower.endsWith(".swf")) return "application/x-shockwave-flash";
    if (lower.endsWith(".htm") || lower.endsWith(".html")) return "text/html";
    if (lower.endsWith(".xml")) return "text/xml";
    // Built once on the first call, then shared by later calls; MatchExtension judges by the name
    // only and never reads the file.
    static const QMimeDatabase db;
    return db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name().toLatin1();
}

PartOpening openPart(QFile& file, const QString& fileName) {
    try {
        gui::openRegularFile(file, fileName);
        return PartOpening::Opened;
    } catch (const platform::FileMissingError&) {
        return PartOpening::Missing;
    } catch (const platform::FileError&) {
        return PartOpening::Refused;
    }
}

}  // namespace webview
