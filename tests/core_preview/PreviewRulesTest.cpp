// The detail pane's and the picture viewer's rules that need no window.

#include <gtest/gtest.h>

#include "core/Preview.h"

namespace {

using core::PreviewKind;

// The cases pin the mapping: .jpg and .gif give Picture (.jpeg falls to Summary), .swf gives
// Flash, .htm, .html and .xml give WebPage, and .txt gives Text. Anything else, including no
// extension, gives Summary. The extension is taken from the last dot after the last slash and
// compared lower-cased. So a dot in a folder name ("/c/web.jpg/notes") is ignored,
// "readme.txt.bak" is judged by ".bak", and a bare ".jpg" still counts.
TEST(PreviewKindFor, ChoosesByTheLowerCasedExtensionAfterTheLastSlash) {
    struct Case {
        const char* address;
        PreviewKind kind;
    };
    const Case cases[] = {
        {"/c/pictures/sunrise.jpg", PreviewKind::Picture},
        {"/c/pictures/SUNRISE.JPG", PreviewKind::Picture},
        {"/c/pictures/logo.Gif", PreviewKind::Picture},
        {"/c/pictures/photo.jpeg", PreviewKind::Summary},
        {"/c/movies/intro.swf", PreviewKind::Flash},
        {"/c/movies/INTRO.SwF", PreviewKind::Flash},
        {"/c/web/guide.htm", PreviewKind::WebPage},
        {"/c/web/guide.HTML", PreviewKind::WebPage},
        {"/c/web/feed.xml", PreviewKind::WebPage},
        {"/c/docs/readme.txt", PreviewKind::Text},
        {"/c/docs/README.TXT", PreviewKind::Text},
        {"/c/docs/readme.txt.bak", PreviewKind::Summary},
        {"/c/tools/tidy.sh", PreviewKind::Summary},
        {"/c/tools/Makefile", PreviewKind::Summary},
        {"/c/my.pictures/{Dir}", PreviewKind::Summary},
        {"/c/web.jpg/notes", PreviewKind::Summary},
        {"samples/toolbox.txt", PreviewKind::Text},
        {"", PreviewKind::Summary},
        {".jpg", PreviewKind::Picture},
    };
    for (const Case& c : cases) EXPECT_EQ(core::PreviewKindFor(c.address), c.kind) << c.address;
    // The dot is kept and the rest lower-cased. With no dot after the last slash the result is
    // empty, even though the folder "a.b" has one.
    EXPECT_EQ(core::AddressExtension("/c/a.b/Name.TxT"), ".txt");
    EXPECT_EQ(core::AddressExtension("/c/a.b/name"), "");
}

// The slash stays in the result, so a plain name can be appended without a separator. An address
// without a slash, or an empty one, has no folder.
TEST(AddressFolder, KeepsEverythingUpToTheLastSlash) {
    EXPECT_EQ(core::AddressFolder("/c/tools/tidy.sh"), "/c/tools/");
    EXPECT_EQ(core::AddressFolder("/c/docs/{Dir}"), "/c/docs/");
    EXPECT_EQ(core::AddressFolder("tidy.sh"), "");
    EXPECT_EQ(core::AddressFolder(""), "");
}

// The width always becomes the pane width, the height becomes ph * w / pw truncated, and top
// becomes (h - height) / 2 truncated towards zero. Example: 100x50 in 185x277 gives height 92.5,
// so 92, and top (277 - 92) / 2 = 92.5, so 92.
TEST(FitPictureToPane, TakesThePaneWidthKeepsTheProportionsAndCentresVertically) {
    struct Case {
        int pw, ph, w, h;
        core::PaneGeometry expected;
    };
    const Case cases[] = {
        {100, 50, 185, 277, {185, 92, 92}},      // enlarged
        {400, 1000, 185, 277, {185, 462, -92}},  // taller than the pane: cut off both ends
        {6000, 4000, 185, 277, {185, 123, 77}},  // reduced
        {185, 277, 185, 277, {185, 277, 0}},
        {3, 1, 185, 277, {185, 61, 108}},                // 61.67 truncated
        {1, 3, 185, 100, {185, 555, -227}},              // (100 - 555) / 2 = -227.5 towards zero
        {65535, 65535, 4000, 300, {4000, 4000, -1850}},  // no overflow in the product
    };
    for (const Case& c : cases) {
        const auto g = core::FitPictureToPane(c.pw, c.ph, c.w, c.h);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(*g, c.expected) << c.pw << "x" << c.ph << " in " << c.w << "x" << c.h << ": got "
                                  << g->width << "x" << g->height << " at " << g->top;
    }
}

// A zero or negative picture side, or a zero pane width, yields no geometry rather than a division
// by zero.
TEST(FitPictureToPane, APictureOrPaneWithoutSizeHasNoPlace) {
    EXPECT_FALSE(core::FitPictureToPane(0, 50, 185, 277));
    EXPECT_FALSE(core::FitPictureToPane(100, 0, 185, 277));
    EXPECT_FALSE(core::FitPictureToPane(-1, 50, 185, 277));
    EXPECT_FALSE(core::FitPictureToPane(100, 50, 0, 277));
}

// A picture up to 800 wide keeps its size. A wider one takes the screen width and height ph / (pw
// / sw), truncated: 1200x300 on an 800-wide screen gives 300 / 1.5 = 200. CentreOnScreen then puts
// left at (sw - width) / 2 and top at (sh - height) / 2, so 640x480 on 1024x768 lands at 192,144.
TEST(PictureViewerRules, OpeningSizeAndPlacement) {
    struct Case {
        int pw, ph, sw, sh;
        core::ViewerRect opened;
    };
    const Case cases[] = {
        {640, 480, 1024, 768, {192, 144, 640, 480}},
        {800, 600, 1024, 768, {112, 84, 800, 600}},  // exactly 800: its own size
        {801, 600, 1024, 768, {0, 0, 1024, 767}},    // 600 / (801 / 1024) = 767.04
        {1600, 1200, 1024, 768, {0, 0, 1024, 768}},
        {400, 1000, 1024, 768, {312, -116, 400, 1000}},  // taller than the screen
        {1200, 300, 800, 600, {0, 200, 800, 200}},
    };
    for (const Case& c : cases) {
        const auto size = core::ViewerOpeningSize(c.pw, c.ph, c.sw);
        ASSERT_TRUE(size.has_value());
        const core::ViewerRect r = core::CentreOnScreen(size->width, size->height, c.sw, c.sh);
        EXPECT_EQ(r, c.opened) << c.pw << "x" << c.ph << " on " << c.sw << "x" << c.sh << ": got "
                               << r.width << "x" << r.height << " at " << r.left << "," << r.top;
    }
    EXPECT_FALSE(core::ViewerOpeningSize(0, 10, 1024));
    EXPECT_FALSE(core::ViewerOpeningSize(10, 0, 1024));

    struct Placed {
        int w, h;
        core::ViewerRect rect;
    };
    const Placed placed[] = {
        {1280, 960, {0, 0, 1280, 960}},
        {320, 240, {240, 180, 320, 240}},
        {640, 480, {80, 60, 640, 480}},
        {800, 1200, {0, -300, 800, 1200}},  // the height plays no part in the test
        {801, 10, {0, 0, 801, 10}},
        {321, 241, {240, 180, 321, 241}},  // 321 div 2 = 160
    };
    // Anything wider than 800 goes to 0,0. Otherwise it is centred on 400,300, with each side
    // halved by integer division first. So 320x240 lands at 400 - 160, 300 - 120 = 240,180, and so
    // does 321x241.
    for (const Placed& p : placed) EXPECT_EQ(core::PlaceAfterResize(p.w, p.h), p.rect) << p.w;
}

// The layout has a name, two blanks, then size plus "KB", author, home and the address's folder,
// each followed by a blank. An extra blank comes next, then one line per CRLF-separated
// description line, then a closing blank. Labels are joined exactly as given, without an added
// space.
TEST(SummaryParagraphs, FollowTheSummaryLayoutWithLabelsAsGiven) {
    core::SoftSummary soft{"Toolbox",
                           12,
                           "Quillory Team",
                           "http://example.com/",
                           "/c/samples/toolbox.txt",
                           "First line\r\nSecond line"};
    core::SummaryLabels labels{"Size: ", "Author:", "Home: ", "Where: "};
    const std::vector<std::string> expected = {"Toolbox",
                                               "",
                                               "",
                                               "Size: 12KB",
                                               "",
                                               "Author:Quillory Team",
                                               "",
                                               "Home: http://example.com/",
                                               "",
                                               "Where: /c/samples/",
                                               "",
                                               "",
                                               "First line",
                                               "Second line",
                                               ""};
    EXPECT_EQ(core::SummaryParagraphs(soft, labels), expected);

    // A folder soft shows the folder itself; empty fields stay empty.
    core::SoftSummary folder{"Docs", 0, "", "", "/c/docs/{Dir}", ""};
    const auto lines = core::SummaryParagraphs(folder, labels);
    // Twelve fixed lines, one line for the empty description and the closing blank make 14.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[3], "Size: 0KB");
    EXPECT_EQ(lines[9], "Where: /c/docs/");
    EXPECT_EQ(lines[12], "");
}

// A UTF-8 byte order mark and whitespace before the mark are skipped. The mark later in the text
// does not count, and a cut-off "{\rt" is not enough.
TEST(LooksLikeRichText, OnlyTheRtfMarkAtTheStartCounts) {
    EXPECT_TRUE(core::LooksLikeRichText("{\\rtf1\\ansi hello}"));
    EXPECT_TRUE(core::LooksLikeRichText("\xEF\xBB\xBF  \r\n{\\rtf1}"));
    EXPECT_FALSE(core::LooksLikeRichText("plain text {\\rtf1}"));
    EXPECT_FALSE(core::LooksLikeRichText("{\\rt"));
    EXPECT_FALSE(core::LooksLikeRichText(""));
}

}  // namespace
