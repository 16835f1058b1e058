#pragma once

#include <QWidget>

class BrisanelSubmitButton;
class BrisanelTextFormField;
class ForgetPasswordController;

// The screen that asks the back-end to e-mail instructions for a new password. Its controller is in the
// controller registry while the screen is shown.
class ForgetPasswordPage : public QWidget {
    Q_OBJECT

public:
    explicit ForgetPasswordPage(QWidget* parent = nullptr);
    ~ForgetPasswordPage() override;

    ForgetPasswordController* controller() const { return m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showState();

    ForgetPasswordController* m_controller;
    BrisanelTextFormField* m_email;
    BrisanelSubmitButton* m_submit;
};
