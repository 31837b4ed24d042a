#pragma once

// Headless pictures of the windows: when the environment variable
// QUILLORY_RENDER_PNG names a file, a program renders its main window into
// that PNG as soon as the window's first paint is done, then quits.

class QWidget;

namespace gui {

// Returns true when a picture was asked for (the render is then scheduled
// on the event loop, after which the application quits).
bool renderToPngIfAsked(QWidget* window);

}  // namespace gui
