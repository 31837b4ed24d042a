// JPEG decoding through libjpeg: good pictures decode, damaged ones give a
// JpegError naming the file and never end the process.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "gui/Jpeg.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

// Encodes into an in-memory buffer through Qt's writer; a failed write marks the test failed but
// still returns whatever bytes were written.
QByteArray encodeJpeg(const QImage& image, int quality = 90) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) ADD_FAILURE() << writer.errorString().toStdString();
    return bytes;
}

// Left half red, right half blue: enough to see that rows and columns and
// the colour order come out right.
QImage samplePicture(int width = 64, int height = 48) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    // The second fill starts at width / 2 and spans width - width / 2 columns, so an odd width is
    // fully covered: width 7 gives 3 red columns and 4 blue.
    p.fillRect(0, 0, width / 2, height, QColor(220, 30, 30));
    p.fillRect(width / 2, 0, width - width / 2, height, QColor(30, 30, 220));
    return image;
}

// JPEG is lossy, so colours are compared per channel within a tolerance instead of exactly; the
// default allows 24 either way.
bool near(QColor a, QColor b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

void writeBytes(const std::string& path, const QByteArray& bytes) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(Jpeg, DecodesAGoodFileWithItsSizeAndColours) {
    TempDir dir;
    const std::string path = dir.folder() + "skin.jpg";
    writeBytes(path, encodeJpeg(samplePicture(64, 48)));

    const QImage image = gui::decodeJpegFile(QString::fromStdString(path));
    ASSERT_EQ(image.size(), QSize(64, 48));
    // Columns 5 and 58 lie well away from the red-to-blue edge at column 32, where compression
    // blurs the colours.
    EXPECT_TRUE(near(image.pixelColor(5, 24), QColor(220, 30, 30)));
    EXPECT_TRUE(near(image.pixelColor(58, 24), QColor(30, 30, 220)));
}

TEST(Jpeg, DecodesGreyscaleData) {
    QImage grey(16, 8, QImage::Format_Grayscale8);
    grey.fill(QColor(128, 128, 128));
    const QImage image = gui::decodeJpegData(encodeJpeg(grey), "grey.jpg");
    ASSERT_EQ(image.size(), QSize(16, 8));
    // A flat grey survives compression closely, so a tolerance of 6 is enough here.
    EXPECT_TRUE(near(image.pixelColor(8, 4), QColor(128, 128, 128), 6));
}

// Every damaged picture: a JpegError whose text names the file.
struct Damage {
    const char* name;
    QByteArray (*make)(const QByteArray& good);
};

// Each entry builds damaged bytes from one good encoding, and the test runs them in turn under the
// entry's name.
const Damage kDamages[] = {
    {"truncated half way", [](const QByteArray& g) { return g.left(g.size() / 2); }},
    {"truncated before the end marker", [](const QByteArray& g) { return g.left(g.size() - 40); }},
    {"header only", [](const QByteArray& g) { return g.left(20); }},
    {"not a jpeg at all",
     [](const QByteArray&) { return QByteArray("GIF89a this is no picture"); }},
    {"empty", [](const QByteArray&) { return QByteArray(); }},
    {"scan data overwritten",
     [](const QByteArray& g) {
         QByteArray b = g;
         // Keep the headers, wreck the entropy-coded data with markers.
         for (qsizetype i = b.size() / 2; i < b.size() - 2; i += 7)
             b[i] = char(0xFF), b[i + 1] = char(0xD9 - (i % 3));
         return b;
     }},
};

TEST(Jpeg, DamagedFilesGiveAnErrorNamingTheFile) {
    const QByteArray good = encodeJpeg(samplePicture(200, 150));
    TempDir dir;
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        // Every case uses the same path; opening WriteOnly truncates, so each damage replaces the
        // previous file's bytes entirely.
        const std::string path = dir.folder() + "broken.jpg";
        writeBytes(path, damage.make(good));
        try {
            gui::decodeJpegFile(QString::fromStdString(path));
            ADD_FAILURE() << "no error for " << damage.name;
        } catch (const gui::JpegError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

TEST(Jpeg, DamagedDataNamesTheGivenName) {
    const QByteArray good = encodeJpeg(samplePicture());
    try {
        // Data decoded from memory has no path, so the error must carry the name given by the
        // caller, here a third of a good picture.
        gui::decodeJpegData(good.left(good.size() / 3), "inside:skin.jpg");
        FAIL() << "no error";
    } catch (const gui::JpegError& e) {
        EXPECT_NE(std::string(e.what()).find("inside:skin.jpg"), std::string::npos);
    }
}

TEST(Jpeg, MissingFileOrFolderIsAnError) {
    TempDir dir;
    // Covers both a name that does not exist and a path that is a folder, each of which must fail
    // with the path in the text.
    for (const std::string& path : {dir.folder() + "nothing.jpg", dir.folder()}) {
        SCOPED_TRACE(path);
        try {
            gui::decodeJpegFile(QString::fromStdString(path));
            ADD_FAILURE() << "no error";
        } catch (const gui::JpegError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

TEST(Jpeg, ErrorIsAPlatformError) {
    // Being caught as platform::Error means any handler written for platform errors also receives
    // decoding failures.
    EXPECT_THROW(gui::decodeJpegData(QByteArray("xx"), "x.jpg"), platform::Error);
}

}  // namespace
