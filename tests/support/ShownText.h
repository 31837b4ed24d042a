#pragma once

// The text a person reads in a label or a tool tip: Qt draws a text it takes
// for rich text as formatting, so "<b>Games</b>" would read "Games".

#include <QLabel>
#include <QString>
#include <QTextDocument>

namespace testing_support {

inline QString readAsRich(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// A label's text as drawn.
inline QString shownText(const QLabel* label) {
    const Qt::TextFormat format = label->textFormat();
    const QString text = label->text();
    const bool rich =
        format == Qt::RichText ||
        ((format == Qt::AutoText || format == Qt::MarkdownText) && Qt::mightBeRichText(text));
    return rich ? readAsRich(text) : text;
}

// A tool tip's text as drawn: a tip guesses, as a label of automatic format.
inline QString shownToolTip(const QString& tip) {
    return Qt::mightBeRichText(tip) ? readAsRich(tip) : tip;
}

}  // namespace testing_support
