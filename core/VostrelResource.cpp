/*
 * Builds the paths of the language index and a language's file from a folder that ends in '/', and
 * reads and writes the index's default language. TVostrelResource opens the current default
 * language's file once, when it is constructed. A name is checked in one place, languageRefusal,
 * and its message is either thrown at once or kept for later.
 */
#include "core/VostrelResource.h"

namespace core {

namespace {

// Empty text means the name is accepted: "English" passes, while "../x" or "a/b" gets a message
// that names it.
std::string languageRefusal(const std::string& language) {
    if (language.find_first_of("/\\") == std::string::npos &&
        language.find("..") == std::string::npos)
        return {};
    return "The language name \"" + language +
           "\" is no plain file name: a language's file must lie in the folder \"Language\".";
}

}  // namespace

void CheckLanguageName(const std::string& language) {
    const std::string refusal = languageRefusal(language);
    if (!refusal.empty()) throw LanguageNameError(refusal);
}

std::string LanguageIndexFile(const std::string& folder) {
    return folder + "Language/language.ini";
}

std::string LanguageFile(const std::string& folder, const std::string& language) {
    CheckLanguageName(language);
    return folder + "Language/" + language + ".ini";
}

std::string GetDefaultLanguage(const std::string& folder) {
    return platform::ProfileFile(LanguageIndexFile(folder))
        .ReadString("Languages", "Default", kDefaultLanguage);
}

void SetDefaultLanguage(const std::string& folder, const std::string& language) {
    CheckLanguageName(language);
    platform::ProfileFile(LanguageIndexFile(folder)).WriteString("Languages", "Default", language);
}

std::vector<std::string> GetLanguageList(const std::string& folder) {
    return platform::ProfileFile(LanguageIndexFile(folder)).ReadSectionKeys("LanguageList");
}

// The initializers rely on the declaration order language_, refusal_, FIni; a refused name opens
// an empty path rather than throwing from LanguageFile.
TVostrelResource::TVostrelResource(const std::string& folder)
    : language_(GetDefaultLanguage(folder)),
      refusal_(languageRefusal(language_)),
      FIni(refusal_.empty() ? LanguageFile(folder, language_) : std::string(),
           platform::FileKind::Language) {}

void TVostrelResource::CheckLanguage() const {
    if (!refusal_.empty()) throw LanguageNameError(refusal_);
}

std::string TVostrelResource::FileName() const { return FIni.FileName().string(); }

std::string TVostrelResource::ReadText(const std::string& section, const std::string& key) const {
    // Any failure of the read becomes the empty text, so that lost and unreadable texts can be
    // told apart.
    try {
        return FIni.ReadString(section, key, kLostText);
    } catch (...) {
        return {};
    }
}

std::string TVostrelResource::GetDatabase() const {
    return FIni.ReadString("Database", "Database", kDefaultDatabase);
}

void TVostrelResource::SetDatabase(const std::string& fileName) {
    // Checked first, so that nothing is written through the empty path a refused name leaves.
    CheckLanguage();
    FIni.WriteString("Database", "Database", fileName);
}

}  // namespace core
