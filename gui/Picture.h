#pragma once

// The picture loader of the detail pane and the picture viewer: JPEG files
// through our libjpeg decoder, GIF files through Qt's reader, chosen by the
// file's extension. A file that cannot be decoded gives a PictureError.

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

#include "platform/Error.h"

namespace gui {

class PictureError : public platform::Error {
public:
    using platform::Error::Error;
};

// The whole picture. Files that are neither JPEG nor GIF by their extension
// go to Qt's reader as well.
QImage loadPicture(const QString& fileName);

// The picture's own size, read from its header only.
QSize pictureSize(const QString& fileName);
// The picture scaled to exactly `shown` pixels: a JPEG file is reduced while
// it is decoded and then scaled the rest of the way.
QImage loadPictureAt(const QString& fileName, QSize shown);

// The picture scaled to the size that shownFor works out from its own size,
// reading the file once. An empty size from shownFor is an error.
struct FittedPicture {
    QImage image;
    QSize fullSize;
};
FittedPicture loadPictureFitted(const QString& fileName,
                                const std::function<QSize(QSize fullSize)>& shownFor);

}  // namespace gui
