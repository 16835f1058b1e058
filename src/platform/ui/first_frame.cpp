#include "platform/ui/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
// Watches the window's paint events; gone after the first one.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget* window, std::function<void()> then)
        : QObject(window)
        , m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            watched->removeEventFilter(this);
            // The children paint and the frame is flushed within this same event; the next one comes after.
            QTimer::singleShot(0, this, [this] {
                const std::function<void()> then = std::move(m_then);
                deleteLater();
                then();
            });
        }
        return false;
    }

private:
    std::function<void()> m_then;
    bool m_painted = false;
};
} // namespace

void FirstFrame::whenPainted(QWidget* window, std::function<void()> then)
{
    if (window && then)
        new FirstFrameWatch(window, std::move(then));
}
