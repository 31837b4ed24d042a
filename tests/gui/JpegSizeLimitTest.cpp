// A picture's header can ask for any size; one above the pixel limit is
// refused with the usual error naming the file, before memory is taken.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include "gui/Jpeg.h"
#include "support/TempDir.h"

namespace {

using testing::HasSubstr;
using testing_support::TempDir;

// A small good picture whose frame header then claims width x height.
QByteArray jpegClaiming(int width, int height) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.write(image)) ADD_FAILURE() << writer.errorString().toStdString();
    // The frame header: FF C0, length (2), precision (1), height (2), width (2).
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0) {
        ADD_FAILURE() << "no baseline frame header";
        return bytes;
    }
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height & 0xFF);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

struct SizeCase {
    int width, height;
};

class JpegTooLarge : public testing::TestWithParam<SizeCase> {};

TEST_P(JpegTooLarge, IsRefusedNamingTheFile) {
    TempDir dir;
    const std::string path = dir.folder() + "huge.jpg";
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpegClaiming(GetParam().width, GetParam().height));
    }
    try {
        gui::decodeJpegFile(QString::fromStdString(path));
        ADD_FAILURE() << "the picture was decoded";
    } catch (const gui::JpegError& error) {
        EXPECT_THAT(error.what(), HasSubstr(path));
        EXPECT_THAT(error.what(), HasSubstr("too large"));
        EXPECT_THAT(error.what(), HasSubstr(std::to_string(GetParam().width) + " x " +
                                            std::to_string(GetParam().height)));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, JpegTooLarge,
                         testing::Values(SizeCase{65500, 65500}, SizeCase{20000, 10001},
                                         SizeCase{65500, 3100}));

TEST(JpegSizeLimit, APictureWithinTheLimitStillDecodes) {
    // The header is left as written: 16 x 16.
    const QImage image = gui::decodeJpegData(jpegClaiming(16, 16), "small.jpg");
    EXPECT_EQ(image.size(), QSize(16, 16));
}

}  // namespace
