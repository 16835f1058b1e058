#pragma once

#include "app/controllers/application_controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// The forgotten-password form: the typed e-mail, its validation and the request for a new password.
// Registered in the controller registry while its form is shown.
class ForgotPasswordController : public ApplicationController {
    Q_OBJECT

public:
    explicit ForgotPasswordController(QObject* parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString& email) { m_email = email; }

    // The form's validation: the view shows the messages under its fields and answers whether all passed.
    // Without one, the e-mail text is checked here.
    void setFormValidator(std::function<bool()> validator) { m_validateForm = std::move(validator); }
    static QString validateEmail(const QString& email);

    // Validates and starts the request; returns at once. Does nothing while one is under way.
    void submit();
    QCoro::Task<void> submitTask();
    // Back to the login screen.
    void goToLogin();

protected:
    bool hasLoadingFlag() const override { return true; }

private:
    static void showSent();
    static void showRefused();

    QString m_email;
    std::function<bool()> m_validateForm;
};
