/*
 * Loads pictures, whole or at a shown size, and reads their dimensions. Files with a jpg or jpeg
 * suffix go to the libjpeg functions, and every other file goes through QImageReader on a file
 * opened by openRegularFile. Every failure raised here becomes a PictureError naming the file; the
 * JPEG paths throw JpegError instead. loadPictureAt and loadPictureFitted decode reduced where
 * they can and then scale exactly to the shown size, ignoring the aspect ratio.
 */
#include "gui/Picture.h"

#include <QFileInfo>
#include <QImageReader>

#include "gui/Jpeg.h"
#include "gui/RegularFile.h"

namespace gui {

namespace {

// Only the suffix is tested, in any case; the content plays no part here.
bool isJpeg(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

[[noreturn]] void fail(const QString& fileName, const QString& reason) {
    throw PictureError(QStringLiteral("The picture \"%1\" cannot be read: %2")
                           .arg(fileName, reason)
                           .toStdString());
}

// Qt's reader, the format chosen by the extension first and the content
// second; every failure is an error.
// The file opened on the rules for files the programs read: a pipe in its
// place is refused, never waited on.
void openPicture(QFile& file, const QString& fileName) {
    // A missing file gets its own reason, and other file errors keep their own text.
    try {
        openRegularFile(file, fileName);
    } catch (const platform::FileMissingError&) {
        fail(fileName, QStringLiteral("the file does not exist"));
    } catch (const platform::FileError& error) {
        fail(fileName, QString::fromStdString(error.what()));
    }
}

QImage readWithQt(const QString& fileName, QSize shown = {}) {
    QFile file;
    openPicture(file, fileName);
    // The suffix is only a hint: setDecideFormatFromContent lets the content decide.
    QImageReader reader(&file, QFileInfo(fileName).suffix().toLatin1());
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // An invalid size means the reader cannot tell yet, so read() decides. Only a known size that
    // is not positive fails here.
    if (size.isValid() && (size.width() <= 0 || size.height() <= 0))
        fail(fileName, QStringLiteral("the picture has no size"));
    // The reader scales only when shown is smaller in both directions. A 4000x3000 file shown at
    // 400x300 is scaled here; shown at 400x3500 it is read whole and scaled by the caller.
    if (shown.isValid() && size.isValid() && shown.width() < size.width() &&
        shown.height() < size.height())
        reader.setScaledSize(shown);
    QImage image = reader.read();
    if (image.isNull()) fail(fileName, reader.errorString());
    return image;
}

}  // namespace

QImage loadPicture(const QString& fileName) {
    QImage image = isJpeg(fileName) ? decodeJpegFile(fileName) : readWithQt(fileName);
    if (image.width() <= 0 || image.height() <= 0)
        fail(fileName, QStringLiteral("the picture has no size"));
    return image;
}

QSize pictureSize(const QString& fileName) {
    // Only the header is read, through libjpeg.
    if (isJpeg(fileName)) return jpegFileSize(fileName);
    QFile file;
    openPicture(file, fileName);
    QImageReader reader(&file, QFileInfo(fileName).suffix().toLatin1());
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
        fail(fileName,
             reader.canRead() ? QStringLiteral("the picture has no size") : reader.errorString());
    return size;
}

QImage loadPictureAt(const QString& fileName, QSize shown) {
    // Checked first, so no file is opened for an empty target.
    if (shown.width() <= 0 || shown.height() <= 0)
        fail(fileName, QStringLiteral("the picture has no size"));
    QImage image = isJpeg(fileName) ? decodeJpegFileScaled(fileName, shown).image
                                    : readWithQt(fileName, shown);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        fail(fileName, QStringLiteral("the picture has no size"));
    // Example: a 4000x3000 JPEG shown at 450x300 decodes at 1/8 to 500x375, since both sides are
    // still large enough, and is then scaled to 450x300.
    if (image.size() != shown)
        image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

FittedPicture loadPictureFitted(const QString& fileName,
                                const std::function<QSize(QSize fullSize)>& shownFor) {
    FittedPicture result;
    QSize shown;
    if (isJpeg(fileName)) {
        // shownFor runs inside the decode, once the header gives the full size. shown is captured
        // so the checks below can use it. A zero full size gives an invalid size, which leaves the
        // decode at full scale and then fails.
        ScaledJpeg scaled = decodeJpegFileScaled(fileName, [&](QSize full) {
            shown = full.width() > 0 && full.height() > 0 ? shownFor(full) : QSize();
            return shown;
        });
        result.fullSize = scaled.fullSize;
        result.image = std::move(scaled.image);
    } else {
        // For other formats the header is read first, through a separate open of the file.
        result.fullSize = pictureSize(fileName);
        shown = shownFor(result.fullSize);
        // When shownFor gives no positive size, nothing is read and the check below fails.
        if (shown.width() > 0 && shown.height() > 0) result.image = readWithQt(fileName, shown);
    }
    if (shown.width() <= 0 || shown.height() <= 0 || result.image.isNull())
        fail(fileName, QStringLiteral("the picture has no size"));
    if (result.image.size() != shown)
        result.image = result.image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return result;
}

}  // namespace gui
