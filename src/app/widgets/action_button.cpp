/*
 * Keeps the action in a member that is read at click time, so replacing it needs no reconnecting;
 * with an empty action a click does nothing.
 */
#include "app/widgets/action_button.h"

ActionButton::ActionButton(const QString& label, std::function<void()> action, QWidget* parent)
    : QPushButton(label, parent)
    , m_action(std::move(action))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Medium);
    setFont(f);
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}
