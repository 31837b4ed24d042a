/*
 * About box: a frameless, fixed 403×253 dialog with a two-pixel bevel, a picture loaded from a
 * compiled-in JPEG resource, and four white labels whose right edges line up at x 372. One event
 * filter on all six widgets colours the two link labels on hover, opens the home page or a mail on
 * a click, and closes the box on a click on the picture or the frame. Every showing sets the texts
 * again and re-aligns them, and keys are swallowed.
 */
#include "manager/FrmSoftDetail.h"

#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

#include "gui/Click.h"
#include "gui/ErrorGuard.h"
#include "gui/Jpeg.h"
#include "gui/Prompter.h"
#include "gui/Shell.h"
#include "platform/Error.h"

// Global pointer to the About box, null until it is set.
TFrmAbout* FrmAbout = nullptr;

// The picture is built into the library; a static library needs its
// resources registered by hand.
static void initAboutResource() { Q_INIT_RESOURCE(about); }

namespace {

constexpr int kClientWidth = 403;
constexpr int kClientHeight = 253;
constexpr int kFrame = 2;
// The x at which every label's right edge sits.
constexpr int kLabelRight = 372;

}  // namespace

TFrmAbout::TFrmAbout(gui::Prompter& prompter, gui::Shell& shell, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), prompter_(prompter), shell_(shell) {
    setObjectName("FrmAbout");
    setFixedSize(kClientWidth, kClientHeight);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 0, kClientWidth, kClientHeight);
    // A raised inner bevel inside a lowered outer one: two pixels of frame.
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    auto* inner = new QFrame(Panel1);
    inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    inner->setLineWidth(1);
    // Inset by one pixel each side, which is why the size is two smaller.
    inner->setGeometry(1, 1, kClientWidth - 2, kClientHeight - 2);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName("Image1");
    // Inset by kFrame on all sides, 399×249 at (2, 2), so the two bevel pixels stay visible around
    // the picture.
    Image1->setGeometry(kFrame, kFrame, kClientWidth - 2 * kFrame, kClientHeight - 2 * kFrame);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setScaledContents(false);
    gui::guarded(prompter_, this, [this] {
        initAboutResource();
        QFile file(QStringLiteral(":/about/about.jpg"));
        // An unopened resource throws inside the guarded block, as a failed decode would.
        if (!file.open(QIODevice::ReadOnly))
            throw platform::FileError("The About picture cannot be read.");
        const QImage picture = gui::decodeJpegData(file.readAll(), QStringLiteral("about.jpg"));
        Image1->setPixmap(QPixmap::fromImage(picture));
    });

    // Tops 85, 123, 161 and 208; the captions here are provisional, and FormShow replaces them.
    LblVersion = addLabel("LblVersion", QStringLiteral("Version:"), 85);
    LblHomePage = addLabel("LblHomePage", QStringLiteral("HomePage"), 123);
    LblHomePage->setCursor(Qt::PointingHandCursor);
    LblSoftAuthorMail = addLabel("LblSoftAuthorMail", QStringLiteral("Mail"), 161);
    LblSoftAuthorMail->setCursor(Qt::PointingHandCursor);
    LblNotice = addLabel("LblNotice", QString(), 208);

    // A single filter watches all six widgets, and eventFilter tells them apart by pointer.
    for (QObject* watched : std::initializer_list<QObject*>{Panel1, Image1, LblVersion, LblHomePage,
                                                            LblSoftAuthorMail, LblNotice})
        watched->installEventFilter(this);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The fixed size allows centring by the constants: with an available area centred at (960,
        // 520), the box goes to (759, 394), since 403/2 is 201.
        move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }
}

QLabel* TFrmAbout::addLabel(const char* name, const QString& text, int top) {
    auto* label = new QLabel(text, Panel1);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    // The move sets the top; placeLabel then shifts the label left by its width.
    label->move(kLabelRight, top);
    placeLabel(label);
    return label;
}

void TFrmAbout::placeLabel(QLabel* label) {
    // A label 60 wide ends up at x 312, so its right edge stays at 372 whatever the text's length.
    label->adjustSize();
    label->move(kLabelRight - label->width(), label->y());
}

void TFrmAbout::FormShow() {
    LblVersion->setText(QString::fromLatin1(kVersionText));
    placeLabel(LblVersion);
    LblHomePage->setText(QString::fromLatin1(kMakerHomePage));
    placeLabel(LblHomePage);
    LblSoftAuthorMail->setText(QString::fromLatin1(kMakerMail));
    placeLabel(LblSoftAuthorMail);
    LblNotice->setText(QString::fromLatin1(kAboutNotice));
    placeLabel(LblNotice);
}

void TFrmAbout::setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void TFrmAbout::LblHomePageClick() { shell_.openAddress(QString::fromLatin1(kMakerHomePage)); }

void TFrmAbout::LblSoftAuthorMailClick() {
    // Opens a mail address with the subject set by the query.
    shell_.openAddress(QStringLiteral("mailto:") + QString::fromLatin1(kMakerMail) +
                       QStringLiteral("?Subject=Vostrel"));
}

void TFrmAbout::LblHomePageMouseEnter() { setTextColour(LblHomePage, Qt::red); }
void TFrmAbout::LblHomePageMouseLeave() { setTextColour(LblHomePage, Qt::white); }
void TFrmAbout::LblSoftAuthorMailMouseEnter() { setTextColour(LblSoftAuthorMail, Qt::red); }
void TFrmAbout::LblSoftAuthorMailMouseLeave() { setTextColour(LblSoftAuthorMail, Qt::white); }
void TFrmAbout::Panel1Click() { close(); }
void TFrmAbout::Image1Click() { close(); }

bool TFrmAbout::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The return value at the end depends on this.
    const bool isLabel = watched == LblVersion || watched == LblHomePage ||
                         watched == LblSoftAuthorMail || watched == LblNotice;
    if (type == QEvent::Enter || type == QEvent::Leave) {
        const bool enter = type == QEvent::Enter;
        // Only the two link labels react to the pointer; false lets every watched widget still
        // receive its Enter and Leave.
        if (watched == LblHomePage)
            gui::guarded(prompter_, this, [this, enter] {
                enter ? LblHomePageMouseEnter() : LblHomePageMouseLeave();
            });
        else if (watched == LblSoftAuthorMail)
            gui::guarded(prompter_, this, [this, enter] {
                enter ? LblSoftAuthorMailMouseEnter() : LblSoftAuthorMailMouseLeave();
            });
        return false;
    }
    // Events other than these three mouse kinds pass through unchanged.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    // Only what gui::isLeftClick accepts as a left click does anything.
    if (gui::isLeftClick(event, static_cast<QWidget*>(watched))) {
        if (watched == LblHomePage)
            gui::guarded(prompter_, this, [this] { LblHomePageClick(); });
        else if (watched == LblSoftAuthorMail)
            gui::guarded(prompter_, this, [this] { LblSoftAuthorMailClick(); });
        else if (watched == Image1)
            gui::guarded(prompter_, this, [this] { Image1Click(); });
        else if (watched == Panel1)
            gui::guarded(prompter_, this, [this] { Panel1Click(); });
    }
    // The labels keep their clicks, so none reaches the frame below them.
    return isLabel || watched == Image1;
}

void TFrmAbout::keyPressEvent(QKeyEvent* event) {
    // No key closes the box, Esc included: only a click on the picture or
    // the frame does.
    event->accept();
}

// With no spontaneous check here, restoring the box also sets and re-aligns the texts.
void TFrmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    gui::guarded(prompter_, this, [this] { FormShow(); });
}
