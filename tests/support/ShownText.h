#pragma once

// The text a person reads in a label or a tool tip: Qt draws a text it takes
// for rich text as formatting, so "<b>Games</b>" would read "Games".

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include "gui/Prompter.h"
#include "support/DialogDriver.h"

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

// The captions of the buttons of the real input box as it comes up, OK
// first; the box is then cancelled.
inline QStringList inputBoxButtonTexts() {
    QStringList texts;
    auto wait = whenModal<QInputDialog>([&texts](QInputDialog* box) {
        auto* buttons = box->findChild<QDialogButtonBox*>();
        if (buttons) {
            for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel})
                if (QPushButton* b = buttons->button(which)) texts << b->text();
        }
        box->reject();
    });
    gui::DialogPrompter().inputText(nullptr, QStringLiteral("Title"), QString(), QString());
    return texts;
}

}  // namespace testing_support
