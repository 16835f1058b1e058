#pragma once

#include <functional>

class QWidget;

namespace FirstFrame {
// Runs `then` once, as soon as the window's first frame has been painted (the event after its first paint),
// not when show() returns: a window is shown long before anything is on the screen. Nothing runs if the
// window goes away first.
void whenPainted(QWidget* window, std::function<void()> then);
} // namespace FirstFrame
