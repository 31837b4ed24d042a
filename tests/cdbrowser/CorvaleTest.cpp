// Corvale's window on a disc folder built in a temporary folder: soft.mdb
// from the catalogue schema and a few rows, soft.ini, and the files the
// catalogue's addresses name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <fstream>
#include <sstream>

#include "cdbrowser/single.h"
#include "gui/TreeAdapter.h"
#include "manager/ClickHelpers.h"
#include "support/CatalogueFixture.h"
#include "support/PlantedFifo.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "support/TreeChain.h"

namespace {

using testing_support::Ask;
using testing_support::RecordingShell;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;

// soft.mdb from the schema and the given statements.
void makeCatalogue(const std::string& path, const std::string& inserts) {
    catalogue_test::runSql(path, catalogue_test::schemaText() + inserts);
}

// Types (keys in creation order): 1 Tools, 2 Games (no softs, a leaf),
// 3 Editors under Tools, 4 Lost under the missing type 99.
// Softs: 1 Alpha and 2 Beta under Tools, 3 Gamma under Editors, 4 Folder
// (a folder soft), 5 Missing (no such file), 6 Absolute (full path below
// the disc's RootDir), 7 Elsewhere (full path outside it), 8 Lost soft.
std::string sampleRows(const std::string& folder) {
    return "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Tools', 'tools', 0);"
           "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Games', 'games', 0);"
           "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Editors', 'ed', 1);"
           "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Lost', 'lost', 99);"
           "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftAddress) VALUES "
           "('Alpha', 1, 'First line\nsecond line', 'files/alpha.txt');"
           "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftAddress) VALUES "
           "('Beta', 1, '<b>not bold</b>', 'files/beta.txt');"
           "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftAddress) VALUES "
           "('Gamma', 3, 'gamma intro', 'files/gamma.txt');"
           "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftAddress) VALUES "
           "('Folder', 3, 'a folder', 'files/{Dir}');"
           "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftAddress) VALUES "
           "('Missing', 3, 'gone', 'files/missing.txt');"
           "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftAddress) VALUES "
           "('Absolute', 3, 'abs', '" +
           folder +
           "files/gamma.txt');"
           "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftAddress) VALUES "
           "('Elsewhere', 3, 'else', '" +
           folder +
           "other/else.txt');"
           "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftAddress) VALUES "
           "('Lost soft', 4, 'never shown', 'files/alpha.txt');";
}

std::string softIni(const std::string& rootDir, const std::string& homePage) {
    return "[Power]\r\nRootDir=" + rootDir +
           "\r\nCDName =Sample Disc\r\nCDMaker=Quillory Team\r\n" + "Homepage=" + homePage + "\r\n";
}

// A disc folder with the sample catalogue; RootDir names the folder itself,
// as when the image was assembled on this machine.
struct Disc {
    TempDir dir;
    ScriptedPrompter prompter;
    RecordingShell shell;
    std::unique_ptr<TFrmSingleMain> form;

    explicit Disc(bool withCatalogue = true, std::optional<std::string> ini = std::nullopt) {
        if (withCatalogue) makeCatalogue(dir.folder() + "soft.mdb", sampleRows(dir.folder()));
        dir.write("soft.ini", ini ? *ini : softIni(dir.folder(), "http://www.example.com/disc/"));
        dir.write("files/alpha.txt", "a");
        dir.write("files/beta.txt", "b");
        dir.write("files/gamma.txt", "g");
        dir.write("other/else.txt", "e");
    }
    TFrmSingleMain& open() {
        form = std::make_unique<TFrmSingleMain>(prompter, shell, dir.path().string());
        form->show();
        return *form;
    }
    // Opens every closed branch by its arrow, as a person does to see the
    // softs; branches that open below come in turn.
    void openAllBranches() {
        for (QTreeWidgetItemIterator it(form->TreeSoftType); *it; ++it) {
            const core::TNodeData* data = gui::nodeData(*it);
            const bool opens = (*it)->childCount() > 0 ||
                               (*it)->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
            if (data && data->SoftID == 0 && opens && !(*it)->isExpanded())
                click_helpers::clickBranchArrow(form->TreeSoftType, *it);
        }
    }
    QTreeWidgetItem* find(const QString& caption) {
        openAllBranches();
        for (QTreeWidgetItemIterator it(form->TreeSoftType); *it; ++it)
            if ((*it)->text(0) == caption) return *it;
        ADD_FAILURE() << "no node " << caption.toStdString();
        return nullptr;
    }
    void select(const QString& caption) { form->TreeSoftType->setCurrentItem(find(caption)); }
};

// The tree as text: caption, then the children in braces.
QString dump(QTreeWidgetItem* item) {
    QString s = item->text(0);
    if (item->childCount() == 0) return s;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i) children << dump(item->child(i));
    return s + "{" + children.join(",") + "}";
}

QString dump(QTreeWidget* tree) {
    QStringList top;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) top << dump(tree->topLevelItem(i));
    return top.join(",");
}

void click(QWidget* widget) {
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

TEST(Corvale, BuildsTheTreeWithSoftsAboveSubTypes) {
    Disc disc;
    TFrmSingleMain& form = disc.open();
    EXPECT_EQ(disc.prompter.count(Ask::Error), 0);
    disc.openAllBranches();
    // Softs in the reverse of the query order, then the sub-types; a type
    // without softs is a leaf; a type whose parent is missing is not shown.
    EXPECT_EQ(dump(form.TreeSoftType),
              "[Tools]{Beta,Alpha,[Editors]{Elsewhere,Absolute,Missing,Folder,Gamma}},[Games]");
    const core::TNodeData* type = gui::nodeData(disc.find("[Editors]"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->SoftID, 0);
    EXPECT_EQ(type->TypeID, 3);
    EXPECT_EQ(type->FatherID, 1);
    EXPECT_EQ(type->TypeName, "Editors");
    const core::TNodeData* soft = gui::nodeData(disc.find("Gamma"));
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->SoftID, 3);
    ASSERT_NE(form.TypeNodes(), nullptr);
    EXPECT_EQ(form.TypeNodes()->Count(), 4u);
    // The tree builder leaves the data set closed; the connection stays open.
    EXPECT_FALSE(form.RsNode.Active());
    EXPECT_TRUE(form.ADOConnection1.Connected());
}

// A type's softs become items when the type is first opened, by its arrow
// or by selecting it, so the start costs what the types cost.
TEST(Corvale, ATypesSoftsAreReadWhenItIsFirstOpened) {
    Disc disc;
    TFrmSingleMain& form = disc.open();
    QTreeWidget* tree = form.TreeSoftType;
    EXPECT_EQ(dump(tree), "[Tools]{[Editors]},[Games]");
    // Types with softs show that they open, a type with none does not.
    QAbstractItemModel* model = tree->model();
    const QModelIndex tools = model->index(0, 0);
    EXPECT_TRUE(model->hasChildren(model->index(0, 0, tools))) << "[Editors] has softs";
    EXPECT_FALSE(model->hasChildren(model->index(1, 0))) << "[Games] has none";
    EXPECT_FALSE(form.RsNode.Active());

    QTreeWidgetItem* toolsItem = tree->topLevelItem(0);
    click_helpers::clickBranchArrow(tree, toolsItem);
    EXPECT_TRUE(toolsItem->isExpanded());
    EXPECT_EQ(dump(tree), "[Tools]{Beta,Alpha,[Editors]},[Games]");
    EXPECT_TRUE(tree->selectedItems().isEmpty()) << "the arrow opens, it does not select";
    EXPECT_FALSE(form.RsNode.Active());

    // Closed and opened again: read once.
    click_helpers::clickBranchArrow(tree, toolsItem);
    EXPECT_FALSE(toolsItem->isExpanded());
    click_helpers::clickBranchArrow(tree, toolsItem);
    EXPECT_EQ(toolsItem->childCount(), 3);

    // Selecting a closed type opens it with its softs.
    QTreeWidgetItem* editors = toolsItem->child(2);
    click_helpers::clickItem(tree, editors);
    EXPECT_TRUE(editors->isSelected());
    EXPECT_TRUE(editors->isExpanded());
    EXPECT_EQ(dump(tree),
              "[Tools]{Beta,Alpha,[Editors]{Elsewhere,Absolute,Missing,Folder,Gamma}},[Games]");
    EXPECT_EQ(gui::nodeData(editors->child(4))->SoftID, 3);

    click_helpers::clickItem(tree, editors->child(4));
    EXPECT_EQ(form.Label1->text(), "gamma intro");
    EXPECT_EQ(disc.prompter.count(Ask::Error), 0);
}

// A disc whose types nest 200,000 deep: the window starts, shows the first
// 1,000 levels, opens them all with the deepest one's softs and closes
// without crashing.
TEST(Corvale, DeeplyNestedTypesShowTheirFirstThousandLevels) {
    Disc disc(false);
    makeCatalogue(disc.dir.folder() + "soft.mdb",
                  "WITH RECURSIVE chain(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM chain "
                  "WHERE n < 200000) INSERT INTO SoftType (TypeID, TypeName, FatherID) "
                  "SELECT n, 'L' || n, n - 1 FROM chain;"
                  "INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES ('at 1000', 1000), "
                  "('at 1001', 1001);");
    TFrmSingleMain& form = disc.open();
    EXPECT_EQ(disc.prompter.count(Ask::Error), 0);
    const auto [levels, item] = testing_support::followChain(form.TreeSoftType);
    ASSERT_EQ(levels, 1000);
    EXPECT_EQ(item->text(0), "[L1000]");

    // The whole branch opened with '*', the deepest type's soft with it.
    click_helpers::clickItem(form.TreeSoftType, form.TreeSoftType->topLevelItem(0));
    QTest::keyClick(form.TreeSoftType, Qt::Key_Asterisk);
    ASSERT_EQ(item->childCount(), 1);
    EXPECT_EQ(item->child(0)->text(0), "at 1000");
    QApplication::processEvents();

    click(form.Label2);
    EXPECT_FALSE(form.isVisible());
    disc.form.reset();
    EXPECT_EQ(disc.prompter.count(Ask::Error), 0);
}

TEST(Corvale, EmptyCatalogueGivesAnEmptyTree) {
    Disc disc(false);
    makeCatalogue(disc.dir.folder() + "soft.mdb", "");
    TFrmSingleMain& form = disc.open();
    EXPECT_EQ(disc.prompter.count(Ask::Error), 0);
    EXPECT_EQ(form.TreeSoftType->topLevelItemCount(), 0);
}

TEST(Corvale, WindowComponentsSitWhereTheSkinPaintsThem) {
    Disc disc;
    TFrmSingleMain& form = disc.open();
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.size(), QSize(800, 600));
    EXPECT_EQ(form.Skin().size(), QSize(800, 600));
    EXPECT_EQ(form.Image1->geometry(), QRect(0, 0, 800, 600));

    struct Place {
        const char* name;
        QRect rect;  // an empty size: sized to the text, only the corner counts
        const char* family;
        int pixels;
    };
    const Place places[] = {
        {"TreeSoftType", {32, 168, 233, 377}, "宋体", 12},
        {"Label1", {344, 152, 425, 297}, "宋体", 13},
        {"Label2", {8, 568, 81, 25}, nullptr, 0},
        {"Label3", {464, 481, 102, 27}, nullptr, 0},
        {"LblCDName", {120, 16, 0, 0}, "黑体", 29},
        {"LblCDMaker", {263, 84, 0, 0}, "宋体", 12},
        {"LblHomePage", {352, 584, 0, 0}, "Arial", 12},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        auto* widget = form.findChild<QWidget*>(QString::fromLatin1(place.name));
        ASSERT_NE(widget, nullptr);
        if (place.rect.width() > 0)
            EXPECT_EQ(widget->geometry(), place.rect);
        else
            EXPECT_EQ(widget->pos(), place.rect.topLeft());
        if (place.family) {
            EXPECT_EQ(widget->font().family(), QString::fromUtf8(place.family));
            EXPECT_EQ(widget->font().pixelSize(), place.pixels);
            EXPECT_EQ(widget->palette().color(widget->foregroundRole()), QColor(Qt::white));
        }
        EXPECT_TRUE(widget->toolTip().isEmpty());
    }
    // The three disc labels are sized to their texts.
    EXPECT_EQ(form.LblCDName->size(), form.LblCDName->sizeHint());
    EXPECT_EQ(form.LblHomePage->size(), form.LblHomePage->sizeHint());
    EXPECT_EQ(form.TreeSoftType->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(form.TreeSoftType->indentation(), 19);
    EXPECT_TRUE(form.TreeSoftType->isHeaderHidden());
}

TEST(Corvale, SelectingASoftShowsItsIntroductionAndKeepsItsPath) {
    Disc disc;
    TFrmSingleMain& form = disc.open();
    disc.select("Alpha");
    EXPECT_EQ(form.Label1->text(), "First line\nsecond line");
    EXPECT_EQ(form.Label3Hint(), "files/alpha.txt");
    EXPECT_TRUE(form.Label3->toolTip().isEmpty());
    EXPECT_FALSE(form.RsNode.Active());

    // Introductions are plain text.
    disc.select("Beta");
    EXPECT_EQ(form.Label1->textFormat(), Qt::PlainText);
    EXPECT_EQ(form.Label1->text(), "<b>not bold</b>");

    // A full path below RootDir that names an existing file is shortened.
    disc.select("Absolute");
    EXPECT_EQ(form.Label3Hint(), "files/gamma.txt");

    // A type empties both.
    disc.select("[Editors]");
    EXPECT_TRUE(form.Label1->text().isEmpty());
    EXPECT_TRUE(form.Label3Hint().isEmpty());
    EXPECT_TRUE(disc.find("[Editors]")->isExpanded());
    EXPECT_EQ(disc.prompter.count(Ask::Error), 0);
}

// A catalogue made elsewhere whose columns allow no value: a soft without
// an introduction or an address cannot be shown, and the soft selected
// before it must not stay behind in the window.
TEST(Corvale, SoftThatCannotBeReadLeavesNothingOfThePreviousOne) {
    const std::string nullableSchema =
        "CREATE TABLE SoftType (TypeID INTEGER PRIMARY KEY AUTOINCREMENT, TypeName TEXT,"
        " TypeIntro TEXT, FatherID INTEGER);"
        "CREATE TABLE SoftDetail (SoftID INTEGER PRIMARY KEY AUTOINCREMENT, SoftName TEXT,"
        " SoftChildID INTEGER, SoftIntro TEXT, SoftAddress TEXT, SoftSize INTEGER DEFAULT 0,"
        " SoftVersion TEXT DEFAULT '', SoftOS TEXT DEFAULT '', SoftAuthor TEXT DEFAULT '',"
        " SoftHomePage TEXT DEFAULT '', SoftDownLoad TEXT DEFAULT '');"
        "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Tools', '', 0);"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftAddress) VALUES "
        "('Good', 1, 'good intro', 'files/alpha.txt');"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftAddress) VALUES "
        "('NoIntro', 1, NULL, 'files/beta.txt');"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftAddress) VALUES "
        "('NoAddress', 1, 'no address', NULL);";
    for (const char* broken : {"NoIntro", "NoAddress"}) {
        SCOPED_TRACE(broken);
        Disc disc(false);
        catalogue_test::runSql(disc.dir.folder() + "soft.mdb", nullableSchema);
        TFrmSingleMain& form = disc.open();
        ASSERT_EQ(disc.prompter.count(Ask::Error), 0);
        disc.select("Good");
        ASSERT_EQ(form.Label3Hint(), "files/alpha.txt");

        disc.select(broken);
        EXPECT_EQ(disc.prompter.count(Ask::Error), 1);
        EXPECT_NE(form.Label1->text(), "good intro");
        EXPECT_TRUE(form.Label3Hint().isEmpty());
        EXPECT_FALSE(form.RsNode.Active());
        click(form.Label3);
        EXPECT_TRUE(disc.shell.openedPaths.isEmpty())
            << disc.shell.openedPaths.join(";").toStdString();
    }
}

TEST(Corvale, OpenAreaOpensOnlyAnExistingFile) {
    Disc disc;
    TFrmSingleMain& form = disc.open();
    const QString folder = QString::fromStdString(disc.dir.folder());

    click(form.Label3);  // nothing selected yet
    EXPECT_TRUE(disc.shell.openedPaths.isEmpty());

    struct Case {
        const char* node;
        QString opens;  // empty: nothing opens
    };
    const Case cases[] = {
        {"[Tools]", {}},
        {"Folder", {}},
        {"Missing", {}},
        {"Gamma", folder + "files/gamma.txt"},
        {"Absolute", folder + "files/gamma.txt"},
        {"Elsewhere", folder + "other/else.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        disc.shell.openedPaths.clear();
        disc.select(c.node);
        click(form.Label3);
        if (c.opens.isEmpty())
            EXPECT_TRUE(disc.shell.openedPaths.isEmpty())
                << disc.shell.openedPaths.join(";").toStdString();
        else
            EXPECT_EQ(disc.shell.openedPaths, QStringList{c.opens});
    }
    EXPECT_EQ(disc.prompter.count(Ask::Error), 0);
}

TEST(Corvale, RelativeAddressOpensFromTheProgramFolderNotTheCurrentFolder) {
    Disc disc;
    TempDir elsewhere;
    elsewhere.write("files/alpha.txt", "decoy");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(elsewhere.path().string())));
    TFrmSingleMain& form = disc.open();
    disc.select("Alpha");
    click(form.Label3);
    QDir::setCurrent(before);
    EXPECT_EQ(disc.shell.openedPaths,
              QStringList{QString::fromStdString(disc.dir.folder()) + "files/alpha.txt"});
}

TEST(Corvale, HomePageLinkColoursAndOpensOnlyWebAddresses) {
    struct Case {
        const char* value;
        const char* opened;  // what the shell is asked to open; nullptr: nothing
    };
    const Case cases[] = {
        {"http://www.example.com/disc/", "http://www.example.com/disc/"},
        {"mailto:maker@example.com", "mailto:maker@example.com"},
        // Stored exactly as typed, without a scheme: a web page.
        {"www.example.com", "http://www.example.com"},
        {"example.com/disc/index.htm?lang=en", "http://example.com/disc/index.htm?lang=en"},
        {"ftp.example.com:8021/pub", "http://ftp.example.com:8021/pub"},
        {"192.168.1.20/disc", "http://192.168.1.20/disc"},
        {"file:///etc/passwd", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"./setup.sh", nullptr},
        {"xterm", nullptr},
        {"C:\\Program Files\\setup.exe", nullptr},
        {"maker@example.com", nullptr},
        {"javascript:alert(1)", nullptr},
        {"www.example.com; rm -rf ~", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Disc disc(true, softIni("None", c.value));
        TFrmSingleMain& form = disc.open();
        EXPECT_EQ(form.LblHomePage->text(), QString::fromUtf8(c.value));
        EXPECT_EQ(form.HomePage(), QString::fromUtf8(c.value));

        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(form.LblHomePage, &enter);
        EXPECT_EQ(form.LblHomePage->palette().color(QPalette::WindowText), QColor(Qt::red));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(form.LblHomePage, &leave);
        EXPECT_EQ(form.LblHomePage->palette().color(QPalette::WindowText), QColor(Qt::white));

        click(form.LblHomePage);
        EXPECT_TRUE(disc.shell.openedPaths.isEmpty());
        // The window itself hands nothing but web and mail addresses on.
        EXPECT_TRUE(disc.shell.refusedAddresses.isEmpty());
        if (c.opened)
            EXPECT_EQ(disc.shell.openedAddresses, QStringList{QString::fromUtf8(c.opened)});
        else
            EXPECT_TRUE(disc.shell.openedAddresses.isEmpty());
        EXPECT_EQ(disc.prompter.count(Ask::Error), 0);
    }
}

TEST(Corvale, ReadsSoftIniWithBlanksAroundKeyNames) {
    Disc disc(true,
              "[power]\r\nRootDir = /media/cdrom/\r\nCDName =Disc One\r\n  cdmaker  =  Maker\r\n"
              "HomePage=https://example.org/\r\n");
    TFrmSingleMain& form = disc.open();
    EXPECT_EQ(form.RootDir(), "/media/cdrom/");
    EXPECT_EQ(form.LblCDName->text(), "Disc One");
    EXPECT_EQ(form.LblCDMaker->text(), "Maker");
    EXPECT_EQ(form.LblHomePage->text(), "https://example.org/");
    EXPECT_EQ(form.AppDir(), disc.dir.folder());
}

TEST(Corvale, MissingSoftIniOrKeysGiveTheDefaults) {
    for (const char* ini : {"", "[Power]\r\nSomethingElse=1\r\n", "[Other]\r\nCDName=x\r\n"}) {
        SCOPED_TRACE(ini);
        Disc disc(true, std::string(ini));
        if (std::string(ini).empty()) std::filesystem::remove(disc.dir.path() / "soft.ini");
        TFrmSingleMain& form = disc.open();
        EXPECT_EQ(form.RootDir(), "None");
        EXPECT_TRUE(form.LblCDName->text().isEmpty());
        EXPECT_TRUE(form.LblCDMaker->text().isEmpty());
        EXPECT_TRUE(form.LblHomePage->text().isEmpty());
        EXPECT_EQ(disc.prompter.count(Ask::Error), 0);
        // Relative addresses still open from the disc.
        disc.select("Gamma");
        click(form.Label3);
        EXPECT_EQ(disc.shell.openedPaths.size(), 1);
    }
}

// A disc's catalogue whose type introductions are a generated column, one
// slow search through a long text a row: the window starts at once with one
// error naming the file and the column, and shows no type.
TEST(Corvale, ACatalogueWithAGeneratedColumnIsRefusedAtStart) {
    Disc disc;
    const std::string path = disc.dir.folder() + "soft.mdb";
    catalogue_test::runSql(
        path,
        "DROP TABLE SoftType; CREATE TABLE SoftType (TypeID INTEGER PRIMARY KEY AUTOINCREMENT, "
        "TypeName TEXT NOT NULL DEFAULT '', FatherID INTEGER NOT NULL DEFAULT 0, TypeIntro TEXT "
        "GENERATED ALWAYS AS (substr(instr(hex(zeroblob(4000000)) || TypeName, 'x'), 1, 0)) "
        "VIRTUAL); INSERT INTO SoftType (TypeName) VALUES ('a'), ('b'), ('c'), ('d');");
    TFrmSingleMain& form = disc.open();
    ASSERT_EQ(disc.prompter.count(Ask::Error), 1);
    const QString error = disc.prompter.textsOf(Ask::Error)[0];
    EXPECT_TRUE(error.contains(QString::fromStdString("\"" + path + "\""))) << error.toStdString();
    EXPECT_TRUE(error.contains("generated column TypeIntro")) << error.toStdString();
    EXPECT_EQ(form.TreeSoftType->topLevelItemCount(), 0);
}

// soft.ini on a disc made by someone else: a pipe in its place reads as a
// missing file without waiting for a writer, and one above the settings
// limit is one error naming it and the limit; the catalogue shows either way.
TEST(Corvale, ASoftIniThatIsAPipeOrTooLargeNeverStallsTheStart) {
    const struct {
        const char* what;
        bool pipe;
        int errors;
    } cases[] = {{"a pipe", true, 0}, {"a file above 1 MB", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Disc disc;
        const std::filesystem::path ini = disc.dir.path() / "soft.ini";
        std::unique_ptr<testing_support::PlantedFifo> fifo;
        if (c.pipe) {
            std::filesystem::remove(ini);
            fifo = std::make_unique<testing_support::PlantedFifo>(ini);
        } else {
            std::filesystem::resize_file(ini, (1u << 20) + 1);
        }
        TFrmSingleMain& form = disc.open();
        if (fifo) {
            EXPECT_FALSE(fifo->readerWaited()) << "the start waited for the pipe's writer";
        }
        ASSERT_EQ(disc.prompter.count(Ask::Error), c.errors);
        if (c.errors > 0) {
            const QString shown = disc.prompter.textsOf(Ask::Error)[0];
            EXPECT_TRUE(shown.contains(QString::fromStdString(ini.string())))
                << shown.toStdString();
            EXPECT_TRUE(shown.contains("1 MB")) << shown.toStdString();
        } else {
            EXPECT_EQ(form.RootDir(), "None");
            EXPECT_TRUE(form.LblCDName->text().isEmpty());
        }
        EXPECT_GT(form.TreeSoftType->topLevelItemCount(), 0);
        EXPECT_TRUE(form.isVisible());
        disc.form.reset();
    }
}

TEST(Corvale, MissingCatalogueShowsOneErrorAndKeepsTheDesignedTexts) {
    Disc disc(false);
    TFrmSingleMain& form = disc.open();
    ASSERT_EQ(disc.prompter.count(Ask::Error), 1);
    EXPECT_TRUE(disc.prompter.textsOf(Ask::Error)[0].contains("soft.mdb"))
        << disc.prompter.textsOf(Ask::Error)[0].toStdString();
    EXPECT_EQ(form.TreeSoftType->topLevelItemCount(), 0);
    EXPECT_EQ(form.LblCDName->text(), QString::fromUtf8("光盘名称"));
    EXPECT_EQ(form.LblCDMaker->text(), "LblCDMaker");
    EXPECT_EQ(form.LblHomePage->text(), "LblHomePage");
    EXPECT_TRUE(form.RootDir().empty());
    EXPECT_EQ(form.size(), QSize(800, 600));
    EXPECT_TRUE(form.isVisible());
    // No file was created in its place.
    EXPECT_FALSE(std::filesystem::exists(disc.dir.path() / "soft.mdb"));

    click(form.LblHomePage);
    click(form.Label3);
    EXPECT_TRUE(disc.shell.openedAddresses.isEmpty());
    EXPECT_TRUE(disc.shell.refusedAddresses.isEmpty());
    EXPECT_TRUE(disc.shell.openedPaths.isEmpty());

    click(form.Label2);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(disc.prompter.count(Ask::Error), 1);
}

TEST(Corvale, CloseAreaClosesTheWindowAndTheConnection) {
    Disc disc;
    TFrmSingleMain& form = disc.open();
    ASSERT_TRUE(form.ADOConnection1.Connected());
    click(form.Label2);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.ADOConnection1.Connected());
    EXPECT_FALSE(form.RsNode.Active());
    EXPECT_EQ(disc.prompter.count(Ask::Error), 0);
}

TEST(Corvale, WindowIsCentredOnTheScreen) {
    Disc disc;
    TFrmSingleMain& form = disc.open();
    const QRect screen = form.screen()->geometry();
    EXPECT_EQ(form.pos(), QPoint(screen.left() + (screen.width() - 800) / 2,
                                 screen.top() + (screen.height() - 600) / 2));
}

}  // namespace
