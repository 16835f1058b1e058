#pragma once

#include <QPushButton>

#include <functional>

// What the app's painted buttons share: a label in 14 px medium, the pointing hand, focus from the keyboard
// only (a click leaves no focus highlight behind, as on a touch button), hover tracking, and an action run
// on every click. Subclasses paint themselves.
class ActionButton : public QPushButton {
    Q_OBJECT

public:
    ActionButton(const QString& label, std::function<void()> action, QWidget* parent = nullptr);

    bool hasAction() const { return static_cast<bool>(m_action); }

protected:
    void replaceAction(std::function<void()> action) { m_action = std::move(action); }

private:
    std::function<void()> m_action;
};
