#pragma once

#include "app/widgets/app_icons.h"

#include <QPointer>
#include <QWidget>

class BusySpinner;
class LoginController;
class PasswordField;
class QLabel;
class QLineEdit;
class QPushButton;

// The first screen: sign-in form beside the brand panel. It sets the back-end address again each time it
// is built, and keeps its LoginController registered for as long as it lives.
class LoginPage : public QWidget {
    Q_OBJECT

public:
    explicit LoginPage(QWidget* parent = nullptr);
    ~LoginPage() override;

    LoginController* controller() const;
    bool isPasswordShown() const;

private:
    QWidget* buildForm(QWidget* parent);
    QLineEdit* buildField(const QString& objectName, const QString& placeholder, AppIcons::Icon icon, QWidget* parent);
    static void styleField(QLineEdit* field, const QString& objectName, const QString& placeholder);
    QLabel* buildErrorLabel(const QString& objectName, QWidget* parent);
    void showValidation();
    void showLoading(bool loading);

    QPointer<LoginController> m_controller;
    QLineEdit* m_user = nullptr;
    PasswordField* m_password = nullptr;
    QLabel* m_userError = nullptr;
    QLabel* m_passwordError = nullptr;
    QPushButton* m_submit = nullptr;
    QPushButton* m_forgot = nullptr;
    BusySpinner* m_submitSpinner = nullptr;
};
