#include "gui/Jpeg.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

// jpeglib.h needs size_t and FILE declared first (<cstdio> above).
#include <jpeglib.h>

#include "gui/RegularFile.h"

namespace gui {

namespace {

// libjpeg reports errors through error_exit, which must not return. Ours
// jumps back into decodeInto() instead of ending the process; warnings
// (premature end of data, corrupt data) count as errors too, so a damaged
// picture is never shown half grey.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void jpegErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

extern "C" void jpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0) jpegErrorExit(cinfo);  // a warning: the data is damaged
}

// Owns the decompress struct; destroys it on every way out.
struct Decoder {
    ErrorManager errors{};
    jpeg_decompress_struct cinfo{};
    bool created = false;

    Decoder() {
        cinfo.err = jpeg_std_error(&errors.pub);
        errors.pub.error_exit = jpegErrorExit;
        errors.pub.emit_message = jpegEmitMessage;
    }
    ~Decoder() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

// Adobe CMYK JPEGs store inverted ink values; the result is plain RGB.
void cmykRowToRgb(uchar* row, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        uchar* p = row + 4 * x;
        int c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        const QRgb rgb = qRgb(c * k / 255, m * k / 255, y * k / 255);
        std::memcpy(p, &rgb, sizeof rgb);
    }
}

// Runs the whole decode. No object with a destructor lives in this frame, so
// the jump back from libjpeg skips nothing. Returns false with the message
// set when the picture cannot be decoded.
// The largest divisor of 8, 4 and 2 that keeps both sides at least as large
// as wanted; 1 when none does or nothing smaller is wanted.
unsigned scaleDenominator(unsigned width, unsigned height, int wantWidth, int wantHeight) {
    if (wantWidth <= 0 || wantHeight <= 0) return 1;
    for (unsigned denom = 8; denom > 1; denom /= 2) {
        const unsigned w = (width + denom - 1) / denom;
        const unsigned h = (height + denom - 1) / denom;
        if (w >= static_cast<unsigned>(wantWidth) && h >= static_cast<unsigned>(wantHeight))
            return denom;
    }
    return 1;
}

bool decodeInto(Decoder& d, const unsigned char* data, unsigned long size, QImage* image,
                const std::function<QSize(QSize)>* wantFor = nullptr, QSize* fullSize = nullptr) {
    if (setjmp(d.errors.jump)) return false;

    d.created = true;
    jpeg_create_decompress(&d.cinfo);
    jpeg_mem_src(&d.cinfo, data, size);
    jpeg_read_header(&d.cinfo, TRUE);
    // A few bytes of header can ask for gigabytes: refuse it before any
    // memory is taken for it.
    if (static_cast<std::uint64_t>(d.cinfo.image_width) * d.cinfo.image_height > kMaxJpegPixels) {
        std::snprintf(d.errors.message, sizeof d.errors.message,
                      "the picture is too large (%u x %u pixels; at most %llu million pixels are "
                      "shown)",
                      d.cinfo.image_width, d.cinfo.image_height,
                      static_cast<unsigned long long>(kMaxJpegPixels / 1000000));
        return false;
    }
    if (fullSize)
        *fullSize =
            QSize(static_cast<int>(d.cinfo.image_width), static_cast<int>(d.cinfo.image_height));
    if (wantFor) {
        const QSize want = (*wantFor)(
            QSize(static_cast<int>(d.cinfo.image_width), static_cast<int>(d.cinfo.image_height)));
        d.cinfo.scale_num = 1;
        d.cinfo.scale_denom = scaleDenominator(d.cinfo.image_width, d.cinfo.image_height,
                                               want.width(), want.height());
        // A reduced picture is scaled once more for showing: the faster
        // transform and plain upsampling lose nothing that shows.
        if (d.cinfo.scale_denom > 1) {
            d.cinfo.dct_method = JDCT_IFAST;
            d.cinfo.do_fancy_upsampling = FALSE;
        }
    }

    // A reduced colour picture, which is scaled once more, comes out in
    // Qt's own 32-bit layout (0xffRRGGBB in memory order) so the scaling
    // converts nothing; a whole one stays at 3 bytes a pixel, which libjpeg
    // writes faster at that size.
    const bool reduced = d.cinfo.scale_denom > 1;
    QImage::Format format = reduced ? QImage::Format_RGB32 : QImage::Format_RGB888;
    bool cmyk = false;
    switch (d.cinfo.jpeg_color_space) {
        case JCS_GRAYSCALE:
            d.cinfo.out_color_space = JCS_GRAYSCALE;
            format = QImage::Format_Grayscale8;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            d.cinfo.out_color_space = JCS_CMYK;
            format = QImage::Format_RGB32;
            cmyk = true;
            break;
        default:
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
            d.cinfo.out_color_space = reduced ? JCS_EXT_BGRA : JCS_RGB;
#else
            d.cinfo.out_color_space = reduced ? JCS_EXT_ARGB : JCS_RGB;
#endif
            break;
    }
    jpeg_start_decompress(&d.cinfo);

    *image = QImage(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height),
                    format);
    if (image->isNull()) {
        std::snprintf(d.errors.message, sizeof d.errors.message,
                      "the picture is too large (%u x %u)", d.cinfo.output_width,
                      d.cinfo.output_height);
        return false;
    }
    const bool inverted = d.cinfo.saw_Adobe_marker;
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        const int y = static_cast<int>(d.cinfo.output_scanline);
        JSAMPROW row = image->scanLine(y);
        if (jpeg_read_scanlines(&d.cinfo, &row, 1) != 1) {
            std::snprintf(d.errors.message, sizeof d.errors.message, "%s",
                          "the picture data ends early");
            return false;
        }
        if (cmyk) cmykRowToRgb(row, image->width(), inverted);
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

// Reads the header only.
bool headerInto(Decoder& d, const unsigned char* data, unsigned long size, QSize* fullSize) {
    if (setjmp(d.errors.jump)) return false;
    d.created = true;
    jpeg_create_decompress(&d.cinfo);
    jpeg_mem_src(&d.cinfo, data, size);
    jpeg_read_header(&d.cinfo, TRUE);
    *fullSize =
        QSize(static_cast<int>(d.cinfo.image_width), static_cast<int>(d.cinfo.image_height));
    return true;
}

[[noreturn]] void fail(const QString& name, const QString& reason) {
    const QString text =
        name.isEmpty()
            ? QStringLiteral("The JPEG picture cannot be read: %1").arg(reason)
            : QStringLiteral("The JPEG picture \"%1\" cannot be read: %2").arg(name, reason);
    throw JpegError(text.toStdString());
}

}  // namespace

QImage decodeJpegData(const QByteArray& data, const QString& nameForErrors) {
    if (data.isEmpty()) fail(nameForErrors, QStringLiteral("the file is empty"));
    auto decoder = std::make_unique<Decoder>();
    QImage image;
    if (!decodeInto(*decoder, reinterpret_cast<const unsigned char*>(data.constData()),
                    static_cast<unsigned long>(data.size()), &image))
        fail(nameForErrors, QString::fromLocal8Bit(decoder->errors.message));
    return image;
}

namespace {

QByteArray readJpegFile(const QString& fileName) {
    try {
        return readWholeFile(fileName, platform::FileKind::Picture);
    } catch (const platform::FileMissingError&) {
        fail(fileName, QStringLiteral("the file does not exist"));
    } catch (const platform::FileError& error) {
        fail(fileName, QString::fromStdString(error.what()));
    }
}

}  // namespace

QImage decodeJpegFile(const QString& fileName) {
    return decodeJpegData(readJpegFile(fileName), fileName);
}

namespace {

ScaledJpeg decodeScaled(const QByteArray& data, const std::function<QSize(QSize)>& wantFor,
                        const QString& nameForErrors) {
    if (data.isEmpty()) fail(nameForErrors, QStringLiteral("the file is empty"));
    auto decoder = std::make_unique<Decoder>();
    ScaledJpeg result;
    if (!decodeInto(*decoder, reinterpret_cast<const unsigned char*>(data.constData()),
                    static_cast<unsigned long>(data.size()), &result.image, &wantFor,
                    &result.fullSize))
        fail(nameForErrors, QString::fromLocal8Bit(decoder->errors.message));
    return result;
}

}  // namespace

ScaledJpeg decodeJpegDataScaled(const QByteArray& data, QSize atLeast,
                                const QString& nameForErrors) {
    return decodeScaled(
        data, [atLeast](QSize) { return atLeast; }, nameForErrors);
}

ScaledJpeg decodeJpegFileScaled(const QString& fileName,
                                const std::function<QSize(QSize fullSize)>& wantFor) {
    return decodeScaled(readJpegFile(fileName), wantFor, fileName);
}

QSize jpegFileSize(const QString& fileName) {
    const QByteArray data = readJpegFile(fileName);
    if (data.isEmpty()) fail(fileName, QStringLiteral("the file is empty"));
    auto decoder = std::make_unique<Decoder>();
    QSize size;
    if (!headerInto(*decoder, reinterpret_cast<const unsigned char*>(data.constData()),
                    static_cast<unsigned long>(data.size()), &size))
        fail(fileName, QString::fromLocal8Bit(decoder->errors.message));
    return size;
}

ScaledJpeg decodeJpegFileScaled(const QString& fileName, QSize atLeast) {
    return decodeJpegDataScaled(readJpegFile(fileName), atLeast, fileName);
}

}  // namespace gui
