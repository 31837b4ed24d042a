#pragma once

// What the benchmarks build their fixtures with: a temporary folder removed
// at exit, file helpers, catalogue files written with SQLite directly (the
// layer under test plays no part in making them), a connection on one, and
// a type tree that keeps only what a view would. Each benchmark keeps the
// shape of its own catalogue; this header only writes it.

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ConstValue.h"
#include "core/SoftTreeNode.h"
#include "platform/Database.h"

namespace bench {

namespace fs = std::filesystem;

// A fresh folder below the system's temporary folder, named from stem,
// removed with all it holds when the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& stem = "quillory-bench") {
        std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }
    // The folder with a trailing '/'.
    std::string folder() const { return path_.string() + "/"; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

inline std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes text as the file, creating its folders.
inline void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The SQL text of the shipped schema.
inline std::string schemaText() { return readFile(QUILLORY_SCHEMA_FILE); }

// Runs SQL text (several statements allowed); throws with SQLite's message.
inline void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string error = message ? message : "";
        sqlite3_free(message);
        throw std::runtime_error("fixture SQL failed: " + error);
    }
}

// The values of one soft row; what a benchmark leaves alone gets the
// column's default, as an INSERT that leaves the column out would.
struct SoftRow {
    std::string name;
    std::int64_t type = 0;
    std::string intro;
    std::int64_t size = 0;
    std::string address;
    std::string version;
    std::string os;
    std::string author;
    std::string homePage;
    std::string download;
};

// The i-th of count softs of a large type: names in no order ("Largesoft"
// and a number), versions, authors and home pages of some variety. The
// caller gives the address and the introduction.
inline SoftRow largeSoftRow(int i, int count, std::int64_t type) {
    SoftRow row;
    row.type = type;
    row.name = "Largesoft " + std::to_string((static_cast<long long>(i) * 7919) % count);
    row.size = (i * 31) % 100000;
    row.version = "2.0." + std::to_string(i % 100);
    row.author = "Author " + std::to_string(i % 1000);
    row.homePage = "http://www.example.com/soft/" + std::to_string(i);
    return row;
}

// Writes a new catalogue file: the schema, then types and softs added in
// one transaction, committed by commit(). Removes a file of that name first.
class CatalogueWriter {
public:
    explicit CatalogueWriter(const std::string& path) : db_(nullptr, &sqlite3_close) {
        fs::remove(path);
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db_.reset(raw);
        if (rc != SQLITE_OK) throw std::runtime_error("cannot create " + path);
        exec(db_.get(), schemaText());
        exec(db_.get(), "BEGIN");
        type_ = prepare(
            "INSERT INTO SoftType (TypeID, TypeName, TypeIntro, FatherID) VALUES (?, ?, ?, ?)");
        soft_ = prepare(
            "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, "
            "SoftVersion, SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    }
    ~CatalogueWriter() {
        sqlite3_finalize(type_);
        sqlite3_finalize(soft_);
    }
    CatalogueWriter(const CatalogueWriter&) = delete;
    CatalogueWriter& operator=(const CatalogueWriter&) = delete;

    // A type; id 0 lets the database number it.
    void addType(std::int64_t id, const std::string& name, const std::string& intro,
                 std::int64_t father) {
        if (id > 0)
            sqlite3_bind_int64(type_, 1, id);
        else
            sqlite3_bind_null(type_, 1);
        bindText(type_, 2, name);
        bindText(type_, 3, intro);
        sqlite3_bind_int64(type_, 4, father);
        run(type_);
    }

    void addSoft(const SoftRow& row) {
        bindText(soft_, 1, row.name);
        sqlite3_bind_int64(soft_, 2, row.type);
        bindText(soft_, 3, row.intro);
        sqlite3_bind_int64(soft_, 4, row.size);
        bindText(soft_, 5, row.address);
        bindText(soft_, 6, row.version);
        bindText(soft_, 7, row.os);
        bindText(soft_, 8, row.author);
        bindText(soft_, 9, row.homePage);
        bindText(soft_, 10, row.download);
        run(soft_);
    }

    void commit() { exec(db_.get(), "COMMIT"); }

private:
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("fixture SQL failed: ") +
                                     sqlite3_errmsg(db_.get()));
        return stmt;
    }
    static void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
        sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void run(sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(std::string("fixture row failed: ") +
                                     sqlite3_errmsg(db_.get()));
    }

    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db_;
    sqlite3_stmt* type_ = nullptr;
    sqlite3_stmt* soft_ = nullptr;
};

// A catalogue shaped like a user's, of types types and 10 softs a type on
// average: a few hundred top-level types, the rest two or three levels deep,
// softs spread at random over the types. The same sizes give the same file.
inline void writeSizedCatalogue(const std::string& path, int types) {
    CatalogueWriter db(path);
    std::mt19937 random(20261214);
    std::vector<int> shallow;
    for (int id = 1; id <= types; ++id) {
        const bool top = shallow.empty() || (id <= 3000 && random() % 10 < 1);
        const int father = top ? 0 : shallow[random() % shallow.size()];
        if (father == 0 || shallow.size() < static_cast<std::size_t>(types) / 3)
            shallow.push_back(id);
        db.addType(0, "Kind " + std::to_string(id), "What this kind holds", father);
    }
    for (int id = 1; id <= 10 * types; ++id) {
        SoftRow row;
        row.name = "Program " + std::to_string(id);
        row.type = 1 + static_cast<int>(random() % static_cast<unsigned>(types));
        row.intro = "A program that does something useful.\r\nSecond line.";
        row.address = "samples/program" + std::to_string(id) + ".zip";
        row.size = static_cast<int>(random() % 100000);
        row.version = "1.0.2";
        row.author = "Some Author";
        row.homePage = "http://www.example.com/";
        db.addSoft(row);
    }
    db.commit();
}

// A catalogue of a million softs in 10,000 types, some 85 MB: names,
// introductions and addresses of everyday length; kMillionNeedles softs
// spread over it carry the word "needle" in their names.
inline constexpr int kMillionSofts = 1'000'000;
inline constexpr int kMillionNeedles = 1000;

inline void writeMillionSoftCatalogue(const std::string& path) {
    CatalogueWriter db(path);
    for (int id = 1; id <= 10000; ++id) {
        const std::string name = "Kind " + std::to_string(id);
        db.addType(id, name, name, id <= 100 ? 0 : 1 + id % 100);
    }
    for (int i = 0; i < kMillionSofts; ++i) {
        SoftRow row;
        const bool needle = i % (kMillionSofts / kMillionNeedles) == 11;
        row.name = (needle ? "Needle program " : "Program ") + std::to_string(i);
        row.type = 1 + i % 10000;
        row.intro = "Useful tool " + std::to_string(i % 977);
        row.address = "/soft/p" + std::to_string(i) + ".zip";
        row.size = i % 100000;
        row.version = "1.0";
        db.addSoft(row);
    }
    db.commit();
}

// A connection and a data set on a catalogue file.
struct OpenCatalogue {
    explicit OpenCatalogue(const std::string& path) : data(connection) {
        connection.SetConnectionString(core::ConnectionText(path));
        connection.Open();
    }
    platform::Connection connection;
    platform::DataSet data;
};

// A tree that only keeps what a view would: node, caption, record, pictures.
class CheapTree : public core::TypeTree {
public:
    struct Item {
        Item* parent;
        std::string caption;
        std::unique_ptr<core::TNodeData> data;
        int image = -1;
        int selected = -1;
    };
    void Clear() override { items_.clear(); }
    Node AppendChild(Node parent, const std::string& caption,
                     std::unique_ptr<core::TNodeData> data) override {
        items_.push_back(Item{static_cast<Item*>(parent), caption, std::move(data)});
        return &items_.back();
    }
    void SetImageIndex(Node node, int imageIndex, int selectedIndex) override {
        static_cast<Item*>(node)->image = imageIndex;
        static_cast<Item*>(node)->selected = selectedIndex;
    }
    std::size_t size() const { return items_.size(); }

private:
    std::deque<Item> items_;
};

}  // namespace bench
