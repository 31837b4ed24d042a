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

}  // namespace gui
