// The soft list: listing the softs of the type a person selects, the rows and
// their icons, sorting by a clicked column.

#include <cmath>

#include "SoftListFixture.h"
#include "core/ConstValue.h"
#include "gui/Text.h"
#include "platform/Database.h"

namespace manager_tests {
namespace {

TEST_F(SoftListTest, MouseClickOnATypeListsItsSoftsAndShowsItsIntroduction) {
    catalogue("englishdb.mdb", std::string(kTypes) + soft("Zip", 2, "/nowhere/zip") +
                                   soft("Rar", 2, "/nowhere/rar") + soft("Vim", 3, "/nowhere/vim") +
                                   soft("Chess", 5, "/nowhere/chess"));
    TFrmMain& w = startReport();
    ASSERT_EQ(selectedCaption(), "Utilities") << "the saved selection at start";

    clickType("Archivers");
    EXPECT_EQ(selectedCaption(), "Archivers");
    EXPECT_EQ(w.statusPanelText(0), "Packing");
    EXPECT_EQ(w.Lbl_SoftType->text(), "Archivers(2)");
    EXPECT_EQ(column(0), QStringList({"Rar", "Zip"}));
    EXPECT_EQ(w.FListMode, 1);

    clickType("Board");
    EXPECT_EQ(w.statusPanelText(0), "Chess and go");
    EXPECT_EQ(w.Lbl_SoftType->text(), "Board(1)");
    EXPECT_EQ(column(0), QStringList({"Chess"}));

    // A top-level type empties the list and leaves the caption strip.
    clickType("Games");
    EXPECT_EQ(w.statusPanelText(0), "Play");
    EXPECT_EQ(w.ListViewSoft->rowCount(), 0);
    EXPECT_EQ(w.Lbl_SoftType->text(), "Board(1)");
}

TEST_F(SoftListTest, KeyboardMovesTheSelectionAndTheListFollows) {
    catalogue("englishdb.mdb", std::string(kTypes) + soft("Zip", 2, "/nowhere/zip") +
                                   soft("Vim", 3, "/nowhere/vim") +
                                   soft("Emacs", 3, "/nowhere/emacs"));
    TFrmMain& w = startReport();
    clickType("Archivers");
    ASSERT_EQ(w.Lbl_SoftType->text(), "Archivers(1)");

    w.TreeSoftType->setFocus();
    QTest::keyClick(w.TreeSoftType, Qt::Key_Down);
    EXPECT_EQ(selectedCaption(), "Editors");
    EXPECT_EQ(w.statusPanelText(0), "Text");
    EXPECT_EQ(w.Lbl_SoftType->text(), "Editors(2)");
    EXPECT_EQ(column(0), QStringList({"Emacs", "Vim"}));
}

TEST_F(SoftListTest, AFocusedTreeWithoutSelectionListsNothing) {
    catalogue("englishdb.mdb", std::string(kTypes) + soft("Zip", 2, "/nowhere/zip"));
    // An index beyond the tree: nothing is selected at start.
    settings("[windows]\r\nIconType=3\r\ntreeviewindex=99\r\n");
    TFrmMain& w = start();
    ASSERT_EQ(w.SelectedTypeNode(), nullptr);
    w.TreeSoftType->setFocus();
    QTest::keyClick(w.TreeSoftType, Qt::Key_Tab);
    EXPECT_EQ(w.SelectedTypeNode(), nullptr);
    EXPECT_EQ(w.ListViewSoft->rowCount(), 0);
    EXPECT_EQ(w.statusPanelText(0), "");
}

TEST_F(SoftListTest, RowsCarryTheCellsAndTheIconOfTheirFiles) {
    const std::string present = dir.write("files/tool.exe", std::string(1500, 'x'));
    const std::string alsoPresent = dir.write("files/other.exe", "y");
    const std::string text = dir.write("files/read.txt", "z");
    const std::string folder = dir.folder() + "files/{Dir}";
    catalogue("englishdb.mdb",
              std::string(kTypes) + soft("Tool", 2, present, 1, "1.0", "Ann", "http://a.example") +
                  soft("Other", 2, alsoPresent, 22) + soft("Read", 2, text, 333) +
                  soft("Gone", 2, "/nowhere/gone.exe", 4444) + soft("Folder", 2, folder, 5) +
                  soft("MissingFolder", 2, "/nowhere/{Dir}", 6));
    TFrmMain& w = startReport();
    clickType("Archivers");
    ASSERT_EQ(w.ListViewSoft->rowCount(), 6);

    const QStringList names = column(0);
    const int tool = static_cast<int>(names.indexOf("Tool"));
    ASSERT_GE(tool, 0);
    EXPECT_EQ(w.ListViewSoft->subItem(tool, 0), "1.0");
    EXPECT_EQ(w.ListViewSoft->subItem(tool, 1), "1K");
    EXPECT_EQ(w.ListViewSoft->subItem(tool, 2), "Ann");
    EXPECT_EQ(w.ListViewSoft->subItem(tool, 3), "http://a.example");
    EXPECT_EQ(w.ListViewSoft->subItem(tool, 4).toStdString(), present);
    EXPECT_EQ(w.ListViewSoft->subItem(tool, 5), "1");

    const QImage notExists =
        QIcon(QString::fromStdString(app() + "icons/FileNotExists.ico")).pixmap(16, 16).toImage();
    const QImage directory =
        QIcon(QString::fromStdString(app() + "icons/Directory.ico")).pixmap(16, 16).toImage();
    ASSERT_NE(notExists, directory);
    auto iconOf = [&](const char* name) {
        return picture(w.ListViewSoft->icon(static_cast<int>(names.indexOf(name))));
    };
    EXPECT_EQ(iconOf("Gone"), notExists);
    EXPECT_EQ(iconOf("Folder"), directory);
    EXPECT_EQ(iconOf("MissingFolder"), directory);
    EXPECT_EQ(iconOf("Tool"), iconOf("Other")) << "one icon per file type";
    EXPECT_NE(iconOf("Tool"), iconOf("Read"));
    EXPECT_NE(iconOf("Tool"), notExists);
    EXPECT_EQ(icons->asked, 2) << "the provider is asked once for .exe and once for .txt";

    // One icon per row read, in reading order.
    ASSERT_EQ(w.ImageListOfFile.size(), 6);
    EXPECT_EQ(picture(w.ImageListOfFile[0]), iconOf("Tool"));
    EXPECT_EQ(picture(w.ImageListOfFile[3]), notExists);
}

TEST_F(SoftListTest, AMissingIconFileEndsTheFillWithAnErrorKeepingTheRowsBefore) {
    const std::string present = dir.write("files/tool.exe", "x");
    catalogue("englishdb.mdb", std::string(kTypes) + soft("B", 2, present) +
                                   soft("A", 2, "/nowhere/a") + soft("C", 2, present));
    startReport();
    fs::remove(dir.path() / "icons" / "FileNotExists.ico");
    clickType("Archivers");
    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_NE(prompter.textsOf(Ask::Error)[0].indexOf("FileNotExists.ico"), -1);
    EXPECT_EQ(column(0), QStringList({"B"})) << "the row before stays, unsorted";
}

// A row that cannot be read ends the fill with an error: the rows before it
// stay, unsorted, and the caption strip counts every soft of the type.
TEST_F(SoftListTest, ARowThatCannotBeReadKeepsTheRowsBeforeItAndTheFullCount) {
    catalogue("englishdb.mdb",
              std::string(kTypes) + soft("D", 2, "/nowhere/d") + soft("B", 2, "/nowhere/b") +
                  soft("C", 2, "/nowhere/c") + soft("A", 2, "/nowhere/a") +
                  // As in a catalogue made elsewhere, without the
                  // trigger that keeps sizes whole numbers.
                  "DROP TRIGGER SoftDetailSizeOnUpdate;\n"
                  "UPDATE SoftDetail SET SoftSize = 'lots' WHERE SoftName = 'C';\n");
    TFrmMain& w = startReport();
    clickType("Archivers");
    ASSERT_EQ(prompter.count(Ask::Error), 1);
    EXPECT_NE(prompter.textsOf(Ask::Error)[0].indexOf("SoftSize"), -1);
    EXPECT_EQ(w.Lbl_SoftType->text(), "Archivers(4)");
    EXPECT_EQ(column(0), QStringList({"D", "B"})) << "the rows before stay, unsorted";

    clickType("Editors");
    EXPECT_EQ(w.Lbl_SoftType->text(), "Editors(0)");
    EXPECT_EQ(w.ListViewSoft->rowCount(), 0);
    EXPECT_EQ(prompter.count(Ask::Error), 1);
}

// A type of a few hundred softs: list, sort and later fills agree.
TEST_F(SoftListTest, ColumnClickSortsAscendingAsTextAndLaterFillsKeepTheColumn) {
    std::string inserts = kTypes;
    for (int i = 0; i < 300; ++i) {
        const std::string name = (i % 2 ? "apple" : "Apple") + std::to_string(i % 7);
        inserts += soft(name, 2, "/nowhere/" + std::to_string(i), (i * 37) % 250, "",
                        "author" + std::to_string(299 - i));
    }
    inserts += soft("zeta", 3, "/nowhere/z", 100) + soft("alpha", 3, "/nowhere/a", 20);
    catalogue("englishdb.mdb", inserts);
    TFrmMain& w = startReport();
    clickType("Archivers");
    ASSERT_EQ(w.ListViewSoft->rowCount(), 300);
    EXPECT_EQ(w.Lbl_SoftType->text(), "Archivers(300)");

    auto expectSorted = [&](int c) {
        const QStringList values = column(c);
        for (int i = 1; i < values.size(); ++i) {
            const std::string a = values[i - 1].toStdString(), b = values[i].toStdString();
            ASSERT_LE(core::CompareText(a, b), 0) << a << " before " << b;
        }
    };
    expectSorted(0);
    // apple and Apple compare equal: they keep the order they were read in,
    // so the first rows of "apple0" are the softs with the lowest keys.
    {
        QStringList ids;
        for (int row = 0; row < w.ListViewSoft->rowCount(); ++row)
            if (w.ListViewSoft->caption(row).toLower() == "apple0")
                ids << w.ListViewSoft->subItem(row, 5);
        ASSERT_FALSE(ids.isEmpty());
        for (int i = 1; i < ids.size(); ++i) EXPECT_LT(ids[i - 1].toInt(), ids[i].toInt());
    }

    clickColumn(2);
    EXPECT_EQ(SortColumn, 2);
    expectSorted(2);
    clickColumn(2);
    expectSorted(2);  // a second click keeps the ascending order

    clickType("Editors");
    EXPECT_EQ(column(2), QStringList({"100K", "20K"})) << "sizes sort as text";

    clickColumn(3);
    clickType("Archivers");
    expectSorted(3);
    EXPECT_EQ(w.ListViewSoft->subItem(0, 2), "author0");
}

// WCAG contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

struct SelectionCase {
    const char* label;
    int iconType;
    const char* colours;  // settings lines for the list's own colours
};

class SelectionLookTest : public SoftListTest, public testing::WithParamInterface<SelectionCase> {};

// The selected row is drawn in the desktop's selection colours, its text
// readable on the bar, whatever colours the list itself was given.
TEST_P(SelectionLookTest, TheSelectedRowShowsReadableInTheSelectionColours) {
    const SelectionCase& c = GetParam();
    catalogue("englishdb.mdb", std::string(kTypes) + soft("Wide selected name", 2, "/nowhere/a") +
                                   soft("Other", 2, "/nowhere/b"));
    settings("[windows]\r\nIconType=" + std::to_string(c.iconType) + "\r\n" + c.colours);
    TFrmMain& w = start();
    w.resize(900, 600);
    clickType("Archivers");
    QAbstractItemView* view = w.ListViewSoft->currentView();
    const int row = rowOf("Wide selected name");
    const QRect rect = view->visualRect(w.ListViewSoft->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(w.ListViewSoft->selectedRows(), QList<int>({row}));

    const QImage shot = view->viewport()->grab().toImage();
    const QPalette palette = view->viewport()->palette();
    const QColor bars[] = {palette.color(QPalette::Active, QPalette::Highlight),
                           palette.color(QPalette::Inactive, QPalette::Highlight)};
    // The item's rectangle without its icon and its grid lines.
    const QRect area = rect.adjusted(1, 1, -2, -2);
    int onBar = 0;
    double best = 1;
    QColor bar;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            for (const QColor& b : bars) {
                if (near(pixel, b)) {
                    ++onBar;
                    bar = b;
                }
            }
        }
    }
    ASSERT_GT(onBar, area.width() * area.height() / 4) << "the selection colour fills the row";
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(shot.pixelColor(x, y), bar));
    EXPECT_GE(best, 3.0) << "the text stands out from the bar";

    // The report style keeps its grid lines, on the selected row too.
    if (c.iconType == 3) {
        for (const int r : {row, rowOf("Other")}) {
            const QRect cell = view->visualRect(w.ListViewSoft->model()->index(r, 1));
            EXPECT_TRUE(near(shot.pixelColor(cell.right(), cell.center().y()), QColor(0xd8d8d8)))
                << "row " << r;
            EXPECT_TRUE(near(shot.pixelColor(cell.center().x(), cell.bottom()), QColor(0xd8d8d8)))
                << "row " << r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Styles, SelectionLookTest,
    testing::Values(SelectionCase{"Report", 3, ""}, SelectionCase{"SmallIcons", 1, ""},
                    SelectionCase{"LargeIcons", 2, ""},
                    SelectionCase{"ReportInOwnColours", 3,
                                  "ListViewBackColor=clBlack\r\nListViewFontColor=clWhite\r\n"}),
    [](const testing::TestParamInfo<SelectionCase>& info) { return info.param.label; });

// Every soft's file is of a kind of its own, so each icon the list finds
// asks the provider once: the provider's count is the number of files whose
// icon was looked for. A row's file is looked at when the row is shown, and
// the icon is the one the file's kind has. (The large-icon style measures
// every item, icon included, when it lays the list out.)
TEST_F(SoftListTest, AFilesIconIsFoundWhenItsRowIsShown) {
    constexpr int kRows = 400;
    std::string inserts = kTypes;
    std::vector<std::string> paths;
    for (int i = 0; i < kRows; ++i) {
        paths.push_back(dir.write("files/soft" + std::to_string(i) + ".k" + std::to_string(i), ""));
        inserts += soft("soft" + std::to_string(1000 + i), 2, paths.back());
    }
    catalogue("englishdb.mdb", inserts);
    gui::FixedFileIconProvider expected;
    auto iconOfKind = [&](int i) {
        return picture(expected.iconFor(QFileInfo(gui::qText(paths[i]))));
    };

    struct Case {
        const char* iconType;
        TSoftListView::ViewStyle style;
    };
    for (const Case& c : {Case{"3", TSoftListView::ViewStyle::Report},
                          Case{"1", TSoftListView::ViewStyle::SmallIcon}}) {
        SCOPED_TRACE(c.iconType);
        settings(std::string("[windows]\r\nIconType=") + c.iconType + "\r\n");
        TFrmMain& w = start();
        auto provider = std::make_unique<gui::FixedFileIconProvider>();
        icons = provider.get();
        w.setFileIconProvider(std::move(provider));
        ASSERT_EQ(w.ListViewSoft->viewStyle(), c.style);
        clickType("Archivers");
        ASSERT_EQ(w.ListViewSoft->rowCount(), kRows);
        QAbstractItemView* view = w.ListViewSoft->currentView();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        view->viewport()->repaint();
        const int shown = icons->asked;
        EXPECT_GT(shown, 0) << "the rows in sight show their icons";
        EXPECT_LT(shown, kRows / 4) << "rows out of sight are not looked at";

        // The person goes to the last row: its file is looked at now.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(w.ListViewSoft->model()->index(0, 0)).center());
        QTest::keyClick(view, Qt::Key_End);
        QApplication::processEvents();
        view->viewport()->repaint();
        const int last = kRows - 1;
        ASSERT_EQ(w.ListViewSoft->selectedRow(), last);
        EXPECT_GT(icons->asked, shown);
        EXPECT_LT(icons->asked, kRows / 2);
        EXPECT_EQ(picture(w.ListViewSoft->icon(last)), iconOfKind(last));
        EXPECT_EQ(picture(w.ListViewSoft->icon(0)), iconOfKind(0));
        // The image list holds the rows' icons in reading order.
        ASSERT_EQ(w.ImageListOfFile.size(), kRows);
        EXPECT_EQ(picture(w.ImageListOfFile[123]), iconOfKind(123));
        window.reset();
    }
}

// The start reads the restored type's softs once: the first showing restores
// the selection the creation restored, and the list shows that type as the
// catalogue still holds it. What the window shows is what reading them again
// would show; softs another program added in between are read again.
TEST_F(SoftListTest, TheStartListsTheRestoredTypeOnceUnlessTheCatalogueChanged) {
    catalogue("englishdb.mdb", std::string(kTypes) + soft("beta", 2, "/nowhere/b") +
                                   soft("apple", 2, "/nowhere/p") + soft("Alpha", 2, "/nowhere/a") +
                                   soft("Gamma", 3, "/nowhere/g"));
    settings("[Windows]\r\nIconType=3\r\ntreeviewindex=1\r\n");
    TFrmMain& w = start();
    EXPECT_EQ(w.ListViewSoft->fillCount(), 1);
    EXPECT_EQ(w.Lbl_SoftType->text(), "Archivers(3)");
    EXPECT_EQ(column(0), QStringList({"Alpha", "apple", "beta"}));
    EXPECT_EQ(w.statusPanelText(0), "Packing");
    EXPECT_TRUE(w.ListViewSoft->selectedRows().isEmpty());
    EXPECT_EQ(prompter.count(Ask::Error), 0);

    window.reset();
    window = std::make_unique<TFrmMain>(app(), prompter, shell);
    ASSERT_EQ(column(0), QStringList({"Alpha", "apple", "beta"}));
    {
        platform::Connection other;
        other.SetConnectionString(core::ConnectionText(dbPath()));
        other.Open();
        other.Execute(soft("Aardvark", 2, "/nowhere/r"));
        other.Close();
    }
    window->show();
    EXPECT_EQ(window->ListViewSoft->fillCount(), 2);
    EXPECT_EQ(window->Lbl_SoftType->text(), "Archivers(4)");
    EXPECT_EQ(column(0), QStringList({"Aardvark", "Alpha", "apple", "beta"}));
}

// Sorting moves rows, and the selected softs stay selected with them.
TEST_F(SoftListTest, TheSelectionFollowsItsRowsWhenAColumnClickSortsThem) {
    catalogue("englishdb.mdb", fourArchivers());
    TFrmMain& w = startReport();
    clickType("Archivers");
    ASSERT_EQ(column(0), QStringList({"Alpha", "Bravo", "Charlie", "Delta"}));
    clickRow(rowOf("Bravo"));
    clickRow(rowOf("Delta"), Qt::ControlModifier);

    clickColumn(3);
    ASSERT_EQ(column(0), QStringList({"Bravo", "Charlie", "Alpha", "Delta"}));
    QStringList selected;
    for (int row : w.ListViewSoft->selectedRows()) selected << w.ListViewSoft->caption(row);
    EXPECT_EQ(selected, QStringList({"Bravo", "Delta"}));
    EXPECT_EQ(w.ListViewSoft->currentView()->currentIndex().row(), rowOf("Delta"));
}

}  // namespace
}  // namespace manager_tests
