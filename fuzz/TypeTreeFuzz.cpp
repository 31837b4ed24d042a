// LoadSoftTypes and BuildTypeTree on random tables, in every style: the
// cache holds the table in descending key order, and the tree equals the
// one built by the plain recursive algorithm (each type the first child of
// its parent, its softs first under it in the CD browser), with every key
// carried whole.

#include <sqlite3.h>

#include <charconv>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/SoftTreeNode.h"
#include "fuzz/CatalogueFixture.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SqliteJail.h"
#include "platform/Database.h"

namespace {

using core::TNodeData;
using core::TreeStyle;

// One node of a tree kept for comparison: its caption, a copy of its record, its image pair (-1
// until SetImageIndex sets it) and its children in the order they are shown.
struct Item {
    std::string caption;
    TNodeData data;
    int image = -1;
    int selected = -1;
    std::vector<std::unique_ptr<Item>> children;
};

// What the builder hands over, kept as a tree.
class BuiltTree : public core::TypeTree {
public:
    // The children go with the top-level nodes, because each list owns its nodes through
    // unique_ptr.
    void Clear() override { top.clear(); }
    // Copies the record into the node, so the builder's unique_ptr frees its copy on return. A
    // null parent means the top level. The handle returned is the Item's own address.
    Node AppendChild(Node parent, const std::string& caption,
                     std::unique_ptr<TNodeData> data) override {
        auto node = std::make_unique<Item>();
        node->caption = caption;
        // A null record stops the run instead of being stored as an empty record.
        if (!data) fuzz::fail("a node without a record");
        node->data = *data;
        auto& list = parent ? static_cast<Item*>(parent)->children : top;
        list.push_back(std::move(node));
        // The address stays valid while the list grows, because the vector moves only the
        // unique_ptrs and never the Items.
        return list.back().get();
    }
    // The handle must be one that AppendChild returned for this tree, since it is cast straight
    // back to Item.
    void SetImageIndex(Node node, int image, int selected) override {
        static_cast<Item*>(node)->image = image;
        static_cast<Item*>(node)->selected = selected;
    }
    std::vector<std::unique_ptr<Item>> top;
};

// Parses the whole text as a signed 64-bit decimal. Empty text, a trailing character or overflow
// gives nullopt: "12" gives 12, "12a" and "+5" give nullopt, and "9223372036854775808" is out of
// range.
std::optional<std::int64_t> key(const std::string& text) {
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// The plain algorithm, word for word: take the cache in its order, put each
// type whose FatherID matches first under the parent, build below it, then
// (CD browser) put each of its softs first under it.
void plainBuild(const core::TSoftTypeNode& cache, std::int64_t fatherId,
                std::vector<std::unique_ptr<Item>>& list, TreeStyle style, platform::DataSet& rs) {
    // Scans the whole cache once for each parent, so rows whose keys do not parse are skipped at
    // every level.
    const std::size_t n = cache.Count();
    for (std::size_t i = 0; i < n; ++i) {
        const auto father = key(cache.FatherIDs[i]);
        const auto id = key(cache.TypeIDs[i]);
        // Example: building under 0 takes only the rows whose FatherID parses to 0. A row with
        // FatherID "7" waits until the row with TypeID 7 is placed.
        if (!father || !id || *father != fatherId) continue;
        auto node = std::make_unique<Item>();
        node->data.TypeName = cache.TypeNames[i];
        node->data.TypeIntro = cache.TypeIntros[i];
        node->data.FatherID = *father;
        node->data.TypeID = *id;
        node->caption =
            style == TreeStyle::CdBrowser ? "[" + cache.TypeNames[i] + "]" : cache.TypeNames[i];
        if (style != TreeStyle::CdBrowser) {
            // Manager and Picker give top-level types 3/18 and deeper types 58/60. CdBrowser
            // leaves -1/-1, which outline prints, so a builder that sets images there gives a
            // different outline.
            node->image = *father == 0 ? 3 : 58;
            node->selected = *father == 0 ? 18 : 60;
        }
        // Each match goes to the front. The cache is checked to be descending, so siblings end up
        // ascending: cache rows 9, 5, 2 under 0 give 2, 5, 9.
        Item& inserted = *list.insert(list.begin(), std::move(node))->get();
        // The recursion comes before the softs, so the softs, also put at the front, come before
        // the subtypes. Ids are unique and never 0, so only chains that end at 0 are reached, and
        // the recursion ends.
        plainBuild(cache, *id, inserted.children, style, rs);
        if (style == TreeStyle::CdBrowser) {
            // The DataSet is shared with the builder, so it is closed first in case it is still
            // open, and closed again after the loop for the final Active check.
            rs.Close();
            rs.SetCommandText("SELECT * FROM SoftDetail WHERE SoftChildID = " +
                              std::to_string(*id));
            rs.Open();
            // RecordCount bounds the loop, and Next moves one row each time. The softs are
            // inserted at the front, so they come out in reverse row order.
            const int count = rs.RecordCount();
            for (int r = 0; r < count; ++r) {
                auto soft = std::make_unique<Item>();
                // A soft carries only its SoftID. Its other record fields keep the TNodeData
                // defaults, and its images stay -1.
                soft->data.SoftID = rs.FieldAsInteger("SoftID");
                soft->caption = rs.FieldAsString("SoftName");
                inserted.children.insert(inserted.children.begin(), std::move(soft));
                rs.Next();
            }
            rs.Close();
        }
    }
}

// Writes one line per node, depth first, with the depth, caption, every record field and both
// image indices. Any difference in order, nesting, caption, key or image therefore shows in the
// text. Keys are printed in full, so a key cut to 32 bits would differ.
void outline(const std::vector<std::unique_ptr<Item>>& list, int depth, std::string& out) {
    for (const auto& node : list) {
        const TNodeData& d = node->data;
        out += std::to_string(depth) + " " + node->caption + " {" + d.TypeName + "|" + d.TypeIntro +
               "|" + std::to_string(d.FatherID) + "|" + std::to_string(d.TypeID) + "|" +
               std::to_string(d.SoftID) + "} " + std::to_string(node->image) + "/" +
               std::to_string(node->selected) + "\n";
        outline(node->children, depth + 1, out);
    }
}

// Reads one selector byte. For kind % 8: 0 gives 2147483647..2147483650, 1 gives 0..2^63-1 (the
// shift clears the sign bit), 2 gives -2147483640 down to -2147483895, and 3..7 give 0..23. 0 is
// possible, and callers skip it.
std::int64_t pickKey(fuzz::Input& in) {
    const std::uint8_t kind = in.byte();
    switch (kind % 8) {
        case 0:
            return 2147483647LL + (in.byte() % 4);  // around the end of 32 bits
        case 1:
            return static_cast<std::int64_t>(in.u64() >> 1);  // anything positive
        case 2:
            return -static_cast<std::int64_t>(in.byte()) - 2147483640LL;  // far below
        default:
            return in.byte() % 24;  // the common case: small keys that meet
    }
}

// Writes rows with SQLite directly, every value bound.
class Rows {
public:
    // Opens an existing file read-write without creating it. All inserts run in one transaction,
    // begun here and committed by the destructor, so the rows exist on disk only once the object
    // is gone.
    explicit Rows(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            fuzz::fail("cannot open the table file");
        }
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        prepare(&type_,
                "INSERT INTO SoftType (TypeID, TypeName, TypeIntro, FatherID) VALUES (?, ?, ?, ?)");
        prepare(&soft_, "INSERT INTO SoftDetail (SoftID, SoftName, SoftChildID) VALUES (?, ?, ?)");
    }
    ~Rows() {
        sqlite3_finalize(type_);
        sqlite3_finalize(soft_);
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            fuzz::fail("cannot write the table");
        }
        sqlite3_close(db_);
    }
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the text, so the strings need not outlive the call. The
    // length is passed, so the text is taken by size rather than up to a NUL.
    void type(std::int64_t id, const std::string& name, const std::string& intro,
              std::int64_t father) {
        sqlite3_bind_int64(type_, 1, id);
        sqlite3_bind_text(type_, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(type_, 3, intro.data(), static_cast<int>(intro.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(type_, 4, father);
        run(type_);
    }
    void soft(std::int64_t id, const std::string& name, std::int64_t type) {
        sqlite3_bind_int64(soft_, 1, id);
        sqlite3_bind_text(soft_, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(soft_, 3, type);
        run(soft_);
    }

private:
    void prepare(sqlite3_stmt** stmt, const char* sql) {
        if (sqlite3_prepare_v2(db_, sql, -1, stmt, nullptr) != SQLITE_OK) {
            fuzz::fail(std::string("cannot prepare: ") + sqlite3_errmsg(db_));
        }
    }
    // Any result other than SQLITE_DONE stops the run. The reset lets the statement run again, and
    // each call rebinds every parameter.
    void run(sqlite3_stmt* stmt) {
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            fuzz::fail(std::string("cannot insert: ") + sqlite3_errmsg(db_));
        }
        sqlite3_reset(stmt);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* type_ = nullptr;
    sqlite3_stmt* soft_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::jailSqlite();
    return 0;
}

// The empty catalogue bytes are built once. Each input then starts from a fresh copy of the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string empty = fuzz::catalogueBytes("");
    fuzz::Input in(data, size);

    const auto file = fuzz::scratchFolder() / "englishdb.mdb";
    std::error_code ec;
    // Removes a journal left by an earlier input, so SQLite does not apply it to the fresh file.
    std::filesystem::remove(file.string() + "-journal", ec);
    fuzz::writeFile(file, empty);

    // A random table: keys mostly small so that parents are found, some at
    // or beyond the end of 32 bits, never 0 (the database never gives 0).
    std::set<std::int64_t> typeIds;
    std::set<std::int64_t> softIds;
    {
        Rows rows(file);
        // Up to 47 rows are tried. The bytes for a row are drawn before the zero and duplicate
        // checks, so the input is read the same way whether or not the row is written.
        const int types = in.byte() % 48;
        for (int t = 0; t < types; ++t) {
            const std::int64_t id = pickKey(in);
            // One father in five comes from pickKey, which can be large, negative or 0. The rest
            // are 0..23, where 0 puts the type at the top level.
            const std::int64_t father = in.byte() % 5 == 0 ? pickKey(in) : in.byte() % 24;
            const std::string name = in.text(6);
            const std::string intro = in.text(4);
            // typeIds holds exactly the written ids, which the cache check below compares against.
            if (id == 0 || !typeIds.insert(id).second) continue;
            rows.type(id, name, intro, father);
        }
        const int softs = in.byte() % 24;
        for (int s = 0; s < softs; ++s) {
            // Soft ids are mostly 1..256, and one in seven comes from pickKey. SoftChildID is
            // 0..23 and may match no type, in which case that soft is never shown.
            const std::int64_t id = in.byte() % 7 == 0 ? pickKey(in) : in.byte() + 1;
            const std::string name = in.text(6);
            const std::int64_t type = in.byte() % 24;
            if (id == 0 || !softIds.insert(id).second) continue;
            rows.soft(id, name, type);
        }
    }

    // Opened only after the block closes, so Rows has already committed.
    platform::Connection connection;
    connection.SetConnectionString(fuzz::connectionText(file));
    connection.Open();
    platform::DataSet rs(connection);

    // Each style starts from a new cache and tree but uses the same DataSet.
    for (const TreeStyle style : {TreeStyle::Manager, TreeStyle::Picker, TreeStyle::CdBrowser}) {
        core::TSoftTypeNode cache;
        BuiltTree built;
        core::ReloadTypeTree({built, cache, style, &rs});

        // The cache: every row, in descending key order.
        fuzz::check(cache.Count() == typeIds.size(), "the cache misses rows");
        // typeIds is ascending, so walking it from rbegin gives descending order. The comparison
        // is on text, so 2147483648 must appear as "2147483648".
        auto it = typeIds.rbegin();
        for (std::size_t i = 0; i < cache.Count(); ++i, ++it) {
            fuzz::check(cache.TypeIDs[i] == std::to_string(*it),
                        "the cache is not in descending key order");
        }

        std::vector<std::unique_ptr<Item>> expected;
        // Built from the cache the builder just filled, so this compares the shape of the tree and
        // not the loading.
        plainBuild(cache, 0, expected, style, rs);
        std::string want;
        std::string got;
        outline(expected, 0, want);
        outline(built.top, 0, got);
        if (got != want)
            fuzz::fail("the tree differs from the plain build:\nwant:\n" + want + "got:\n" + got);
        // Both the builder and plainBuild must leave the DataSet closed.
        fuzz::check(!rs.Active(), "the data set was left open");
    }
    return 0;
}
