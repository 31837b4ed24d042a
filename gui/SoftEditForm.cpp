/*
 * Builds and runs the dialog for entering or editing one software record. It is a fixed-size
 * window: a left panel of labelled line edits placed by pixel coordinates, a right panel with the
 * introduction memo, and a status bar below. SoftEditStyle chooses between a look with a type
 * picker, file and folder buttons and tool tips, and a look with a single "..." button and a
 * tinted memo. Widget object names double as the keys TranslateComponents looks texts up by. OK
 * fills blank boxes, requires an introduction and then inserts or updates according to FMode,
 * while Fields gathers the boxes into core::SoftFields.
 */
#include "gui/SoftEditForm.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ConstValue.h"
#include "core/SoftStatements.h"
#include "gui/ErrorGuard.h"
#include "gui/Prompter.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace gui {

namespace {

// Pixel geometry of the fixed window: a 621 by 301 client area, a left panel 305 wide, and rows
// starting 8 down, stepping 26, with boxes 21 high.
constexpr int kClientWidth = 621;
constexpr int kClientHeight = 301;
constexpr int kLeftWidth = 305;
constexpr int kLabelLeft = 4;
constexpr int kLabelWidth = 80;
constexpr int kEditLeft = 88;
constexpr int kEditWidth = 184;
constexpr int kRowTop = 8;
constexpr int kRowStep = 26;
constexpr int kRowHeight = 21;
constexpr int kSpeedSize = 22;

constexpr const char* kOsDefault = "Wind9x/ME/NT/2000";
constexpr const char* kHttp = "http://";
constexpr const char* kDlgOpenTitle = "Open";

// Example: row 6 starts at 8 + 6 * 26 = 164.
int rowTop(int row) { return kRowTop + row * kRowStep; }

// Sized in pixels rather than points, to match the fixed pixel geometry of the boxes.
QFont tahoma(int pixels, bool bold = false) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Base is the palette role that line edits and plain text edits paint their background with.
void setBase(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, colour);
    widget->setPalette(p);
}

}  // namespace

// Moves the window's centre onto the centre of the primary screen's available area; with no
// primary screen it stays put. The size must be final first, as it is in the constructor after
// setFixedSize.
void centreOnScreen(QWidget* window) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

SoftEditStyle managerSoftEditStyle() { return {}; }

// Starts from the same defaults as the manager's style and then drops the type picker, the file
// and folder buttons and the tool tips, tints the memo and makes OK 29 high.
SoftEditStyle quickAddSoftEditStyle() {
    SoftEditStyle style;
    style.typePickerButton = false;
    style.fileAndFolderButtons = false;
    style.speedButtonHints = false;
    style.memoColour = QColor(255, 255, 238);
    style.okHeight = 29;
    return style;
}

SoftEditForm::SoftEditForm(Prompter& prompter, const SoftEditStyle& look, QWidget* owner)
    : QDialog(owner), prompter_(prompter), speedButtonHints_(look.speedButtonHints) {
    setWindowTitle(QString());
    setFixedSize(kClientWidth, kClientHeight);
    setFont(tahoma(12));
    CreateComponents(look);
    centreOnScreen(this);
}

SoftEditForm::~SoftEditForm() = default;

void SoftEditForm::CreateComponents(const SoftEditStyle& look) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setHandleWidth(3);
    layout->addWidget(Splitter1, 1);

    Panel1 = new QFrame(Splitter1);
    Panel1->setObjectName("Panel1");
    Panel1->setMinimumWidth(kLeftWidth);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

    // A label's object name is also its placeholder text and the key TranslateComponents asks for,
    // so each name must stay unique among the form's children.
    auto label = [this](const char* name, int row) {
        auto* l = new QLabel(QString::fromLatin1(name), Panel1);
        l->setObjectName(name);
        l->setGeometry(kLabelLeft, rowTop(row), kLabelWidth, kRowHeight);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto edit = [this](const char* name, int row, int width, const char* text = "") {
        auto* e = new QLineEdit(QString::fromLatin1(text), Panel1);
        e->setObjectName(name);
        e->setGeometry(kEditLeft, rowTop(row), width, kRowHeight);
        return e;
    };
    auto speed = [this](const char* name, int left, int row, QStyle::StandardPixmap picture) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(name);
        b->setGeometry(left, rowTop(row) - 1, kSpeedSize, kSpeedSize);
        b->setAutoRaise(true);
        b->setIcon(style()->standardIcon(picture));
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };

    Lbl_SoftName = label("Lbl_SoftName", 0);
    EditSoftName = edit("EditSoftName", 0, kEditWidth);

    Lbl_SoftType = label("Lbl_SoftType", 1);
    // With the picker the type box shrinks from 184 to 158, so the 22-pixel button sits at 88 +
    // 158 + 2 = 248 and ends at 270, inside the 272 edge of the other boxes.
    const int typeWidth = look.typePickerButton ? 158 : kEditWidth;
    EditTypeName = edit("EditTypeName", 1, typeWidth);
    // Disabled and read-only: the type name is only ever set by ShowTypeName from FTypeName.
    EditTypeName->setEnabled(false);
    EditTypeName->setReadOnly(true);
    if (look.typePickerButton) {
        Btn_SelectTreeView = speed("Btn_SelectTreeView", kEditLeft + typeWidth + 2, 1,
                                   QStyle::SP_FileDialogListView);
    }

    Lbl_SoftVersion = label("Lbl_SoftVersion", 2);
    EditSoftVersion = edit("EditSoftVersion", 2, kEditWidth);
    Lbl_SoftAuthor = label("Lbl_SoftAuthor", 3);
    EditSoftAuthor = edit("EditSoftAuthor", 3, kEditWidth);
    Lbl_SoftOS = label("Lbl_SoftOS", 4);
    EditSoftOS = edit("EditSoftOS", 4, kEditWidth, kOsDefault);

    // Size and address are filled only by the pickers, the opener and the
    // loaded record: read-only and grey.
    const QColor grey(200, 200, 200);
    Lbl_SoftSize = label("Lbl_SoftSize", 5);
    EditSoftSize = edit("EditSoftSize", 5, 80);
    EditSoftSize->setReadOnly(true);
    setBase(EditSoftSize, grey);
    Lbl_K = new QLabel(QStringLiteral("Lbl_K"), Panel1);
    Lbl_K->setObjectName("Lbl_K");
    Lbl_K->setFont(tahoma(14, true));
    // Placed at 88 + 84 = 172, just right of the 80-wide size box that ends at 168.
    Lbl_K->setGeometry(kEditLeft + 84, rowTop(5), 60, kRowHeight);
    Lbl_K->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    Lbl_SoftAddress = label("Lbl_SoftAddress", 6);
    // A width of 137 leaves room for the two 22-pixel buttons at 227 and 250, ending at 272. A
    // width of 161 leaves room for the single button at 251.
    const int addressWidth = look.fileAndFolderButtons ? 137 : 161;
    EditSoftAddress = edit("EditSoftAddress", 6, addressWidth);
    EditSoftAddress->setReadOnly(true);
    setBase(EditSoftAddress, grey);
    const int afterAddress = kEditLeft + addressWidth + 2;
    // Only one of the two button sets is created here, so code that uses Btn_ImportaFile,
    // Btn_ImportaDir or SpeedButton1 must allow for the other set not existing.
    if (look.fileAndFolderButtons) {
        Btn_ImportaFile = speed("Btn_ImportaFile", afterAddress, 6, QStyle::SP_FileIcon);
        Btn_ImportaDir =
            speed("Btn_ImportaDir", afterAddress + kSpeedSize + 1, 6, QStyle::SP_DirIcon);
    } else {
        SpeedButton1 = new QToolButton(Panel1);
        SpeedButton1->setObjectName("SpeedButton1");
        SpeedButton1->setText(QStringLiteral("..."));
        SpeedButton1->setFont(tahoma(12, true));
        SpeedButton1->setAutoRaise(false);
        SpeedButton1->setFocusPolicy(Qt::NoFocus);
        SpeedButton1->setGeometry(afterAddress, rowTop(6), kSpeedSize, kRowHeight);
    }

    Lbl_SoftHomePage = label("Lbl_SoftHomePage", 7);
    EditSoftHomePage = edit("EditSoftHomePage", 7, kEditWidth, kHttp);
    Lbl_SoftDownLoad = label("Lbl_SoftDownLoad", 8);
    EditSoftDownLoad = edit("EditSoftDownLoad", 8, kEditWidth, kHttp);

    // Example: rowTop(9) + 4 = 8 + 234 + 4 = 246.
    const int buttonTop = rowTop(9) + 4;
    Btn_Ok = new QPushButton(QStringLiteral("Btn_Ok"), Panel1);
    Btn_Ok->setObjectName("Btn_Ok");
    // Neither button is auto-default, so Enter in a line edit does not click OK or Cancel.
    Btn_Ok->setAutoDefault(false);
    // OK is centred on Cancel's 29-pixel height: an OK 25 high starts (29 - 25) / 2 = 2 pixels
    // lower, and the quick-add height of 29 gives no offset.
    Btn_Ok->setGeometry(104, buttonTop + (29 - look.okHeight) / 2, 75, look.okHeight);
    Btn_Cancel = new QPushButton(QStringLiteral("Btn_Cancel"), Panel1);
    Btn_Cancel->setObjectName("Btn_Cancel");
    Btn_Cancel->setAutoDefault(false);
    Btn_Cancel->setGeometry(192, buttonTop, 75, 29);

    Panel2 = new QFrame(Splitter1);
    Panel2->setObjectName("Panel2");
    auto* right = new QVBoxLayout(Panel2);
    right->setContentsMargins(2, 2, 2, 2);
    right->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(0);
    Lbl_SoftIntro = new QLabel(QStringLiteral("Lbl_SoftIntro"), Panel2);
    Lbl_SoftIntro->setObjectName("Lbl_SoftIntro");
    Lbl_SoftIntro->setFixedHeight(kSpeedSize);
    head->addWidget(Lbl_SoftIntro, 1);
    BtnOpenIntro = new QToolButton(Panel2);
    BtnOpenIntro->setObjectName("BtnOpenIntro");
    BtnOpenIntro->setAutoRaise(true);
    BtnOpenIntro->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    BtnOpenIntro->setFixedSize(kSpeedSize, kSpeedSize);
    BtnOpenIntro->setCursor(Qt::PointingHandCursor);
    BtnOpenIntro->setFocusPolicy(Qt::NoFocus);
    head->addWidget(BtnOpenIntro);
    right->addLayout(head);
    MemoSoftIntro = new QPlainTextEdit(Panel2);
    MemoSoftIntro->setObjectName("MemoSoftIntro");
    MemoSoftIntro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setBase(MemoSoftIntro, look.memoColour);
    right->addWidget(MemoSoftIntro, 1);

    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(Panel2);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The right panel gets 621 - 305 - 3 = 313, the 3 being the handle width set above.
    Splitter1->setSizes({kLeftWidth, kClientWidth - kLeftWidth - 3});

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    // With 19 pixels for the status bar, the splitter gets the remaining 282 of the 301-pixel
    // height.
    StatusBar1->setFixedHeight(19);
    layout->addWidget(StatusBar1);

    // Name, version, author, systems, size, address, home page, download,
    // OK, Cancel, type.
    const QList<QWidget*> order{EditSoftName, EditSoftVersion, EditSoftAuthor,   EditSoftOS,
                                EditSoftSize, EditSoftAddress, EditSoftHomePage, EditSoftDownLoad,
                                Btn_Ok,       Btn_Cancel,      EditTypeName,     MemoSoftIntro};
    // Chains each neighbouring pair of the list, so Tab runs from the name through OK and Cancel
    // to the memo; the disabled type box takes no focus.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // Each handler runs inside guard, so an exception it throws, such as the FileError from
    // BtnOpenIntroClick, is dealt with by guarded, which is given the prompter and this form.
    connect(Btn_Ok, &QPushButton::clicked, this, [this] { guard([this] { Btn_OkClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this,
            [this] { guard([this] { Btn_CancelClick(); }); });
    connect(BtnOpenIntro, &QToolButton::clicked, this,
            [this] { guard([this] { BtnOpenIntroClick(); }); });
}

bool SoftEditForm::guard(const std::function<void()>& action) {
    return guarded(prompter_, this, action);
}

void SoftEditForm::ShowTypeName() { EditTypeName->setText(qText(FTypeName)); }

// The exact metaObject match skips subclasses of QLineEdit. The read-only size and address boxes
// are filled as well, so Fields returns a single blank rather than an empty string for any box
// left empty.
void SoftEditForm::FillEmptyEdits() {
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        if (edit->metaObject() == &QLineEdit::staticMetaObject && edit->text().isEmpty())
            edit->setText(QStringLiteral(" "));
    }
}

// The type name is not part of the fields.
core::SoftFields SoftEditForm::Fields() const {
    core::SoftFields fields;
    // A line pasted with its line break stays one line; the introduction
    // alone keeps its breaks.
    auto line = [](const QLineEdit* edit) {
        // The single-line boxes have their line breaks turned into blanks; only the memo keeps its
        // breaks.
        return platform::lineBreaksToBlanks(stdText(edit->text()));
    };
    fields.SoftName = line(EditSoftName);
    fields.SoftIntro = stdText(MemoSoftIntro->toPlainText());
    fields.SoftSize = line(EditSoftSize);
    fields.SoftAddress = line(EditSoftAddress);
    fields.SoftVersion = line(EditSoftVersion);
    fields.SoftOS = line(EditSoftOS);
    fields.SoftAuthor = line(EditSoftAuthor);
    fields.SoftHomePage = line(EditSoftHomePage);
    fields.SoftDownLoad = line(EditSoftDownLoad);
    return fields;
}

// Goes through every named descendant: labels take texts from the Labels section and push buttons
// from Buttons, and tool buttons take tool tips from SpeedButtons only when hints are on. Text and
// tool buttons are matched by their own types, so the line edits are left alone. BtnOpenIntro's
// tool tip is set afterwards from Messages, replacing any it got in the loop.
void SoftEditForm::TranslateComponents(const TextSource& text) {
    for (QObject* child : findChildren<QObject*>()) {
        const std::string name = child->objectName().toStdString();
        if (name.empty()) continue;
        if (auto* l = qobject_cast<QLabel*>(child)) {
            l->setText(qText(text("Labels", name)));
        } else if (auto* b = qobject_cast<QPushButton*>(child)) {
            b->setText(qText(text("Buttons", name)));
        } else if (auto* s = qobject_cast<QToolButton*>(child)) {
            if (speedButtonHints_) s->setToolTip(qText(text("SpeedButtons", name)));
        }
    }
    BtnOpenIntro->setToolTip(qText(text("Messages", "Msg_ImportSoftIntro")));
}

// The blanks are filled before the memo check, so even a refused form keeps them. With an empty
// introduction the form warns and stays open. An FMode other than 1 or 2 does nothing.
void SoftEditForm::Btn_OkClick() {
    FillEmptyEdits();
    if (MemoSoftIntro->toPlainText().isEmpty()) {
        prompter_.confirmOk(this, MessageKind::Warning, qText(MessageText("Msg_CompleteForm")));
        return;
    }
    if (FMode == 1)
        InsertSoft();
    else if (FMode == 2)
        UpdateSoft();
}

void SoftEditForm::Btn_CancelClick() { close(); }

// The memo is cleared before the file is opened, so an open or read failure leaves it empty.
void SoftEditForm::BtnOpenIntroClick() {
    const QString file = RunDlgOpen(QStringLiteral("Text File (*.txt *.nfo)"));
    if (file.isEmpty()) return;
    MemoSoftIntro->clear();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw platform::FileError("Cannot open file \"" + stdText(file) + "\". " +
                                  stdText(in.errorString()));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw platform::FileError("Cannot read file \"" + stdText(file) + "\". " +
                                  stdText(in.errorString()));
    // Lines may end in CR LF, LF or a lone CR.
    QString content = QString::fromUtf8(bytes);
    // CR LF is replaced first; replacing the lone CR first would turn CR LF into two line breaks.
    // Example: "a\r\nb\rc\n" becomes "a\nb\nc" once the last break is chopped.
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    content.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Only one trailing line break is removed.
    if (content.endsWith(QLatin1Char('\n'))) content.chop(1);
    MemoSoftIntro->setPlainText(content);
}

// Starts in dlgOpenFolder_, which this method does not change; TakePickedFile's storeFolder
// callback is what updates a remembered folder.
QString SoftEditForm::RunDlgOpen(const QString& filter) {
    const QString file =
        prompter_.chooseOpenFile(this, QString::fromLatin1(kDlgOpenTitle), dlgOpenFolder_, filter);
    if (file.isEmpty()) return file;
    // A typed name of a file that is not there is refused before anything
    // takes it: the boxes, the memo and the last folder keep what they hold.
    const QFileInfo picked(file);
    // A folder picked or typed as the file name is refused in the same way as a missing file.
    if (!picked.exists() || picked.isDir()) {
        prompter_.confirmOk(this, MessageKind::Warning,
                            qText(MessageText("Msg_FileNotFound")) + QLatin1Char('\n') + file);
        return {};
    }
    return file;
}

// Sets the address to the full path and the size box to core::GetFileSizeKB of it, then passes the
// file's folder, with its trailing slash, to the caller's store.
void SoftEditForm::TakePickedFile(const QString& file,
                                  const std::function<void(const std::string&)>& storeFolder) {
    const std::string path = stdText(file);
    EditSoftAddress->setText(file);
    EditSoftSize->setText(QString::number(core::GetFileSizeKB(path)));
    storeFolder(core::FolderWithSlash(path));
}

void SoftEditForm::FormShow() { ShowTypeName(); }

void SoftEditForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events, such as the window system restoring a minimised window, are
    // skipped, so FormShow runs only when the program shows the form.
    if (event->spontaneous()) return;
    guard([this] { FormShow(); });
}

// Cancel's close() reaches here through QDialog's reject, as do accept and other closes, so
// FormClose runs before each of them. guard's result is ignored, so the dialog finishes even when
// FormClose throws.
void SoftEditForm::done(int result) {
    guard([this] { FormClose(); });
    QDialog::done(result);
}

}  // namespace gui
