#pragma once

// A browser stand-in that records what each view was asked to show.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "gui/WebView.h"

namespace testing_support {

class RecordingWebViewFactory : public gui::WebViewFactory {
public:
    enum class Kind { Page, Flash };
    struct Visit {
        int view;  // which view, in order of creation from 0
        Kind kind;
        QString path;
    };

    int created = 0;  // views made so far
    std::vector<Visit> visits;
    // The widget of each view, in order of creation; each lives as long as its view.
    std::vector<QWidget*> widgets;

    std::unique_ptr<gui::WebView> create(QWidget* parent) override {
        const int index = created++;
        auto view = std::make_unique<View>(*this, index, parent);
        widgets.push_back(view->widget());
        return view;
    }

    // The last visit, or an empty one (view -1) when nothing was shown.
    Visit last() const { return visits.empty() ? Visit{-1, Kind::Page, {}} : visits.back(); }

private:
    class View : public gui::WebView {
    public:
        View(RecordingWebViewFactory& owner, int index, QWidget* parent)
            : owner_(owner), index_(index), widget_(new QWidget(parent)) {
            widget_->setObjectName(QStringLiteral("RecordingWebView%1").arg(index));
        }
        ~View() override { delete widget_.get(); }
        QWidget* widget() override { return widget_; }
        void showPage(const QString& path) override {
            owner_.visits.push_back({index_, Kind::Page, path});
        }
        void showFlash(const QString& path) override {
            owner_.visits.push_back({index_, Kind::Flash, path});
        }

    private:
        RecordingWebViewFactory& owner_;
        int index_;
        QPointer<QWidget> widget_;
    };
};

}  // namespace testing_support
