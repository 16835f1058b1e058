/*
 * Runs a table of ApiService writes, one test row per entry, and counts how many requests reach
 * the fake back-end. An entry ties a method and path to a function that starts the matching call.
 * For each row the test signs in, makes that route drop the connection, starts the call and waits
 * for it to fail. Only then does it count, and the answer has to be exactly one request, on that
 * route and overall.
 */
#include "services/api_service.h"
#include "test_helpers.h"

#include <functional>

// Every write of the back-end client against a back-end that reads the request and closes the connection without
// a reply: the HTTP client must never send it again by itself, whether it carries a body or not.
class TestApiWrites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void droppedWriteArrivesOnce_data();
    void droppedWriteArrivesOnce();

private:
    std::unique_ptr<BackendFixture> m_fx;
};

namespace {

// Gives calls with different result types the one type that WriteCase can store. The result is
// thrown away, but an exception from the inner task passes through co_await to whoever awaits this
// one. Taking the task by value keeps it alive in the coroutine until it ends.
template <typename T> QCoro::Task<void> drained(QCoro::Task<T> task) { co_await std::move(task); }

// The method and path serve twice, to register the dropped reply and to count the arrivals, so
// they must match what start really sends: updateBlock(31, ...) goes with
// /appointments/31/update_block.
struct WriteCase {
    const char* name;
    QByteArray method;
    QString path;
    // Holds the call without making it, so building the table sends nothing.
    std::function<QCoro::Task<void>()> start;
};

// Fixed to UTC, so the values do not depend on the zone of the machine; at(9) and at(10) are one
// hour apart.
QDateTime at(int hour) { return QDateTime(QDate(2026, 5, 4), QTime(hour, 0), QTimeZone::utc()); }

CustomerFields customerNamed()
{
    CustomerFields customer;
    customer.name = QStringLiteral("Ana");
    return customer;
}

// The table is built on first use and lives until the program ends. The _data slot and the test
// therefore see the same entries under the same indexes, and references into it stay valid.
const std::vector<WriteCase>& writeCases()
{
    // Some entries share a route, such as signin and signinOperator or the two forms of cancelTab.
    // Their counts do not mix, because init makes a new fixture for each row.
    static const std::vector<WriteCase> cases {
        {"postAppointment", "POST", QStringLiteral("/appointments"),
            [] { return drained(ApiService::postAppointment(8, QStringLiteral("nota"), 3, 4, at(9), at(10))); }},
        {"updateAppointment", "PUT", QStringLiteral("/appointments/21"),
            [] {
                // The id is passed as text here and has to be the 21 in the path above.
                return drained(ApiService::updateAppointment(
                    QStringLiteral("21"), 8, QStringLiteral("nota"), 3, QStringLiteral("SCHEDULED"), 4, at(9), at(10)));
            }},
        {"createBlock", "POST", QStringLiteral("/appointments/create_block"),
            [] { return drained(ApiService::createBlock(at(9), at(10), 8, QStringLiteral("almoço"))); }},
        {"updateBlock", "PATCH", QStringLiteral("/appointments/31/update_block"),
            [] { return drained(ApiService::updateBlock(31, at(9), at(10), 8, QStringLiteral("almoço"), false)); }},
        {"deleteBlock", "DELETE", QStringLiteral("/appointments/31/destroy_block"),
            [] { return drained(ApiService::deleteBlock(QStringLiteral("31"))); }},
        {"postNewCashier", "POST", QStringLiteral("/cashiers"),
            [] { return drained(ApiService::postNewCashier(100.0)); }},
        {"postCloseCashier", "POST", QStringLiteral("/cashiers/5/close"),
            [] { return drained(ApiService::postCloseCashier(5, QStringLiteral("fim"), 50.0)); }},
        {"postReopenCashier", "POST", QStringLiteral("/cashiers/5/reopen"),
            [] { return drained(ApiService::postReopenCashier(5)); }},
        {"postNewStartAmount", "POST", QStringLiteral("/cashiers/5/change_start_amount"),
            [] { return drained(ApiService::postNewStartAmount(5, 80.0)); }},
        {"postEntries", "POST", QStringLiteral("/entries"),
            [] { return drained(ApiService::postEntries(2, QStringLiteral("luz"), 5, QStringLiteral("OUT"), 40.0)); }},
        {"cancelEntry", "DELETE", QStringLiteral("/entries/44"), [] { return drained(ApiService::cancelEntry(44)); }},
        {"postSupply", "POST", QStringLiteral("/materials"),
            [] { return drained(ApiService::postSupply(QStringLiteral("Luvas"), 10, 2)); }},
        {"postAdjusts", "POST", QStringLiteral("/adjusts"),
            [] {
                return drained(ApiService::postAdjusts(
                    7, QStringLiteral("Product"), QStringLiteral("perda"), QStringLiteral("OUT"), QStringLiteral("1")));
            }},
        {"postCustomers", "POST", QStringLiteral("/customers"),
            [] { return drained(ApiService::postCustomers(customerNamed())); }},
        {"updateCustomers", "PUT", QStringLiteral("/customers/12"),
            [] { return drained(ApiService::updateCustomers(QStringLiteral("12"), customerNamed())); }},
        {"postSales", "POST", QStringLiteral("/sales"),
            [] {
                return drained(ApiService::postSales(
                    std::nullopt, 5, 8, QStringLiteral("1.0"), 7, {}, Cents(8000), Cents(8000), Cents(0), {}, false));
            }},
        {"cancelSale", "DELETE", QStringLiteral("/sales/9100"),
            [] {
                // Only the id is filled in, as it is what the path /sales/9100 needs.
                Sale sale;
                sale.id = 9100;
                return drained(ApiService::cancelSale(sale, QStringLiteral("erro")));
            }},
        {"sendNfse", "POST", QStringLiteral("/sales/9100/send_nfse"),
            [] { return drained(ApiService::sendNfse(9100)); }},
        {"sendDanfe", "POST", QStringLiteral("/sales/9100/send_danfe"),
            [] { return drained(ApiService::sendDanfe(9100)); }},
        {"sendEmailNFE", "POST", QStringLiteral("/sales/9100/send_xml"),
            [] { return drained(ApiService::sendEmailNFE(9100, QStringLiteral("a@b.com"))); }},
        {"signin", "POST", QStringLiteral("/users/signin"),
            [] { return drained(ApiService::signin(QStringLiteral("a@b.com"), QStringLiteral("segredo"))); }},
        {"signinOperator", "POST", QStringLiteral("/users/signin"),
            [] { return drained(ApiService::signinOperator(QStringLiteral("op"), QStringLiteral("segredo"))); }},
        {"postChangeUnit", "POST", QStringLiteral("/users/change_unit"),
            [] { return drained(ApiService::postChangeUnit(2)); }},
        {"changePassword", "POST", QStringLiteral("/users/change_password"),
            [] {
                // This call goes through an object, and the lambda returns the task before it has
                // finished. A plain local would be destroyed at that return; the static one
                // outlives the task.
                static ApiService service;
                return drained(service.changePassword(QStringLiteral("velha"), QStringLiteral("nova")));
            }},
        {"forgetPassword", "POST", QStringLiteral("/users/forget_password"),
            [] { return drained(ApiService::forgetPassword(QStringLiteral("a@b.com"))); }},
        {"createTab", "POST", QStringLiteral("/tabs"),
            [] { return drained(ApiService::createTab(3, QStringLiteral("nota"), 8, std::nullopt)); }},
        {"updateTab", "PATCH", QStringLiteral("/tabs/77"),
            [] {
                TabChanges changes;
                changes.note = QStringLiteral("nota");
                return drained(ApiService::updateTab(77, changes));
            }},
        {"cancelTab without reason", "POST", QStringLiteral("/tabs/77/cancel"),
            [] { return drained(ApiService::cancelTab(77)); }},
        {"cancelTab with reason", "POST", QStringLiteral("/tabs/77/cancel"),
            [] { return drained(ApiService::cancelTab(77, QStringLiteral("desistiu"))); }},
        {"addTabItem", "POST", QStringLiteral("/tabs/77/tab_items"),
            [] { return drained(ApiService::addTabItem(77, 4, QStringLiteral("Service"), 80.0)); }},
        {"updateTabItem", "PATCH", QStringLiteral("/tab_items/88"),
            [] { return drained(ApiService::updateTabItem(88, 2)); }},
        {"removeTabItem", "DELETE", QStringLiteral("/tab_items/88"),
            [] { return drained(ApiService::removeTabItem(88)); }},
    };
    return cases;
}

} // namespace

void TestApiWrites::init() { m_fx = std::make_unique<BackendFixture>(); }
void TestApiWrites::cleanup() { m_fx.reset(); }

void TestApiWrites::droppedWriteArrivesOnce_data()
{
    // A row carries only the position of its entry, as an int that Qt Test can store in a column;
    // the test turns it back into a WriteCase. The entry's name becomes the row's name.
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < writeCases().size(); ++i)
        QTest::newRow(writeCases()[i].name) << int(i);
}

void TestApiWrites::droppedWriteArrivesOnce()
{
    QFETCH(int, index);
    const WriteCase& write = writeCases()[size_t(index)];
    // Done for all rows alike, the sign-in calls included, so each write starts from the same
    // session state.
    m_fx->signIn(QStringLiteral("tok"), 4);
    FakeBackend::Reply dropped;
    dropped.drop = true;
    m_fx->backend.on(write.method, write.path, dropped);

    // The operation fails once the client has given up on the request; any send again happens before that.
    try {
        // Must raise ApiError, which the empty handler below accepts as the expected end. Coming
        // back normally means the lost reply was taken for a result, and the row fails.
        await(write.start());
        QFAIL("a dropped connection was taken as an answer");
    } catch (const ApiError&) {
    } catch (const std::exception& e) {
        // Any other standard exception fails the row with its own text, so it cannot pass for the
        // expected error.
        QFAIL(e.what());
    }
    // A repeated send would show up here as 2.
    QCOMPARE(m_fx->backend.requestsTo(write.method, write.path).size(), 1);
    // With one request already found on the route, a total of 1 also rules out an extra request to
    // some other method or path.
    QCOMPARE(m_fx->backend.requests().size(), 1);
}

// The requests need an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(TestApiWrites)
#include "tst_api_writes.moc"
