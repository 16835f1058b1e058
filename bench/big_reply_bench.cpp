/*
 * Compares how eight of the app's list loaders and plain Qt cope with the same large reply,
 * printing one table row per kind. main builds the bodies up front as Kind entries, then takes
 * them in turn: the fake backend gets the body, the kind's run closure goes through the app,
 * baseline fetches the same URL, and printRow sets the two results side by side. Both sides end in
 * measure, which pumps the event loop until a done callback fires, reads memory while the records
 * are still alive, and only then releases them. The backend lives in the same process on its own
 * thread, so its memory is part of the resident figures and it is set up before a measurement
 * starts.
 */
#include "app/controllers/tabs_controller.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/local_store.h"
#include "platform/secure_store.h"
#include "platform/ui/brisanel_application.h"
#include "platform/ui/theme.h"
#include "process_status.h"
#include "services/api_service.h"
#include "services/store_keys.h"
#include "test_helpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

// A list reply of 100,000 rows (BRISANEL_BENCH_ROWS) of each kind, served over local HTTP: the longest stretch the
// GUI thread is blocked from the request to the records in hand (a 1 ms timer's longest gap), and the resident
// memory they leave held and the peak on the way. Next to it, in the same run, a plain QNetworkAccessManager
// fetching the same body and parsing it with QJsonDocument on the GUI thread.

namespace {

// Resident memory now, the heap trimmed first so what was freed does not count as held.
qint64 heldKb()
{
    // glibc keeps freed blocks for reuse, so without the trim, parse buffers already freed would
    // still show in VmRSS.
    malloc_trim(0);
    return residentKb("VmRSS:");
}

// Writing 5 to clear_refs makes Linux lower VmHWM to the current resident size, so a peak left by
// an earlier kind does not hide this one. If the file cannot be opened the old peak stays, and
// measure then sees only growth beyond it.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// One run's result. The memory fields are differences from the state before the run, not process
// totals, and records stays 0 when an operation fails.
struct Measure {
    double longestGapMs = 0;
    double totalMs = 0;
    qint64 heldKb = 0;
    qint64 peakKb = 0;
    size_t records = 0;
};

// Runs `start` (which sets `done` once its records are in hand, giving their count) under a 1 ms timer.
Measure measure(
    const std::function<void(std::function<void(size_t)> done)>& start, const std::function<void()>& release)
{
    Measure out;
    const qint64 before = heldKb();
    resetPeak();
    // Read after the reset, so it is the mark that later growth is counted from, whether or not
    // the reset took effect.
    const qint64 peakBefore = residentKb("VmHWM:");
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer ticks;
    // Qt's default coarse timer may shift its ticks to save wakeups, which would blur gaps of a
    // few milliseconds.
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    // Ticks are delivered by the event loop, so work that holds this thread for 40 ms delays the
    // next one and shows up here as a gap of about 40.
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        out.longestGapMs = std::max(out.longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    bool finished = false;
    ticks.start();
    clock.start();
    sinceTick.start();
    // The callback writes to locals of this function by reference. That holds because the loop
    // below does not end until it has been called, which also means a start that never calls done
    // hangs the benchmark. A call made before start returns is fine: the loop is then skipped.
    start([&](size_t count) {
        out.records = count;
        finished = true;
    });
    // WaitForMoreEvents sleeps instead of spinning, and the running 1 ms timer keeps waking it, so
    // finished is checked again soon after it is set.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The stretch that delivered the records counts too.
    out.longestGapMs = std::max(out.longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
    out.totalMs = double(clock.nsecsElapsed()) / 1e6;
    ticks.stop();
    // Growth above the higher of the two starting figures. With before at 50,000, peakBefore at
    // 50,200 and a later peak of 90,200, the result is 40,000 kB; a run that never passes the
    // start gives 0.
    out.peakKb = std::max<qint64>(0, residentKb("VmHWM:") - std::max(peakBefore, before));
    // Must come before release(), while the records still occupy memory. It is not clamped, so it
    // can be negative if the run leaves the process smaller than it began.
    out.heldKb = heldKb() - before;
    release();
    return out;
}

// The plain-Qt yardstick: the same body fetched and parsed whole on the GUI thread.
Measure baseline(const QString& url)
{
    // Declared outside the callbacks so the parsed document outlives the finished handler and is
    // still there when measure reads the held memory.
    std::unique_ptr<QJsonDocument> doc;
    QNetworkAccessManager manager;
    return measure(
        [&](std::function<void(size_t)> done) {
            QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(url)));
            // The document is stored before done is called, so its cost falls inside the
            // measurement. The reply is deleted through the event loop because this handler runs
            // from the reply's own signal.
            QObject::connect(reply, &QNetworkReply::finished, [&doc, reply, done] {
                doc = std::make_unique<QJsonDocument>(QJsonDocument::fromJson(reply->readAll()));
                reply->deleteLater();
                // For an object this counts top-level keys, so the sales body gives 2 however many
                // rows it has; printRow does not print this figure.
                done(size_t(doc->isObject() ? doc->object().size() : doc->array().size()));
            });
        },
        [&] { doc.reset(); });
}

// Shared between the coroutine and the release callback. The optional starts empty, so T needs no
// default constructor, and resetting it frees the records while the pointer itself lives on.
template <typename T> using Holder = std::shared_ptr<std::optional<T>>;

// An operation's records awaited by a coroutine, kept until released.
template <typename T> Measure operation(std::function<QCoro::Task<T>()> call, std::function<size_t(const T&)> count)
{
    auto held = std::make_shared<std::optional<T>>();
    return measure(
        [&](std::function<void(size_t)> done) {
            // The coroutine takes everything as parameters and captures nothing. Parameters are
            // copied into the coroutine frame, while captures would stay in the temporary lambda,
            // which is gone by the time a suspended call resumes.
            spawn([](std::function<QCoro::Task<T>()> call, std::function<size_t(const T&)> count, Holder<T> held,
                      std::function<void(size_t)> done) -> QCoro::Task<void> {
                // A failure still calls done, otherwise measure would wait forever; the kind then
                // appears in the table with 0 records.
                try {
                    held->emplace(co_await call());
                    done(count(**held));
                } catch (const std::exception& e) {
                    std::printf("failed: %s\n", e.what());
                    done(0);
                }
            }(call, count, held, done));
        },
        [&] { held->reset(); });
}

template <typename T> size_t sizeOf(const T& list) { return list.size(); }

// Joins count rows with commas between before and after, numbering them from 1, so a count of 2
// gives before, row 1, a comma, row 2, after. The reserve assumes about 200 bytes a row, 20 MB for
// 100,000; it is only a hint, and a longer body still grows.
QByteArray rows(int count, const char* before, const std::function<void(QByteArray&, int)>& row, const char* after)
{
    QByteArray body(before);
    body.reserve(count * 200);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            body += ',';
        row(body, i);
    }
    body += after;
    return body;
}

QByteArray n(int i) { return QByteArray::number(i); }

// One list to compare: the path the backend serves, the reply body, and the closure that measures
// the app's side. The closures hold references to main's locals, so they must run before main
// returns.
struct Kind {
    const char* name;
    QString path;
    QByteArray body;
    std::function<Measure()> run;
};

void printRow(const char* name, const Measure& app, const Measure& plain)
{
    // App over baseline, so 30 against 60 prints 0.50 and a value below 1 favours the app. A zero
    // or negative baseline prints 0.00 instead of dividing.
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("%-22s %8zu %10.1f %10.1f %7.2f %10.1f %10.1f %7.2f %10.1f %10.1f\n", name, app.records,
        app.longestGapMs, plain.longestGapMs, ratio(app.longestGapMs, plain.longestGapMs), app.heldKb / 1024.0,
        plain.heldKb / 1024.0, ratio(double(app.heldKb), double(plain.heldKb)), app.peakKb / 1024.0, app.totalMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    BrisanelApplication app(argc, argv);
    Theme::apply(app);
    bool ok = false;
    int count = qEnvironmentVariableIntValue("BRISANEL_BENCH_ROWS", &ok);
    // An unset or non-numeric variable clears ok, and zero or negative counts are refused too, so
    // all of them fall back to the default.
    if (!ok || count <= 0)
        count = 100000;

    // The server answers on a thread of its own: writing a 20 MB body must not count as the client's stall.
    QThread serverThread;
    // Started before the first onServer call, since a blocking queued call returns only once the
    // target thread's event loop has run the step.
    serverThread.start();
    QObject server;
    server.moveToThread(&serverThread);
    FakeBackend* backend = nullptr;
    // Runs a step on the server thread and waits for it to finish, which is why steps may capture
    // locals by reference. Calling it from the server thread itself would deadlock.
    const auto onServer = [&server](const std::function<void()>& step) {
        QMetaObject::invokeMethod(&server, step, Qt::BlockingQueuedConnection);
    };
    // Created inside the server thread so that the Qt objects it makes belong to that thread and
    // get their events there.
    onServer([&backend] {
        backend = new FakeBackend;
        backend->start();
    });
    // Test mode moves Qt's standard paths to separate test locations, and the store goes to a
    // temporary directory removed at exit, so a run leaves the user's own data alone.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    LocalStore::instance().resetForTests(dir.filePath(QStringLiteral("store.json")));
    SecureStore::clearMemoryForTests();
    // The address, token and unit are all in place before any kind runs, because the service calls
    // take none of them as arguments.
    ApiCore::api = backend->apiUrl();
    await(SecureStore::write(StoreKey::authToken, QStringLiteral("tok")));
    LocalStore::instance().set(StoreKey::unitId, 1);
    onServer([backend] {
        backend->onJson("GET", QStringLiteral("/items"), 200, Json {{"items", Json::array()}});
        backend->onJson("GET", QStringLiteral("/users/employees"), 200, Json {{"users", Json::array()}});
    });

    const QDateTime day(QDate(2025, 3, 5), QTime(12, 0));
    std::vector<Kind> kinds;
    kinds.push_back({"entries", QStringLiteral("/entries"),
        rows(
            count, R"({"entries":[)",
            [](QByteArray& b, int i) {
                // The ids are unique while the amounts repeat every 900 rows: row 901 has id 901
                // and amount 1.50.
                b += R"({"id":)" + n(i) + R"(,"cashier_id":3,"category_id":2,"amount":")" + n(i % 900) + R"(.50",)"
                    + R"("note":"Troco do dia )" + n(i) + R"(","operation":"IN","status":"DONE",)"
                    + R"("payment_method_name":"Dinheiro","created_by_name":"Ana","unit_id":1,)"
                    + R"("created_at":"2025-03-05T14:00:00.000","updated_at":"2025-03-05T14:00:00.000",)"
                    + R"("due_date":"2025-03-05"})";
            },
            "]}"),
        [&] {
            return operation<std::vector<FinancialEntry>>(
                [&] { return ApiService::getEntriesIndex(day); }, sizeOf<std::vector<FinancialEntry>>);
        }});
    kinds.push_back({"sales", QStringLiteral("/sales"),
        rows(
            count, R"({"sales_length":100000,"sales":[)",
            [](QByteArray& b, int i) {
                b += R"({"id":)" + n(i) + R"(,"total":")" + n(i % 500) + R"(.00","discount":"0.00","subtotal":")"
                    + n(i % 500) + R"(.00","status":"DONE","customer_name":"Cliente )" + n(i)
                    + R"(","professional_name":"Ana","cashier_id":3,"created_at":"2025-03-05T14:00:00Z",)"
                    + R"("sale_items":[],"sale_payments":[]})";
            },
            "]}"),
        [&] {
            // The result is a struct around the list, so the count comes from its sales member
            // rather than from sizeOf.
            return operation<PageOfSales>(
                [&] { return ApiService::getPageOfSales(day, std::nullopt, std::nullopt, 1, 100000); },
                [](const PageOfSales& s) { return s.sales.size(); });
        }});
    // Measured through the controller instead of the service, so the figures include whatever it
    // does to turn the reply into its list. The records stay in the controller rather than in a
    // Holder, hence the direct call to measure.
    kinds.push_back({"tabs (to the list)", QStringLiteral("/tabs"),
        rows(
            count, R"({"tabs":[)",
            [](QByteArray& b, int i) {
                b += R"({"id":)" + n(i) + R"(,"daily_number":)" + n(i % 300) + R"(,"status":"OPEN","total":)"
                    + n(i % 700) + R"(.5,"customer_id":)" + n(i) + R"(,"customer_name":"Cliente )" + n(i)
                    + R"(","professional_id":3,"professional_name":"Ana","updated_at":"2025-03-05T14:00:00Z",)"
                    + R"("tab_items":[{"id":)" + n(i) + R"(,"item_id":7,"quantity":1,"price":12.5}]})";
            },
            "]}"),
        [&] {
            // Fetched before measure starts, so creating the controller is not part of the
            // figures. The reference is used only until done; the release step then removes the
            // controller from the registry, and its list with it.
            auto& orders = TabsController::instance();
            return measure(
                [&](std::function<void(size_t)> done) {
                    spawn([](TabsController& orders, std::function<void(size_t)> done) -> QCoro::Task<void> {
                        co_await orders.fetchTabs(); // never fails to its caller
                        done(orders.orders().size());
                    }(orders, done));
                },
                [&] { ControllerRegistry::instance().remove<TabsController>(); });
        }});
    kinds.push_back({"registers", QStringLiteral("/cashiers"),
        rows(
            count, R"({"cashiers":[)",
            [](QByteArray& b, int i) {
                b += R"({"id":)" + n(i) + R"(,"start_amount":"100.00","end_amount":"350.00","total_amount":"250.00",)"
                    + R"("opened_by_name":"Ana","closed_by_name":"Bruna","created_at":"2025-03-05T08:00:00.000",)"
                    + R"("updated_at":"2025-03-05T18:00:00.000"})";
            },
            "]}"),
        [&] { return operation<std::vector<Cashier>>(&ApiService::getCashiers, sizeOf<std::vector<Cashier>>); }});
    kinds.push_back({"report per professional", QStringLiteral("/reports/sales_per_professional"),
        rows(
            count, R"({"professionals":[)",
            [](QByteArray& b, int i) {
                b += R"({"professional_name":"Profissional )" + n(i) + R"(","sales_count":)" + n(i % 40)
                    + R"(,"products_total":120.5,"services_total":300.25,"products_services_total":420.75,)"
                    + R"("payments":[{"name":"Dinheiro","total":100.0}]})";
            },
            "]}"),
        [&] {
            return operation<std::vector<SalePerProfessional>>(
                [&] { return ApiService::getSalesPerProfessional(day, day); },
                sizeOf<std::vector<SalePerProfessional>>);
        }});
    kinds.push_back({"supplies", QStringLiteral("/materials"),
        rows(
            count, R"({"materials":[)",
            [](QByteArray& b, int i) {
                b += R"({"id":)" + n(i) + R"(,"name":"Insumo )" + n(i) + R"(","available":)" + n(i % 90)
                    + R"(,"minimum_quantity":5})";
            },
            "]}"),
        [&] { return operation<std::vector<Supply>>(&ApiService::getSupplies, sizeOf<std::vector<Supply>>); }});
    kinds.push_back({"products", QStringLiteral("/products"),
        rows(
            count, R"({"products":[)",
            [](QByteArray& b, int i) {
                b += R"({"id":)" + n(i) + R"(,"name":"Produto )" + n(i) + R"(","amount":"19.90","available":)"
                    + n(i % 90) + R"(,"origin_id":")" + n(i) + R"(","photo_url":null})";
            },
            "]}"),
        [&] { return operation<std::vector<Product>>(&ApiService::getProducts, sizeOf<std::vector<Product>>); }});
    kinds.push_back({"catalogue", QStringLiteral("/items"),
        rows(
            count, R"({"items":[)",
            [](QByteArray& b, int i) {
                // Odd rows are services and even rows products, so the list is split between the
                // two types.
                b += R"({"id":)" + n(i) + R"(,"name":"Item )" + n(i) + R"(","item_type":")"
                    + (i % 2 ? "Service" : "Product") + R"(","available":)" + n(i % 90) + R"(,"origin_id":")" + n(i)
                    + R"(","photo_url":null})";
            },
            "]}"),
        [&] {
            return operation<std::vector<CatalogueItem>>(&ApiService::getItems, sizeOf<std::vector<CatalogueItem>>);
        }});

    std::printf("%d rows a reply. gap: the GUI thread's longest blocked stretch, request to records in hand (ms);\n"
                "held: resident memory the records keep, heap trimmed (MB); peak: highest resident growth on the way "
                "(MB);\nbaseline: QNetworkAccessManager + QJsonDocument on the GUI thread, same body, same run.\n",
        count);
    std::printf("%-22s %8s %10s %10s %7s %10s %10s %7s %10s %10s\n", "list", "records", "gap", "base gap", "ratio",
        "held", "base held", "ratio", "peak", "total ms");
    for (Kind& kind : kinds) {
        // Registered before run, so the server's body is already resident when measure takes its
        // starting figure. The same reply then serves both the app and the baseline.
        onServer([&] { backend->on("GET", kind.path, FakeBackend::Reply(200, kind.body)); });
        const Measure app = kind.run();
        const Measure plain = baseline(backend->apiUrl() + kind.path);
        printRow(kind.name, app, plain);
        // Both measurements are over, so the body is dropped here, and below the backend's large
        // reply gives way to a bare 404, before the next kind takes its starting figure.
        kind.body.clear();
        onServer([&] {
            backend->on("GET", kind.path, FakeBackend::Reply(404));
            backend->clearRequests();
        });
    }
    // Deleted on the thread that created it, and before quit, because onServer needs that thread's
    // event loop. The wait matters as well: destroying a QThread that is still running aborts the
    // program.
    onServer([backend] { delete backend; });
    serverThread.quit();
    serverThread.wait();
    return 0;
}
