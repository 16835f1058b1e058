#include "app/controllers/sales_counter_state.h"
#include "app/controllers/schedule_controller.h"
#include "app/controllers/tabs_controller.h"
#include "app/views/appointments/schedule_screen.h"
#include "app/views/customer/customers_screen.h"
#include "app/views/finance/sales_by_professional_model.h"
#include "app/views/finance/sales_by_professional_report.h"
#include "app/views/finance/sales_by_professional_table.h"
#include "app/views/home/home_page.h"
#include "app/views/sales/sales_counter_screen.h"
#include "app/views/sales/sales_list_screen.h"
#include "app/views/tabs/tabs_page.h"
#include "app/widgets/pickers/item_picker.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/controller_registry.h"
#include "platform/local_store.h"
#include "platform/secure_store.h"
#include "platform/ui/brisanel_application.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "platform/ui/schedule_view.h"
#include "platform/ui/theme.h"
#include "process_status.h"
#include "services/api_service.h"
#include "services/store_keys.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <QAbstractItemModel>

#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

// Large list replies carried all the way to the painted screen: the item picker, the customers page, the sales list,
// the tabs page and one slot of the schedule, each fed a reply of 100,000 rows (BRISANEL_BENCH_ROWS) by a fake
// back-end on a thread of its own. For each: the longest gap of a 5 ms timer on the GUI thread from the request to
// the screen's painted frame, and the resident memory held once it is shown. Next to it, in the same run, a plain
// QNetworkAccessManager + QJsonDocument on the GUI thread feeding the same rows to a QListView over a
// QStringListModel. The tabs are also measured with unnamed customers (10,000 by default, BRISANEL_BENCH_UNNAMED),
// each looked up by id once the page is shown: until every name is on its tab (or BRISANEL_BENCH_SETTLE_MS), the
// longest GUI gap, the CPU time spent, the most requests the back-end held at once from the page's opening, and the
// memory held after. With BRISANEL_BENCH_GRABS=<folder>, each screen, the sales counter and the sales-by-professional
// report are instead shown over 30 rows and grabbed at 1400 x 800 into that folder.

namespace {

qint64 heldKb()
{
    malloc_trim(0);
    return residentKb();
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Sets a flag on the next paint of the widget it watches.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    ~PaintWatch() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            painted = true;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

struct Measure {
    double longestGapMs = 0;
    double totalMs = 0;
    qint64 heldKb = 0;
    int rows = 0;
    bool ok = false;
};

// Runs `open` and waits until `shown` gives the widget that paints the rows (and how many it has), then for that
// widget's next painted frame, under a 5 ms timer on the GUI thread. Between events the thread sleeps, as in the
// program's own loop: a spinning wait would take the core the workers read on.
Measure measure(const std::function<void()>& open, const std::function<QWidget*(int& rows)>& shown, int timeoutMs)
{
    Measure out;
    const qint64 before = heldKb();
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        out.longestGapMs = std::max(out.longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    ticks.start();
    clock.start();
    sinceTick.start();
    open();
    QWidget* widget = nullptr;
    while (clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        int rows = 0;
        widget = shown(rows);
        if (widget) {
            out.rows = rows;
            break;
        }
    }
    if (widget) {
        PaintWatch watch(widget);
        widget->update();
        while (!watch.painted && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        out.ok = watch.painted;
    }
    out.longestGapMs = std::max(out.longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
    out.totalMs = double(clock.nsecsElapsed()) / 1e6;
    ticks.stop();
    out.heldKb = heldKb() - before;
    return out;
}

// The plain-Qt yardstick: the same body fetched and parsed whole on the GUI thread, one text a row in a
// QStringListModel under a QListView of the window's size, painted.
Measure baseline(const QString& url, const char* key, const char* field)
{
    QNetworkAccessManager manager;
    QStringListModel model;
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(1400, 800);
    view.show();
    bool done = false;
    const Measure out = measure(
        [&] {
            QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(url)));
            QObject::connect(reply, &QNetworkReply::finished, [&, reply] {
                const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
                reply->deleteLater();
                const QJsonArray list = doc.object().value(QLatin1String(key)).toArray();
                QStringList texts;
                texts.reserve(list.size());
                for (const QJsonValue& row : list)
                    texts.append(row.toObject().value(QLatin1String(field)).toString());
                model.setStringList(texts);
                done = true;
            });
        },
        [&](int& rows) -> QWidget* {
            rows = model.rowCount();
            return done ? view.viewport() : nullptr;
        },
        120000);
    return out;
}

QByteArray rows(int count, const char* before, const std::function<void(QByteArray&, int)>& row, const char* after)
{
    QByteArray body(before);
    body.reserve(qsizetype(count) * 300);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            body += ',';
        row(body, i);
    }
    body += after;
    return body;
}

QByteArray n(int i) { return QByteArray::number(i); }

QByteArray itemsBody(int count)
{
    return rows(
        count, R"({"items":[)",
        [](QByteArray& b, int i) {
            b += R"({"id":)" + n(i) + R"(,"name":"Item )" + n(i) + R"(","item_type":")"
                + (i % 2 ? "Service" : "Product") + R"(","amount":"19.90","available":)" + n(i % 90)
                + R"(,"origin_id":")" + n(i) + R"(","photo_url":null})";
        },
        "]}");
}

QByteArray customersBody(int count)
{
    return rows(
        count, R"({"customers":[)",
        [](QByteArray& b, int i) {
            b += R"({"id":)" + n(i) + R"(,"name":"Cliente )" + n(i) + R"( da Silva","phone":"(11) 9)" + n(10000000 + i)
                + R"(","email":"cliente)" + n(i) + R"(@example.com","zip":"01310-100",)"
                + R"("address":"Avenida Paulista","number":)" + n(i % 2000)
                + R"(,"city":"São Paulo","country":"Brasil","state":"SP","neirborhood":"Bela Vista",)"
                + R"("gender":"F","birthdate":"1990-01-01","complement":"Apto )" + n(i % 300)
                + R"(","federal_tax_id":"123.456.789-09","channel_id":"2","note":"Prefere atendimento à tarde"})";
        },
        "]}");
}

QByteArray salesBody(int count)
{
    return rows(
        count, QByteArray(QByteArray(R"({"sales_length":)") + n(count) + R"(,"sales":[)").constData(),
        [](QByteArray& b, int i) {
            b += R"({"id":)" + n(i) + R"(,"total":")" + n(i % 500) + R"(.00","discount":"0.00","subtotal":")"
                + n(i % 500) + R"(.00","status":"DONE","customer_name":"Cliente )" + n(i)
                + R"(","professional_name":"Ana","charged_name":"Bruna","cashier_id":3,)"
                + R"("created_at":"2025-03-05T14:00:00Z","sale_items":[{"id":)" + n(i)
                + R"(,"item_id":7,"quantity":1,"amount":"12.50","used_points":0,"item_name":"Corte"},{"id":)" + n(i + 1)
                + R"(,"item_id":8,"quantity":2,"amount":"30.00","used_points":0,"item_name":"Pomada"}],)"
                + R"("sale_payments":[{"id":)" + n(i)
                + R"(,"payment_method_id":1,"payment_method_name":"Dinheiro","amount":"72.50"}]})";
        },
        "]}");
}

// `unnamed` of the tabs carry no customer name, each a customer of its own, looked up by id.
QByteArray tabsBody(int count, int unnamed)
{
    return rows(
        count, R"({"tabs":[)",
        [unnamed](QByteArray& b, int i) {
            const QByteArray customer = i <= unnamed ? QByteArray("null") : "\"Cliente " + n(i) + '"';
            b += R"({"id":)" + n(i) + R"(,"daily_number":)" + n(i % 300) + R"(,"status":"OPEN","total":)" + n(i % 700)
                + R"(.5,"customer_id":)" + n(i) + R"(,"customer_name":)" + customer
                + R"(,"professional_id":3,"professional_name":"Ana","updated_at":"2025-03-05T14:00:00Z",)"
                + R"("tab_items":[{"id":)" + n(i) + R"(,"item_id":7,"quantity":1,"price":12.5}]})";
        },
        "]}");
}

// All in one half hour of the day shown.
QByteArray appointmentsBody(int count)
{
    return rows(
        count, R"({"appointments":[)",
        [](QByteArray& b, int i) {
            b += R"({"id":)" + n(i) + R"(,"status":")" + (i % 2 ? "SCHEDULED" : "CONFIRMED")
                + R"(","customer_name":"Cliente )" + n(i)
                + R"(","started_at":"2025-03-05T10:00:00","ended_at":"2025-03-05T10:30:00",)"
                + R"("created_at":"2025-03-01T10:00:00.000"})";
        },
        "]}");
}

// Cleared when a screen never showed its rows: the run then fails, so CTest notices a broken measure.
bool allShown = true;

void printRow(const char* name, const Measure& app, const Measure& plain, const QString& extra = QString())
{
    allShown = allShown && app.ok && plain.ok;
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("%-24s %8d %10.1f %10.1f %7.2f %10.1f %10.1f %7.2f %10.1f %s%s\n", name, app.rows, app.longestGapMs,
        plain.longestGapMs, ratio(app.longestGapMs, plain.longestGapMs), app.heldKb / 1024.0, plain.heldKb / 1024.0,
        ratio(double(app.heldKb), double(plain.heldKb)), app.totalMs, app.ok ? "" : "(not shown) ", qPrintable(extra));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    BrisanelApplication app(argc, argv);
    Theme::apply(app);
    bool ok = false;
    int count = qEnvironmentVariableIntValue("BRISANEL_BENCH_ROWS", &ok);
    if (!ok || count <= 0)
        count = 100000;
    const QString grabs = qEnvironmentVariable("BRISANEL_BENCH_GRABS");
    if (!grabs.isEmpty())
        count = 30;
    int unnamed = qEnvironmentVariableIntValue("BRISANEL_BENCH_UNNAMED", &ok);
    if (!ok || unnamed < 0)
        unnamed = std::min(count, 10000);
    int settleMs = qEnvironmentVariableIntValue("BRISANEL_BENCH_SETTLE_MS", &ok);
    if (!ok || settleMs < 0)
        settleMs = 120000;
    if (!grabs.isEmpty())
        settleMs = 0;

    // The server answers on a thread of its own: writing a large body must not count as the client's stall.
    QThread serverThread;
    serverThread.start();
    QObject server;
    server.moveToThread(&serverThread);
    FakeBackend* backend = nullptr;
    const auto onServer = [&server](const std::function<void()>& step) {
        QMetaObject::invokeMethod(&server, step, Qt::BlockingQueuedConnection);
    };
    // Requests in and not yet answered, counted on the server's thread.
    std::atomic<int> awaiting = 0;
    std::atomic<int> mostAwaiting = 0;
    onServer([&] {
        backend = new FakeBackend;
        backend->start();
        QObject::connect(backend, &FakeBackend::requestReceived, [&] {
            const int now = ++awaiting;
            if (now > mostAwaiting)
                mostAwaiting = now;
        });
        QObject::connect(backend, &FakeBackend::replySent, [&] { --awaiting; });
    });
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    LocalStore::instance().resetForTests(dir.filePath(QStringLiteral("store.json")));
    SecureStore::clearMemoryForTests();
    await(SecureStore::write(StoreKey::authToken, QStringLiteral("tok")));
    LocalStore::instance().set(StoreKey::unitId, 1);
    Json accesses = Json::object();
    for (const char* right : {"appointments", "cancel_sale", "sales", "tabs", "customers"})
        accesses[right] = true;
    LocalStore::instance().set(QString(StoreKey::accesses), accesses);
    Connectivity::instance().setOverrideForTests(true);
    Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
    onServer([backend] {
        backend->onJson("GET", QStringLiteral("/items"), 200, Json {{"items", Json::array()}});
        backend->onJson("GET", QStringLiteral("/users/employees"), 200, Json {{"users", Json::array()}});
        backend->onJson("GET", QStringLiteral("/appointments"), 200, Json {{"appointments", Json::array()}});
        backend->onJson("GET", QStringLiteral("/appointments/appointment_blocks"), 200, Json::array());
        backend->onJson("GET", QStringLiteral("/tabs"), 200, Json {{"tabs", Json::array()}});
        backend->onJson("GET", QStringLiteral("/channels"), 200, Json {{"channels", Json::array()}});
    });

    RootWindow* root = GuiHelpers::showRoot();
    root->resize(1400, 800);
    // After the login page shown first, which applies the configured address.
    ApiCore::api = backend->apiUrl();
    QTest::qWait(50);
    const auto serve = [&](const QString& path, QByteArray body) {
        onServer([&] { backend->on("GET", path, FakeBackend::Reply(200, std::move(body))); });
    };
    const auto grab = [&](const char* name) {
        if (grabs.isEmpty())
            return;
        // A screen replaced by a bare widget may have shrunk the window.
        root->resize(1400, 800);
        QTest::qWait(300);
        root->grab().save(grabs + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    };

    std::printf("%d rows a reply (machine load %s). gap: the GUI thread's longest gap between 5 ms ticks, request to "
                "the painted screen (ms);\nheld: resident memory held once shown, heap trimmed (MB); baseline: "
                "QNetworkAccessManager + QJsonDocument on the GUI thread into a QListView, same body, same run.\n",
        count, [] {
            QFile load(QStringLiteral("/proc/loadavg"));
            static QByteArray text;
            text = load.open(QIODevice::ReadOnly) ? load.readAll().trimmed() : QByteArray("?");
            return text.constData();
        }());
    std::printf("%-24s %8s %10s %10s %7s %10s %10s %7s %10s\n", "screen", "rows", "gap", "base gap", "ratio", "held",
        "base held", "ratio", "total ms");

    // The item picker over the catalogue.
    {
        serve(QStringLiteral("/items"), itemsBody(count));
        QPointer<ItemPicker> picker;
        const Measure ours = measure(
            [&] {
                picker = new ItemPicker;
                Navigator::instance().showDialog(picker);
            },
            [&](int& shownRows) -> QWidget* {
                auto* list = picker ? picker->findChild<QListView*>() : nullptr;
                if (!list || picker->isLoading() || !list->isVisible())
                    return nullptr;
                shownRows = list->model()->rowCount();
                return list->viewport();
            },
            120000);
        grab("item_picker");
        const Measure plain = baseline(backend->apiUrl() + QStringLiteral("/items"), "items", "name");
        printRow("item picker", ours, plain);
        Navigator::instance().closeDialog();
        QTest::qWait(100);
        serve(QStringLiteral("/items"), R"({"items":[]})");
    }

    // The customers page, searched.
    {
        serve(QStringLiteral("/customers"), customersBody(count));
        QPointer<CustomersScreen> screen = new CustomersScreen;
        Navigator::instance().push(screen);
        QTest::qWait(100);
        auto* search = screen->findChild<QLineEdit*>(QStringLiteral("customerSearchLineEdit"));
        auto* list = screen->findChild<QListView*>(QStringLiteral("customerList"));
        const Measure ours = measure([&] { search->setText(QStringLiteral("Cliente")); },
            [&](int& shownRows) -> QWidget* {
                shownRows = list->model()->rowCount();
                return shownRows > 0 && list->isVisible() ? list->viewport() : nullptr;
            },
            120000);
        grab("customers");
        const Measure plain = baseline(backend->apiUrl() + QStringLiteral("/customers"), "customers", "name");
        printRow("customers", ours, plain);
        Navigator::instance().replaceAll(new QWidget);
        QTest::qWait(100);
    }

    // The sales list: a page of 10 asked, the whole reply sent.
    {
        serve(QStringLiteral("/sales"), salesBody(count));
        QPointer<SalesListScreen> screen;
        const Measure ours = measure(
            [&] {
                screen = new SalesListScreen;
                Navigator::instance().push(screen);
            },
            [&](int& shownRows) -> QWidget* {
                auto* table = screen ? screen->findChild<QTableView*>(QStringLiteral("salesTable")) : nullptr;
                if (!table || !table->isVisible() || table->model()->rowCount() == 0)
                    return nullptr;
                shownRows = table->model()->rowCount();
                return table->viewport();
            },
            120000);
        grab("sales_list");
        const Measure plain = baseline(backend->apiUrl() + QStringLiteral("/sales"), "sales", "customer_name");
        printRow("sales list (page of 10)", ours, plain);
        Navigator::instance().replaceAll(new QWidget);
        QTest::qWait(100);
        serve(QStringLiteral("/sales"), R"({"sales_length":0,"sales":[]})");
    }

    // The tabs page, named customers, then unnamed ones whose names are looked up.
    for (const int withoutNames : {0, unnamed}) {
        if (!grabs.isEmpty() && withoutNames > 0)
            break;
        serve(QStringLiteral("/tabs"), tabsBody(count, withoutNames));
        onServer([&] {
            // A lookup takes the back-end a moment, so lookups sent together are held together.
            for (int i = 1; i <= withoutNames; ++i) {
                FakeBackend::Reply reply(
                    200, json::dump(Json {{"customer", {{"id", i}, {"name", "Cliente " + std::to_string(i)}}}}));
                reply.delayMs = 2;
                backend->on("GET", QStringLiteral("/customers/%1").arg(i), reply);
            }
        });
        QPointer<TabsPage> page;
        const qint64 startKb = heldKb();
        mostAwaiting = 0;
        const Measure ours = measure(
            [&] {
                page = new TabsPage;
                Navigator::instance().push(page);
            },
            [&](int& shownRows) -> QWidget* {
                TabsController& orders = TabsController::instance();
                if (!page || orders.isLoading() || orders.orders().size() < size_t(count))
                    return nullptr;
                shownRows = int(orders.orders().size());
                return page;
            },
            120000);
        grab("tabs");
        // While the names come in.
        QString extra;
        if (settleMs > 0 && withoutNames > 0) {
            const auto namedTabs = [] {
                int named = 0;
                for (const Tab& order : TabsController::instance().orders())
                    named += order.customerName && !order.customerName->isEmpty();
                return named;
            };
            const double cpuBefore = cpuSeconds();
            QElapsedTimer settle;
            settle.start();
            double longest = 0;
            QElapsedTimer sinceTick;
            QTimer ticks;
            ticks.setInterval(5);
            QObject::connect(&ticks, &QTimer::timeout, [&] {
                longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
                sinceTick.restart();
            });
            ticks.start();
            sinceTick.start();
            int named = 0;
            while (settle.elapsed() < settleMs && (named = namedTabs()) < count)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const double namesMs = double(settle.nsecsElapsed()) / 1e6;
            ticks.stop();
            // The lookups left on their way, if any, finish before the memory is read.
            QTest::qWait(200);
            extra = QStringLiteral("| names: %1 of %2 named in %3 s, gap %4 ms, cpu %5 s, %6 asked at once, held after "
                                   "%7 MB")
                        .arg(named - (count - withoutNames))
                        .arg(withoutNames)
                        .arg(namesMs / 1000, 0, 'f', 1)
                        .arg(longest, 0, 'f', 1)
                        .arg(cpuSeconds() - cpuBefore, 0, 'f', 1)
                        .arg(int(mostAwaiting))
                        .arg(double(heldKb() - startKb) / 1024.0, 0, 'f', 1);
        }
        const Measure plain = baseline(backend->apiUrl() + QStringLiteral("/tabs"), "tabs", "customer_name");
        printRow(withoutNames ? "tabs (unnamed customers)" : "tabs", ours, plain, extra);
        Navigator::instance().replaceAll(new QWidget);
        QTest::qWait(100);
        ControllerRegistry::instance().remove<TabsController>();
        onServer([&] {
            for (int i = 1; i <= withoutNames; ++i)
                backend->on("GET", QStringLiteral("/customers/%1").arg(i), FakeBackend::Reply(404));
        });
    }

    // Grabbed only: the sales counter over the catalogue, and the sales-by-professional report.
    if (!grabs.isEmpty()) {
        serve(QStringLiteral("/items"), itemsBody(count));
        serve(QStringLiteral("/cashiers/check"), R"({"cashier":42,"entries":[],"sales":[]})");
        auto* counter = new HomePage(0);
        Navigator::instance().push(counter);
        const auto* screen = qobject_cast<SalesCounterScreen*>(counter->sectionView());
        if (!QTest::qWaitFor([screen] { return screen && !screen->state()->cardProducts().empty(); }, 20000))
            allShown = false;
        grab("counter");
        Navigator::instance().replaceAll(new QWidget);
        QTest::qWait(100);
        serve(QStringLiteral("/items"), R"({"items":[]})");

        serve(QStringLiteral("/reports/sales_per_professional"),
            rows(
                count, R"({"professionals":[)",
                [](QByteArray& b, int i) {
                    b += R"({"professional_name":"Profissional )" + n(i) + R"(","sales_count":)" + n(i % 40)
                        + R"(,"products_total":120.5,"services_total":300.25,"products_services_total":420.75,)"
                        + R"("payments":[420.75,"120.50","300.25"]})";
                },
                "]}"));
        auto* report = new SalesByProfessionalReport;
        Navigator::instance().push(report);
        if (!QTest::qWaitFor([report] { return report->listView()->model()->rowCount() > 0; }, 20000))
            allShown = false;
        grab("sales_by_professional");
        Navigator::instance().replaceAll(new QWidget);
        QTest::qWait(100);
    }

    // One half hour of the schedule's day holding every appointment.
    {
        serve(QStringLiteral("/appointments"), appointmentsBody(count));
        QPointer<HomePage> home;
        ScheduleScreen* screen = nullptr;
        const Measure ours = measure(
            [&] {
                home = new HomePage(3);
                Navigator::instance().push(home);
            },
            [&](int& shownRows) -> QWidget* {
                if (!screen && home)
                    screen = qobject_cast<ScheduleScreen*>(home->sectionView());
                if (!screen || screen->controller()->isLoadingItems()
                    || screen->controller()->items().size() < size_t(count) || !screen->dayView()->isVisible())
                    return nullptr;
                shownRows = int(screen->controller()->items().size());
                return screen->dayView()->viewport();
            },
            120000);
        grab("schedule_day");
        const Measure plain
            = baseline(backend->apiUrl() + QStringLiteral("/appointments"), "appointments", "customer_name");
        printRow("schedule, one slot", ours, plain);
        Navigator::instance().replaceAll(new QWidget);
        QTest::qWait(100);
    }

    delete root;
    onServer([backend] { delete backend; });
    serverThread.quit();
    serverThread.wait();
    return allShown ? 0 : 1;
}
