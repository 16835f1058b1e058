#pragma once

#include "app/controllers/application_controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

// The forgotten-password form: the typed e-mail, its validation and the request for a new password.
// Registered in the controller registry while its form is shown.
class ForgetPasswordController : public ApplicationController {
    Q_OBJECT

public:
    explicit ForgetPasswordController(QObject* parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString& email) { m_email = email; }
    // The message under the field after the last validation; empty when it passed.
    QString emailError() const { return m_emailError; }

    static QString validateEmail(const QString& email);

    // Validates and starts the request; returns at once. Enter in the field calls it whatever the flag.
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
    QString m_emailError;
};
