/*
 * Gives file icons by file type. FileIconCache works out a key for each path and asks its provider
 * only the first time a key is met. The desktop provider falls back to the generic file icon, and
 * the fixed provider paints a colour chosen from the key.
 */
#include "gui/FileIcons.h"

#include <QAbstractFileIconProvider>
#include <QColor>
#include <QFileIconProvider>
#include <QPixmap>

namespace gui {

struct DesktopFileIconProvider::Impl {
    QFileIconProvider provider;
};

DesktopFileIconProvider::DesktopFileIconProvider() : impl_(std::make_unique<Impl>()) {}

DesktopFileIconProvider::~DesktopFileIconProvider() = default;

QIcon DesktopFileIconProvider::iconFor(const QFileInfo& file) {
    QIcon icon = impl_->provider.icon(file);
    // If the desktop has no icon for this file, the generic file icon is used instead.
    if (icon.isNull()) icon = impl_->provider.icon(QAbstractFileIconProvider::File);
    return icon;
}

// The hue is the key's hash mod 360, so each type always gets the same colour. The counter lets
// tests see cache hits.
QIcon FixedFileIconProvider::iconFor(const QFileInfo& file) {
    ++asked;
    QPixmap pixmap(16, 16);
    const QByteArray key = fileIconKey(file).toUtf8();
    pixmap.fill(QColor::fromHsv(static_cast<int>(qHash(key) % 360), 200, 200));
    return QIcon(pixmap);
}

QString fileIconKey(const QFileInfo& file) {
    const QString suffix = file.suffix().toLower();
    if (!suffix.isEmpty()) return "." + suffix;
    return file.isExecutable() ? QStringLiteral("<program>") : QStringLiteral("<file>");
}

FileIconCache::FileIconCache(std::unique_ptr<FileIconProvider> provider)
    : provider_(std::move(provider)) {}

// Files with the same key share the first such file's icon, even when the desktop would show them
// differently.
QIcon FileIconCache::icon(const QString& path) {
    const QFileInfo file(path);
    const QString key = fileIconKey(file);
    auto found = cache_.constFind(key);
    if (found != cache_.constEnd()) return *found;
    const QIcon icon = provider_->iconFor(file);
    cache_.insert(key, icon);
    return icon;
}

}  // namespace gui
