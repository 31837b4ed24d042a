#pragma once

// The language index "Language/language.ini" and the language files.

#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/Profile.h"

namespace core {

// The text that stands in for any caption or message whose key is missing.
inline constexpr const char* kLostText = "Lost..";
inline constexpr const char* kDefaultLanguage = "English";
inline constexpr const char* kDefaultDatabase = "englishdb.mdb";

// A language name that is no plain file name.
class LanguageNameError : public platform::Error {
public:
    using Error::Error;
};

// A language's name is the name of its file in "Language/": one holding a
// '/', a '\' or ".." throws LanguageNameError naming it.
void CheckLanguageName(const std::string& language);

// folder ends in '/'. LanguageFile and SetDefaultLanguage refuse a language
// name that CheckLanguageName refuses.
std::string LanguageIndexFile(const std::string& folder);
std::string LanguageFile(const std::string& folder, const std::string& language);

std::string GetDefaultLanguage(const std::string& folder);
void SetDefaultLanguage(const std::string& folder, const std::string& language);
// The key names of section "LanguageList", in file order.
std::vector<std::string> GetLanguageList(const std::string& folder);

class TVostrelResource {
public:
    // Opens the file of the language that is current now. A current name
    // that is no plain file name opens no file: every text reads as missing
    // and CheckLanguage throws.
    explicit TVostrelResource(const std::string& folder);

    // Throws LanguageNameError when the current language's name was refused.
    void CheckLanguage() const;

    const std::string& Language() const { return language_; }
    std::string FileName() const;

    // The stored text; "Lost.." when the key, section or file is missing;
    // the empty text when the read fails. Never throws.
    std::string ReadText(const std::string& section, const std::string& key) const;
    std::string GetDatabase() const;
    // Throws the refusal of CheckLanguage, or the write error naming the file.
    void SetDatabase(const std::string& fileName);

private:
    std::string language_;
    std::string refusal_;
    platform::ProfileFile FIni;
};

}  // namespace core
