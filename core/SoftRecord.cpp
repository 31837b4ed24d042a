/*
 * Moves a soft's text fields into SoftDetail rows and back. InsertSoftRecord and UpdateSoftRecord
 * bind the fields as query parameters: every text field except the address goes through
 * ReplaceQuoteChars, and the size goes through SoftSizeValue. A database refusal is rethrown with
 * the catalogue's path in front of it. LoadSoftRecord reads one row back as text. ReplaceAll and
 * JoinCommandLine are string helpers that make no database call.
 */
#include "core/SoftRecord.h"

#include <charconv>

#include "core/ConstValue.h"
#include "platform/Database.h"
#include "platform/Error.h"

namespace core {

namespace {

// The text is wrapped in double quotes as it is, without escaping.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The database's refusal, with the catalogue file named in front of it.
[[noreturn]] void refuse(const platform::Connection& connection, const std::string& what,
                         const platform::DbError& error) {
    // The message reads: what, then the quoted database path, a colon, and the database's own
    // message.
    throw platform::DbError(what + " " + quoted(connection.DatabasePath()) + ": " + error.what());
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Only blanks and tabs are trimmed, and one leading '+' is accepted. Empty text, text with
// trailing characters, non-numeric text and values beyond the int64 range all give 0. For example,
// " +42 " gives 42, "42KB" gives 0, and "-5" gives -5.
std::int64_t SoftSizeValue(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    if (text.empty()) return 0;
    if (text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

std::int64_t InsertSoftRecord(platform::Connection& connection, std::int64_t typeId,
                              const SoftFields& fields) {
    static constexpr std::string_view kInsert =
        "INSERT INTO SoftDetail(SoftName,SoftChildID,SoftIntro,"
        "SoftSize,SoftAddress,SoftVersion,SoftOS,SoftAuthor,"
        "SoftHomePage,SoftDownLoad)"
        " VALUES(?,?,?,?,?,?,?,?,?,?)";
    // The order follows the column list: typeId fills SoftChildID, and the address is bound
    // unchanged.
    const platform::DbParams params{
        ReplaceQuoteChars(fields.SoftName),
        std::int64_t{typeId},
        ReplaceQuoteChars(fields.SoftIntro),
        SoftSizeValue(fields.SoftSize),
        fields.SoftAddress,
        ReplaceQuoteChars(fields.SoftVersion),
        ReplaceQuoteChars(fields.SoftOS),
        ReplaceQuoteChars(fields.SoftAuthor),
        ReplaceQuoteChars(fields.SoftHomePage),
        ReplaceQuoteChars(fields.SoftDownLoad),
    };
    try {
        connection.Execute(kInsert, params);
    } catch (const platform::DbError& error) {
        refuse(connection, "The soft could not be added to the catalogue", error);
    }
    // This is reached only after a successful Execute, because refuse never returns.
    return connection.LastInsertId();
}

void UpdateSoftRecord(platform::Connection& connection, std::int64_t softId,
                      const SoftFields& fields) {
    static constexpr std::string_view kUpdate =
        "UPDATE SoftDetail Set SoftName=?,SoftIntro=?,SoftSize=?,SoftAddress=?,SoftVersion=?,"
        "SoftOS=?,SoftAuthor=?,SoftHomePage=?,SoftDownload=? WHERE SoftID=?";
    // softId is bound last because it fills the WHERE clause.
    const platform::DbParams params{
        ReplaceQuoteChars(fields.SoftName),     ReplaceQuoteChars(fields.SoftIntro),
        SoftSizeValue(fields.SoftSize),         fields.SoftAddress,
        ReplaceQuoteChars(fields.SoftVersion),  ReplaceQuoteChars(fields.SoftOS),
        ReplaceQuoteChars(fields.SoftAuthor),   ReplaceQuoteChars(fields.SoftHomePage),
        ReplaceQuoteChars(fields.SoftDownLoad), softId,
    };
    try {
        connection.Execute(kUpdate, params);
    } catch (const platform::DbError& error) {
        refuse(connection, "The soft could not be changed in the catalogue", error);
    }
}

std::optional<SoftFields> LoadSoftRecord(platform::DataSet& data, std::int64_t softId) {
    data.SetCommandText("SELECT * FROM SoftDetail WHERE SoftID=?", {softId});
    data.Open();
    // The data set is closed on every exit: after a row is found, when no row is found, and when a
    // field read throws.
    platform::CloseOnExit closeAfter{data};
    // Eof right after Open means no row has that SoftID.
    if (data.Eof()) return std::nullopt;
    SoftFields fields;
    fields.SoftName = data.FieldAsString("SoftName");
    fields.SoftIntro = data.FieldAsString("SoftIntro");
    // The size comes back as text, in the form that SoftSizeValue parses when the record is saved
    // again.
    fields.SoftSize = data.FieldAsString("SoftSize");
    fields.SoftAddress = data.FieldAsString("SoftAddress");
    fields.SoftVersion = data.FieldAsString("SoftVersion");
    fields.SoftOS = data.FieldAsString("SoftOS");
    fields.SoftAuthor = data.FieldAsString("SoftAuthor");
    fields.SoftHomePage = data.FieldAsString("SoftHomePage");
    fields.SoftDownLoad = data.FieldAsString("SoftDownLoad");
    return fields;
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    // An empty pattern would match at every position, so the text is returned unchanged.
    if (what.empty()) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(what, from);
        if (at == std::string::npos) break;
        out.append(text, from, at - from);
        out.append(with);
        // The search resumes after the inserted text, so replacements are never rescanned: ("aaa",
        // "aa", "a") gives "aa".
        from = at + what.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
    // Arguments are joined with one space each; then leading bytes up to ' ' are dropped while
    // trailing ones stay, so {"", "run"} gives "run".
    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += arguments[i];
    }
    std::size_t start = 0;
    while (start < joined.size() && static_cast<unsigned char>(joined[start]) <= ' ') ++start;
    return joined.substr(start);
}

}  // namespace core
