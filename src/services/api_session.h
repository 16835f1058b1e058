#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// Sign-in, operator switch, unit change and passwords. The sign-in state goes to the local store,
// the token only to the protected storage.
class SessionOperations {
public:
    static QCoro::Task<bool> signin(QString email, QString password);
    static QCoro::Task<bool> signinOperator(QString login, QString password);
    static QCoro::Task<bool> signout();
    // The one place the session's token is taken away: "Sair", a failed login, a failed sign-in.
    static QCoro::Task<void> removeSessionToken();
    static QCoro::Task<bool> postChangeUnit(qint64 unitId);
    static QCoro::Task<bool> forgetPassword(QString email);

    // Called on an instance by the change-password dialog. A refusal is false, not an error.
    QCoro::Task<bool> changePassword(QString currentPassword, QString newPassword);
};
