// The detail pane: which preview each selected soft gets, the picture's
// place, the summary, the status text and the list's context menu.

#include <QImage>
#include <QPixmap>
#include <QSplitter>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <fstream>

#include "PreviewFixture.h"
#include "core/ConstValue.h"
#include "gui/RichText.h"
#include "support/ShownText.h"

namespace manager_tests {
namespace {

using Kind = testing_support::RecordingWebViewFactory::Kind;

// The status panel's first part shows this prefix followed by the selected soft's full address,
// and the tests compare against it exactly.
const QString kLocation = QString::fromUtf8("软件位置：");

// Writes a picture of one solid colour at the given size and format, creating its folder first;
// the geometry test later samples that colour back from the shown pixmap.
void savePicture(const std::string& path, int width, int height, const char* format) {
    fs::create_directories(fs::path(path).parent_path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 60, 40));
    // The path goes into the failure message so that a missing codec or folder names the file that
    // could not be saved.
    ASSERT_TRUE(image.save(QString::fromStdString(path), format)) << path;
}

// The rows the tests select, in list order; the catalogue holds one soft per
// row with the same SoftID.
struct Soft {
    const char* name;
    const char* file;  // below the test folder; "" for none
};

// Each test writes its files under the test folder, puts matching SoftDetail records into the
// catalogue and matching rows into the list, then drives the pane by clicking rows.
class PreviewPaneTest : public PreviewTest {
protected:
    // The files, the catalogue and the window with one row per soft.
    TFrmMain& startWithSofts(const std::vector<Soft>& softs, const std::string& extra = {}) {
        // Starts from kFourAndOne and adds one SoftDetail insert per soft, each with SoftChildID
        // 2, SoftSize 7, the intro "Intro of <name>" and an author and home page built from the
        // name; the tests look for that intro text in tooltips and summaries.
        std::string sql = std::string(kFourAndOne);
        for (const Soft& s : softs) {
            // Only the address goes through sqlText, so a file name such as it's.sh stays a single
            // SQL literal.
            sql +=
                "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, "
                "SoftAddress, SoftAuthor, SoftHomePage) VALUES ('" +
                std::string(s.name) + "', 2, 'Intro of " + s.name + "', 7, '" +
                sqlText(path(s.file)) + "', 'Author of " + s.name + "', 'http://example.com/" +
                s.name + "');\n";
        }
        catalogue("englishdb.mdb", sql);
        TFrmMain& w = startWithPane(extra);
        // SoftIDs are handed out from 1 in the order of the softs, which is also the order of the
        // inserts, so the third soft's row carries SoftID "3" and finds its own record.
        int id = 1;
        for (const Soft& s : softs)
            addRow(s.name, QString::fromStdString(path(s.file)), QString::number(id++));
        return w;
    }

    // Every soft file lives under app(), the test folder; an empty file name gives the folder
    // itself.
    std::string path(const std::string& file) const { return app() + file; }

    // A text between single quotes of an SQL statement.
    static std::string sqlText(const std::string& text) {
        // Doubles each single quote and copies every other character, so it's.sh becomes it''s.sh
        // inside the literal.
        std::string out;
        for (char c : text) {
            out += c;
            if (c == '\'') out += '\'';
        }
        return out;
    }

    // The row that shows the caption now (the list sorts its rows).
    int rowOf(const QString& caption) const {
        // Finds the row by caption because the list's order need not match the order of addRow. A
        // missing caption records a non-fatal failure and returns -1, which clickRow then reports
        // as a row that is not on screen.
        for (int row = 0; row < window->ListViewSoft->rowCount(); ++row)
            if (window->ListViewSoft->caption(row) == caption) return row;
        ADD_FAILURE() << "no row " << caption.toStdString();
        return -1;
    }

    // The file name is relative to the test folder, as for path().
    void writeFile(const std::string& file, const std::string& content) {
        dir.write(file, content);
    }

    // Sizes the window so that Panel2 is exactly width x height.
    void setPaneSize(int width, int height) {
        // Panel2's size depends on both the window size and the splitter, so each round first
        // changes the window by the remaining difference and then gives the splitter's second part
        // exactly width. For a pane of 150x250 and a goal of 185x277 the window grows by 35 and
        // 27. Up to six rounds let the layout settle.
        TFrmMain& w = *window;
        for (int i = 0; i < 6 && w.Panel2->size() != QSize(width, height); ++i) {
            const QSize now = w.Panel2->size();
            w.resize(w.width() + width - now.width(), w.height() + height - now.height());
            // Events are processed so that the layout has applied the new window size before the
            // splitter's sizes are read back.
            QApplication::processEvents();
            const QList<int> sizes = w.Splitter2->sizes();
            w.Splitter2->setSizes({sizes[0] + sizes[1] - width, width});
            QApplication::processEvents();
        }
        // If six rounds did not reach the size, the test stops here instead of checking geometry
        // against a pane of the wrong size.
        ASSERT_EQ(w.Panel2->size(), QSize(width, height));
    }

    // One string per text block, in order, so an empty line in the rich edit shows up as an empty
    // string.
    QStringList paragraphs() const {
        QStringList out;
        const QTextDocument* doc = window->RichEdit1->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) out << b.text();
        return out;
    }
};

TEST_F(PreviewPaneTest, EachAddressGetsThePreviewOfItsExtension) {
    savePicture(path("files/photo.jpg"), 100, 50, "JPG");
    savePicture(path("files/SHOUT.JPG"), 60, 60, "JPG");
    fs::copy_file(testing_support::sourceDataDir() + "samples/pictures/logo.gif",
                  path("files/Logo.GIF"));
    writeFile("files/movie.swf", "FWS");
    writeFile("files/LOUD.SWF", "FWS");
    writeFile("files/page.htm", "<p>page</p>");
    writeFile("files/site.HTML", "<p>site</p>");
    writeFile("files/feed.xml", "<feed/>");
    writeFile("files/notes.txt", "Plain notes\nline two");
    writeFile("files/notes.TXT", "Loud notes");
    // The .jpeg file holds text and expects the summary, so this extension does not count as a
    // picture.
    writeFile("files/photo.jpeg", "not shown");
    writeFile("files/tidy.sh", "#!/bin/sh");
    // A real folder for the {Dir} soft and for the case whose address is the folder itself.
    fs::create_directories(path("files/docs"));

    enum class Shows { Picture, Flash, Page, Text, Summary, Empty };
    struct Case {
        Soft soft;
        Shows shows;
        const char* text;  // the rich edit's first paragraph, for a text or summary
    };
    const std::vector<Case> cases = {
        {{"Photo", "files/photo.jpg"}, Shows::Picture, ""},
        {{"Shout", "files/SHOUT.JPG"}, Shows::Picture, ""},
        {{"Logo", "files/Logo.GIF"}, Shows::Picture, ""},
        {{"Movie", "files/movie.swf"}, Shows::Flash, ""},
        {{"Loud", "files/LOUD.SWF"}, Shows::Flash, ""},
        {{"Page", "files/page.htm"}, Shows::Page, ""},
        {{"Site", "files/site.HTML"}, Shows::Page, ""},
        {{"Feed", "files/feed.xml"}, Shows::Page, ""},
        {{"Notes", "files/notes.txt"}, Shows::Text, "Plain notes"},
        {{"LoudNotes", "files/notes.TXT"}, Shows::Text, "Loud notes"},
        {{"Jpeg", "files/photo.jpeg"}, Shows::Summary, "Jpeg"},
        {{"Tidy", "files/tidy.sh"}, Shows::Summary, "Tidy"},
        {{"Docs", "files/docs/{Dir}"}, Shows::Summary, "Docs"},
        // A missing file shows nothing, not the summary.
        {{"GoneText", "files/gone.txt"}, Shows::Empty, ""},
        {{"GonePicture", "files/gone.jpg"}, Shows::Empty, ""},
        {{"GoneMovie", "files/gone.swf"}, Shows::Empty, ""},
        {{"GonePage", "files/gone.htm"}, Shows::Empty, ""},
        // A folder whose name looks like a picture is no file.
        {{"FolderJpg", "files/docs"}, Shows::Summary, "FolderJpg"},
    };
    std::vector<Soft> softs;
    for (const Case& c : cases) softs.push_back(c.soft);
    TFrmMain& w = startWithSofts(softs);
    // Every expectation below holds for list mode 1, the mode the window is in after these rows
    // are added.
    ASSERT_EQ(w.FListMode, 1);

    for (int row = 0; row < static_cast<int>(cases.size()); ++row) {
        const Case& c = cases[static_cast<std::size_t>(row)];
        SCOPED_TRACE(c.soft.name);
        // Counting the visits before the click shows whether this click, and not an earlier row,
        // asked the browser for something.
        const std::size_t visitsBefore = webViews.visits.size();
        const int at = rowOf(c.soft.name);
        clickRow(at);
        ASSERT_EQ(w.ListViewSoft->selectedRow(), at);
        const QString address = QString::fromStdString(path(c.soft.file));
        // Every case is checked, missing files included, and each one names its full address in
        // the status.
        EXPECT_EQ(w.statusPanelText(0), kLocation + address);
        const bool visited = webViews.visits.size() > visitsBefore;
        switch (c.shows) {
            case Shows::Picture:
                EXPECT_EQ(frontLayer(), w.Panel_ImgPre);
                EXPECT_FALSE(w.ImgPre->isHidden());
                // A non-null pixmap shows that the file was decoded, and the tooltip carries the
                // soft's intro from the catalogue.
                EXPECT_FALSE(w.ImgPre->pixmap().isNull());
                EXPECT_EQ(testing_support::shownToolTip(w.ImgPre->toolTip()),
                          QString("Intro of ") + c.soft.name);
                EXPECT_FALSE(visited);
                break;
            case Shows::Flash:
                EXPECT_EQ(frontLayer(), w.IEWindow);
                ASSERT_TRUE(visited);
                EXPECT_EQ(webViews.last().kind, Kind::Flash);
                EXPECT_EQ(webViews.last().path, address);
                // The zoom button appears only for Flash and carries the address in its "hint"
                // property; the Page case checks that it is hidden.
                EXPECT_FALSE(w.Btn_ZoomFlash->isHidden());
                EXPECT_EQ(w.Btn_ZoomFlash->property("hint").toString(), address);
                break;
            case Shows::Page:
                EXPECT_EQ(frontLayer(), w.IEWindow);
                ASSERT_TRUE(visited);
                EXPECT_EQ(webViews.last().kind, Kind::Page);
                EXPECT_EQ(webViews.last().path, address);
                EXPECT_TRUE(w.Btn_ZoomFlash->isHidden());
                break;
            case Shows::Text:
            case Shows::Summary:
                EXPECT_EQ(frontLayer(), w.RichEdit1);
                EXPECT_FALSE(visited);
                // For a text file, paragraph 0 is the file's first line; for a summary, it is the
                // soft's name. The intro tells them apart: a text preview must not contain it and
                // a summary must.
                EXPECT_EQ(paragraphs().value(0), QString::fromUtf8(c.text));
                if (c.shows == Shows::Text)
                    EXPECT_FALSE(w.RichEdit1->toPlainText().contains("Intro of"));
                else
                    EXPECT_TRUE(
                        w.RichEdit1->toPlainText().contains(QString("Intro of ") + c.soft.name));
                break;
            case Shows::Empty:
                // An empty preview still brings the rich edit to the front, so nothing from an
                // earlier row stays visible.
                EXPECT_EQ(frontLayer(), w.RichEdit1);
                EXPECT_TRUE(w.RichEdit1->toPlainText().isEmpty());
                EXPECT_FALSE(visited);
                break;
        }
    }
    // One browser served every web and Flash preview.
    EXPECT_EQ(webViews.created, 1);
    // No case, missing files included, shows an error dialog.
    EXPECT_EQ(prompter.count(testing_support::Ask::Error), 0);
}

TEST_F(PreviewPaneTest, APictureTakesThePaneWidthAndIsCentredVertically) {
    savePicture(path("wide.jpg"), 100, 50, "JPG");
    savePicture(path("tall.jpg"), 400, 1000, "JPG");
    TFrmMain& w = startWithSofts({{"Wide", "wide.jpg"}, {"Tall", "tall.jpg"}});
    setPaneSize(185, 277);

    struct Case {
        const char* caption;
        QRect geometry;
    };
    // The pane is 185x277. Wide 100x50 scales to width 185 and height 92 (92.5 with the half
    // dropped), with top (277-92)/2 = 92. Tall 400x1000 gets height 462 and top (277-462)/2 = -92,
    // so it overflows equally above and below.
    const Case cases[] = {{"Wide", QRect(0, 92, 185, 92)}, {"Tall", QRect(0, -92, 185, 462)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        clickRow(rowOf(c.caption));
        EXPECT_EQ(w.ImgPre->geometry(), c.geometry);
        // The pixmap itself is scaled to the label's size rather than drawn smaller inside it.
        EXPECT_EQ(w.ImgPre->pixmap().size(), c.geometry.size());
        // The picture itself, not something else, fills ImgPre.
        const QImage shown = w.ImgPre->pixmap().toImage();
        // The middle pixel must match the fill colour within 12 per channel, which allows for JPEG
        // compression and scaling.
        const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        EXPECT_NEAR(middle.red(), 200, 12);
        EXPECT_NEAR(middle.green(), 60, 12);
        EXPECT_NEAR(middle.blue(), 40, 12);
    }
}

TEST_F(PreviewPaneTest, TheSummaryShowsTheNameBoldAndCentredAndTheLabelledFields) {
    fs::create_directories(path("tools"));
    writeFile("tools/tidy.sh", "#!/bin/sh");
    // The intro holds a CR LF pair, which the summary turns into two paragraphs. Version, systems
    // and download address are filled only so the test can show that they are left out.
    std::string sql = std::string(kFourAndOne) +
                      "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, "
                      "SoftAddress, SoftAuthor, SoftHomePage, SoftVersion, SoftOS, SoftDownLoad) "
                      "VALUES ('Tidy', 2, 'Keeps a folder tidy.' || char(13) || char(10) || "
                      "'Runs anywhere.', 42, '" +
                      path("tools/tidy.sh") +
                      "', 'Ann', 'http://example.com/tidy', '9.9', 'AnyOS', 'http://dl/');\n";
    catalogue("englishdb.mdb", sql);
    TFrmMain& w = startWithPane();
    addRow("Tidy", QString::fromStdString(path("tools/tidy.sh")), "1");
    clickRow(0);

    // Labels come from the default language's Labels section, so the expected text follows
    // whatever language file the fixture installs.
    auto label = [this](const char* key) {
        return QString::fromStdString(languageText(defaultLanguage(), "Labels", key));
    };
    // The name comes first, then blank-separated lines for the size in KB (42 gives 42KB), the
    // author, the home page and the address's folder with its trailing slash instead of the file,
    // then two blank lines, the intro's two lines and a final empty block.
    const QStringList expected = {"Tidy",
                                  "",
                                  "",
                                  label("Lbl_SoftSize") + "42KB",
                                  "",
                                  label("Lbl_SoftAuthor") + "Ann",
                                  "",
                                  label("Lbl_SoftHomePage") + "http://example.com/tidy",
                                  "",
                                  label("Lbl_SoftAddress") + QString::fromStdString(path("tools/")),
                                  "",
                                  "",
                                  "Keeps a folder tidy.",
                                  "Runs anywhere.",
                                  ""};
    EXPECT_EQ(paragraphs(), expected);
    // No version, systems or download address.
    EXPECT_FALSE(w.RichEdit1->toPlainText().contains("9.9"));
    EXPECT_FALSE(w.RichEdit1->toPlainText().contains("AnyOS"));
    EXPECT_FALSE(w.RichEdit1->toPlainText().contains("http://dl/"));

    const QTextDocument* doc = w.RichEdit1->document();
    const QTextBlock first = doc->begin();
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // charFormat() reports the character before the cursor, so the cursor moves past the first
    // character to read the name's format.
    QTextCursor name(first);
    name.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(name.charFormat().fontWeight(), QFont::Bold);
    for (QTextBlock b = first.next(); b.isValid(); b = b.next()) {
        EXPECT_NE(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter)
            << b.text().toStdString();
        QTextCursor inside(b);
        // At the end of a block the cursor reports the block's last character, which on a labelled
        // line belongs to the value, not the label.
        inside.movePosition(QTextCursor::EndOfBlock);
        EXPECT_NE(inside.charFormat().fontWeight(), QFont::Bold) << b.text().toStdString();
    }

    // A soft whose record is gone: an empty rich edit.
    addRow("Ghost", QString::fromStdString(path("tools/tidy.sh")), "999");
    clickRow(1);
    EXPECT_TRUE(w.RichEdit1->toPlainText().isEmpty());
    EXPECT_EQ(frontLayer(), w.RichEdit1);
}

TEST_F(PreviewPaneTest, SeveralSelectedRowsOrNoneOnlyEmptyTheRichEdit) {
    writeFile("a.txt", "alpha");
    writeFile("b.txt", "beta");
    TFrmMain& w = startWithSofts({{"A", "a.txt"}, {"B", "b.txt"}});
    clickRow(0);
    ASSERT_EQ(w.RichEdit1->toPlainText(), "alpha");
    const QString status = w.statusPanelText(0);

    // A second row with Ctrl: two selected.
    w.FListMode = 2;
    clickRow(1, Qt::ControlModifier);
    ASSERT_EQ(w.ListViewSoft->selectedRows().size(), 2);
    EXPECT_TRUE(w.RichEdit1->toPlainText().isEmpty());
    EXPECT_EQ(frontLayer(), w.RichEdit1);
    EXPECT_EQ(w.statusPanelText(0), status);
    EXPECT_EQ(w.listViewSoftMenu(), w.MenuListView) << "the menu stays as it was";

    // Emptying the list reports a change with no row selected: the menu
    // follows the list mode, the status stays.
    w.ListViewSoft->clear();
    QApplication::processEvents();
    EXPECT_EQ(w.listViewSoftMenu(), nullptr);
    EXPECT_EQ(w.statusPanelText(0), status);
    w.FListMode = 1;
    addRow("A", QString::fromStdString(path("a.txt")), "1");
    clickRow(0);
    // Back in mode 1 with one row selected, the list gets MenuListView again.
    EXPECT_EQ(w.listViewSoftMenu(), w.MenuListView);
}

TEST_F(PreviewPaneTest, WithThePaneHiddenNoPreviewRunsButTheMenuFollowsTheMode) {
    writeFile("a.txt", "alpha");
    catalogue("englishdb.mdb", kFourAndOne);
    // With IEWindow=0, Panel2 stays hidden. The click then leaves the rich edit and the status
    // untouched, while the menu still follows mode 2 and is none.
    settings("[Windows]\r\nIEWindow=0\r\nExportRootDir=" + app() + "\r\n");
    TFrmMain& w = start();
    w.setWebViewFactory(&webViews);
    ASSERT_TRUE(w.Panel2->isHidden());
    const QString status = w.statusPanelText(0);
    w.FListMode = 2;
    addRow("A", QString::fromStdString(path("a.txt")), "0");
    clickRow(0);
    EXPECT_TRUE(w.RichEdit1->toPlainText().isEmpty());
    EXPECT_EQ(w.statusPanelText(0), status);
    EXPECT_EQ(w.listViewSoftMenu(), nullptr);
}

TEST_F(PreviewPaneTest, FolderModeShowsTheSummaryOfTheSoftStoredAtThatPath) {
    // A quote in the file name is part of the address, nothing more.
    writeFile("disk/it's.sh", "#!/bin/sh");
    writeFile("disk/other.sh", "#!/bin/sh");
    // The soft is stored under disk/it's.sh. The list is then replaced by folder-mode rows with
    // SoftID 0, so a summary can only come from looking up the row's path in SoftAddress.
    TFrmMain& w = startWithSofts({{"Quoted", "disk/it's.sh"}});
    w.ListViewSoft->clear();
    w.FListMode = 2;
    addRow("it's.sh", QString::fromStdString(path("disk/it's.sh")), "0");
    addRow("other.sh", QString::fromStdString(path("disk/other.sh")), "0");

    clickRow(0);
    // The quote in the path keeps the lookup working, and no error dialog appears.
    EXPECT_EQ(paragraphs().value(0), "Quoted");
    EXPECT_EQ(prompter.count(testing_support::Ask::Error), 0);
    clickRow(1);
    // other.sh has no record, so the rich edit stays empty while the status still names the path.
    EXPECT_TRUE(w.RichEdit1->toPlainText().isEmpty());
    EXPECT_EQ(w.statusPanelText(0), kLocation + QString::fromStdString(path("disk/other.sh")));
}

TEST_F(PreviewPaneTest, ABrokenPictureShowsItsErrorAndLeavesThePictureHidden) {
    savePicture(path("good.jpg"), 80, 40, "JPG");
    // The first half of a real JPEG, a GIF that stops after its header,
    // and a file of no bytes.
    {
        QFile good(QString::fromStdString(path("good.jpg")));
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        const QByteArray bytes = good.readAll();
        // Half of a valid JPEG keeps a readable start but lacks the rest of the image data.
        writeFile("cut.jpg", bytes.left(bytes.size() / 2).toStdString());
    }
    writeFile("cut.gif", std::string("GIF89a\x10\x00\x10\x00\x80\x00\x00", 13));
    writeFile("empty.jpg", "");
    writeFile("zero.gif", std::string("GIF89a\x00\x00\x00\x00\x80\x00\x00", 13));
    TFrmMain& w = startWithSofts({{"Good", "good.jpg"},
                                  {"Cut", "cut.jpg"},
                                  {"CutGif", "cut.gif"},
                                  {"Empty", "empty.jpg"},
                                  {"Zero", "zero.gif"}});
    // Each round first clicks row 0 so that a picture is shown, then one broken file. Exactly one
    // new error follows, the picture layer stays in front with ImgPre hidden, and the status keeps
    // the earlier row's text.
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        clickRow(0);
        ASSERT_FALSE(w.ImgPre->isHidden());
        const QString status = w.statusPanelText(0);
        const int errors = prompter.count(testing_support::Ask::Error);
        clickRow(row);
        EXPECT_EQ(prompter.count(testing_support::Ask::Error), errors + 1);
        EXPECT_EQ(frontLayer(), w.Panel_ImgPre);
        EXPECT_TRUE(w.ImgPre->isHidden());
        EXPECT_EQ(w.statusPanelText(0), status) << "the status keeps its text";
    }
}

TEST_F(PreviewPaneTest, TextFilesShowPlainOrFormatted) {
    // "café" in UTF-8 followed by two bytes that are not valid UTF-8; the preview reads the file
    // as UTF-8 and shows those bytes as replacement characters.
    writeFile("plain.txt", "caf\xC3\xA9 and \xFF\xFE broken");
    writeFile("rich.txt",
              "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard "
              "Hello {\\b bold} world.\\par}");
    TFrmMain& w = startWithSofts({{"Plain", "plain.txt"}, {"Rich", "rich.txt"}});
    clickRow(0);
    EXPECT_TRUE(w.RichEdit1->toPlainText().startsWith(QString::fromUtf8("café and ")));
    EXPECT_TRUE(w.RichEdit1->toPlainText().contains(QChar::ReplacementCharacter));
    clickRow(1);
    const QString text = w.RichEdit1->toPlainText();
    // RTF is converted only when an unrtf executable is found on the path; otherwise the raw text
    // is shown. The test checks whichever applies on this machine.
    if (QStandardPaths::findExecutable("unrtf").isEmpty()) {
        EXPECT_TRUE(text.startsWith("{\\rtf1")) << "without unrtf the text shows plain";
    } else {
        EXPECT_TRUE(text.contains("Hello bold world.")) << text.toStdString();
        EXPECT_FALSE(text.contains("\\rtf"));
        // After conversion, "bold" keeps its bold weight from the RTF group.
        const QTextCursor found = w.RichEdit1->document()->find("bold");
        ASSERT_FALSE(found.isNull());
        EXPECT_EQ(found.charFormat().fontWeight(), QFont::Bold);
    }
}

TEST_F(PreviewPaneTest, ALargeTextFileShowsItsFirstPartAndSaysSo) {
    std::string big;
    while (big.size() < 5u * 1024 * 1024) big += "Line of a large file.\n";
    writeFile("big.txt", big + "THE END\n");
    TFrmMain& w = startWithSofts({{"Big", "big.txt"}});
    clickRow(0);
    EXPECT_EQ(frontLayer(), w.RichEdit1);
    const QString text = w.RichEdit1->toPlainText();
    EXPECT_TRUE(text.startsWith("Line of a large file.\nLine of a large file.\n"));
    EXPECT_FALSE(text.contains("THE END"));
    // The shown text is at most kTextPreviewBytes plus a margin of 100 for the cut note and its
    // line break.
    EXPECT_LT(text.size(), gui::kTextPreviewBytes + 100);
    // The final block is the note saying that the file was cut.
    EXPECT_EQ(w.RichEdit1->document()->lastBlock().text().toStdString(), gui::kTextPreviewCutNote);
    EXPECT_EQ(w.statusPanelText(0), kLocation + QString::fromStdString(path("big.txt")));
}

}  // namespace
}  // namespace manager_tests
