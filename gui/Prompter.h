#pragma once

// Every question and message a window puts to the user goes through a
// Prompter, so tests can answer them from a script.

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace gui {

// What a message box stands for; it decides the box's icon.
enum class MessageKind {
    Plain,         // no icon
    Information,   // an "i"
    Warning,       // an exclamation mark
    Error,         // a stop sign
    Confirmation,  // a question mark
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // An error box with the error's text.
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // A plain message box with an OK button.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // A message box of the given kind whose only button is OK.
    virtual void confirmOk(QWidget* parent, MessageKind kind, const QString& text) = 0;
    // A question of the given kind with Yes and No; true on Yes.
    virtual bool askYesNo(QWidget* parent, MessageKind kind, const QString& text) = 0;
    // Yes, No, Cancel: 1 yes, 0 no, -1 cancel.
    virtual int askYesNoCancel(QWidget* parent, const QString& text) = 0;
    // An input box; Cancel gives nothing.
    virtual std::optional<QString> inputText(QWidget* parent, const QString& title,
                                             const QString& prompt, const QString& initial) = 0;
    // A folder dialog; empty text on cancel.
    virtual QString chooseFolder(QWidget* parent, const QString& title,
                                 const QString& startFolder) = 0;
    // File dialogs; empty text on cancel. filter like "Database Files (*.mdb)".
    virtual QString chooseOpenFile(QWidget* parent, const QString& title, const QString& folder,
                                   const QString& filter) = 0;
    virtual QString chooseSaveFile(QWidget* parent, const QString& title, const QString& folder,
                                   const QString& filter) = 0;
    // A colour dialog; nothing on cancel.
    virtual std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) = 0;
};

// The real dialogs: QMessageBox, QInputDialog, QFileDialog, QColorDialog,
// with texts shown as plain text.
class DialogPrompter : public Prompter {
public:
    void showError(QWidget* parent, const QString& text) override;
    void showMessage(QWidget* parent, const QString& text) override;
    void confirmOk(QWidget* parent, MessageKind kind, const QString& text) override;
    bool askYesNo(QWidget* parent, MessageKind kind, const QString& text) override;
    int askYesNoCancel(QWidget* parent, const QString& text) override;
    std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& prompt,
                                     const QString& initial) override;
    QString chooseFolder(QWidget* parent, const QString& title,
                         const QString& startFolder) override;
    QString chooseOpenFile(QWidget* parent, const QString& title, const QString& folder,
                           const QString& filter) override;
    QString chooseSaveFile(QWidget* parent, const QString& title, const QString& folder,
                           const QString& filter) override;
    std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) override;
};

}  // namespace gui
