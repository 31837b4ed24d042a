// The About box as the splash shows it: the built-in picture and its texts.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>

#include "manager/FrmSoftDetail.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompter.h"

namespace {

using testing_support::Ask;

TEST(AboutBox, ShowsTheDecodedPictureAndItsTextsRightAligned) {
    testing_support::ScriptedPrompter prompter;
    testing_support::RecordingShell shell;
    TFrmAbout about(prompter, shell);
    EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about.size(), QSize(403, 253));

    // Designed texts before the box is shown.
    EXPECT_EQ(about.LblVersion->text(), "Version:");
    EXPECT_EQ(about.LblHomePage->text(), "HomePage");
    EXPECT_EQ(about.LblSoftAuthorMail->text(), "Mail");

    about.show();
    EXPECT_EQ(prompter.count(Ask::Error), 0);

    const QPixmap picture = about.Image1->pixmap();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(400, 250));
    // Drawn from the top left inside the 2-pixel frame, unscaled.
    EXPECT_EQ(about.Image1->geometry(), QRect(2, 2, 399, 249));
    EXPECT_FALSE(about.Image1->hasScaledContents());
    // The picture is a dark blue ground; a failed decode would be blank.
    const QColor corner = picture.toImage().pixelColor(5, 5);
    EXPECT_GT(corner.blue(), corner.red() + 20);

    EXPECT_EQ(about.LblVersion->text(), "Version: 1.22a");
    EXPECT_EQ(about.LblHomePage->text(), kMakerHomePage);
    EXPECT_EQ(about.LblSoftAuthorMail->text(), kMakerMail);
    EXPECT_EQ(about.LblNotice->text(), kAboutNotice);
    EXPECT_TRUE(about.LblNotice->text().contains('\n')) << "a notice of two lines";
    const std::pair<QLabel*, int> labels[] = {{about.LblVersion, 85},
                                              {about.LblHomePage, 123},
                                              {about.LblSoftAuthorMail, 161},
                                              {about.LblNotice, 208}};
    for (const auto& [label, top] : labels) {
        const QRect r = label->geometry();
        EXPECT_EQ(r.x() + r.width(), 372) << label->objectName().toStdString();
        EXPECT_EQ(r.y(), top) << label->objectName().toStdString();
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    }
    EXPECT_EQ(about.LblHomePage->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(about.LblSoftAuthorMail->cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
