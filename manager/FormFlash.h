#pragma once

// The Flash preview window: one movie in a browser filling the window.

#include <QDialog>
#include <QString>
#include <memory>

#include "gui/WebView.h"

namespace gui {
class Prompter;
}

class TFrmFlash : public QDialog {
    Q_OBJECT
public:
    // The browser comes from the factory when the window is first shown.
    TFrmFlash(gui::WebViewFactory& webViews, gui::Prompter& prompter, QWidget* parent = nullptr);
    ~TFrmFlash() override;

    QWidget* IEWindow = nullptr;
    QString FFlashFile;  // the movie to show, set before showing

    void FormShow();
    // The browser inside IEWindow, or nullptr before the first showing.
    gui::WebView* view() const { return view_.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    gui::WebViewFactory& webViews_;
    gui::Prompter& prompter_;
    std::unique_ptr<gui::WebView> view_;
};
