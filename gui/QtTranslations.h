#pragma once

// Qt's own texts (the OK and Cancel of input boxes, the file dialogs' labels)
// in the language the user chose: Qt's translation catalogues for the
// language's locale, as the system installs them.

#include <QString>
#include <optional>
#include <string>

namespace gui {

// The locale name of a language of the language index ("Chinese" gives
// "zh_CN"); nothing for English, whose texts Qt has built in, and for a
// language we know no locale of.
std::optional<QString> localeOfLanguage(const std::string& language);

// Installs Qt's translations for the language, replacing those installed
// before; a language without translations on this machine brings Qt's own
// English texts back. Returns whether translations were loaded.
bool useQtTranslationsFor(const std::string& language);

}  // namespace gui
