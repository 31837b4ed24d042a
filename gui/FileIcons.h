#pragma once

// The small icon of a file, as the desktop shows it. The desktop's icons come
// from QFileIconProvider behind a small interface (tests use fixed icons);
// a cache asks the provider once per file type, so a list of thousands of
// files of a few types asks it a few times.

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QString>
#include <memory>

namespace gui {

class FileIconProvider {
public:
    virtual ~FileIconProvider() = default;
    // The icon of an existing file.
    virtual QIcon iconFor(const QFileInfo& file) = 0;
};

// The desktop's icons through QFileIconProvider.
class DesktopFileIconProvider : public FileIconProvider {
public:
    DesktopFileIconProvider();
    ~DesktopFileIconProvider() override;
    QIcon iconFor(const QFileInfo& file) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Fixed pictures for tests: one plain colour per file type; counts the
// questions it was asked.
class FixedFileIconProvider : public FileIconProvider {
public:
    QIcon iconFor(const QFileInfo& file) override;
    int asked = 0;
};

// The file type a cached icon stands for: the suffix in lower case, and for
// a file without one whether it can be run.
QString fileIconKey(const QFileInfo& file);

class FileIconCache {
public:
    explicit FileIconCache(std::unique_ptr<FileIconProvider> provider);
    // The icon of an existing file, from the cache when its type was met.
    QIcon icon(const QString& path);
    FileIconProvider& provider() const { return *provider_; }

private:
    std::unique_ptr<FileIconProvider> provider_;
    QHash<QString, QIcon> cache_;
};

}  // namespace gui
