#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

// Size, state and focus of a top-level window (by default the root window).
class WindowControl {
public:
    explicit WindowControl(QWidget* window);
    // The navigator's root window; does nothing while there is none.
    static WindowControl root();

    static constexpr QSize minimumSize {1400, 800};

    void setMinimumSize(QSize size = minimumSize);
    void maximize();
    // Leaves full screen, maximised and minimised states, sets the size and centres the window on its screen.
    // A size below the minimum is clamped to it, as the OS does.
    void resizeAndCenter(QSize size);
    void show();
    void focus();

private:
    QPointer<QWidget> m_window;
};
