/*
 * Checks how cashiers, their checks, positions and details, and financial and register entries are
 * read from JSON. A table of small bodies settles what each reader accepts, and the other tests
 * look at the values read. The records differ in how they want amounts: positions take real
 * numbers, while cashiers and entries take text. Creation times are kept as written, with their
 * zone ignored, which only shows because the tests fix a local zone other than UTC.
 */
#include "app/models/cashier.h"
#include "app/models/cashier_check.h"
#include "app/models/cashier_details.h"
#include "app/models/cashier_entry.h"
#include "app/models/cashier_position.h"
#include "app/models/financial_entry.h"
#include "support/time_zone.h"

#include <QtTest>

namespace {
// True means only that the reader did not throw. What it read is dropped, so values are checked in
// the tests of each record.
bool reads(const QString& body, const std::function<void(const Json&)>& reader)
{
    try {
        reader(json::parse(body));
        return true;
    } catch (const JsonTypeError&) {
        return false;
    }
}

using Reader = std::function<void(const Json&)>;
} // namespace

Q_DECLARE_METATYPE(Reader)

class TestModelsCashier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void patternDatesIgnoreTheZone_data();
    void patternDatesIgnoreTheZone();
    void recordKinds_data();
    void recordKinds();
    void checkWithNoOpenCashier();
    void positionReadsRealsOnly();
    void cashierDetailWithoutItsCashierHoldsOneEmptyObject();
    void dailyEntryDates();
    void entryAmountThatDoesNotReadIsAbsent();
    void registerEntryFlagsComeOnlyFromTexts_data();
    void registerEntryFlagsComeOnlyFromTexts();
    void listsFailAsAWhole();
};

// With this zone, converting 13:45 UTC would give 10:45, so a reader that honours the zone can't
// pass by chance.
void TestModelsCashier::initTestCase() { pinLocalTimeZone("America/Sao_Paulo"); }

// Refused rows carry an empty time, which is never compared.
void TestModelsCashier::patternDatesIgnoreTheZone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QTime>("time");
    // The one expected time for the rows that differ only in zone: 13:45 with -03:00, Z or +09:00
    // stays 13:45.
    const QTime t(13, 45, 10, 250);
    QTest::newRow("offset") << "2024-05-10T13:45:10.250-03:00" << true << t;
    QTest::newRow("Z") << "2024-05-10T13:45:10.250Z" << true << t;
    QTest::newRow("far offset") << "2024-05-10T13:45:10.250+09:00" << true << t;
    QTest::newRow("no zone") << "2024-05-10T13:45:10.250" << true << t;
    // The digits are a decimal fraction: .5 is 500 milliseconds, not 5.
    QTest::newRow("short fraction") << "2024-05-10T13:45:10.5Z" << true << QTime(13, 45, 10, 500);
    // Digits past the third are dropped: .250123 is read as 250 milliseconds.
    QTest::newRow("microseconds") << "2024-05-10T13:45:10.250123Z" << true << t;
    QTest::newRow("without fraction") << "2024-05-10T13:45:10-03:00" << false << QTime();
    QTest::newRow("space for T") << "2024-05-10 13:45:10.250Z" << false << QTime();
    QTest::newRow("date only") << "2024-05-10" << false << QTime();
    // Values out of range are refused, not carried over into the next year or day.
    QTest::newRow("month 13") << "2024-13-10T13:45:10.250Z" << false << QTime();
    QTest::newRow("hour 25") << "2024-05-10T25:45:10.250Z" << false << QTime();
}

void TestModelsCashier::patternDatesIgnoreTheZone()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QTime, time);
    Json body = Json::object();
    body["created_at"] = text.toStdString();
    // A fixed valid time, so that a refusal can only come from created_at.
    body["updated_at"] = "2024-05-10T00:00:00.000Z";
    try {
        const Cashier cashier = Cashier::fromJson(body);
        // Reaching this line means the text was read, which is a failure for rows marked false.
        // The catch below checks the opposite case.
        QVERIFY(ok);
        // The digits are labelled as local time whatever zone the text named.
        QCOMPARE(cashier.createdAt.timeSpec(), Qt::LocalTime);
        QCOMPARE(cashier.createdAt.date(), QDate(2024, 5, 10));
        QCOMPARE(cashier.createdAt.time(), time);
    } catch (const JsonTypeError&) {
        QVERIFY(!ok);
    }
}

void TestModelsCashier::recordKinds_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");

    const Reader cashier = [](const Json& j) { (void)Cashier::fromJson(j); };
    // Both required times, added to the rows that test other fields.
    const QString times = R"("created_at": "2024-05-10T08:00:00.000Z", "updated_at": "2024-05-10T18:00:00.000Z")";
    // The amount is sent as text and a null name is accepted. A numeric 100 is refused further
    // down.
    QTest::newRow("cashier full") << cashier
                                  << "{\"id\": 3, \"start_amount\": \"100.00\", \"closed_by_name\": null, " + times
            + "}" << true;
    QTest::newRow("cashier without created_at") << cashier << R"({"updated_at": "2024-05-10T18:00:00.000Z"})" << false;
    QTest::newRow("cashier without updated_at") << cashier << R"({"created_at": "2024-05-10T18:00:00.000Z"})" << false;
    QTest::newRow("cashier amount as number") << cashier << "{\"start_amount\": 100, " + times + "}" << false;
    QTest::newRow("cashier id as text") << cashier << "{\"id\": \"3\", " + times + "}" << false;

    const Reader check = [](const Json& j) { (void)CashierCheck::fromJson(j); };
    QTest::newRow("check without entries") << check << R"({"cashier": 5, "sales": []})" << false;
    QTest::newRow("check without sales") << check << R"({"cashier": 5, "entries": []})" << false;
    // Null does not stand for an empty list here: both lists must be present and be arrays.
    QTest::newRow("check entries null") << check << R"({"entries": null, "sales": []})" << false;
    QTest::newRow("check entry not an object") << check << R"({"entries": [1], "sales": []})" << false;
    QTest::newRow("check cashier as text") << check << R"({"cashier": "5", "entries": [], "sales": []})" << false;
    // The opening time may be null, as checkWithNoOpenCashier() shows, but a text that is not a
    // date is refused.
    QTest::newRow("check bad created_at") << check << R"({"created_at": "hoje", "entries": [], "sales": []})" << false;

    const Reader position = [](const Json& j) { (void)CashierPosition::fromJson(j); };
    QTest::newRow("position without payments") << position << R"({"outgoing": 0.0})" << false;
    // Totals here must be JSON reals, so both the integer 150 and the text "150.0" are refused.
    QTest::newRow("position integer total") << position << R"({"total": 150, "payments": []})" << false;
    QTest::newRow("position text total") << position << R"({"total": "150.0", "payments": []})" << false;
    QTest::newRow("position payment not an object") << position << R"({"payments": ["Pix"]})" << false;

    const Reader show = [](const Json& j) { (void)CashierDetails::fromJson(j); };
    QTest::newRow("detail without payment methods") << show << R"({"debits": "0.0"})" << false;
    // The reader takes a single object, although the record holds it as a list and writes it as
    // one. The output of toJson() therefore can't be read back by fromJson().
    QTest::newRow("detail cashier as list") << show << R"({"cashier": [{}], "payment_methods": []})" << false;
    QTest::newRow("detail debits as number") << show << R"({"debits": 0, "payment_methods": []})" << false;

    // An amount of the wrong kind is refused, while a text that is no number only leaves the
    // amount absent, as entryAmountThatDoesNotReadIsAbsent() shows.
    const Reader entry = [](const Json& j) { (void)FinancialEntry::fromJson(j); };
    const QString entryTimes = R"("created_at": "2024-05-10T08:00:00.000Z", "updated_at": "2024-05-10T08:00:00.000Z")";
    QTest::newRow("entry without due_date") << entry << "{" + entryTimes + "}" << false;
    QTest::newRow("entry due_date not a date") << entry << "{\"due_date\": \"amanhã\", " + entryTimes + "}" << false;
    QTest::newRow("entry amount as number")
        << entry << "{\"amount\": 5, \"due_date\": \"2024-05-10\", " + entryTimes + "}" << false;
    // The two dates follow different rules: due_date may be a bare day, while deleted_at needs a
    // fraction of a second when it is sent.
    QTest::newRow("entry deleted_at without fraction")
        << entry << "{\"deleted_at\": \"2024-05-10T08:00:00Z\", \"due_date\": \"2024-05-10\", " + entryTimes + "}"
        << false;

    const Reader cashierEntry = [](const Json& j) { (void)CashierEntry::fromJson(j); };
    QTest::newRow("register entry without created_at") << cashierEntry << R"({"id": 1})" << false;
    QTest::newRow("register entry sale id as text")
        << cashierEntry << R"({"sale_id": "1", "created_at": "2024-05-10T08:00:00.000Z"})" << false;
    QTest::newRow("register entry amount as number")
        << cashierEntry << R"({"amount": 1.5, "created_at": "2024-05-10T08:00:00.000Z"})" << false;
}

void TestModelsCashier::recordKinds()
{
    QFETCH(Reader, reader);
    QFETCH(QString, body);
    QFETCH(bool, ok);
    QCOMPARE(reads(body, reader), ok);
}

void TestModelsCashier::checkWithNoOpenCashier()
{
    // With no open cashier the number is -1 and is kept as sent. Code that only asks whether a
    // cashier is present would take this for an open one.
    const CashierCheck check = CashierCheck::fromJson(
        Json::parse(R"({"cashier": -1, "created_at": null, "result": "closed", "entries": [], "sales": []})"));
    QCOMPARE(check.cashier.value_or(0), -1);
    QVERIFY(!check.createdAt);
    QVERIFY(check.entries.empty());
    QVERIFY(check.sales.empty());

    const CashierCheck open = CashierCheck::fromJson(Json::parse(
        R"({"cashier": 12, "created_at": "2024-05-10T08:00:00.000Z", "entries": [{"id": 1}], "sales": [{"id": 9}]})"));
    QCOMPARE(open.cashier.value_or(0), 12);
    QCOMPARE(open.createdAt->time(), QTime(8, 0));
    QCOMPARE(open.sales.size(), std::size_t(1));
    // Sales stay raw JSON objects, so their fields are read by key.
    QCOMPARE(open.sales[0]["id"].get<int>(), 9);
}

void TestModelsCashier::positionReadsRealsOnly()
{
    // Leaves out pickups on purpose, to show that a missing total is absent and not 0.
    const CashierPosition position = CashierPosition::fromJson(Json::parse(
        R"({"id": 4, "start_amount": 100.0, "outgoing": 0.0, "closing": 250.5, "opened_by": "Rita",
            "payments": [{"payment_method": "Dinheiro", "total": 150.5}]})"));
    // The fallback of -1 would expose an outgoing total that was dropped because it is zero.
    QCOMPARE(position.outgoing.value_or(-1), 0.0);
    QCOMPARE(position.closing.value_or(-1), 250.5);
    QVERIFY(!position.pickups);
    QCOMPARE(position.payments.size(), std::size_t(1));

    // Regression guard: a zero sent as an integer is a different kind and fails the read.
    QVERIFY_THROWS_EXCEPTION(
        JsonTypeError, CashierPosition::fromJson(Json::parse(R"({"outgoing": 0, "payments": []})")));
}

void TestModelsCashier::cashierDetailWithoutItsCashierHoldsOneEmptyObject()
{
    // When the cashier is missing, the list still gets one empty object, so reading its first
    // element is valid for each detail read from JSON.
    const CashierDetails bare = CashierDetails::fromJson(Json::parse(R"({"payment_methods": []})"));
    QCOMPARE(bare.cashier.size(), std::size_t(1));
    QVERIFY(bare.cashier[0].is_object() && bare.cashier[0].empty());

    // A cashier that is sent gets wrapped in the same way, and the list form is also what toJson()
    // writes.
    const CashierDetails detail = CashierDetails::fromJson(Json::parse(
        R"({"debits": "10.0", "cashier": {"id": 3}, "payment_methods": [{"name": "Pix", "amount": "5.0"}]})"));
    QCOMPARE(detail.cashier.size(), std::size_t(1));
    QCOMPARE(detail.cashier[0]["id"].get<int>(), 3);
    QCOMPARE(detail.toJson()["cashier"], Json::parse(R"([{"id": 3}])"));
}

void TestModelsCashier::dailyEntryDates()
{
    // The due date is 02:00 UTC on the 11th, which is 23:00 on the 10th in São Paulo. Converting
    // it would move the entry to the day before, so the day is taken from the text as written.
    const FinancialEntry entry = FinancialEntry::fromJson(Json::parse(
        R"({"id": 1, "amount": "25.50", "operation": "D", "created_at": "2024-05-10T13:45:10.250Z",
            "updated_at": "2024-05-10T13:45:10.250Z", "due_date": "2024-05-11T02:00:00.000Z", "deleted_at": null})"));
    QCOMPARE(entry.amount.value_or(0), 25.5);
    QVERIFY(!entry.deletedAt);
    // Only the day counts, whatever follows it.
    QCOMPARE(entry.dueDate, QDateTime(QDate(2024, 5, 11), QTime(0, 0)));
    // Checked apart from the value, because comparing two QDateTime values compares instants and
    // not how they are held.
    QCOMPARE(entry.dueDate.timeSpec(), Qt::LocalTime);
    QCOMPARE(entry.createdAt.time(), QTime(13, 45, 10, 250));
}

void TestModelsCashier::entryAmountThatDoesNotReadIsAbsent()
{
    // The amount text "abc" must neither fail the read nor turn into 0, which would look like a
    // real amount.
    const FinancialEntry entry
        = FinancialEntry::fromJson(Json::parse(R"({"amount": "abc", "created_at": "2024-05-10T13:45:10.250Z",
                       "updated_at": "2024-05-10T13:45:10.250Z", "due_date": "2024-05-10"})"));
    QVERIFY(!entry.amount);
    // Register entries treat an empty text in the same way.
    const CashierEntry cashierEntry
        = CashierEntry::fromJson(Json::parse(R"({"amount": "", "created_at": "2024-05-10T13:45:10.250Z"})"));
    QVERIFY(!cashierEntry.amount);
}

void TestModelsCashier::registerEntryFlagsComeOnlyFromTexts_data()
{
    // Each value is a piece of JSON put into the body as it stands, so a text carries its own
    // quotes: "true" in quotes is a text and bare true a boolean.
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("flag"); // -1 absent, 0 false, 1 true
    QTest::newRow("text true") << R"("true")" << 1;
    QTest::newRow("text false") << R"("false")" << 0;
    // A real JSON boolean is ignored: only the exact lower-case texts set a flag. Other kinds
    // leave it absent and do not fail the read.
    QTest::newRow("JSON true") << "true" << -1;
    QTest::newRow("JSON false") << "false" << -1;
    QTest::newRow("upper case") << R"("TRUE")" << -1;
    QTest::newRow("number") << "1" << -1;
    QTest::newRow("null") << "null" << -1;
    QTest::newRow("object") << "{}" << -1;
}

void TestModelsCashier::registerEntryFlagsComeOnlyFromTexts()
{
    QFETCH(QString, value);
    QFETCH(int, flag);
    // arg() replaces both %1 marks, so the two flags are tested with the same value.
    const CashierEntry entry = CashierEntry::fromJson(json::parse(
        QStringLiteral(R"({"is_sale": %1, "can_delete": %1, "created_at": "2024-05-10T13:45:10.250Z"})").arg(value)));
    // Maps the three states: -1 to no value, 0 to false and 1 to true.
    const auto expected = flag < 0 ? std::optional<bool>() : std::optional<bool>(flag == 1);
    // Comparing the optionals themselves keeps an absent flag apart from a false one.
    QVERIFY(entry.isSale == expected);
    QVERIFY(entry.canDelete == expected);
    // Flags are written as JSON booleans or null, never as the texts they came from. Read back by
    // fromJson(), a written true would be absent.
    QCOMPARE(entry.toJson()["is_sale"], flag < 0 ? Json(nullptr) : Json(flag == 1));
}

void TestModelsCashier::listsFailAsAWhole()
{
    // The later cashier comes first and must stay there: the list keeps the order it was sent in.
    const auto cashiers = cashiersFromJsonArray(Json::parse(
        R"([{"id": 2, "created_at": "2024-05-10T08:00:00.000Z", "updated_at": "2024-05-10T08:00:00.000Z"},
            {"id": 1, "created_at": "2024-05-09T08:00:00.000Z", "updated_at": "2024-05-09T08:00:00.000Z"}])"));
    QCOMPARE(cashiers.size(), std::size_t(2));
    QCOMPARE(cashiers[1].id.value_or(0), 1);

    // The second entry has a bare day as its creation time, which fails the list although the
    // first entry is good.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError,
        cashierEntriesFromJsonArray(Json::parse(
            R"([{"id": 1, "created_at": "2024-05-10T08:00:00.000Z"}, {"id": 2, "created_at": "2024-05-10"}])")));
    // A null element is an error, not an entry to skip.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, entriesFromJsonArray(Json::parse(R"([null])")));
}

QTEST_GUILESS_MAIN(TestModelsCashier)
#include "tst_models_cashier.moc"
