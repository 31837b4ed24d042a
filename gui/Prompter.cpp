/*
 * Puts the Prompter's questions to the user through Qt's standard dialogs. Every message box goes
 * through runBox, which builds a modal QMessageBox with the application's title, shows the text as
 * plain text and returns the button pressed. The public methods differ only in icon, buttons and
 * how that button maps to their result. The input box is widened so its title fits, and line
 * breaks in its answer become blanks. The folder, file and colour choosers hand Qt's static
 * dialogs straight on, with an empty or invalid result standing for cancel.
 */
#include "gui/Prompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <algorithm>

#include "platform/Text.h"

namespace gui {

namespace {

// An application with no display name set gets the fixed fallback, so a box's title bar is never
// empty.
QString boxTitle() {
    QString title = QGuiApplication::applicationDisplayName();
    return title.isEmpty() ? QStringLiteral("Quillory") : title;
}

// Plain falls out of the switch, as would any value not listed, and gets a box with no icon.
QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Confirmation:
            return QMessageBox::Question;
        case MessageKind::Plain:
            break;
    }
    return QMessageBox::NoIcon;
}

// Plain text format keeps a message that holds a file name or other user text with angle brackets
// from being read as markup. exec() blocks until the box closes, and its int result is cast back
// to the button pressed.
QMessageBox::StandardButton runBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, boxTitle(), text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

// Uses the Critical icon directly, which is the icon iconOf gives MessageKind::Error.
void DialogPrompter::showError(QWidget* parent, const QString& text) {
    runBox(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void DialogPrompter::showMessage(QWidget* parent, const QString& text) {
    runBox(parent, QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

void DialogPrompter::confirmOk(QWidget* parent, MessageKind kind, const QString& text) {
    runBox(parent, iconOf(kind), text, QMessageBox::Ok, QMessageBox::Ok);
}

// Yes is the default button, so Enter answers yes; No or any other way of closing the box gives
// false.
bool DialogPrompter::askYesNo(QWidget* parent, MessageKind kind, const QString& text) {
    return runBox(parent, iconOf(kind), text, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::Yes) == QMessageBox::Yes;
}

// Any outcome other than Yes or No, Cancel or closing the box alike, maps to -1.
int DialogPrompter::askYesNoCancel(QWidget* parent, const QString& text) {
    switch (runBox(parent, QMessageBox::Question, text,
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
        case QMessageBox::Yes:
            return 1;
        case QMessageBox::No:
            return 0;
        default:
            return -1;
    }
}

namespace {

// The input boxes carry their question in the title bar: the box is made
// wide enough for the whole title beside the window manager's icon and
// buttons. Title bars commonly use the bold application font.
int widthForTitle(const QWidget& box, const QString& title) {
    QFont font = box.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const QStyle* style = box.style();
    // The style's title bar height, raised to the bold text height plus 8 when that is larger: a
    // metric of 20 with text 16 high gives 24.
    const int barHeight = std::max(style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box),
                                   metrics.height() + 8);
    // The window icon and the three title buttons, each about a bar high,
    // and a bar's height of padding; the frame on either side.
    const int decoration =
        5 * barHeight + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
    // Example: a title 300 pixels wide, a bar of 24 and a frame of 2 give 300 + 5 * 24 + 2 * 2 =
    // 424.
    return metrics.horizontalAdvance(title) + decoration;
}

}  // namespace

std::optional<QString> DialogPrompter::inputText(QWidget* parent, const QString& title,
                                                 const QString& prompt, const QString& initial) {
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    // Each label of the dialog, the prompt among them, shows its text as plain text, so user data
    // in the prompt is not read as markup.
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    // The box's layout sets its minimum size, so the text field is widened.
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        // The layout's side margins are taken off so that the whole box, rather than the field
        // alone, reaches the title's width; a dialog without a layout takes nothing off.
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        field->setMinimumWidth(widthForTitle(dialog, title) - margins.left() - margins.right());
    }
    // Cancel or closing the box gives nullopt, while an accepted empty field gives an empty
    // string, so callers can tell the two apart.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // A line pasted with its breaks is taken as the field shows it.
    return QString::fromStdString(platform::lineBreaksToBlanks(dialog.textValue().toStdString()));
}

QString DialogPrompter::chooseFolder(QWidget* parent, const QString& title,
                                     const QString& startFolder) {
    return QFileDialog::getExistingDirectory(parent, title, startFolder);
}

QString DialogPrompter::chooseOpenFile(QWidget* parent, const QString& title, const QString& folder,
                                       const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString DialogPrompter::chooseSaveFile(QWidget* parent, const QString& title, const QString& folder,
                                       const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, folder, filter);
}

std::optional<QColor> DialogPrompter::chooseColour(QWidget* parent, const QColor& initial) {
    const QColor colour = QColorDialog::getColor(initial, parent);
    // QColorDialog returns an invalid colour when it is cancelled, and that becomes nullopt.
    if (!colour.isValid()) return std::nullopt;
    return colour;
}

}  // namespace gui
