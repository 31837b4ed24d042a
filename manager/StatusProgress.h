#pragma once

// A long job's progress texts in panel 0 of the main window's status bar,
// repainted at most every 30 ms so that showing them costs the job next to
// nothing. The last text given is shown when the job ends, however it ends
// (or when flush() is called).

#include <QElapsedTimer>
#include <QStatusBar>
#include <string>

#include "gui/Text.h"
#include "manager/MainForm.h"

class StatusProgress {
public:
    explicit StatusProgress(TFrmMain& form) : form_(form) { clock_.start(); }
    ~StatusProgress() { flush(); }
    StatusProgress(const StatusProgress&) = delete;
    StatusProgress& operator=(const StatusProgress&) = delete;

    void show(const std::string& text) {
        last_ = text;
        pending_ = true;
        if (clock_.elapsed() >= kIntervalMs) flush();
    }

    void flush() {
        if (!pending_) return;
        pending_ = false;
        form_.setStatusPanelText(0, gui::qText(last_));
        form_.StatusBar->repaint();
        clock_.restart();
    }

private:
    static constexpr qint64 kIntervalMs = 30;
    TFrmMain& form_;
    QElapsedTimer clock_;
    std::string last_;
    bool pending_ = false;
};
