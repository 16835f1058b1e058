/*
 * Checks how a sale, its items and its payments are read from JSON, how dates and amounts are
 * held, what the fiscal questions answer, and what canceling does to the record and on disk. The
 * reading tests are tables of JSON texts; the cancel tests also need the surroundings the fixture
 * prepares. initTestCase fixes the time zone and the application data folder once, before anything
 * uses them. init then empties that folder and installs a handler that collects uncaught errors in
 * m_reported, and cleanup undoes both. The cancel tests wait for results, because the file and the
 * error report may appear only after cancel has returned.
 */
#include "app/models/sale.h"
#include "platform/async.h"
#include "platform/format.h"
#include "support/time_zone.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

namespace {
// Runs the reader on the parsed text and turns its outcome into a yes or no. Only JsonTypeError
// counts as a refusal; any other exception passes through, so an unrelated failure is not taken
// for an expected false.
bool reads(const QString& body, const std::function<void(const Json&)>& reader)
{
    try {
        reader(json::parse(body));
        return true;
    } catch (const JsonTypeError&) {
        return false;
    }
}
} // namespace

class TestModelsSale : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test knows these three by name: initTestCase runs once before the first test, while init
    // and cleanup surround each test and each of its data rows.
    void initTestCase();
    void init();
    void cleanup();

    void saleKinds_data();
    void saleKinds();
    void saleAmounts_data();
    void saleAmounts();
    void saleAnyValueIsHeldAsText();
    void saleIsoDatesKeepTheirZone_data();
    void saleIsoDatesKeepTheirZone();
    void saleListsDefaultEmptyAndFailAsAWhole();
    void saleItemKinds_data();
    void saleItemKinds();
    void salePaymentKinds_data();
    void salePaymentKinds();
    void fiscalDecision_data();
    void fiscalDecision();
    void cancelMarksTheSaleAndWritesAnEmptyFile();
    void cancelFileFailureReachesTheUncaughtHandler();

private:
    // The path depends on the test mode and on the application name, both set in initTestCase, so
    // it must not be asked for earlier.
    QString dataDir() const { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }
    // Messages caught by the handler since the last init. A test that expects no error checks that
    // it is empty.
    QStringList m_reported;
};

void TestModelsSale::initTestCase()
{
    // Expected texts in the date rows, such as 13:45 and -03:00, hold only in this zone. Without
    // the pin they would depend on the machine.
    pinLocalTimeZone("America/Sao_Paulo");
    // Must come before any use of dataDir: init deletes that folder with all its content, and the
    // test mode is what keeps this away from the user's real data.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("brisanel-models-sale-test"));
}

void TestModelsSale::init()
{
    // Starts from an empty place, so a file left by an earlier run cannot satisfy the wait for a
    // new one.
    QDir(dataDir()).removeRecursively();
    m_reported.clear();
    // The handler captures this, so it must not outlive the fixture; cleanup replaces it after
    // every test. The second argument is not kept.
    UncaughtErrors::setHandler([this](const QString& message, const QString&) { m_reported << message; });
}

void TestModelsSale::cleanup()
{
    UncaughtErrors::setHandler({});
    QDir(dataDir()).removeRecursively();
}

void TestModelsSale::saleKinds_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty object") << "{}" << true;
    // On the sale itself discount may be a number, here 0. Inside sale_items a discount must be
    // text, as saleItemKinds shows.
    QTest::newRow("full sale") << R"({"id": 9, "customer_id": 3, "status": "DONE", "customer_name": "Ana",
        "created_at": "2024-05-10T13:45:10.250-03:00", "invoice_number": 12, "total": "30.00", "discount": 0,
        "sale_items": [{"item_type": "Product", "amount": "30.00"}],
        "sale_payments": [{"id": 1, "amount": "30.00", "payment_method_name": "Dinheiro"}]})"
                               << true;
    QTest::newRow("id as text") << R"({"id": "9"})" << false;
    QTest::newRow("id as real") << R"({"id": 9.0})" << false;
    QTest::newRow("status as number") << R"({"status": 1})" << false;
    QTest::newRow("customer name as list") << R"({"customer_name": ["Ana"]})" << false;
    // Text that is not a date refuses the sale instead of leaving the date absent, and a number is
    // not taken as a timestamp.
    QTest::newRow("created_at not a date") << R"({"created_at": "ontem"})" << false;
    QTest::newRow("created_at as number") << R"({"created_at": 1715359510})" << false;
    // The rows named unheld show that these keys are checked as well: a wrong kind in one of them
    // refuses the whole sale.
    QTest::newRow("unheld updated_at not a date") << R"({"updated_at": "10/05/2024"})" << false;
    QTest::newRow("unheld updated_at a date") << R"({"updated_at": "2024-05-10T13:45:10Z"})" << true;
    QTest::newRow("unheld unit_id as text") << R"({"unit_id": "1"})" << false;
    // subtotal may be a number or numeric text, so 10 and "10.5" pass and "dez" does not.
    QTest::newRow("unheld subtotal as number") << R"({"subtotal": 10})" << true;
    QTest::newRow("unheld subtotal numeric text") << R"({"subtotal": "10.5"})" << true;
    QTest::newRow("unheld subtotal other text") << R"({"subtotal": "dez"})" << false;
    QTest::newRow("unheld customer_email as number") << R"({"customer_email": 5})" << false;
    // For these keys neither the kind nor the content matters: an object, a text and a number all
    // pass.
    QTest::newRow("ignored key with any value") << R"({"cfe": {"x": [1]}, "nps_score": "ok", "version": 3})" << true;
    QTest::newRow("sale_items not a list") << R"({"sale_items": {}})" << false;
    // The second item has its amount as a number, which an item does not allow. The error must
    // reach the sale and not just drop that item.
    QTest::newRow("one bad item fails the sale") << R"({"sale_items": [{"amount": "1"}, {"amount": 1}]})" << false;
    // This payment lacks payment_method_name, which is required, so the sale that contains it is
    // refused.
    QTest::newRow("bad payment fails the sale") << R"({"sale_payments": [{"id": 1, "amount": "1"}]})" << false;
    QTest::newRow("not an object") << R"([1])" << false;
}

void TestModelsSale::saleKinds()
{
    QFETCH(QString, body);
    QFETCH(bool, ok);
    QCOMPARE(reads(body, [](const Json& j) { (void)Sale::fromJson(j); }), ok);
}

void TestModelsSale::saleAmounts_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("total");
    QTest::newRow("number") << R"({"total": 12.5})" << true << 12.5;
    QTest::newRow("integer") << R"({"total": 12})" << true << 12.0;
    QTest::newRow("numeric text") << R"({"total": "12.5"})" << true << 12.5;
    // Absent and null both give 0.0, so once the sale is read a missing total cannot be told from
    // a zero one.
    QTest::newRow("absent") << R"({})" << true << 0.0;
    QTest::newRow("null") << R"({"total": null})" << true << 0.0;
    // Only a decimal point is understood. The comma refuses the sale rather than being cut to 12.
    // In rows with false the total column is a filler.
    QTest::newRow("decimal comma") << R"({"total": "12,5"})" << false << 0.0;
    QTest::newRow("not a number") << R"({"total": "doze"})" << false << 0.0;
    QTest::newRow("boolean") << R"({"total": true})" << false << 0.0;
}

void TestModelsSale::saleAmounts()
{
    QFETCH(QString, body);
    QFETCH(bool, ok);
    QFETCH(double, total);
    // The sale is needed for its total, so the try block stands here instead of reads. QVERIFY(ok)
    // fails when a body that should be refused is read after all.
    try {
        const Sale sale = Sale::fromJson(json::parse(body));
        QVERIFY(ok);
        QCOMPARE(sale.total, total);
    } catch (const JsonTypeError&) {
        QVERIFY(!ok);
    }
}

void TestModelsSale::saleAnyValueIsHeldAsText()
{
    // Keys that accept any kind: integers, text and a boolean become text, and only null becomes
    // absent. The 13-digit number is too large for 32 bits and must come out digit for digit,
    // without an exponent.
    const Sale sale = Sale::fromJson(Json::parse(
        R"({"access_key": 1234567890123, "nfse_number": 77, "reason": "Troca",
            "authorization_xml": null, "nfse_rps": false})"));
    QCOMPARE(sale.accessKey, QStringLiteral("1234567890123"));
    QCOMPARE(sale.nfseNumber, QStringLiteral("77"));
    QCOMPARE(sale.reason, QStringLiteral("Troca"));
    QVERIFY(!sale.authorizationXml);
    // false is a value and not a missing one, so it is held as the text "false".
    QCOMPARE(sale.nfseRps, QStringLiteral("false"));
}

void TestModelsSale::saleIsoDatesKeepTheirZone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("held"); // zone, date and time as held
    QTest::addColumn<QString>("written"); // what the record's writer gives back
    QTest::addColumn<QString>("shown"); // on a screen, in local time
    const QDate may10(2024, 5, 10);
    // The zone is three hours behind UTC on this day, so 16:45 UTC is shown as 13:45.
    QTest::newRow("Z is UTC") << "2024-05-10T16:45:10.250Z" << QDateTime(may10, QTime(16, 45, 10, 250), Qt::UTC)
                              << "2024-05-10T16:45:10.250Z"
                              << "10/05/2024 13:45";
    // The offset is applied and then dropped: 18:45:10 at +02:00 is held as 16:45:10 UTC. The
    // writer always gives three decimals here, hence the added .000.
    QTest::newRow("offset is the instant in UTC")
        << "2024-05-10T18:45:10+02:00" << QDateTime(may10, QTime(16, 45, 10), Qt::UTC) << "2024-05-10T16:45:10.000Z"
        << "10/05/2024 13:45";
    QTest::newRow("offset without colon")
        << "2024-05-10T18:45:10+0200" << QDateTime(may10, QTime(16, 45, 10), Qt::UTC) << "2024-05-10T16:45:10.000Z"
        << "10/05/2024 13:45";
    // Held as local time and written with the zone's offset, so the written text names the instant
    // even though the one read did not.
    QTest::newRow("no zone is local") << "2024-05-10T13:45:10.250" << QDateTime(may10, QTime(13, 45, 10, 250))
                                      << "2024-05-10T13:45:10.250-03:00"
                                      << "10/05/2024 13:45";
    // Digits after the milliseconds are cut, not rounded: .250999 gives .250 and not .251.
    QTest::newRow("microseconds") << "2024-05-10T16:45:10.250999Z" << QDateTime(may10, QTime(16, 45, 10, 250), Qt::UTC)
                                  << "2024-05-10T16:45:10.250Z"
                                  << "10/05/2024 13:45";
    QTest::newRow("date only is local midnight")
        << "2024-05-10" << QDateTime(may10, QTime(0, 0)) << "2024-05-10T00:00:00.000-03:00"
        << "10/05/2024 00:00";
}

void TestModelsSale::saleIsoDatesKeepTheirZone()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, held);
    QFETCH(QString, written);
    QFETCH(QString, shown);
    Json body = Json::object();
    body["created_at"] = text.toStdString();
    const Sale sale = Sale::fromJson(body);
    QVERIFY(sale.createdAt);
    // Spec, date and time are compared one by one because two QDateTime values are equal when they
    // mean the same instant. 16:45 UTC and 13:45 local would pass as equal although they are held
    // differently.
    QCOMPARE(sale.createdAt->timeSpec(), held.timeSpec());
    QCOMPARE(sale.createdAt->date(), held.date());
    QCOMPARE(sale.createdAt->time(), held.time());
    QCOMPARE(sale.toJson()["created_at"], Json(written.toStdString()));
    // Only a screen turns it into local time, to show it.
    QCOMPARE(Format::dateTime(*sale.createdAt), shown);
}

void TestModelsSale::saleListsDefaultEmptyAndFailAsAWhole()
{
    // sale_items is null and sale_payments is missing; both must give empty lists, and the two
    // fiscal questions must answer no on them.
    const Sale bare = Sale::fromJson(Json::parse(R"({"sale_items": null})"));
    QVERIFY(bare.saleItems.empty());
    QVERIFY(bare.salePayments.empty());
    QVERIFY(!bare.hasProducts());
    QVERIFY(!bare.hasServiceWithValidCustomerTaxId());

    // The ids fall from 2 to 1, so a reader that sorted its result would show. The order of the
    // reply is kept.
    const auto sales = salesFromJsonArray(Json::parse(R"([{"id": 2}, {"id": 1}])"));
    QCOMPARE(sales.size(), std::size_t(2));
    QCOMPARE(sales[0].id, 2);
    QCOMPARE(sales[1].id, 1);
    // A good element before the bad one must not produce a partial list: the reader throws. The
    // next two lines do the same for an element that is not an object and for a body that is not a
    // list.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, salesFromJsonArray(Json::parse(R"([{"id": 2}, {"id": "1"}])")));
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, salesFromJsonArray(Json::parse(R"([{"id": 2}, 3])")));
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, salesFromJsonArray(Json::parse(R"({"id": 2})")));
}

void TestModelsSale::saleItemKinds_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("discount");
    // Item amounts arrive as text and are held as numbers. A JSON number is refused here, although
    // the total of a sale accepts one.
    QTest::newRow("texts") << R"({"amount": "25.90", "discount": "5.5"})" << true << 25.9 << 5.5;
    QTest::newRow("discount absent") << R"({"amount": "25.90"})" << true << 25.9 << 0.0;
    QTest::newRow("discount null") << R"({"amount": "25.90", "discount": null})" << true << 25.9 << 0.0;
    QTest::newRow("amount as number") << R"({"amount": 25.9})" << false << 0.0 << 0.0;
    // amount is the one required key. Every later row that tests another key gives it a good
    // value, so that key alone can cause the refusal.
    QTest::newRow("amount absent") << R"({"item_type": "Product"})" << false << 0.0 << 0.0;
    QTest::newRow("amount not numeric") << R"({"amount": "vinte"})" << false << 0.0 << 0.0;
    // Leaving the discount out means 0.0, but sending the number 0 is an error: being optional
    // does not loosen the kind.
    QTest::newRow("discount as number") << R"({"amount": "1", "discount": 0})" << false << 0.0 << 0.0;
    QTest::newRow("quantity as text") << R"({"amount": "1", "quantity": "2"})" << false << 0.0 << 0.0;
    QTest::newRow("item type as number") << R"({"amount": "1", "item_type": 1})" << false << 0.0 << 0.0;
}

void TestModelsSale::saleItemKinds()
{
    QFETCH(QString, body);
    QFETCH(bool, ok);
    QFETCH(double, amount);
    QFETCH(double, discount);
    try {
        const SaleItem item = SaleItem::fromJson(json::parse(body));
        QVERIFY(ok);
        QCOMPARE(item.amount, amount);
        QCOMPARE(item.discount, discount);
    } catch (const JsonTypeError&) {
        QVERIFY(!ok);
    }
}

void TestModelsSale::salePaymentKinds_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");
    // The three keys a payment cannot do without. The rows below remove each in turn, or give it
    // as null or in the wrong kind.
    QTest::newRow("minimal") << R"({"id": 1, "amount": "10.00", "payment_method_name": "Pix"})" << true;
    QTest::newRow("without id") << R"({"amount": "10.00", "payment_method_name": "Pix"})" << false;
    QTest::newRow("id null") << R"({"id": null, "amount": "10.00", "payment_method_name": "Pix"})" << false;
    QTest::newRow("without method name") << R"({"id": 1, "amount": "10.00"})" << false;
    QTest::newRow("without amount") << R"({"id": 1, "payment_method_name": "Pix"})" << false;
    QTest::newRow("amount as number") << R"({"id": 1, "amount": 10, "payment_method_name": "Pix"})" << false;
    QTest::newRow("nsu as number") << R"({"id": 1, "amount": "1", "payment_method_name": "Pix", "nsu": 5})" << false;
}

void TestModelsSale::salePaymentKinds()
{
    QFETCH(QString, body);
    QFETCH(bool, ok);
    QCOMPARE(reads(body, [](const Json& j) { (void)SalePayment::fromJson(j); }), ok);

    // Does not depend on the row and is simply repeated for each. It checks what a payment holds
    // when parcels and nsu are not sent, and that a numeric payment_method_id is held as text.
    const SalePayment defaults = SalePayment::fromJson(
        Json::parse(R"({"id": 1, "amount": "10.00", "payment_method_name": "Pix", "payment_method_id": 3})"));
    QCOMPARE(defaults.parcels, 0);
    QCOMPARE(defaults.nsu, QString());
    QCOMPARE(defaults.paymentMethodId, QStringLiteral("3"));
}

void TestModelsSale::fiscalDecision_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("products");
    QTest::addColumn<bool>("nfse");
    // A piece of JSON without braces, joined into the rows below so that they differ only in the
    // customer data.
    const QString service = R"("sale_items": [{"item_type": "Service", "amount": "50"}])";
    QTest::newRow("product line") << R"({"sale_items": [{"item_type": "Product", "amount": "1"}]})" << true << false;
    // A combo does not count as a product, so products is false. The service line together with
    // the customer id and tax id makes the second answer true.
    QTest::newRow("combo and service only") << R"({"customer_id": 1, "customer_federal_tax_id": "52998224725",
              "sale_items": [{"item_type": "Combo", "amount": "1"}, {"item_type": "Service", "amount": "1"}]})"
                                            << false << true;
    // The type must match exactly: "product" in lower case is not a product line.
    QTest::newRow("type compared with case")
        << R"({"sale_items": [{"item_type": "product", "amount": "1"}]})" << false << false;
    QTest::newRow("line without type") << R"({"sale_items": [{"amount": "1"}]})" << false << false;
    // Spaces around the tax id and its dots and dash do not get in the way.
    QTest::newRow("service with customer and tax id")
        << "{\"customer_id\": 4, \"customer_federal_tax_id\": \" 529.982.247-25 \", " + service + "}" << false << true;
    // Blanks alone count as no tax id. This row and the two after it each lack one condition,
    // showing that the customer id and the tax id are both needed.
    QTest::newRow("tax id of blanks") << "{\"customer_id\": 4, \"customer_federal_tax_id\": \"   \", " + service + "}"
                                      << false << false;
    QTest::newRow("no customer id") << "{\"customer_federal_tax_id\": \"52998224725\", " + service + "}" << false
                                    << false;
    QTest::newRow("no tax id") << "{\"customer_id\": 4, " + service + "}" << false << false;
}

void TestModelsSale::fiscalDecision()
{
    QFETCH(QString, body);
    QFETCH(bool, products);
    QFETCH(bool, nfse);
    const Sale sale = Sale::fromJson(json::parse(body));
    QCOMPARE(sale.hasProducts(), products);
    QCOMPARE(sale.hasServiceWithValidCustomerTaxId(), nfse);
}

void TestModelsSale::cancelMarksTheSaleAndWritesAnEmptyFile()
{
    // cancel_xml starts with old content, so the test can tell a real reset from a field that was
    // empty all along.
    Sale sale = Sale::fromJson(Json::parse(R"({"id": 42, "status": "DONE", "cancel_xml": "<old/>"})"));
    // Taken just before the call: the cancel time must lie between this moment and the check,
    // which needs no fixed clock.
    const QDateTime before = QDateTime::currentDateTime();
    sale.cancel(QStringLiteral("Cliente desistiu"));

    QCOMPARE(sale.reason, QStringLiteral("Cliente desistiu"));
    QVERIFY(sale.canceledAt);
    QVERIFY(*sale.canceledAt >= before && *sale.canceledAt <= QDateTime::currentDateTime());
    QCOMPARE(sale.canceledAt->timeSpec(), Qt::LocalTime);
    // The text must be present and empty. An absent value would not do, so presence is checked
    // before the content.
    QVERIFY(sale.cancelXml.has_value());
    QCOMPARE(*sale.cancelXml, QString());

    QFile file(dataDir() + QStringLiteral("/cancel_sale_42_cfe.xml"));
    // Keeps the event loop running until the file exists or the wait times out, because the write
    // need not be finished when cancel returns. The sale's id, 42, is part of the file name.
    QTRY_VERIFY(file.exists());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray());
    // Checked last, after the file has appeared, so that an error reported during the write would
    // have been caught.
    QVERIFY(m_reported.isEmpty());
}

void TestModelsSale::cancelFileFailureReachesTheUncaughtHandler()
{
    // A folder in the file's place makes the write fail.
    QVERIFY(QDir().mkpath(dataDir() + QStringLiteral("/cancel_sale_7_cfe.xml/inner")));
    Sale sale = Sale::fromJson(Json::parse(R"({"id": 7})"));
    // The call must return normally even though its file cannot be written. The failure arrives
    // later through the handler, and the reason on the record is set all the same.
    sale.cancel(QStringLiteral("Erro de digitação"));

    QCOMPARE(sale.reason, QStringLiteral("Erro de digitação"));
    // Waits for exactly one report, which also makes the first() on the next line valid.
    QTRY_COMPARE(m_reported.size(), 1);
    // Only the fixed heading and its line break are compared. The rest of the message is left
    // open.
    QVERIFY(m_reported.first().startsWith(QStringLiteral("Erro no cancelamento da ultima venda\n")));
}

// The QCoreApplication made here provides the event loop that the waiting checks above rely on.
QTEST_GUILESS_MAIN(TestModelsSale)
#include "tst_models_sale.moc"
