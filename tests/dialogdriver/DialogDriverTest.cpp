// The dialog driver the widget tests rely on: a queued wait acts on the
// dialog that comes while its handle lives, and never after the handle has
// gone or been cancelled.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "support/DialogDriver.h"

namespace {

using testing_support::whenModal;

// A dialog that rejects itself after a while when nobody answers it.
class SelfClosing : public QDialog {
public:
    explicit SelfClosing(int afterMs = 300) {
        ok = new QPushButton("OK", this);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        QTimer::singleShot(afterMs, this, &QDialog::reject);
    }
    QPushButton* ok = nullptr;
};

// A dialog class of its own, for a wait that must tell it from others.
class Awaited : public QDialog {
    Q_OBJECT
};

TEST(DialogDriver, ActsOnTheDialogThatComesWhileTheHandleLives) {
    // Time enough for the poll on a busy machine; the click ends it sooner.
    SelfClosing dialog(5000);
    auto wait = whenModal<QDialog>(
        [](QDialog* d) { testing_support::click(d->findChild<QPushButton*>()); });
    EXPECT_FALSE(wait.came());
    EXPECT_EQ(dialog.exec(), QDialog::Accepted) << "the action's click answered it";
    EXPECT_TRUE(wait.came());
}

TEST(DialogDriver, AWaitThatEndedNeverActsOnALaterDialog) {
    struct Case {
        const char* name;
        bool cancel;  // cancel() rather than the handle going
    };
    for (const Case c : {Case{"cancelled", true}, Case{"handle gone", false}}) {
        SCOPED_TRACE(c.name);
        // The action's flag outlives this test on purpose: were the action
        // run late it must not touch a finished frame.
        auto ran = std::make_shared<bool>(false);
        if (c.cancel) {
            auto wait = whenModal<QDialog>([ran](QDialog*) { *ran = true; });
            wait.cancel();
            EXPECT_FALSE(wait.came());
        } else {
            EXPECT_NONFATAL_FAILURE(
                { auto wait = whenModal<QDialog>([ran](QDialog*) { *ran = true; }); },
                "no modal QDialog came");
        }
        SelfClosing later(100);
        EXPECT_EQ(later.exec(), QDialog::Rejected) << "closed by its own timer, not the action";
        EXPECT_FALSE(*ran);
    }
}

TEST(DialogDriver, ADialogThatNeverComesFailsAndTheStandingOneIsClosed) {
    // Another dialog stands; the wait gives up after its time and rejects
    // it, so the test cannot hang.
    QDialog other;
    QTimer::singleShot(3000, &other, &QDialog::accept);  // a stop if nothing closes it
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            auto wait = whenModal<Awaited>([](Awaited*) {}, 50);
            result = other.exec();
        },
        "no modal Awaited came");
    EXPECT_EQ(result, QDialog::Rejected);
}

}  // namespace

#include "DialogDriverTest.moc"
