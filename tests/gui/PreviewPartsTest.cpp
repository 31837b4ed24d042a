// The detail pane's parts below the windows: scaled picture decoding, the
// browser module's path rule, rich text through unrtf and the desktop
// wallpaper, with stand-in programs on PATH.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "gui/Jpeg.h"
#include "gui/Picture.h"
#include "gui/RichText.h"
#include "gui/Wallpaper.h"
#include "gui/webview/WebViewPaths.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Writes a solid-coloured JPEG of the given size into the temporary folder and returns its path. A
// failed save only marks the test failed, so the path is returned even then. The green of 140 is
// what LoadPictureAt later checks at the centre of each scaled result.
std::string saveJpeg(const TempDir& dir, const std::string& name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 140, 90));
    const std::string path = dir.folder() + name;
    EXPECT_TRUE(image.save(QString::fromStdString(path), "JPG"));
    return path;
}

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
    // The old value is kept only when the variable was set. An unset variable leaves old_ empty,
    // so the destructor removes it again instead of setting it to an empty string.
    EnvVar(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    // Nested EnvVars for the same name restore correctly only when destroyed in reverse order. The
    // tests keep each one in its own block or loop body for that reason.
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, not a copy, so the name must outlive the object. Every caller
    // passes a string literal.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ScaledJpeg, LibjpegReducesToTheSmallestSizeNotBelowTheWantedOne) {
    TempDir dir;
    const QString file = QString::fromStdString(saveJpeg(dir, "p.jpg", 800, 600));
    struct Case {
        QSize want;
        QSize decoded;
    };
    // Traced for the 800x600 picture: 1/8 gives 100x75, which covers a wanted 100x75. Wanting
    // 100x76 leaves 75 short, so 1/4 (200x150) is used. Wanting 201x100 finds 200 too narrow, so
    // 1/2 (400x300) is used. Wanting 401 wide needs the whole picture. A wanted size larger than
    // the picture, or an empty one, also decodes whole.
    const Case cases[] = {
        {{100, 75}, {100, 75}},    // 1/8
        {{100, 76}, {200, 150}},   // 1/4: one side too short at 1/8
        {{185, 138}, {200, 150}},  // 1/4
        {{201, 100}, {400, 300}},  // 1/2
        {{401, 10}, {800, 600}},   // whole
        {{900, 700}, {800, 600}},  // larger than the picture: whole
        {{0, 0}, {800, 600}},
    };
    for (const Case& c : cases) {
        const gui::ScaledJpeg scaled = gui::decodeJpegFileScaled(file, c.want);
        EXPECT_EQ(scaled.image.size(), c.decoded) << c.want.width() << "x" << c.want.height();
        // fullSize reports the stored dimensions whatever fraction was decoded.
        EXPECT_EQ(scaled.fullSize, QSize(800, 600));
    }
    EXPECT_EQ(gui::jpegFileSize(file), QSize(800, 600));
}

TEST(LoadPictureAt, GivesExactlyTheShownSizeAndRefusesDamagedFiles) {
    TempDir dir;
    const QString jpeg = QString::fromStdString(saveJpeg(dir, "p.jpg", 800, 600));
    // The shown sizes include a changed aspect ratio, an enlargement wider than the picture (1600
    // > 800) and a single pixel. The result must match each one exactly, not merely fit inside it.
    for (const QSize shown : {QSize(185, 138), QSize(185, 277), QSize(1600, 50), QSize(1, 1)}) {
        const QImage image = gui::loadPictureAt(jpeg, shown);
        EXPECT_EQ(image.size(), shown);
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        // JPEG is lossy and the picture is rescaled, so the green channel is only expected within
        // 12 of the 140 it was filled with.
        EXPECT_NEAR(centre.green(), 140, 12);
    }
    // A GIF from the source tree exercises the non-JPEG path, where loadPicture keeps the
    // picture's own size.
    const QString gif =
        QString::fromStdString(testing_support::sourceDataDir() + "samples/pictures/logo.gif");
    const QSize gifSize = gui::pictureSize(gif);
    ASSERT_TRUE(gifSize.isValid());
    EXPECT_EQ(gui::loadPictureAt(gif, QSize(185, 100)).size(), QSize(185, 100));
    EXPECT_EQ(gui::loadPicture(gif).size(), gifSize);

    QFile whole(jpeg);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // A third of a valid JPEG: the header is likely intact, but the image data is cut off.
    dir.write("cut.jpg", bytes.left(bytes.size() / 3).toStdString());
    dir.write("noise.gif", "GIF89a this is no picture at all");
    dir.write("empty.gif", "");
    for (const char* name : {"cut.jpg", "noise.gif", "empty.gif"}) {
        const QString file = QString::fromStdString(dir.folder() + name);
        // pictureSize may itself throw on a damaged file or return an invalid size. The 10x10
        // fallback makes sure loadPictureAt is still called, and a throw from either call
        // satisfies the check.
        EXPECT_THROW(
            {
                const QSize size = gui::pictureSize(file);
                gui::loadPictureAt(file, size.isValid() ? size : QSize(10, 10));
            },
            platform::Error)
            << name;
        EXPECT_THROW(gui::loadPicture(file), platform::Error) << name;
    }
    // A zero width is refused with gui::PictureError, a separate check from the damaged-file cases
    // above.
    EXPECT_THROW(gui::loadPictureAt(jpeg, QSize(0, 10)), gui::PictureError);
}

TEST(ResolveInside, ServesOnlyFilesBelowTheRoot) {
    TempDir dir;
    dir.write("site/index.htm", "x");
    dir.write("site/img/a.gif", "x");
    dir.write("private/secret.txt", "x");
    // site/out points at the sibling private folder, so a request that stays inside site by name
    // still leads out through the link.
    fs::create_symlink(dir.path() / "private", dir.path() / "site" / "out");
    const QString root = QString::fromStdString(dir.folder() + "site");
    // Expected results use the canonical root, so resolveInside is expected to return resolved
    // paths, not the root as given.
    const QString site = QFileInfo(root).canonicalFilePath();
    struct Case {
        const char* request;
        QString expected;
    };
    // Dot segments and a doubled slash are normalised and served. Any ".." that climbs above the
    // root, or a link leading out, gives an empty result. So do "/" and "", because the root
    // folder itself is not a file to serve.
    const Case cases[] = {
        {"/index.htm", site + "/index.htm"},
        {"/img/a.gif", site + "/img/a.gif"},
        {"/img/./a.gif", site + "/img/a.gif"},
        {"//index.htm", site + "/index.htm"},
        {"/../private/secret.txt", {}},
        {"/img/../../private/secret.txt", {}},
        {"/out/secret.txt", {}},  // a link that leads out
        {"/", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(webview::resolveInside(root, QString::fromUtf8(c.request)), c.expected)
            << c.request;
    // An empty root or one that does not exist serves nothing.
    EXPECT_EQ(webview::resolveInside(QString(), "/index.htm"), QString());
    EXPECT_EQ(webview::resolveInside(root + "/missing", "/index.htm"), QString());
}

// A folder of stand-in programs that PATH names alone.
class StandIns {
public:
    explicit StandIns(const TempDir& dir) : folder_(dir.folder() + "bin/"), path_("PATH", folder_) {
        fs::create_directories(folder_);
    }
    // A shell script that appends its arguments (one a line) to <name>.log
    // and then runs the body.
    void add(const std::string& name, const std::string& body) {
        // The log lives beside the script and is only appended to. Calling add again replaces the
        // script's body but keeps the earlier calls in the log.
        const std::string file = folder_ + name;
        {
            // The inner block closes and flushes the stream before permissions are set and before
            // anything can run the script.
            std::ofstream out(file);
            out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << folder_ << name
                << ".log'; done\n"
                << body << "\n";
        }
        // owner_all replaces the permissions with read, write and execute for the owner only.
        fs::permissions(file, fs::perms::owner_all);
    }
    // No log yet means the program was never run, which gives an empty list. Empty lines are
    // dropped, so an empty argument would not show.
    QStringList calls(const std::string& name) const {
        QFile log(QString::fromStdString(folder_ + name + ".log"));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    EnvVar path_;
};

TEST(RichText, UnrtfsHtmlShowsFormattedAndEveryFailureShowsPlain) {
    TempDir dir;
    // The file ends in .txt, yet it starts with {\rtf1; the later plain.txt case shows that
    // detection goes by the start of the content.
    const std::string rtf = dir.write("doc/rich.txt", "{\\rtf1 Hello}");
    StandIns bin(dir);
    QTextEdit edit;
    struct Case {
        const char* what;
        const char* body;
        bool formatted;
    };
    // Only a zero exit with output counts as converted. Output followed by a non-zero exit, a
    // silent success or death by a signal all fall back to the raw file text.
    const Case cases[] = {
        {"converts", "echo '<html><body><b>Converted</b> text</body></html>'", true},
        {"fails", "echo '<b>half</b>'; exit 1", false},
        {"says nothing", "exit 0", false},
        {"crashes", "kill -SEGV $$", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bin.add("unrtf", c.body);
        // The same editor is reused; the exact plain-text comparisons show that each load replaces
        // the earlier contents.
        gui::loadTextFile(&edit, QString::fromStdString(rtf));
        if (c.formatted) {
            EXPECT_EQ(edit.toPlainText().trimmed(), "Converted text");
            EXPECT_EQ(edit.document()->find("Converted").charFormat().fontWeight(), QFont::Bold);
        } else {
            EXPECT_EQ(edit.toPlainText(), "{\\rtf1 Hello}");
        }
    }
    // The program got the HTML switch and the file's absolute path, and ran
    // in a folder of its own.
    const QStringList args = bin.calls("unrtf");
    // The log has collected the arguments of all four runs above, so its first two lines come from
    // the first run.
    ASSERT_GE(args.size(), 2);
    EXPECT_EQ(args[0], "--html");
    EXPECT_EQ(args[1], QString::fromStdString(rtf));
    // The script writes a file into whatever folder it runs in. Neither the document's folder nor
    // the test's own working folder may receive it.
    bin.add("unrtf", "echo junk > written-here.txt; echo '<p>ok</p>'");
    gui::loadTextFile(&edit, QString::fromStdString(rtf));
    EXPECT_FALSE(fs::exists(dir.path() / "doc" / "written-here.txt"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "written-here.txt"));

    // Out of time: stopped, and the text shows plain.
    bin.add("unrtf", "exec /bin/sleep 10");
    // The second argument bounds how long the conversion may run. A ten-second sleep outlasts 300,
    // so the result is empty.
    EXPECT_EQ(gui::richTextToHtml(QString::fromStdString(rtf), 300), QString());

    // A text that is no rich text never goes to unrtf.
    fs::remove(bin.folder() + "unrtf.log");
    // The rtf marker appears only after other text, so this file is not treated as rich text.
    const std::string plain = dir.write("doc/plain.txt", "just {\\rtf1 words}");
    gui::loadTextFile(&edit, QString::fromStdString(plain));
    EXPECT_EQ(edit.toPlainText(), "just {\\rtf1 words}");
    EXPECT_TRUE(bin.calls("unrtf").isEmpty());

    // unrtf missing.
    fs::remove(bin.folder() + "unrtf");
    gui::loadTextFile(&edit, QString::fromStdString(rtf));
    EXPECT_EQ(edit.toPlainText(), "{\\rtf1 Hello}");
    EXPECT_THROW(gui::loadTextFile(&edit, QString::fromStdString(dir.folder() + "gone.txt")),
                 platform::Error);
}

// Lines of 16 bytes, as many as fill the given size.
std::string linesOf(qint64 bytes) {
    // The count of lines is rounded down to whole 16-byte lines, so linesOf(40) gives 32 bytes.
    std::string text;
    text.reserve(static_cast<std::size_t>(bytes));
    for (qint64 i = 0; i < bytes / 16; ++i) text += "0123456789abcde\n";
    return text;
}

TEST(RichText, ALongTextShowsItsFirstMegabyteAndSaysSo) {
    TempDir dir;
    QTextEdit edit;
    const QString note = QString::fromUtf8(gui::kTextPreviewCutNote);
    const std::string megabyte = linesOf(gui::kTextPreviewBytes);
    struct Case {
        const char* what;
        std::string content;
        std::string shown;  // what shows above the note; the whole content when not cut
        bool cut;
    };
    // A file exactly at the bound shows whole with no note; one byte more cuts it. In the last
    // case the two-byte é would occupy the final byte below the bound and the first byte above it.
    // Splitting it would leave half a character, so the whole character is dropped and only the
    // first bound-1 bytes show.
    const Case cases[] = {
        {"exactly the bound", megabyte, megabyte, false},
        {"a byte more", megabyte + "X", megabyte, true},
        {"much more", megabyte + std::string(3 * 1024 * 1024, 'X'), megabyte, true},
        // The cut falls inside a two-byte character: it is left out whole.
        {"a character across the cut", megabyte.substr(0, megabyte.size() - 1) + "\xC3\xA9" + "X",
         megabyte.substr(0, megabyte.size() - 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.write("long.txt", c.content);
        gui::loadTextFile(&edit, QString::fromStdString(file));
        const QString text = edit.toPlainText();
        if (c.cut) {
            // A cut text is the kept part, a line break, then the note.
            EXPECT_TRUE(text == QString::fromStdString(c.shown) + '\n' + note)
                << text.right(80).toStdString();
            EXPECT_EQ(edit.document()->lastBlock().text().toStdString(), gui::kTextPreviewCutNote);
        } else {
            EXPECT_TRUE(text == QString::fromStdString(c.shown)) << text.right(80).toStdString();
        }
    }
}

TEST(RichText, UnrtfGetsOnlyTheFirstMegabyteAndATooLongAnswerShowsPlain) {
    TempDir dir;
    StandIns bin(dir);
    QTextEdit edit;
    const std::string rtf =
        dir.write("doc/long.txt", "{\\rtf1 " + linesOf(3 * gui::kTextPreviewBytes) + "}");
    // The stand-in tells how much it got.
    bin.add("unrtf",
            "/usr/bin/wc -c < \"$2\" > '" + bin.folder() + "size'; printf '<p>Converted</p>'");
    gui::loadTextFile(&edit, QString::fromStdString(rtf));
    // The count equals the bound although the file is three times larger, so a long file reaches
    // unrtf as a shortened copy rather than by its own path.
    EXPECT_EQ(std::stoll(testing_support::readFile(bin.folder() + "size")), gui::kTextPreviewBytes);
    // A converted text that was cut still ends with the note.
    EXPECT_EQ(edit.toPlainText().toStdString(),
              std::string("Converted\n") + gui::kTextPreviewCutNote);

    // An answer longer than the bound is not read on, and the text shows plain.
    bin.add("unrtf", "/usr/bin/head -c " + std::to_string(gui::kRichTextHtmlBytes + 1) +
                         " /dev/zero | /usr/bin/tr '\\000' x");
    const std::string small = dir.write("doc/small.txt", "{\\rtf1 Hello}");
    EXPECT_TRUE(gui::richTextToHtml(QString::fromStdString(small)).isEmpty());
    gui::loadTextFile(&edit, QString::fromStdString(small));
    EXPECT_EQ(edit.toPlainText().toStdString(), "{\\rtf1 Hello}");
}

TEST(RichText, ALongRichTextShowsItsFirstPartFormatted) {
    if (QStandardPaths::findExecutable("unrtf").isEmpty()) GTEST_SKIP() << "unrtf is missing";
    TempDir dir;
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard\n";
    // Paragraphs are added until the source is three times the bound, so "The very end." falls
    // well past the cut.
    for (int i = 0; rtf.size() < 3 * gui::kTextPreviewBytes; ++i)
        rtf += "Paragraph " + std::to_string(i) + " with {\\b bold} words.\\par\n";
    rtf += "The very end.\\par}\n";
    QTextEdit edit;
    gui::loadTextFile(&edit, QString::fromStdString(dir.write("long.rtf.txt", rtf)));
    const QString text = edit.toPlainText();
    EXPECT_TRUE(text.startsWith("Paragraph 0 with bold words.")) << text.left(200).toStdString();
    // No raw control words remain, so the text was converted rather than shown plain.
    EXPECT_FALSE(text.contains("\\par"));
    EXPECT_FALSE(text.contains("The very end."));
    EXPECT_EQ(edit.document()->find("bold").charFormat().fontWeight(), QFont::Bold);
    // The note is the last line, after the HTML's own closing white space.
    EXPECT_EQ(edit.document()->lastBlock().text().trimmed().toStdString(),
              gui::kTextPreviewCutNote);
}

// Members are built in order: the folder, then XDG_DATA_HOME pointing inside it, then PATH. They
// are torn down in reverse, so both variables are restored before the folder goes.
class WallpaperTest : public ::testing::Test {
protected:
    TempDir dir;
    EnvVar dataHome{"XDG_DATA_HOME", dir.folder() + "data"};
    StandIns bin{dir};

    QString bitmap() const {
        return QString::fromStdString(dir.folder() + "data/Quillory/C_Back.bmp");
    }
};

TEST_F(WallpaperTest, TheBitmapIsWrittenIntoTheUsersDataFolderReplacingTheOldOne) {
    QImage first(64, 48, QImage::Format_RGB32);
    first.fill(Qt::red);
    EXPECT_EQ(gui::writeWallpaperBitmap(first), bitmap());
    // The second picture differs from the first in size, format and colour, so reading back 30x20
    // green proves the old file was replaced.
    QImage second(30, 20, QImage::Format_RGB888);
    second.fill(QColor(10, 200, 30));
    EXPECT_EQ(gui::writeWallpaperBitmap(second), bitmap());
    QFile file(bitmap());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A BMP file starts with the bytes "BM".
    EXPECT_EQ(file.read(2), "BM");
    const QImage back(bitmap(), "BMP");
    EXPECT_EQ(back.size(), QSize(30, 20));
    EXPECT_EQ(back.pixelColor(5, 5), QColor(10, 200, 30));
    EXPECT_EQ(QDir(QString::fromStdString(dir.folder() + "data/Quillory")).entryList(QDir::Files),
              QStringList("C_Back.bmp"))
        << "no temporary file is left";
}

TEST_F(WallpaperTest, EachDesktopGetsItsOwnProgramWithAnArgumentList) {
    const QString picture = bitmap();
    const QString uri = "file://" + picture;
    bin.add("gsettings", "exit 0");
    bin.add("plasma-apply-wallpaperimage", "exit 0");
    // Listing (-l) reports two last-image properties and one image-style property. Only the
    // last-image ones are then set to the picture.
    bin.add("xfconf-query",
            "case \"$*\" in *-l*) echo /backdrop/screen0/monitor0/workspace0/last-image; "
            "echo /backdrop/screen0/monitor1/workspace0/last-image; "
            "echo /backdrop/screen0/monitor0/workspace0/image-style;; esac");
    {
        // The variable holds a colon-separated list; GNOME is recognised among its entries.
        EnvVar desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        gui::applyDesktopWallpaper(picture);
        // Both the light and the dark picture keys get the same file URI.
        EXPECT_EQ(bin.calls("gsettings"),
                  QStringList({"set", "org.gnome.desktop.background", "picture-uri", uri, "set",
                               "org.gnome.desktop.background", "picture-uri-dark", uri}));
    }
    {
        EnvVar desktop("XDG_CURRENT_DESKTOP", "XFCE");
        gui::applyDesktopWallpaper(picture);
        // One listing call comes first, then one set call for each monitor's last-image property;
        // image-style is left alone.
        EXPECT_EQ(bin.calls("xfconf-query"),
                  QStringList({"-c", "xfce4-desktop", "-l",                         //
                               "-c", "xfce4-desktop", "-p",                         //
                               "/backdrop/screen0/monitor0/workspace0/last-image",  //
                               "-s", picture,                                       //
                               "-c", "xfce4-desktop", "-p",                         //
                               "/backdrop/screen0/monitor1/workspace0/last-image",  //
                               "-s", picture}));
    }
    {
        EnvVar desktop("XDG_CURRENT_DESKTOP", "KDE");
        gui::applyDesktopWallpaper(picture);
        EXPECT_EQ(bin.calls("plasma-apply-wallpaperimage"), QStringList({picture}));
    }
}

TEST_F(WallpaperTest, NoSupportedDesktopOrAFailingProgramIsAClearError) {
    const QString picture = bitmap();
    struct Case {
        const char* desktop;
        const char* mentions;
    };
    const Case cases[] = {
        {"", "no supported desktop"},
        {"LXQt", "no supported desktop"},
        {"GNOME", "gsettings"},  // the stand-in fails below
        {"KDE", "plasma-apply-wallpaperimage was not found"},
    };
    bin.add("gsettings", "echo 'No such schema' >&2; exit 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        EnvVar desktop("XDG_CURRENT_DESKTOP", c.desktop);
        try {
            gui::applyDesktopWallpaper(picture);
            ADD_FAILURE() << "no error";
        } catch (const gui::WallpaperError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(c.mentions), std::string::npos) << text;
            EXPECT_NE(text.find(picture.toStdString()), std::string::npos) << text;
        }
    }
}

}  // namespace
