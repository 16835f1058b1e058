#pragma once

#include "app/widgets/action_button.h"

#include <QColor>

#include <functional>

// The wide submit button of the forms: 600 x 35 at most (a narrower parent makes it narrower), a raised look while
// it has an action; without an action it is disabled, shows the disabled fill and ignores taps.
class SubmitButton : public ActionButton {
    Q_OBJECT

public:
    SubmitButton(std::function<void()> action, const QString& label, const QColor& fill, const QColor& disabledFill,
        const QColor& textColor = Qt::black, QWidget* parent = nullptr);

    // An empty action disables the button; a real one enables it again.
    void setAction(std::function<void()> action);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_disabledFill;
    QColor m_textColor;
};
