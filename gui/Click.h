#pragma once

// What a click on a control is: the left button let go over the control that
// took the press (the control that took the press gets the release, wherever
// the pointer is by then).

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace gui {

inline bool isLeftClick(const QEvent* event, const QWidget* widget) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    return mouse->button() == Qt::LeftButton &&
           widget->rect().contains(mouse->position().toPoint());
}

}  // namespace gui
