#include "core/VostrelResource.h"

namespace core {

std::string LanguageIndexFile(const std::string& folder) {
    return folder + "Language/language.ini";
}

std::string LanguageFile(const std::string& folder, const std::string& language) {
    return folder + "Language/" + language + ".ini";
}

std::string GetDefaultLanguage(const std::string& folder) {
    return platform::ProfileFile(LanguageIndexFile(folder))
        .ReadString("Languages", "Default", kDefaultLanguage);
}

void SetDefaultLanguage(const std::string& folder, const std::string& language) {
    platform::ProfileFile(LanguageIndexFile(folder)).WriteString("Languages", "Default", language);
}

std::vector<std::string> GetLanguageList(const std::string& folder) {
    return platform::ProfileFile(LanguageIndexFile(folder)).ReadSectionKeys("LanguageList");
}

TVostrelResource::TVostrelResource(const std::string& folder)
    : language_(GetDefaultLanguage(folder)), FIni(LanguageFile(folder, language_)) {}

std::string TVostrelResource::FileName() const { return FIni.FileName().string(); }

std::string TVostrelResource::ReadText(const std::string& section, const std::string& key) const {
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
    FIni.WriteString("Database", "Database", fileName);
}

}  // namespace core
