// Idle resident memory of the login screen and of the signed-in home page (every right, fake back-end) against a
// bare Qt window, measured alternately in the same run. Usage: memory-driver APP BARE [runs] [settle-ms]
// BRISANEL_MEMORY_DETAIL=1 also prints the anonymous/file-backed split of each.
#include "platform/json.h"
#include "support/automation_client.h"
#include "support/fake_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Must be enough to reach the home page in one step: measureApp() waits for homePage right after
// the submit click. The chosen unit repeats the id of the only entry in units.
Json signInReply()
{
    return json::parse(QByteArray(R"({
      "result": "success", "auth_token": "tok-bench", "id": 7, "name": "Ana", "avatar_url": null,
      "units": [{"id": 5, "name": "Centro", "primary_color": "#00374B"}],
      "unit": {"id": 5, "name": "Centro", "primary_color": "#00374B", "secondary_color": "#FFFFFF"},
      "accesses": {"sales": true, "customers": true, "appointments": true, "entries": true, "cashiers": true,
                   "stock": true, "reports": true, "tab_permission": true}
    })"));
}

// VmRSS of a process in KiB; 0 when it cannot be read.
long residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // For "VmRSS:   123456 kB", mid(6) drops the label, trimmed() the padding, and the first
        // piece, 123456, is the number.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Resident anonymous and file-backed KiB from /proc/PID/smaps_rollup, for the detail line.
QString residentSplit(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return QString();
    QString out;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        for (const char* key : {"Rss:", "Pss:", "Anonymous:", "Private_Dirty:"}) {
            // The colon in each key matters: "Pss:" does not match longer names such as
            // "Pss_Anon:". simplified() squeezes the column padding to single spaces.
            if (line.startsWith(key))
                out += QString::fromLatin1(line.simplified()) + QStringLiteral("  ");
        }
    }
    return out;
}

// Lets the program settle while this process keeps serving the fake back-end.
void idle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        // The call returns at once when nothing is pending, so the short sleep keeps this loop
        // from taking a whole core beside the program being measured.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// A 0 stands for a reading that was not obtained, and main ends the run on it.
struct AppFigures {
    long loginKiB = 0;
    long homeKiB = 0;
};

// Takes both readings from one process, so the home page figure includes whatever the login screen
// left resident. The back-end has its replies before the program starts, and is declared first so
// that it outlives the client. A failure at any step returns zeros, dropping a login figure
// already read.
AppFigures measureApp(const QString& program, int settleMs)
{
    FakeBackend backend;
    if (!backend.start())
        return {};
    backend.onJson("POST", QStringLiteral("/users/signin"), 200, signInReply());
    backend.onJson("GET", QStringLiteral("/users/employees"), 200, json::parse(QByteArray(R"({"users": []})")));

    AutomationClient app;
    if (!app.start(program, {QStringLiteral("--api-url"), backend.apiUrl()})) {
        std::fprintf(stderr, "%s\n", qPrintable(app.error()));
        return {};
    }
    if (!app.ok(QStringLiteral("wait loginPage")))
        return {};
    AppFigures figures;
    idle(settleMs);
    figures.loginKiB = residentKiB(app.pid());
    if (qEnvironmentVariableIsSet("BRISANEL_MEMORY_DETAIL"))
        std::printf("  login screen: %s\n", qPrintable(residentSplit(app.pid())));
    // The chain stops at the first command that fails, so the form is not submitted half filled.
    const bool signedIn = app.ok(QStringLiteral("type loginUserLineEdit ana@x.com"))
        && app.ok(QStringLiteral("type loginPasswordLineEdit s3nha"))
        && app.ok(QStringLiteral("click loginSubmitButton")) && app.ok(QStringLiteral("wait homePage"));
    if (!signedIn) {
        std::fprintf(stderr, "sign-in failed: %s\n", qPrintable(app.output()));
        return {};
    }
    idle(settleMs);
    figures.homeKiB = residentKiB(app.pid());
    if (qEnvironmentVariableIsSet("BRISANEL_MEMORY_DETAIL"))
        std::printf("  home page:    %s\n", qPrintable(residentSplit(app.pid())));
    app.stop();
    return figures;
}

// Starts the bare program, waits for it to announce its window, lets it idle as long as the other
// and reads it the same way. Returns 0 if it does not start, exits early or stays silent for 20 s.
long measureBare(const QString& program, int settleMs)
{
    AutomationClient sandbox; // only for its throw-away home and environment
    QProcess bare;
    QProcessEnvironment env = sandbox.environment();
    // Nothing drives the bare window, so it is not given the automation socket.
    env.remove(QStringLiteral("BRISANEL_AUTOMATION_SOCKET"));
    bare.setProcessEnvironment(env);
    bare.start(program, {});
    if (!bare.waitForStarted(10000))
        return 0;
    QElapsedTimer clock;
    clock.start();
    QByteArray seen;
    // The output is gathered over reads because the marker may arrive in two pieces, such as
    // "first-win" and "dow-shown".
    while (!seen.contains("first-window-shown")) {
        if (clock.elapsed() > 20000 || bare.state() == QProcess::NotRunning)
            return 0;
        bare.waitForReadyRead(200);
        seen += bare.readAllStandardOutput();
    }
    idle(settleMs);
    const long kib = residentKiB(bare.processId());
    if (qEnvironmentVariableIsSet("BRISANEL_MEMORY_DETAIL"))
        std::printf("  bare window:  %s\n", qPrintable(residentSplit(bare.processId())));
    // The reading is already taken, so no orderly exit is needed; the wait lets the process end
    // before its QProcess is destroyed.
    bare.kill();
    bare.waitForFinished(3000);
    return kib;
}

// Takes a copy, so sorting leaves the caller's order alone. An odd count gives the middle value;
// an even one the mean of the two middle values, so 100 and 104 give 102.
double median(std::vector<long> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? double(values[n / 2]) : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: memory-driver APP BARE [runs] [settle-ms]\n");
        return 2;
    }
    const int runs = args.value(3, QStringLiteral("5")).toInt();
    // Each run idles three times, on the login screen, the home page and the bare window, so the
    // defaults of 5 runs and 3000 ms spend at least 45 s settling.
    const int settleMs = args.value(4, QStringLiteral("3000")).toInt();

    std::vector<long> loginKiB;
    std::vector<long> homeKiB;
    std::vector<long> bareKiB;
    for (int i = 0; i < runs; ++i) {
        const AppFigures a = measureApp(args.at(1), settleMs);
        const long b = measureBare(args.at(2), settleMs);
        // One missing reading ends the whole program, since a 0 would pull the median down and
        // could end up as the divisor of the ratios.
        if (a.loginKiB == 0 || a.homeKiB == 0 || b == 0) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            return 1;
        }
        loginKiB.push_back(a.loginKiB);
        homeKiB.push_back(a.homeKiB);
        bareKiB.push_back(b);
        std::printf(
            "run %d: login screen %ld KiB, home page %ld KiB, bare window %ld KiB\n", i + 1, a.loginKiB, a.homeKiB, b);
        // Shows each run as it ends even when the output is piped.
        std::fflush(stdout);
    }
    const double login = median(loginKiB);
    const double home = median(homeKiB);
    const double b = median(bareKiB);
    std::printf("median idle VmRSS, login screen:        %.0f KiB (%.1f MiB)\n", login, login / 1024);
    std::printf("median idle VmRSS, signed-in home page: %.0f KiB (%.1f MiB)\n", home, home / 1024);
    std::printf("median idle VmRSS, bare window:         %.0f KiB (%.1f MiB)\n", b, b / 1024);
    // A ratio of the medians, not a median of the ratios per run: 61440 KiB against 40960 KiB
    // prints 1.50x.
    std::printf("ratio, login screen:                    %.2fx\n", login / b);
    std::printf("ratio, signed-in home page:             %.2fx\n", home / b);
    return 0;
}
