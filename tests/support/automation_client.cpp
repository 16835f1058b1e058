/*
 * Runs the program as a child process in its own environment and exchanges single lines with it
 * over a local socket. The constructor prepares the environment, start() launches the process and
 * retries until the socket accepts, and send() writes a command and waits for the answer line.
 * Both sides learn the socket name from one environment variable. start() hands the environment to
 * the process, so changes through environment() must come before it.
 */
#include "automation_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QUuid>

// The random part of the socket name keeps clients that run side by side from reaching each
// other's program.
AutomationClient::AutomationClient()
    : m_env(QProcessEnvironment::systemEnvironment())
    , m_socketName(QStringLiteral("brisanel-automation-") + QUuid::createUuid().toString(QUuid::Id128))
{
    const QString home = m_home.path();
    for (const char* dir : {"config", "data", "cache", "runtime"})
        QDir(home).mkpath(QString::fromLatin1(dir));
    // A runtime directory is expected to be open to its owner alone.
    QFile::setPermissions(
        home + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_env.insert(QStringLiteral("HOME"), home);
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    m_env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    m_env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    m_env.insert(QStringLiteral("BRISANEL_SECRET_STORE"), QStringLiteral("memory"));
    // A platform chosen by the caller wins; otherwise the program runs without a display.
    if (!m_env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // These would be inherited from the surrounding system environment. A test that wants one sets
    // it again through environment().
    m_env.remove(QStringLiteral("BRISANEL_API_URL"));
    m_env.remove(QStringLiteral("BRISANEL_UPDATE_FEED"));
    m_env.remove(QStringLiteral("BRISANEL_QUIT_AFTER_SHOW"));
    m_env.insert(QStringLiteral("BRISANEL_AUTOMATION_SOCKET"), m_socketName);
}

AutomationClient::~AutomationClient() { stop(); }

QString AutomationClient::programPath(const QString& binDir)
{
    QString dir = qEnvironmentVariable("BRISANEL_TEST_BIN_DIR");
    if (dir.isEmpty())
        dir = binDir;
    return QDir(dir).filePath(QStringLiteral("brisanel-pdv"));
}

bool AutomationClient::start(const QString& program, const QStringList& arguments)
{
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(m_env);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(program, arguments);
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(program, m_process->errorString());
        return false;
    }
    m_socket = std::make_unique<QLocalSocket>();
    const QDeadlineTimer deadline(20000);
    // The socket appears some time after the process starts, so a failed connection is normal
    // here. Each round waits up to 200 ms, then pauses 50 ms, until 20 seconds have passed.
    while (!deadline.hasExpired()) {
        m_socket->connectToServer(m_socketName);
        if (m_socket->waitForConnected(200))
            return true;
        // A program that has ended will not open its socket, so this gives up at once and reports
        // what it printed.
        if (m_process->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("the program ended early: ") + output();
            return false;
        }
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    m_error = QStringLiteral("no automation socket: ") + output();
    return false;
}

QString AutomationClient::send(const QString& command, int timeoutMs)
{
    if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState)
        return QStringLiteral("error not connected");
    m_socket->write(command.toUtf8() + '\n');
    m_socket->flush();
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_socket->canReadLine()) {
        // Keep our own event loop turning: a fake back-end in this process must answer meanwhile.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_socket->waitForReadyRead(10);
        if (deadline.hasExpired())
            return QStringLiteral("error no answer to ") + command;
        // The answer can arrive just before the connection closes, so the loss counts only when no
        // complete line is buffered.
        if (m_socket->state() != QLocalSocket::ConnectedState && !m_socket->canReadLine())
            return QStringLiteral("error connection lost at ") + command;
    }
    return QString::fromUtf8(m_socket->readLine()).trimmed();
}

int AutomationClient::stop()
{
    // Nothing started gives 0. After an earlier stop() the destructor ends here too, with no
    // second quit command.
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return m_process ? m_process->exitCode() : 0;
    // The answer is ignored, because only the exit matters: up to 3 seconds for the answer, 5 more
    // for the process to end, then it is killed.
    send(QStringLiteral("quit"), 3000);
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
    return m_process->exitCode();
}

qint64 AutomationClient::pid() const { return m_process ? m_process->processId() : 0; }

// Reading empties the process buffer, so each call returns only what was printed since the
// previous one, errors included as the channels are merged.
QString AutomationClient::output() const { return m_process ? QString::fromUtf8(m_process->readAll()) : QString(); }
