// An exported site opened in the real browser engine: its index page loads
// the menu page with its icons, a click on a soft type opens that type's
// list, and a click on a soft shows its page in the right-hand frame.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "core/HtmlExport.h"
#include "core/QorIniAccess.h"
#include "core/SoftTreeNode.h"
#include "core/VostrelResource.h"
#include "gui/WebView.h"
#include "support/CatalogueFixture.h"
#include "support/EngineView.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A template whose menu page, once loaded, clicks the first soft type and
// then its first soft, and tells the index page what the menu showed before
// and after; a soft page tells which frame shows it and where its last link
// (the "Open" link of the soft's file) leads. The frames of a page
// show on hosts of their own, so they report by message.
const char* kProbeTemplate = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<link rel="stylesheet" href="fav2.css"><script src="fav2.js"></script></head>
<body>
<Quillory>
<script>
window.addEventListener("load", function () {
  var menu = document.getElementById("aMenu");
  if (!menu) {
    var open = document.links[document.links.length - 1];
    window.top.postMessage(["soft", window.name, location.pathname.split("/").pop(),
                            open.protocol === location.protocol ? "opens" : open.protocol,
                            decodeURIComponent(open.pathname.split("/").pop())].join(" "), "*");
    return;
  }
  var folders = menu.querySelectorAll(".topFolder");
  var sub = document.getElementById(folders[0].id + "Sub");
  var before = getComputedStyle(sub).display;
  folders[0].click();
  var after = getComputedStyle(sub).display;
  var links = sub.querySelectorAll("a[target=right]");
  var icons = Array.prototype.slice.call(menu.querySelectorAll("img.icon"));
  var shown = icons.length > 0 && icons.every(function (i) { return i.naturalWidth > 0; });
  window.top.postMessage(["menu", folders.length, before, after, links.length,
                          shown ? "icons" : "no icons"].join(" "), "*");
  links[0].click();
});
</script>
</body></html>
)";

// Put into the exported index page: the frames' messages become its title.
const char* kIndexListener =
    "<script>var heard = [];\n"
    "window.addEventListener(\"message\", function (e) {"
    " heard.push(e.data); document.title = heard.join(\" | \"); });</script>\n";

TEST(ExportInBrowser, TheIndexPageShowsACollapsibleMenu) {
    testing_support::TempDir dir;
    const std::string app = dir.folder() + "app/";
    const std::string site = dir.folder() + "site/";
    fs::create_directories(site);
    fs::create_directories(app);
    fs::copy(fs::path(testing_support::programDir()) / "htmlresources", app + "htmlresources",
             fs::copy_options::recursive);
    fs::copy(fs::path(testing_support::programDir()) / "Language", app + "Language",
             fs::copy_options::recursive);
    const std::string probe = dir.write("probe.htm", kProbeTemplate);
    // Chess's file, whose name would read as a script address.
    const std::string chessFile = "javascript:alert(document.cookie)";
    dir.write("site/" + chessFile, "x");

    const std::string chess =
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, "
        "SoftAddress) VALUES ('Chess', 3, 'c', '" +
        site + chessFile + "');\n";
    catalogue_test::OpenCatalogue db(catalogue_test::makeCatalogue(
        dir,
        "INSERT INTO SoftType (TypeName, FatherID) VALUES ('Tools', 0);\n"
        "INSERT INTO SoftType (TypeName, FatherID) VALUES ('Zip', 1);\n"
        "INSERT INTO SoftType (TypeName, FatherID) VALUES ('Games', 0);\n" +
            chess +
            "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro) VALUES ('Unzip', 2, "
            "'u');\n"));
    core::TSoftTypeNode types;
    core::LoadSoftTypes(types, db.data);
    core::TQorIniAccess settings(app + "vostrel.ini");
    settings.SetHtmlTemplate(probe);
    const core::TVostrelResource resource(app);
    core::ExportToHtml({db.data, types, settings, resource, app, {}}, 0, site);
    std::string index = testing_support::readFile(site + "index.htm");
    const auto end = index.find("</body>");
    ASSERT_NE(end, std::string::npos);
    index.insert(end, kIndexListener);
    dir.write("site/index.htm", index);

    QWidget window;
    window.resize(800, 500);
    std::unique_ptr<gui::WebView> view;
    testing_support::RecordingShell shell;
    try {
        view =
            gui::EngineWebViewFactory(QString::fromStdString(testing_support::programDir()), shell)
                .create(&window);
    } catch (const gui::WebViewError& e) {
        FAIL() << e.what();
    }
    window.show();
    view->widget()->resize(window.size());
    view->showPage(QString::fromStdString(site + "index.htm"));
    QWidget* engine = testing_support::engineView(view->widget());
    ASSERT_NE(engine, nullptr);

    // Two top-level types, Games first; its list is closed until clicked and
    // then shows its one soft as a link, which opens the soft's page (Chess,
    // the first soft) in the right-hand frame, whose "Open" link leads to the
    // soft's file. The menu's icons show.
    const bool reported = QTest::qWaitFor(
        [&] { return engine->property("title").toString().contains("soft"); }, 60000);
    EXPECT_TRUE(reported) << engine->property("title").toString().toStdString();
    EXPECT_EQ(engine->property("title").toString().toStdString(),
              "menu 2 none block 1 icons | soft right soft1.htm opens " + chessFile);
    EXPECT_TRUE(shell.openedAddresses.isEmpty());
    view.reset();
}

}  // namespace
