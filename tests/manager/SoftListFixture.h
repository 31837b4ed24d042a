#pragma once

// The main window with a catalogue of a few types and softs, driven as a
// person does: clicks on types, rows and column headers, key presses.

#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include "ManagerFixture.h"
#include "core/SoftStatements.h"
#include "gui/FileIcons.h"
#include "gui/TreeAdapter.h"
#include "support/CatalogueFixture.h"

namespace manager_tests {

inline std::string sqlText(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// Utilities (1) > Archivers (2), Editors (3); Games (4) > Board (5).
inline const char* kTypes =
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Utilities', 'Small tools', 0);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Archivers', 'Packing', 1);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Editors', 'Text', 1);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Games', 'Play', 0);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Board', 'Chess and go', 4);\n";

inline std::string soft(const std::string& name, int type, const std::string& address, int size = 0,
                        const std::string& version = "", const std::string& author = "",
                        const std::string& homePage = "") {
    return "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftAddress, SoftSize, SoftVersion, "
           "SoftAuthor, SoftHomePage) VALUES (" +
           sqlText(name) + ", " + std::to_string(type) + ", " + sqlText(address) + ", " +
           std::to_string(size) + ", " + sqlText(version) + ", " + sqlText(author) + ", " +
           sqlText(homePage) + ");\n";
}

// Four softs of Archivers, read in no order of any column: names Delta,
// Alpha, Charlie, Bravo; authors zed, yan, xu, wu.
inline std::string fourArchivers() {
    return std::string(kTypes) + soft("Delta", 2, "/nowhere/d", 1, "", "zed") +
           soft("Alpha", 2, "/nowhere/a", 2, "", "yan") +
           soft("Charlie", 2, "/nowhere/c", 3, "", "xu") +
           soft("Bravo", 2, "/nowhere/b", 4, "", "wu");
}

inline QImage picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

class SoftListTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        const fs::path shipped = testing_support::programDir();
        fs::copy(shipped / "icons", dir.path() / "icons", fs::copy_options::recursive);
        SortColumn = 0;
    }
    void TearDown() override {
        SortColumn = 0;
        ManagerTest::TearDown();
    }

    // Starts in report style with fixed file icons.
    TFrmMain& startReport() {
        settings("[windows]\r\nIconType=3\r\n");
        TFrmMain& w = start();
        auto provider = std::make_unique<gui::FixedFileIconProvider>();
        icons = provider.get();
        w.setFileIconProvider(std::move(provider));
        return w;
    }

    QTreeWidgetItem* typeItem(const QString& caption) const {
        const auto found =
            window->TreeSoftType->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // A click on the type's row, as a person makes it.
    void clickType(const QString& caption, Qt::MouseButton button = Qt::LeftButton) {
        QTreeWidgetItem* item = typeItem(caption);
        ASSERT_NE(item, nullptr) << caption.toStdString();
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
        QTreeWidget* tree = window->TreeSoftType;
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), button, {}, tree->visualItemRect(item).center());
    }

    void clickColumn(int column) {
        QHeaderView* header = window->ListViewSoft->reportView()->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    QStringList column(int c) const {
        QStringList out;
        for (int row = 0; row < window->ListViewSoft->rowCount(); ++row)
            out << (c == 0 ? window->ListViewSoft->caption(row)
                           : window->ListViewSoft->subItem(row, c - 1));
        return out;
    }

    QPoint rowCentre(int row) const {
        QTreeView* view = window->ListViewSoft->reportView();
        return view->visualRect(window->ListViewSoft->model()->index(row, 0)).center();
    }

    // A click on a row of the report view; Ctrl adds it to the selection.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTreeView* view = window->ListViewSoft->reportView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rowCentre(row));
    }

    // The press and release of the first click, then the second click.
    void doubleClickRow(int row) {
        QTreeView* view = window->ListViewSoft->reportView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(row));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowCentre(row));
    }

    int rowOf(const QString& caption) const {
        for (int row = 0; row < window->ListViewSoft->rowCount(); ++row)
            if (window->ListViewSoft->caption(row) == caption) return row;
        return -1;
    }

    std::string dbPath() const { return app() + "englishdb.mdb"; }

    // Runs SQL on the open catalogue with SQLite directly, as another
    // program may: a trigger that makes a statement fail is planted so,
    // since a catalogue holding one is refused at opening.
    void plant(const std::string& sql) const { catalogue_test::runSql(dbPath(), sql); }

    long long count(const std::string& sql) const {
        return catalogue_test::queryInt(dbPath(), sql);
    }

    // The first column of every row of a query, read with SQLite directly.
    QStringList texts(const std::string& sql) const {
        QStringList out;
        sqlite3* db = nullptr;
        sqlite3_open_v2(dbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                out << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

    gui::FixedFileIconProvider* icons = nullptr;
};

}  // namespace manager_tests
