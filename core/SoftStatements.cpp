#include "core/SoftStatements.h"

#include <cctype>

#include "core/ConstValue.h"

namespace core {

namespace {

std::string text(std::string_view value) { return std::string(value); }

}  // namespace

Statement SoftsOfTypeQuery(std::int64_t typeId) {
    return {"SELECT * FROM SoftDetail WHERE SoftChildID=?", {typeId}};
}

Statement SoftSearchQuery(std::string_view keyword) {
    const std::string pattern = "%" + text(keyword) + "%";
    return {"SELECT * FROM SoftDetail WHERE SoftName Like ? OR SoftIntro Like ?",
            {pattern, pattern}};
}

Statement SoftHomePageQuery(std::string_view softName) {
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
    return {"INSERT INTO SoftType(TypeName, TypeIntro, FatherID) VALUES(?,?,?)",
            {text(typeName), text(typeName), fatherId}};
}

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
    data.Close();
    data.SetCommandText(query.sql, query.params);
    data.Open();
}

void ReadSoftRows(platform::DataSet& data, std::vector<SoftRow>& out) {
    if (data.Eof()) return;
    const int count = data.RecordCount();
    out.reserve(out.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SoftRow row;
        row.address = data.FieldAsString("SoftAddress");
        row.name = data.FieldAsString("SoftName");
        row.version = data.FieldAsString("SoftVersion");
        row.size = std::to_string(data.FieldAsInteger("SoftSize")) + "K";
        row.author = data.FieldAsString("SoftAuthor");
        row.homePage = data.FieldAsString("SoftHomePage");
        row.id = std::to_string(data.FieldAsInteger("SoftID"));
        row.typeId = data.FieldValueInteger("SoftChildID");
        out.push_back(std::move(row));
        data.Next();
    }
}

int CompareText(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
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
    const std::size_t slash = address.rfind('/');
    return slash == std::string_view::npos ? std::string() : text(address.substr(0, slash + 1));
}

std::string FileNamePart(std::string_view address) {
    const std::size_t slash = address.rfind('/');
    return text(slash == std::string_view::npos ? address : address.substr(slash + 1));
}

}  // namespace core
