/*
 * Changes the size, state and focus of one window through a guarded pointer, which turns null when
 * the window is destroyed; from then on these calls do nothing.
 */
#include "platform/ui/window_control.h"

#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"

#include <QScreen>

WindowControl::WindowControl(QWidget* window)
    : m_window(window)
{
}

WindowControl WindowControl::root() { return WindowControl(Navigator::instance().root()); }

void WindowControl::setMinimumSize(QSize size)
{
    if (m_window)
        m_window->setMinimumSize(size);
}

void WindowControl::maximize()
{
    // The minimised and full-screen bits are cleared because they would otherwise stay set beside
    // the maximised one.
    if (m_window)
        m_window->setWindowState(
            (m_window->windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) | Qt::WindowMaximized);
}

void WindowControl::resizeAndCenter(QSize size)
{
    if (!m_window)
        return;
    m_window->setWindowState(
        m_window->windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    // With a minimum of 1400x800, a request for 1200x900 becomes 1400x900.
    const QSize target = size.expandedTo(m_window->minimumSize()).boundedTo(m_window->maximumSize());
    m_window->resize(target);
    if (QScreen* screen = m_window->screen()) {
        // The frame includes the title bar, so the window is centred as a whole, not just its
        // contents.
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
}

void WindowControl::show()
{
    if (m_window)
        m_window->show();
}

void WindowControl::focus()
{
    if (!m_window)
        return;
    m_window->raise();
    m_window->activateWindow();
}
