// The real message boxes: each kind of message shows its own icon and its
// buttons, and the text as written.

#include <gtest/gtest.h>

#include <QMessageBox>

#include "gui/Prompter.h"
#include "support/DialogDriver.h"

namespace {

using gui::MessageKind;
using testing_support::whenModal;

struct BoxCase {
    const char* label;
    MessageKind kind;
    bool question;  // Yes and No rather than OK alone
    QMessageBox::Icon icon;
};

struct SeenBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    QString text;
};

TEST(DialogPrompter, EachKindOfMessageShowsItsIconAndButtons) {
    const BoxCase cases[] = {
        {"information", MessageKind::Information, false, QMessageBox::Information},
        {"warning", MessageKind::Warning, false, QMessageBox::Warning},
        {"error", MessageKind::Error, false, QMessageBox::Critical},
        {"confirmation", MessageKind::Confirmation, false, QMessageBox::Question},
        {"plain", MessageKind::Plain, false, QMessageBox::NoIcon},
        {"information question", MessageKind::Information, true, QMessageBox::Information},
        {"warning question", MessageKind::Warning, true, QMessageBox::Warning},
        {"confirmation question", MessageKind::Confirmation, true, QMessageBox::Question},
    };
    gui::DialogPrompter prompter;
    const QString text = QStringLiteral("<b>Games</b> & more");
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.label);
        SeenBox seen;
        auto wait = whenModal<QMessageBox>([&seen, &c](QMessageBox* box) {
            seen = {box->icon(), box->standardButtons(), box->textFormat(), box->text()};
            testing_support::click(box->button(c.question ? QMessageBox::Yes : QMessageBox::Ok));
        });
        if (c.question)
            EXPECT_TRUE(prompter.askYesNo(nullptr, c.kind, text)) << "Yes was pressed";
        else
            prompter.confirmOk(nullptr, c.kind, text);
        ASSERT_TRUE(wait.came());
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.question ? QMessageBox::Yes | QMessageBox::No
                                           : QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.text, text);
    }
}

}  // namespace
