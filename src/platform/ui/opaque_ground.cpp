#include "platform/ui/opaque_ground.h"

#include <QEvent>
#include <QWidget>

namespace {
// Turns the fill on again after each polish. The first polish is done by the widget's own handling of the Polish
// event, after this filter has seen it, and always before the widget is first shown; a later one comes with a
// change of style sheet, and the StyleChange event follows it.
class GroundKeeper final : public QObject {
public:
    explicit GroundKeeper(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::StyleChange)
            static_cast<QWidget*>(watched)->setAutoFillBackground(true);
        return false;
    }
};
} // namespace

void OpaqueGround::keep(QWidget* widget, QPalette::ColorRole ground)
{
    widget->setBackgroundRole(ground);
    widget->setAutoFillBackground(true);
    new GroundKeeper(widget);
}
