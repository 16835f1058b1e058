#pragma once

#include "app/models/unit.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

// The login form's state and its sign-in. Held in the controller registry while the form is shown.
class LoginController : public QObject {
    Q_OBJECT

public:
    // Opens the choice of unit over the login screen for a user of two or more units.
    using UnitChooser = std::function<void(const std::vector<Unit>& units)>;

    explicit LoginController(QObject* parent = nullptr);

    QString user() const { return m_user; }
    void setUser(const QString& user) { m_user = user; }
    QString password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }
    void setUnitChooser(UnitChooser chooser) { m_chooseUnit = std::move(chooser); }

    bool isLoading() const { return m_loading; }
    // The texts of the last validation; empty where the field passed.
    QString userError() const { return m_userError; }
    QString passwordError() const { return m_passwordError; }

    // Checks both fields as typed (spaces count as content) and publishes the texts.
    bool validate();

    // Starts the sign-in and returns at once; does nothing while one is running or when the form is invalid.
    void submit();
    // The same, as a task that completes once the outcome is shown; false when nothing was started.
    QCoro::Task<bool> submitTask();

    // Replaces the login route by the forgotten-password screen.
    void goToForgetPassword();

    // Sign-out: only the token and the record of a sale left on its way go; every other key of the sign-in state
    // stays until the next sign-in. A failure goes on up, and the operator stays signed in.
    static QCoro::Task<void> signOut();
    // True once the back-end took the new password, false when it refused the current one; a failure goes on up.
    static QCoro::Task<bool> changePassword(QString currentPassword, QString newPassword);

Q_SIGNALS:
    void loadingChanged(bool loading);
    void validated();

private:
    void setLoading(bool loading);

    QString m_user;
    QString m_password;
    QString m_userError;
    QString m_passwordError;
    bool m_loading = false;
    UnitChooser m_chooseUnit;
};
