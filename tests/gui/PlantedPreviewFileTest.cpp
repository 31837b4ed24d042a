// The files a preview or an editor reads, planted by someone else: a pipe
// in a picture's or a text's place is refused without waiting for its
// writer, and a picture above its limit is refused naming the limit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTextEdit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "gui/Picture.h"
#include "gui/RichText.h"
#include "platform/ReadFile.h"
#include "support/PlantedFifo.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing_support::PlantedFifo;
using testing_support::TempDir;

struct PreviewRead {
    const char* name;
    const char* file;
    // Reads the file as the preview does; false when it gave nothing.
    std::function<bool(const QString&)> read;
};

const PreviewRead kPreviewReads[] = {
    {"JpegPicture", "photo.jpg", [](const QString& f) { return !gui::loadPicture(f).isNull(); }},
    {"JpegPictureSize", "photo.jpeg",
     [](const QString& f) { return gui::pictureSize(f).isValid(); }},
    {"PngPicture", "drawing.png", [](const QString& f) { return !gui::loadPicture(f).isNull(); }},
    {"PngPictureSize", "drawing.png",
     [](const QString& f) { return gui::pictureSize(f).isValid(); }},
    {"RichText", "letter.rtf", [](const QString& f) { return !gui::richTextToHtml(f).isEmpty(); }},
    {"PlainText", "notes.txt",
     [](const QString& f) {
         QTextEdit edit;
         gui::loadTextFile(&edit, f);
         return true;
     }},
};

class PlantedPreviewFile : public testing::TestWithParam<PreviewRead> {};

TEST_P(PlantedPreviewFile, APipeIsRefusedWithoutWaiting) {
    TempDir dir;
    PlantedFifo fifo(dir.path() / GetParam().file);
    bool read = false;
    try {
        read = GetParam().read(QString::fromStdString(fifo.path().string()));
    } catch (const platform::Error& error) {
        EXPECT_THAT(error.what(), HasSubstr(fifo.path().string()));
    }
    EXPECT_FALSE(read);
    EXPECT_FALSE(fifo.readerWaited()) << "the preview waited for the pipe's writer";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedPreviewFile, testing::ValuesIn(kPreviewReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlantedPreviewFile, AJpegAboveThePictureLimitIsRefusedNamingTheLimit) {
    TempDir dir;
    const fs::path path = dir.path() / "huge.jpg";
    std::ofstream(path).close();
    fs::resize_file(path, platform::ReadLimit(platform::FileKind::Picture) + 1);
    try {
        gui::loadPicture(QString::fromStdString(path.string()));
        ADD_FAILURE() << "the picture was read";
    } catch (const platform::Error& error) {
        EXPECT_THAT(error.what(), HasSubstr(path.string()));
        EXPECT_THAT(error.what(), HasSubstr(platform::ReadLimitText(platform::FileKind::Picture)));
    }
}

}  // namespace
