// The database layer on damaged catalogue files: connecting either fails
// with a DbError naming the file and leaves the file as it was, or gives a
// connection whose type cache and tree load or fail cleanly, with the cache
// lists always of one length.

#include <sqlite3.h>

#include <string>

#include "core/SoftTreeNode.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Database.h"

namespace {

class NoTree : public core::TypeTree {
public:
    void Clear() override { nodes = 0; }
    Node AppendChild(Node, const std::string&, std::unique_ptr<core::TNodeData>) override {
        return reinterpret_cast<Node>(++nodes);
    }
    void SetImageIndex(Node, int, int) override {}
    std::uintptr_t nodes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto file = fuzz::scratchFolder() / "englishdb.mdb";
    std::error_code ec;
    for (const char* extra : {"-journal", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + extra, ec);
    }
    fuzz::writeFile(file, bytes);

    platform::Connection connection;
    connection.SetBusyTimeout(0);
    connection.SetConnectionString("DBQ=" + file.string() +
                                   ";DRIVER={Microsoft Access Driver (*.mdb)};");
    try {
        connection.Open();
    } catch (const platform::DbError& error) {
        fuzz::check(std::string(error.what()).find(file.string()) != std::string::npos,
                    "a failed connection does not name the file");
        fuzz::check(fuzz::readFile(file) == bytes, "a failed connection changed the file");
        return 0;
    }
    // A damaged file may be worked on for a long time; a bounded amount is
    // enough to show how it fails.
    sqlite3_progress_handler(
        connection.Handle(), 100000, [](void*) { return 1; }, nullptr);

    platform::DataSet rs(connection);
    core::TSoftTypeNode cache;
    NoTree tree;
    for (const core::TreeStyle style : {core::TreeStyle::Manager, core::TreeStyle::CdBrowser}) {
        try {
            core::ReloadTypeTree({tree, cache, style, &rs});
        } catch (const platform::Error&) {
        }
        fuzz::check(cache.TypeNames.size() == cache.Count() &&
                        cache.TypeIntros.size() == cache.Count() &&
                        cache.FatherIDs.size() == cache.Count(),
                    "the type cache lists differ in length");
        fuzz::check(tree.nodes <= cache.Count() || style == core::TreeStyle::CdBrowser,
                    "the tree holds more types than the cache");
        fuzz::check(!rs.Active(), "the data set was left open");
    }
    try {
        rs.SetCommandText("SELECT * FROM SoftDetail WHERE SoftChildID = ?", {std::int64_t{1}});
        rs.Open();
        for (int i = 0; i < rs.RecordCount(); ++i) {
            (void)rs.FieldValueString("SoftName");
            (void)rs.FieldValueInteger("SoftSize");
            rs.Next();
        }
        fuzz::check(rs.Eof(), "stepping over every row does not reach the end");
        rs.Close();
        connection.Execute("UPDATE SoftType SET TypeName = ? WHERE TypeID = ?",
                           {std::string("renamed"), std::int64_t{1}});
    } catch (const platform::Error&) {
    }
    return 0;
}
