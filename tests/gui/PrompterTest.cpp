// The real message boxes: each kind of message shows its own icon and its
// buttons, and the text as written.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QMessageBox>
#include <filesystem>

#include "gui/Prompter.h"
#include "platform/Profile.h"
#include "support/DialogDriver.h"
#include "support/TempDir.h"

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

// Every input box asks its question in the title bar, so the title must fit
// whole beside the window icon and the title buttons, in every language.
TEST(DialogPrompter, InputBoxesAreWideEnoughForTheirWholeTitle) {
    QStringList titles = {"Need CD's Name..", "Need Name..", "Enter Keyword"};
    for (const char* language : {"English", "Chinese"}) {
        const platform::ProfileFile file(std::filesystem::path(testing_support::programDir()) /
                                         "Language" / (std::string(language) + ".ini"));
        for (const char* key : {"Msg_EnterType", "Msg_NewType", "Msg_Intro", "Msg_SearchSoft"}) {
            const std::optional<std::string> text = file.Read("Messages", key);
            ASSERT_TRUE(text) << language << " " << key;
            titles << QString::fromStdString(*text);
        }
    }
    gui::DialogPrompter prompter;
    for (const QString& title : titles) {
        SCOPED_TRACE(title.toStdString());
        int width = 0;
        QFont titleFont;
        auto wait = whenModal<QInputDialog>([&](QInputDialog* box) {
            width = box->width();
            titleFont = box->font();
            box->reject();
        });
        EXPECT_FALSE(prompter.inputText(nullptr, title, QString(), QString()));
        ASSERT_TRUE(wait.came());
        // Title bars often draw bold; the icon and three buttons need a good
        // hundred pixels beside the text.
        titleFont.setBold(true);
        EXPECT_GE(width, QFontMetrics(titleFont).horizontalAdvance(title) + 120);
    }
}

// A name pasted into an input box with its line breaks comes back as the
// box shows it: one blank for each break, CR LF being one.
TEST(DialogPrompter, AnInputBoxGivesPastedLineBreaksAsBlanks) {
    gui::DialogPrompter prompter;
    auto wait = whenModal<QInputDialog>([](QInputDialog* box) {
        testing_support::pasteOver(box->findChild<QLineEdit*>(),
                                   QStringLiteral("Disc\r\nOne\nTwo\r"));
        QTest::keyClick(box->findChild<QLineEdit*>(), Qt::Key_Return);
    });
    const std::optional<QString> answer =
        prompter.inputText(nullptr, QStringLiteral("Need Name.."), QString(), QString());
    ASSERT_TRUE(wait.came());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->toStdString(), "Disc One Two ");
}

}  // namespace
