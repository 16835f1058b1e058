#pragma once

#include <QWidget>

class SubmitButton;
class LabelledField;
class ForgotPasswordController;

// The screen that asks the back-end to e-mail instructions for a new password. Its controller is in the
// controller registry while the screen is shown.
class ForgotPasswordPage : public QWidget {
    Q_OBJECT

public:
    explicit ForgotPasswordPage(QWidget* parent = nullptr);
    ~ForgotPasswordPage() override;

    ForgotPasswordController* controller() const { return m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showState();

    ForgotPasswordController* m_controller;
    LabelledField* m_email;
    SubmitButton* m_submit;
};
