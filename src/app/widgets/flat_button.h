#pragma once

#include "app/widgets/action_button.h"

#include <QColor>

#include <functional>
#include <optional>

// The compact flat action button: one fill in every state (pressed, hovered, focused, disabled), white label,
// no shadow. It has no size of its own; the caller's layout sets it.
class FlatButton : public ActionButton {
    Q_OBJECT

public:
    // Without a background the theme's light primary colour fills it.
    FlatButton(const QString& label, std::function<void()> action, std::optional<QColor> background = std::nullopt,
        QWidget* parent = nullptr);

    QColor background() const { return m_background; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
};
