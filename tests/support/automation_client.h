#pragma once

#include <QLocalSocket>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Starts the real executable with its automation socket switched on and sends it commands
// (see src/app/services/automation.h). Everything the program stores goes to a throw-away home.
class AutomationClient {
public:
    AutomationClient();
    ~AutomationClient();

    // The program's folder comes from BRISANEL_TEST_BIN_DIR (set by CTest), else binDir.
    static QString programPath(const QString& binDir = QString());

    // False (with error()) when the program does not start or its socket does not answer in time.
    bool start(const QString& program, const QStringList& arguments);
    // One command; its answer line ("ok ...", "error ..."), or "error ..." when the program did not answer.
    QString send(const QString& command, int timeoutMs = 15000);
    bool ok(const QString& command, int timeoutMs = 15000)
    {
        return send(command, timeoutMs).startsWith(QStringLiteral("ok"));
    }
    // Asks the program to quit and waits for it; kills it when it does not.
    int stop();

    qint64 pid() const;
    QString error() const { return m_error; }
    QString output() const;
    QString homePath() const { return m_home.path(); }
    QProcessEnvironment& environment() { return m_env; }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QString m_socketName;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QLocalSocket> m_socket;
    QString m_error;
};
