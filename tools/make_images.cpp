// Draws the pictures that ship in the program folder:
//   icons/FileNotExists.ico, icons/Directory.ico   (16x16 and 32x32)
//   htmlresources/foldericon.gif, htmlresources/fileicon.gif   (16x16)
//
//   make_images <data folder>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Drawing = std::function<void(QPainter&)>;

// Every drawing is designed on a 16 by 16 grid and scaled.
QImage render(const Drawing& draw, int size, bool smooth) {
    // The image starts fully transparent, so only the shapes that are drawn are opaque.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // GIF drawings pass false so their edges stay hard, and each pixel is then clearly opaque or
    // transparent for the palette.
    p.setRenderHint(QPainter::Antialiasing, smooth);
    // Maps the 16 grid onto the image. For size 32 the factor is 2, so grid point 1.5 lands at
    // pixel 3.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return image;
}

// Draws the back of the folder with its tab, then a lighter front flap over its lower part.
void drawFolder(QPainter& p) {
    const QColor outline(0x8a, 0x62, 0x0c);
    p.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(QColor(0xd9, 0xa4, 0x2a));
    // The half-unit coordinates centre the one-unit pen on pixel centres at 16 pixels, which keeps
    // the outlines sharp.
    p.drawPolygon(
        QPolygonF({{1.5, 3.5}, {6.0, 3.5}, {7.5, 5.0}, {14.5, 5.0}, {14.5, 13.5}, {1.5, 13.5}}));
    p.setBrush(QColor(0xf6, 0xd3, 0x6b));
    p.drawPolygon(QPolygonF({{1.5, 13.5}, {3.0, 7.0}, {15.5, 7.0}, {14.5, 13.5}}));
}

void drawPage(QPainter& p, const QColor& paper, const QColor& ink) {
    p.setPen(QPen(ink, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(paper);
    p.drawPolygon(QPolygonF({{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}}));
    // The folded top-right corner, then three text lines, the last one shorter.
    p.drawPolyline(QPolygonF({{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}));
    p.drawLine(QPointF(5.5, 7.5), QPointF(10.5, 7.5));
    p.drawLine(QPointF(5.5, 9.5), QPointF(10.5, 9.5));
    p.drawLine(QPointF(5.5, 11.5), QPointF(8.5, 11.5));
}

void drawFile(QPainter& p) { drawPage(p, Qt::white, QColor(0x55, 0x66, 0x77)); }

void drawMissingFile(QPainter& p) {
    drawPage(p, QColor(0xee, 0xee, 0xee), QColor(0x99, 0x99, 0x99));
    // A red disc with a white cross: the file is not where the catalogue says.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xcc, 0x22, 0x22));
    // The disc is centred at 11,11 with radius 4.5, so it covers the page's lower right corner.
    p.drawEllipse(QPointF(11.0, 11.0), 4.5, 4.5);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.0, 9.0), QPointF(13.0, 13.0));
    p.drawLine(QPointF(13.0, 9.0), QPointF(9.0, 13.0));
}

[[noreturn]] void fail(const QString& text) {
    std::fprintf(stderr, "make_images: %s\n", qPrintable(text));
    std::exit(1);
}

void save(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write is treated the same as a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        fail("cannot write " + path);
    }
}

// One icon file holding several sizes: Qt writes one picture per icon file,
// so the single-picture files are joined into one directory.
QByteArray iconFile(const Drawing& draw, const std::vector<int>& sizes) {
    std::vector<QByteArray> singles;
    for (int size : sizes) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "ico");
        if (!writer.write(render(draw, size, true))) fail("ico: " + writer.errorString());
        // A single-picture file holds a 6-byte header with the picture count at offset 4, then one
        // 16-byte directory entry, so at least 22 bytes.
        if (bytes.size() < 22 || qFromLittleEndian<quint16>(bytes.constData() + 4) != 1) {
            fail("ico: unexpected single-picture layout");
        }
        singles.push_back(bytes);
    }
    const int count = static_cast<int>(singles.size());
    // Header of reserved 0, type 1 (icon) and the count, followed by one 16-byte entry per size.
    QByteArray out(6 + 16 * count, '\0');
    qToLittleEndian<quint16>(0, out.data());
    qToLittleEndian<quint16>(1, out.data() + 2);
    qToLittleEndian<quint16>(static_cast<quint16>(count), out.data() + 4);
    // Picture data starts right after the directory. With two sizes that is 6 + 32 = 38 bytes.
    quint32 offset = static_cast<quint32>(out.size());
    for (int i = 0; i < count; ++i) {
        const QByteArray& single = singles[i];
        // Bytes 18 to 21 of a single file give where its picture data starts.
        const quint32 start = qFromLittleEndian<quint32>(single.constData() + 6 + 12);
        const QByteArray picture = single.mid(start);
        char* entry = out.data() + 6 + 16 * i;
        // Copies width, height, colour count, reserved, planes, bit count and size. The size and
        // offset are then written for the joined file.
        std::copy(single.constData() + 6, single.constData() + 6 + 12, entry);
        qToLittleEndian<quint32>(static_cast<quint32>(picture.size()), entry + 8);
        qToLittleEndian<quint32>(offset, entry + 12);
        offset += static_cast<quint32>(picture.size());
    }
    // Pictures are appended in the same order as the entries, so each offset computed above
    // matches its data.
    for (const QByteArray& single : singles) {
        out += single.mid(qFromLittleEndian<quint32>(single.constData() + 6 + 12));
    }
    return out;
}

// A GIF of at most 15 colours and one transparent index. Qt reads GIF but
// does not write it; the picture data goes out uncompressed (a clear code
// before the code table would grow past five bits), which every decoder
// reads.
QByteArray gifFile(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    std::vector<QRgb> palette{0};  // index 0: transparent
    std::vector<quint8> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y);
            // Pixels below half alpha become the transparent index, and all others are stored
            // without alpha.
            if (qAlpha(c) < 128) {
                pixels.push_back(0);
                continue;
            }
            const QRgb opaque = qRgb(qRed(c), qGreen(c), qBlue(c));
            std::size_t i = 1;
            while (i < palette.size() && palette[i] != opaque) ++i;
            if (i == palette.size()) palette.push_back(opaque);
            // Index 0 is taken by transparency, so a 17th palette entry means more than 15 opaque
            // colours.
            if (palette.size() > 16) fail("gif: more than 15 colours");
            pixels.push_back(static_cast<quint8>(i));
        }
    }
    // Pads the table with black to the 16 entries the header declares.
    palette.resize(16, 0);

    QByteArray out("GIF89a");
    auto u16 = [&out](int v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>((v >> 8) & 0xff);
    };
    u16(w);
    u16(h);
    // Sets the global table flag and colour resolution, with size field 3, which gives 2^(3+1) =
    // 16 entries.
    out += static_cast<char>(0xf3);  // global table of 16 entries
    out += '\0';                     // background index
    out += '\0';                     // aspect
    for (QRgb c : palette) {
        out += static_cast<char>(qRed(c));
        out += static_cast<char>(qGreen(c));
        out += static_cast<char>(qBlue(c));
    }
    // Graphic control extension whose flag byte 01 turns on transparency for index 0, with no
    // delay.
    out += QByteArray("\x21\xf9\x04\x01\x00\x00\x00\x00", 8);  // index 0 transparent
    out += '\x2c';
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    // No local table and no interlace.
    out += '\0';

    const int minCodeSize = 4;
    // With a minimum code size of 4, clear is 16, end is 17 and each code is 5 bits wide.
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0;
    auto put = [&](int code) {
        // Codes are packed least significant bit first, as GIF requires.
        bits |= static_cast<quint32>(code) << bitCount;
        bitCount += minCodeSize + 1;
        while (bitCount >= 8) {
            data += static_cast<char>(bits & 0xff);
            bits >>= 8;
            bitCount -= 8;
        }
    };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // After each clear, at most 11 table entries are added, so every code stays below 32 and
        // keeps its 5 bits. A 16x16 image gives 22 clears, 256 pixels and 1 end, which is 279
        // codes or 175 bytes.
        if (i % 12 == 0) put(clearCode);
        put(pixels[i]);
    }
    put(endCode);
    if (bitCount > 0) data += static_cast<char>(bits & 0xff);

    out += static_cast<char>(minCodeSize);
    // Data goes out in sub-blocks of up to 255 bytes, each led by its length.
    for (int pos = 0; pos < data.size(); pos += 255) {
        const QByteArray block = data.mid(pos, 255);
        out += static_cast<char>(block.size());
        out += block;
    }
    // A zero-length block ends the image data, and 0x3b ends the file.
    out += '\0';
    out += '\x3b';
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QGuiApplication is created, so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_images <data folder>\n");
        return 2;
    }
    // save opens the files inside the given folder and does not create icons or htmlresources, so
    // both folders must already exist.
    const QString data = QString::fromLocal8Bit(argv[1]) + "/";
    save(data + "icons/FileNotExists.ico", iconFile(drawMissingFile, {16, 32}));
    save(data + "icons/Directory.ico", iconFile(drawFolder, {16, 32}));
    save(data + "htmlresources/foldericon.gif", gifFile(render(drawFolder, 16, false)));
    save(data + "htmlresources/fileicon.gif", gifFile(render(drawFile, 16, false)));
    return 0;
}
