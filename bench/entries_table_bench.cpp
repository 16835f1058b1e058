#include "app/models/financial_entry.h"
#include "app/views/finance/entries_table.h"
#include "platform/format.h"
#include "platform/local_store.h"
#include "platform/ui/brisanel_application.h"
#include "platform/ui/theme.h"
#include "services/store_keys.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

// A day's entries set on the entries table of a 1400 x 800 window and the window painted once, at 1,000, 10,000
// and 100,000 entries; next to a plain QTableView over a minimal table model that gives the same strings, in the
// same run. The peak is what setting and painting add over the records, whose own size is printed beside it.
// Each measure runs in a child process of its own, so its peak resident memory is its own and a run
// that takes too long can be stopped.
//
//   bench-entries-table                        all sizes (BRISANEL_BENCH_SIZES="1000,10000" to choose)
//   BRISANEL_BENCH_TIMEOUT_S=120               how long one measure may take before it counts as a timeout
//   BRISANEL_BENCH_ROUNDS=7                    rounds per size, each kind in turn: median and worst are printed
namespace {

constexpr int windowWidth = 1400;
constexpr int windowHeight = 800;

std::vector<FinancialEntry> sampleEntries(int count)
{
    const QDateTime day(QDate(2024, 5, 10), QTime(8, 0));
    std::vector<FinancialEntry> entries;
    entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        FinancialEntry e;
        e.id = 1000 + i;
        e.cashierId = i % 3 == 0 ? 5 : 4;
        e.amount = 10.0 + (i % 997) * 1.25;
        e.operation = QString::fromLatin1(i % 2 == 0 ? "C" : "D");
        if (i % 4 == 0) {
            e.relatableType = QStringLiteral("Sale");
            e.relatableId = 70000 + i;
        }
        // Every text its own, as read from a reply.
        e.paymentMethodName = QStringLiteral("Dinheiro %1").arg(i % 7);
        e.createdByName = QStringLiteral("Operador %1").arg(i % 13);
        if (i % 5 != 0)
            e.note = QStringLiteral("Nota do lançamento %1").arg(i);
        e.createdAt = day.addSecs(i);
        e.updatedAt = e.createdAt;
        entries.push_back(std::move(e));
    }
    return entries;
}

// The yardstick: the same strings, worked out when asked for, with nothing else.
class PlainEntriesModel : public QAbstractTableModel {
public:
    void setEntries(std::vector<FinancialEntry> entries)
    {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 9; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const FinancialEntry& e = m_entries[size_t(index.row())];
        switch (index.column()) {
        case 0:
            return Format::dateTime(e.createdAt);
        case 2:
            return QString(QStringLiteral("R$") + Format::moneyWithoutSymbol(e.amount.value_or(0.0)));
        case 3:
            return e.paymentMethodName.value_or(QStringLiteral("-"));
        case 4:
            return e.relatableType ? QStringLiteral("VENDA %1").arg(e.relatableId.value_or(0))
                                   : QStringLiteral("Despesa");
        case 5:
            return e.cashierId == 5 ? QStringLiteral("ABERTO") : QStringLiteral("FECHADO");
        case 6:
            return e.createdByName.value_or(QStringLiteral("-"));
        case 7:
            return e.note.value_or(QStringLiteral("-"));
        default:
            return {};
        }
    }

private:
    std::vector<FinancialEntry> m_entries;
};

// Kilobytes of a line of /proc/self/status ("VmHWM", "VmRSS").
long statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Starts the peak over from what is resident now, where the kernel allows it.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// One measure, in this process: prints "RESULT set settle paint peakKb".
int runOne(const QString& kind, int count)
{
    // A store of its own, with register 5 open.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    LocalStore::instance().resetForTests(dir.filePath(QStringLiteral("store.json")));
    LocalStore::instance().set(QString(StoreKey::cashierId), 5);
    QWidget window;
    window.resize(windowWidth, windowHeight);
    auto* layout = new QVBoxLayout(&window);
    EntriesTable* ours = nullptr;
    PlainEntriesModel* plainModel = nullptr;
    if (kind == QStringLiteral("ours")) {
        ours = new EntriesTable({}, {}, &window);
        layout->addWidget(ours);
    } else {
        auto* view = new QTableView(&window);
        plainModel = new PlainEntriesModel;
        plainModel->setParent(view);
        view->setModel(plainModel);
        layout->addWidget(view);
    }
    window.show();
    QCoreApplication::processEvents();
    (void)window.grab();

    const long bare = statusKb("VmRSS");
    std::vector<FinancialEntry> entries = sampleEntries(count);
    QCoreApplication::processEvents();
    const long records = statusKb("VmRSS") - bare;
    resetPeak();
    const long before = std::max(statusKb("VmHWM"), statusKb("VmRSS"));
    QElapsedTimer timer;
    timer.start();
    if (ours)
        ours->setItems(std::move(entries));
    else
        plainModel->setEntries(std::move(entries));
    const double setMs = msSince(timer);
    timer.start();
    // What the view put off to the event loop (layout of the rows, scroll bars).
    QCoreApplication::processEvents();
    const double settleMs = msSince(timer);
    timer.start();
    (void)window.grab();
    const double paintMs = msSince(timer);
    const long peak = statusKb("VmHWM") - before;
    std::printf("RESULT %.3f %.3f %.3f %ld %ld\n", setMs, settleMs, paintMs, peak, records);
    std::fflush(stdout);
    return 0;
}

struct Measure {
    bool ok = false;
    bool timedOut = false;
    double set = 0;
    double settle = 0;
    double paint = 0;
    long peakKb = 0;
    long recordsKb = 0;
    double longest() const { return std::max({set, settle, paint}); }
};

Measure runChild(const QString& kind, int count, int timeoutS)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), kind, QString::number(count)});
    Measure m;
    if (!child.waitForStarted())
        return m;
    if (!child.waitForFinished(timeoutS * 1000)) {
        child.kill();
        child.waitForFinished();
        m.timedOut = true;
        return m;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("RESULT "))
            continue;
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 6)
            break;
        m = {true, false, f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4].toLong(), f[5].toLong()};
    }
    return m;
}

// Median and worst of one figure over the rounds that finished.
struct Spread {
    double median = 0;
    double worst = 0;
};

Spread spreadOf(const std::vector<Measure>& rounds, double (*figure)(const Measure&))
{
    std::vector<double> v;
    for (const Measure& m : rounds)
        if (m.ok)
            v.push_back(figure(m));
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

double setOf(const Measure& m) { return m.set; }
double settleOf(const Measure& m) { return m.settle; }
double paintOf(const Measure& m) { return m.paint; }
double totalOf(const Measure& m) { return m.set + m.settle + m.paint; }
double peakOf(const Measure& m) { return double(m.peakKb) / 1024.0; }

void printMeasures(const char* what, const std::vector<Measure>& rounds, int timeoutS)
{
    int done = 0;
    int timedOut = 0;
    for (const Measure& m : rounds) {
        done += m.ok;
        timedOut += m.timedOut;
    }
    if (done == 0) {
        if (timedOut > 0)
            std::printf("  %-10s timeout: not done after %d s\n", what, timeoutS);
        else
            std::printf("  %-10s failed\n", what);
        return;
    }
    const Spread total = spreadOf(rounds, totalOf);
    std::printf("  %-10s median: set %8.1f  settle %7.1f  paint %7.1f  total %8.1f ms  worst total %8.1f ms"
                "  peak +%6.1f MB  (%d of %zu rounds)\n",
        what, spreadOf(rounds, setOf).median, spreadOf(rounds, settleOf).median, spreadOf(rounds, paintOf).median,
        total.median, total.worst, spreadOf(rounds, peakOf).median, done, rounds.size());
}

} // namespace

int main(int argc, char** argv)
{
    BrisanelApplication app(argc, argv);
    Theme::apply(app);
    const QStringList args = QCoreApplication::arguments();
    const auto one = args.indexOf(QStringLiteral("--one"));
    if (one >= 0 && one + 2 < args.size())
        return runOne(args.at(one + 1), args.at(one + 2).toInt());

    QList<int> sizes;
    for (const QString& s : qEnvironmentVariable("BRISANEL_BENCH_SIZES", QStringLiteral("1000,10000,100000"))
                                .split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes << s.toInt();
    bool ok = false;
    int timeoutS = qEnvironmentVariableIntValue("BRISANEL_BENCH_TIMEOUT_S", &ok);
    if (!ok || timeoutS <= 0)
        timeoutS = 120;
    // Rounds per size (BRISANEL_BENCH_ROUNDS, default 7): one sample swings with the machine's load.
    int rounds = qEnvironmentVariableIntValue("BRISANEL_BENCH_ROUNDS", &ok);
    if (!ok || rounds <= 0)
        rounds = 7;
    int failures = 0;
    for (int count : sizes) {
        std::vector<Measure> ours;
        std::vector<Measure> plain;
        // Alternated, so both see the same load.
        for (int i = 0; i < rounds; ++i) {
            ours.push_back(runChild(QStringLiteral("ours"), count, timeoutS));
            plain.push_back(runChild(QStringLiteral("plain"), count, timeoutS));
        }
        std::printf("%d entries, set on the table and a %dx%d window painted once, %d rounds\n", count, windowWidth,
            windowHeight, rounds);
        printMeasures("entries", ours, timeoutS);
        printMeasures("plain Qt", plain, timeoutS);
        const Spread oursTotal = spreadOf(ours, totalOf);
        const Spread plainTotal = spreadOf(plain, totalOf);
        if (oursTotal.median > 0 && plainTotal.median > 0) {
            const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
            std::printf("  %-10s total median %6.2f  worst %6.2f  peak %6.2f\n", "ratio",
                ratio(oursTotal.median, plainTotal.median), ratio(oursTotal.worst, plainTotal.worst),
                ratio(spreadOf(ours, peakOf).median, spreadOf(plain, peakOf).median));
        }
        std::fflush(stdout);
        for (const Measure& m : ours)
            failures += !m.ok && !m.timedOut;
        for (const Measure& m : plain)
            failures += !m.ok;
    }
    return failures == 0 ? 0 : 1;
}
