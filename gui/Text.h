#pragma once

// Texts between Qt's strings and the catalogue, language and settings files,
// which hold UTF-8.

#include <QString>
#include <string>

namespace gui {

inline QString qText(const std::string& text) { return QString::fromStdString(text); }
inline std::string stdText(const QString& text) { return text.toStdString(); }

}  // namespace gui
