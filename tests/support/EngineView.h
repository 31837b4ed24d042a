#pragma once

// The engine's own view inside a real browser view's widget, whose "title"
// and "url" properties tell a test what the shown page reports.

#include <QByteArray>
#include <QMetaObject>
#include <QWidget>

namespace testing_support {

inline QWidget* engineView(QWidget* host) {
    for (QWidget* child : host->findChildren<QWidget*>())
        if (QByteArray(child->metaObject()->className()) == "QWebEngineView") return child;
    return nullptr;
}

}  // namespace testing_support
