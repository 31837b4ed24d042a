#include "gui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <array>
#include <utility>

namespace gui {

namespace {

// The shipped languages by the names the language index gives them.
constexpr std::array<std::pair<const char*, const char*>, 1> kLocales{{
    {"Chinese", "zh_CN"},
}};

// The translator in use, owned by the application object, and its locale.
struct Installed {
    QPointer<QTranslator> translator;
    QString locale;
};

Installed& installed() {
    static Installed current;
    return current;
}

}  // namespace

std::optional<QString> localeOfLanguage(const std::string& language) {
    const QString name = QString::fromStdString(language);
    for (const auto& [lang, locale] : kLocales)
        if (name.compare(QLatin1String(lang), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(locale);
    return std::nullopt;
}

bool useQtTranslationsFor(const std::string& language) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    const std::optional<QString> locale = localeOfLanguage(language);
    Installed& current = installed();
    if (current.translator && locale && current.locale == *locale) return true;
    if (QTranslator* old = current.translator) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    current.locale.clear();
    if (!locale) return false;
    auto* translator = new QTranslator(app);
    // "qt_" names the catalogue that pulls in those of every Qt module.
    if (!translator->load(QLocale(*locale), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    current = {translator, *locale};
    return true;
}

}  // namespace gui
