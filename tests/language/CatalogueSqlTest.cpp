// The sample catalogues that ship as SQL text in data/catalogues/: each must
// build on data/schema.sql and hold a small but consistent catalogue whose
// relative addresses name the sample files in data/samples/.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ShippedFiles.h"
#include "support/TempDir.h"  // sourceDataDir()

namespace fs = std::filesystem;

namespace {

// Every path in this file hangs from the source tree's data folder.
fs::path dataDir() { return testing_support::sourceDataDir(); }

// These deleters let Db and Stmt close the database and finalize the statement on every way out,
// including a throw from query.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

// The handle is wrapped before rc is tested, so a handle returned alongside a failure is still
// closed when the throw leaves.
Db openMemory() {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open(":memory:", &raw);
    Db db(raw);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot open an in-memory database");
    return db;
}

// Runs a whole script; returns the database's message on failure.
std::string runScript(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    // sqlite3_exec runs the script's statements in turn and stops at the first that fails; an
    // empty result means success, which callers test with error.empty().
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return {};
    // A failure without a message still yields non-empty text, so it cannot pass for success; the
    // message belongs to SQLite and must go back through sqlite3_free.
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    return text;
}

using Row = std::vector<std::string>;

// Only the first statement of sql is prepared. Every column is read as text, so an integer 12
// comes back as "12", and SQL NULL becomes "<NULL>" so each row keeps one entry per column.
std::vector<Row> query(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    Stmt stmt(raw);
    std::vector<Row> rows;
    // Stepping stops at the first result that is not a row, whether done or an error.
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i) {
            const auto* text = sqlite3_column_text(stmt.get(), i);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "<NULL>");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<fs::path> catalogueScripts() {
    std::vector<fs::path> scripts;
    for (const auto& entry : fs::directory_iterator(dataDir() / "catalogues"))
        if (entry.is_regular_file() && entry.path().extension() == ".sql")
            scripts.push_back(entry.path());
    // Directory order is unspecified; sorting gives every test the same script order.
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

// The script runs only if the schema built, so error holds the first failure; the database comes
// back either way, and callers check error before querying it.
Db buildCatalogue(const fs::path& script, std::string& error) {
    auto db = openMemory();
    error = runScript(db.get(), shipped::readFile(dataDir() / "schema.sql"));
    if (error.empty()) error = runScript(db.get(), shipped::readFile(script));
    return db;
}

// An address ending in this marker names a folder rather than a file.
constexpr std::string_view kDirTag = "{Dir}";

}  // namespace

TEST(SampleCatalogues, OneShipsForEveryLanguageFile) {
    // The reverse direction (every language names a shipped catalogue) is a
    // language-file test; here: no catalogue ships that no language opens.
    std::set<std::string> named;
    for (const auto& entry : fs::directory_iterator(dataDir() / "Language")) {
        if (entry.path().extension() != ".ini" || entry.path().filename() == "language.ini")
            continue;
        const auto doc = shipped::parseIni(shipped::readFile(entry.path()));
        const auto* s = doc.find("Database");
        const auto* k = s ? s->find("Database") : nullptr;
        // Only the stem is kept, so a value "x.mdb" matches the script "x.sql"; a language file
        // without the key adds nothing.
        if (k) named.insert(fs::path(k->value).stem().string());
    }
    const auto scripts = catalogueScripts();
    ASSERT_FALSE(scripts.empty());
    for (const auto& script : scripts)
        EXPECT_TRUE(named.count(script.stem().string())) << script.filename();
}

TEST(SampleCatalogues, BuildOnTheSchemaWithoutNamingKeys) {
    // The database numbers TypeID and SoftID; an INSERT that names either
    // would fight the numbering the programs rely on.
    const std::regex insertColumns(R"(INSERT\s+INTO\s+\w+\s*\(([^)]*)\))", std::regex::icase);
    // Word bounds keep columns such as FatherID or SoftChildID from matching.
    const std::regex keyColumn(R"(\b(TypeID|SoftID)\b)", std::regex::icase);
    for (const auto& script : catalogueScripts()) {
        SCOPED_TRACE(script.filename().string());
        const auto text = shipped::readFile(script);
        EXPECT_EQ(shipped::utf8Fault(text), "");
        for (std::sregex_iterator it(text.begin(), text.end(), insertColumns), end; it != end; ++it)
            EXPECT_FALSE(std::regex_search((*it)[1].str(), keyColumn)) << (*it)[0].str();

        std::string error;
        const auto db = buildCatalogue(script, error);
        EXPECT_EQ(error, "");
    }
}

TEST(SampleCatalogues, FormATreeTwoLevelsDeepWithSoftsAtSeveralLevels) {
    for (const auto& script : catalogueScripts()) {
        SCOPED_TRACE(script.filename().string());
        std::string error;
        const auto db = buildCatalogue(script, error);
        ASSERT_EQ(error, "");

        // Depth of every type: 0 at the top level. A FatherID that names no
        // type leaves the type out of every tree.
        std::map<std::string, std::string> parent;
        // Ids stay as the text query returns; a FatherID of "0" marks the top level.
        for (const auto& row : query(db.get(), "SELECT TypeID, FatherID, TypeName FROM SoftType"))
            parent[row[0]] = row[1];
        std::map<std::string, int> depth;
        for (const auto& [id, father] : parent) {
            int d = 0;
            std::string at = father;
            // Each step up adds one level: a type whose father's father is "0" gets depth 2.
            while (at != "0") {
                ASSERT_TRUE(parent.count(at))
                    << "type " << id << " hangs below missing type " << at;
                // A failed ASSERT leaves the whole test body, so later scripts are not checked
                // either; 32 steps bound the walk when fathers form a loop.
                ASSERT_LT(++d, 32) << "type " << id << " lies in a cycle";
                at = parent[at];
            }
            depth[id] = d;
        }
        int top = 0, deepest = 0;
        for (const auto& [id, d] : depth) {
            // A true comparison adds 1, so top counts the types at depth 0.
            top += d == 0;
            deepest = std::max(deepest, d);
        }
        EXPECT_GE(top, 3);
        EXPECT_LE(top, 4);
        EXPECT_EQ(deepest, 2) << "sub-types two levels deep";

        // Names are unique, since the script finds parents by name.
        EXPECT_TRUE(
            query(db.get(), "SELECT TypeName FROM SoftType GROUP BY TypeName HAVING COUNT(*) > 1")
                .empty());

        // Every soft is filed under an existing type; softs at every depth,
        // a top-level type among them.
        std::set<int> softDepths;
        const auto softs = query(db.get(), "SELECT SoftName, SoftChildID FROM SoftDetail");
        EXPECT_GE(softs.size(), 6u);
        for (const auto& row : softs) {
            // SoftChildID names the type a soft is filed under, so it must be a key of depth.
            ASSERT_TRUE(depth.count(row[1])) << row[0] << " is filed under missing type " << row[1];
            softDepths.insert(depth[row[1]]);
        }
        // Set equality asks for softs at each of depths 0, 1 and 2.
        EXPECT_EQ(softDepths, (std::set<int>{0, 1, 2}));
    }
}

TEST(SampleCatalogues, FillEveryFieldOfEverySoft) {
    const std::vector<std::string> textColumns = {"SoftName",     "SoftIntro",   "SoftAddress",
                                                  "SoftVersion",  "SoftOS",      "SoftAuthor",
                                                  "SoftHomePage", "SoftDownLoad"};
    for (const auto& script : catalogueScripts()) {
        SCOPED_TRACE(script.filename().string());
        std::string error;
        const auto db = buildCatalogue(script, error);
        ASSERT_EQ(error, "");
        // trim makes a value of blanks alone count as empty.
        for (const auto& column : textColumns)
            EXPECT_TRUE(
                query(db.get(), "SELECT SoftName FROM SoftDetail WHERE trim(" + column + ") = ''")
                    .empty())
                << column << " left empty";
        // The introduction runs over a few lines; sizes are whole numbers.
        EXPECT_TRUE(
            query(db.get(), "SELECT SoftName FROM SoftDetail WHERE instr(SoftIntro, char(10)) = 0")
                .empty());
        // typeof must be 'integer': a size stored as text or as a real number fails.
        EXPECT_TRUE(query(db.get(),
                          "SELECT SoftName FROM SoftDetail WHERE typeof(SoftSize) <> 'integer' "
                          "OR SoftSize < 0")
                        .empty());
        EXPECT_TRUE(query(db.get(),
                          "SELECT TypeName FROM SoftType WHERE trim(TypeName) = '' "
                          "OR trim(TypeIntro) = ''")
                        .empty());
    }
}

TEST(SampleCatalogues, AddressesNameTheShippedSamples) {
    // Addresses already begin with "samples/", so they join to the data folder itself.
    const fs::path samplesRoot = dataDir();  // addresses begin "samples/"
    for (const auto& script : catalogueScripts()) {
        SCOPED_TRACE(script.filename().string());
        std::string error;
        const auto db = buildCatalogue(script, error);
        ASSERT_EQ(error, "");

        int missing = 0, folders = 0, files = 0;
        for (const auto& row :
             query(db.get(), "SELECT SoftName, SoftAddress, SoftSize FROM SoftDetail")) {
            const auto& name = row[0];
            const auto& address = row[1];
            SCOPED_TRACE(name + ": " + address);
            // rfind from position 0 tests that the address starts with the prefix.
            ASSERT_EQ(address.rfind("samples/", 0), 0u) << "relative addresses only";
            ASSERT_EQ(address.find(".."), std::string::npos);

            // Ends-with test; the size check means an address made of the marker alone is not a
            // folder. "samples/x/{Dir}" leaves the folder "samples/x/".
            if (address.size() > kDirTag.size() &&
                address.compare(address.size() - kDirTag.size(), kDirTag.size(), kDirTag) == 0) {
                // A folder soft: the folder before the marker exists.
                const auto folder = address.substr(0, address.size() - kDirTag.size());
                EXPECT_EQ(folder.back(), '/');
                EXPECT_TRUE(fs::is_directory(samplesRoot / folder));
                ++folders;
                continue;
            }
            const auto file = samplesRoot / address;
            // A missing file is counted, not failed; exactly one is expected below.
            if (!fs::exists(file)) {
                ++missing;
                continue;
            }
            EXPECT_TRUE(fs::is_regular_file(file));
            // Size in K: bytes divided by 1000, truncated.
            EXPECT_EQ(row[2], std::to_string(fs::file_size(file) / 1000));
            ++files;
        }
        EXPECT_EQ(missing, 1) << "one soft names a file that does not exist";
        EXPECT_EQ(folders, 1) << "one folder soft";
        EXPECT_GE(files, 4);
    }
}

TEST(SampleFiles, AreSmall) {
    // The walk descends into subfolders, and only regular files are bounded.
    for (const auto& entry : fs::recursive_directory_iterator(dataDir() / "samples")) {
        if (!entry.is_regular_file()) continue;
        EXPECT_LE(entry.file_size(), 8u * 1024) << entry.path();
    }
}
