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

QImage decodeJpegFile(const QString& fileName);
QImage decodeJpegData(const QByteArray& data, const QString& nameForErrors = {});

}  // namespace gui
