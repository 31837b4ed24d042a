#pragma once

// Texts between Qt's strings and the catalogue, language and settings files,
// which hold UTF-8.

#include <QString>
#include <QTextDocument>
#include <string>

namespace gui {

inline QString qText(const std::string& text) { return QString::fromStdString(text); }
inline std::string stdText(const QString& text) { return text.toStdString(); }

// A tool tip that shows a text as written: a tip otherwise guesses whether
// its text is rich text, and would draw "<b>" in a name as bold.
inline QString plainToolTip(const QString& text) {
    return text.isEmpty() ? text : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

}  // namespace gui
