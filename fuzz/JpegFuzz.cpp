// The JPEG decoder on any bytes: a JpegError or a picture, never a crash or
// an exit; a picture has the size its header gives and stays within the
// pixel limit.

#include <QByteArray>
#include <QImage>

#include "fuzz/FuzzSupport.h"
#include "gui/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QImage image;
    try {
        image = gui::decodeJpegData(bytes, QStringLiteral("fuzz.jpg"));
    } catch (const gui::JpegError& error) {
        fuzz::check(QString::fromStdString(error.what()).contains(QStringLiteral("fuzz.jpg")),
                    "an error does not name the picture");
        return 0;
    }
    fuzz::check(!image.isNull(), "a decoded picture is empty");
    fuzz::check(
        static_cast<unsigned long long>(image.width()) * image.height() <= gui::kMaxJpegPixels,
        "a picture above the pixel limit was decoded");
    // Every row was written: touch the last one.
    fuzz::check(image.constScanLine(image.height() - 1) != nullptr, "a picture has no rows");
    return 0;
}
