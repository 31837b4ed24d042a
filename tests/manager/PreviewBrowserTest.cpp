// IEWindow's browser: created on first use, a page or a Flash movie by the
// file's extension, and IEWindow brought to the front.

#include "PreviewFixture.h"

namespace manager_tests {
namespace {

using Kind = testing_support::RecordingWebViewFactory::Kind;

TEST_F(PreviewTest, StartingCreatesNoBrowser) {
    catalogue("englishdb.mdb", kFourAndOne);
    // The engine's own factory: nothing may load it while the window starts.
    settings("[Windows]\r\nIEWindow=1\r\nExportRootDir=" + app() + "\r\n");
    TFrmMain& w = start();
    EXPECT_EQ(w.ieView_, nullptr);
    EXPECT_EQ(w.engineWebViews_, nullptr);
    EXPECT_TRUE(w.IEWindow->findChildren<QWidget*>().isEmpty());
}

TEST_F(PreviewTest, NavigateShowsAPageOrAMovieByTheExtensionInOneBrowser) {
    catalogue("englishdb.mdb", kFourAndOne);
    TFrmMain& w = startWithPane();
    EXPECT_EQ(webViews.created, 0);

    struct Case {
        const char* path;
        Kind kind;
    };
    const Case cases[] = {
        {"/data/site/index.htm", Kind::Page},   {"/data/movies/intro.swf", Kind::Flash},
        {"/data/movies/LOUD.SWF", Kind::Flash}, {"/data/feed.xml", Kind::Page},
        {"/data/swf/readme.html", Kind::Page},  {"/data/movie.swf.htm", Kind::Page},
    };
    for (const Case& c : cases) {
        w.RichEdit1->raise();
        w.NavigateIEWindow(c.path);
        SCOPED_TRACE(c.path);
        ASSERT_EQ(webViews.visits.size() > 0, true);
        EXPECT_EQ(webViews.last().path, QString::fromUtf8(c.path));
        EXPECT_EQ(webViews.last().kind, c.kind);
        EXPECT_EQ(webViews.last().view, 0) << "one browser serves every showing";
        EXPECT_EQ(frontLayer(), w.IEWindow);
    }
    EXPECT_EQ(webViews.created, 1);
    QApplication::processEvents();
    // The browser fills IEWindow.
    ASSERT_EQ(webViews.widgets.size(), 1u);
    EXPECT_EQ(webViews.widgets[0]->parentWidget(), w.IEWindow);
    EXPECT_EQ(webViews.widgets[0]->size(), w.IEWindow->size());
}

}  // namespace
}  // namespace manager_tests
