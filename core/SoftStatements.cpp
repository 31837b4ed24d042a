/*
 * Builds each query and command of the soft list and type tree as SQL text plus bound values, and
 * runs them through Run, for statements without rows, or Open, for queries. ReadSoftRows turns a
 * query's rows into SoftRowTable cells, stopping storage at the first unreadable row while still
 * counting the rest. CompareText, RemoveDirTags, FolderWithSlash and FileNamePart are pure text
 * helpers for the list's sorting and for download addresses.
 */
#include "core/SoftStatements.h"

#include <cctype>
#include <cstring>

#include "core/ConstValue.h"

namespace core {

namespace {

// Copies a view into an owned string so the bound value does not depend on the caller's buffer.
std::string text(std::string_view value) { return std::string(value); }

// What the soft list reads of a soft: the columns it shows and the type.
constexpr const char* kListColumns =
    "SELECT SoftID, SoftName, SoftChildID, SoftSize, SoftAddress, SoftVersion, SoftAuthor, "
    "SoftHomePage FROM SoftDetail";

}  // namespace

Statement SoftsOfTypeQuery(std::int64_t typeId) {
    return {std::string(kListColumns) + " WHERE SoftChildID=?", {typeId}};
}

Statement SoftSearchQuery(std::string_view keyword) {
    // A keyword of "zip" becomes "%zip%". The same pattern is bound twice, once for each
    // placeholder.
    const std::string pattern = "%" + text(keyword) + "%";
    return {std::string(kListColumns) + " WHERE SoftName Like ? OR SoftIntro Like ?",
            {pattern, pattern}};
}

Statement SoftHomePageQuery(std::string_view softName) {
    // Reads every column of the matching softs, not only the home page.
    return {"SELECT * FROM SoftDetail WHERE SoftName=?", {text(softName)}};
}

Statement SoftAddressQuery(std::string_view softName) {
    return {"SELECT SoftAddress FROM SoftDetail WHERE SoftName=?", {text(softName)}};
}

Statement DeleteSoftStatement(std::int64_t softId) {
    return {"DELETE * FROM SoftDetail WHERE SoftID=?", {softId}};
}

Statement RenameSoftStatement(std::string_view newName, std::int64_t softId) {
    return {"Update SoftDetail Set SoftName =? Where SoftID=?", {text(newName), softId}};
}

Statement MoveSoftStatement(std::int64_t typeId, std::int64_t softId) {
    return {"UPDATE SoftDetail Set SoftChildID=? WHERE SoftID=?", {typeId, softId}};
}

Statement InsertTypeStatement(std::string_view typeName, std::int64_t fatherId) {
    // The type's name is bound twice, once as its name and once as its introduction.
    return {"INSERT INTO SoftType(TypeName, TypeIntro, FatherID) VALUES(?,?,?)",
            {text(typeName), text(typeName), fatherId}};
}

// The highest TypeID comes back under the column name TypeID1, which is the name to read it by.
Statement NewTypeKeyQuery() { return {"SELECT MAX(TypeID) as TypeID1 FROM SoftType", {}}; }

Statement RenameTypeStatement(std::string_view typeName, std::int64_t typeId) {
    return {"UPDATE SoftType Set TypeName = ? WHERE TypeID = ?", {text(typeName), typeId}};
}

Statement TypeIntroStatement(std::string_view typeIntro, std::int64_t typeId) {
    return {"UPDATE SoftType SET TypeIntro = ? WHERE TypeID =?", {text(typeIntro), typeId}};
}

Statement DeleteSoftsOfTypeStatement(std::int64_t typeId) {
    return {"DELETE * FROM SoftDetail WHERE SoftChildID = ?", {typeId}};
}

Statement ChildTypesQuery(std::int64_t typeId) {
    return {"SELECT * FROM SoftType WHERE FatherID = ?", {typeId}};
}

Statement DeleteTypeStatement(std::int64_t typeId) {
    return {"DELETE * FROM SoftType WHERE TypeID = ?", {typeId}};
}

void Run(platform::Connection& connection, const Statement& statement) {
    connection.Execute(statement.sql, statement.params);
}

void Open(platform::DataSet& data, const Statement& query) {
    // Closing first lets a data set still open on an earlier query take the new text.
    data.Close();
    data.SetCommandText(query.sql, query.params);
    data.Open();
}

SoftRowsRead ReadSoftRows(platform::RowReader& reader, SoftRowTable& out) {
    SoftRowsRead read;
    int addressAt = -1, nameAt = -1, versionAt = -1, sizeAt = -1, authorAt = -1, homePageAt = -1,
        idAt = -1, typeAt = -1;
    // These buffers live outside the loop so each row's read reuses their memory.
    std::string address, name, version, author, homePage;
    while (reader.Next()) {
        ++read.count;
        // After a failure, rows are still stepped through and counted but no longer read or
        // stored.
        if (read.failure) continue;
        try {
            // Column positions are looked up by name only on the first row and reused for every
            // later row.
            if (read.count == 1) {
                addressAt = reader.FieldIndex("SoftAddress");
                nameAt = reader.FieldIndex("SoftName");
                versionAt = reader.FieldIndex("SoftVersion");
                sizeAt = reader.FieldIndex("SoftSize");
                authorAt = reader.FieldIndex("SoftAuthor");
                homePageAt = reader.FieldIndex("SoftHomePage");
                idAt = reader.FieldIndex("SoftID");
                typeAt = reader.FieldIndex("SoftChildID");
            }
            reader.FieldAsStringAt(addressAt, address);
            reader.FieldAsStringAt(nameAt, name);
            reader.FieldAsStringAt(versionAt, version);
            // An integer size of 1536 is shown as "1536K".
            const std::string size = std::to_string(reader.FieldAsIntegerAt(sizeAt)) + "K";
            reader.FieldAsStringAt(authorAt, author);
            reader.FieldAsStringAt(homePageAt, homePage);
            const std::string id = std::to_string(reader.FieldAsIntegerAt(idAt));
            // The cells are passed in SoftRowTable's column order: Name, Version, Size, Author,
            // HomePage, Address, Id.
            out.append({name, version, size, author, homePage, address, id},
                       reader.FieldValueIntegerAt(typeAt));
        } catch (const platform::DbError&) {
            read.failure = std::current_exception();
        }
    }
    return read;
}

// Returns -1, 0 or 1. For example, "abc" against "ABD" folds to 'C' against 'D' and gives -1,
// while "ab" against "abc" gives -1 by length.
int CompareText(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    // Bytes that are the same compare equal whatever their case: a shared
    // beginning is passed eight bytes at a time.
    while (i + 8 <= n && std::memcmp(a.data() + i, b.data() + i, 8) == 0) i += 8;
    // The byte loop resumes at the first eight-byte block that differed, or at the tail shorter
    // than eight bytes.
    for (; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string RemoveDirTags(std::string_view address) {
    const std::string_view tag = kDirTag;
    std::string out;
    out.reserve(address.size());
    std::size_t i = 0;
    // Each match is compared with tolower on both sides and skipped as a whole, so scanning
    // resumes after the tag; any other byte is copied one at a time.
    while (i < address.size()) {
        bool match = i + tag.size() <= address.size();
        for (std::size_t k = 0; match && k < tag.size(); ++k) {
            match = std::tolower(static_cast<unsigned char>(address[i + k])) ==
                    std::tolower(static_cast<unsigned char>(tag[k]));
        }
        if (match) {
            i += tag.size();
        } else {
            out.push_back(address[i++]);
        }
    }
    return out;
}

std::string FolderWithSlash(std::string_view address) {
    // For example, "pub/tools/a.zip" gives "pub/tools/", and text with no '/' gives empty text.
    const std::size_t slash = address.rfind('/');
    return slash == std::string_view::npos ? std::string() : text(address.substr(0, slash + 1));
}

std::string FileNamePart(std::string_view address) {
    // "pub/tools/a.zip" gives "a.zip"; text with no '/' is returned whole.
    const std::size_t slash = address.rfind('/');
    return text(slash == std::string_view::npos ? address : address.substr(slash + 1));
}

}  // namespace core
