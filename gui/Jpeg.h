#pragma once

// JPEG pictures decoded through libjpeg. A corrupt or truncated file gives a
// JpegError, never a crash or an exit.

#include <QImage>
#include <QString>

#include "platform/Error.h"

namespace gui {

class JpegError : public platform::Error {
public:
    using platform::Error::Error;
};

// The largest picture decoded, in pixels; a larger one gives a JpegError
// before any memory is taken for it.
inline constexpr unsigned long long kMaxJpegPixels = 200'000'000;

QImage decodeJpegFile(const QString& fileName);
QImage decodeJpegData(const QByteArray& data, const QString& nameForErrors = {});

// A picture decoded at a reduced size. libjpeg scales while it decodes (by
// 1/2, 1/4 or 1/8), far faster than decoding it whole: the result is the
// smallest of those sizes that is still at least atLeast in both directions
// (the full size when none is). fullSize is the picture's own size.
struct ScaledJpeg {
    QImage image;
    QSize fullSize;
};
// The picture's size from its header, without decoding it.
QSize jpegFileSize(const QString& fileName);
ScaledJpeg decodeJpegFileScaled(const QString& fileName, QSize atLeast);
ScaledJpeg decodeJpegDataScaled(const QByteArray& data, QSize atLeast,
                                const QString& nameForErrors = {});

}  // namespace gui
