/*
 * Checks the JSON reading and writing of professionals, customers and the small reference records:
 * channels, payment methods, categories and card brands. Tables of JSON texts drive the
 * accept-or-refuse tests: each row is parsed by parseText and read under reads, whose result is
 * compared with the expected one. Separate tests then look at the values themselves, at absent
 * against null, and at the order in which the writers give their keys. Where one test serves
 * several records, a text column picks the reader. The fixture holds no state, so the tests do not
 * depend on their order.
 */
#include "app/models/card_brand.h"
#include "app/models/category.h"
#include "app/models/channel.h"
#include "app/models/customer.h"
#include "app/models/payment_method.h"
#include "app/models/professional.h"
#include "json_test_helpers.h"

#include <QtTest>

// Declared before the JSON fixtures: moc does not read past their raw strings reliably.
class TestModelsPeople : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each _data slot runs before its partner and fills the rows it reads. The partner finds
    // columns by name through QFETCH, so a renamed column must be renamed in both.
    void professionalKinds_data();
    void professionalKinds();
    void customerKinds_data();
    void customerKinds();
    void customerFieldsLandWhereTheyBelong();
    void referenceKinds_data();
    void referenceKinds();
    void absentAndNullValues();
    void writersKeepTheKeyOrder();
    void listsFailAsAWhole_data();
    void listsFailAsAWhole();
};

namespace {

// Takes the QString that QFETCH delivers. Texts must be well-formed JSON, so that a refusal says
// something about the record reader and not about the syntax.
Json parseText(const QString& text) { return json::parse(text); }

} // namespace

void TestModelsPeople::professionalKinds_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");
    // The only accepted row. Each one below breaks the kind of a single key, apart from the last,
    // which breaks the whole body.
    QTest::newRow("full") << R"({"id": 5, "name": "Ana", "profile": "PROFESSIONAL", "avatar_url": "https://x/a.png",
        "email": "ana@x.com", "username": "ana"})"
                          << true;
    QTest::newRow("id as text") << R"({"id": "5"})" << false;
    // 5.0 equals 5 in value but is a real in JSON, and an id must be written as an integer.
    QTest::newRow("id as real") << R"({"id": 5.0})" << false;
    QTest::newRow("name as number") << R"({"name": 1})" << false;
    QTest::newRow("profile as list") << R"({"profile": ["PROFESSIONAL"]})" << false;
    QTest::newRow("avatar_url as object") << R"({"avatar_url": {}})" << false;
    QTest::newRow("email as boolean") << R"({"email": false})" << false;
    QTest::newRow("username as number") << R"({"username": 12})" << false;
    // A bare text is valid JSON, so it passes the parser and has to be refused by the record
    // reader itself.
    QTest::newRow("not an object") << R"("Ana")" << false;
}

void TestModelsPeople::professionalKinds()
{
    QFETCH(QString, body);
    QFETCH(bool, ok);
    QCOMPARE(reads([&] { (void)Professional::fromJson(parseText(body)); }), ok);
}

void TestModelsPeople::customerKinds_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");
    // The key "neirborhood" is spelt this way in the data and must be matched letter for letter.
    // The non-ASCII values show that accented text is accepted.
    QTest::newRow("full") << R"({"id": 9, "number": 120, "name": "Bia", "phone": "11999990000", "email": "b@x.com",
        "zip": "01001000", "address": "Praça da Sé", "city": "São Paulo", "country": "Brasil", "state": "SP",
        "neirborhood": "Sé", "gender": "F", "birthdate": "1990-05-01", "complement": "ap 1",
        "federal_tax_id": "52998224725", "channel_id": "3", "note": "VIP"})"
                          << true;
    // A customer refers to its channel by text, while the id of a Channel is an integer. The two
    // kinds are not interchangeable.
    QTest::newRow("channel_id as integer") << R"({"channel_id": 3})" << false;
    QTest::newRow("number as text") << R"({"number": "120"})" << false;
    QTest::newRow("number as real") << R"({"number": 120.0})" << false;
    QTest::newRow("id as text") << R"({"id": "9"})" << false;
    // Values made only of digits, such as a phone, a birthdate or a tax id, are still texts. As
    // JSON numbers they are refused rather than converted.
    QTest::newRow("phone as number") << R"({"phone": 11999990000})" << false;
    QTest::newRow("neighbourhood as number") << R"({"neirborhood": 1})" << false;
    QTest::newRow("birthdate as number") << R"({"birthdate": 19900501})" << false;
    QTest::newRow("federal_tax_id as number") << R"({"federal_tax_id": 52998224725})" << false;
    QTest::newRow("note as object") << R"({"note": {}})" << false;
}

void TestModelsPeople::customerKinds()
{
    QFETCH(QString, body);
    QFETCH(bool, ok);
    QCOMPARE(reads([&] { (void)Customer::fromJson(parseText(body)); }), ok);
}

void TestModelsPeople::customerFieldsLandWhereTheyBelong()
{
    // Every value distinct and the keys out of the record's order, so a value read into another field shows.
    const Customer c = Customer::fromJson(parseText(R"({"note": "n", "channel_id": "c", "federal_tax_id": "f",
        "complement": "co", "birthdate": "b", "gender": "g", "neirborhood": "ne", "state": "st", "country": "cy",
        "city": "ci", "address": "a", "zip": "z", "email": "e", "phone": "p", "name": "na", "number": 7, "id": 3,
        "extra": "x"})"));
    QCOMPARE(c.id, qint64(3));
    QCOMPARE(c.number, qint64(7));
    // Pairs each held field with the value sent for it. The optionals are copied into the array,
    // and the loop compares them one by one.
    const std::pair<std::optional<QString>, const char*> texts[]
        = {{c.name, "na"}, {c.phone, "p"}, {c.email, "e"}, {c.zip, "z"}, {c.address, "a"}, {c.city, "ci"},
            {c.country, "cy"}, {c.state, "st"}, {c.neighborhood, "ne"}, {c.gender, "g"}, {c.birthdate, "b"},
            {c.complement, "co"}, {c.federalTaxId, "f"}, {c.channelId, "c"}, {c.note, "n"}};
    // An absent field fails too, since an empty optional equals no text. The expected values
    // differ from one another, so the one printed on failure tells which field was wrong.
    for (const auto& [value, expected] : texts)
        QCOMPARE(value, QString::fromLatin1(expected));

    // Two wrong fields: the error names the one read first, wherever the reply put it.
    QString error;
    // reads gives only a yes or no, so the exception is caught here for its message. If nothing is
    // thrown, error stays empty and the check below fails.
    try {
        (void)Customer::fromJson(parseText(R"({"note": 1, "phone": 2})"));
    } catch (const JsonTypeError& e) {
        error = QString::fromUtf8(e.what());
    }
    // The quotes are part of the search, so the key is matched as a whole name. "note" comes first
    // in the reply, yet "phone" must be the key reported.
    QVERIFY2(error.contains(QStringLiteral("\"phone\"")), qPrintable(error));
}

void TestModelsPeople::referenceKinds_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");
    QTest::newRow("channel") << "channel"
                             << R"({"id": 1, "name": "Instagram"})" << true;
    // A channel may have a null id. The same body shape is refused for a category below, so the
    // two readers must not be merged.
    QTest::newRow("channel id null") << "channel"
                                     << R"({"id": null, "name": "Instagram"})" << true;
    QTest::newRow("channel id as text") << "channel"
                                        << R"({"id": "1"})" << false;
    QTest::newRow("channel name as number") << "channel"
                                            << R"({"name": 1})" << false;
    QTest::newRow("payment") << "payment"
                             << R"({"id": 1, "name": "Dinheiro"})" << true;
    // Nothing is required of a payment method: an empty object reads.
    QTest::newRow("payment empty") << "payment"
                                   << R"({})" << true;
    QTest::newRow("payment id as real") << "payment"
                                        << R"({"id": 1.0})" << false;
    QTest::newRow("payment name as boolean") << "payment"
                                             << R"({"name": true})" << false;
    QTest::newRow("category") << "category"
                              << R"({"id": 2, "name": "Aluguel"})" << true;
    // A category is the strict one of these records: both id and name must be present and not
    // null. The rows below take each of them away in turn.
    QTest::newRow("category id null") << "category"
                                      << R"({"id": null, "name": "Aluguel"})" << false;
    QTest::newRow("category without id") << "category"
                                         << R"({"name": "Aluguel"})" << false;
    QTest::newRow("category without name") << "category"
                                           << R"({"id": 2})" << false;
    QTest::newRow("category name null") << "category"
                                        << R"({"id": 2, "name": null})" << false;
    QTest::newRow("category id as text") << "category"
                                         << R"({"id": "2", "name": "Aluguel"})" << false;
    QTest::newRow("credit") << "credit"
                            << R"({"id": 4, "name": "Visa", "image_url": "https://x/visa.png"})" << true;
    QTest::newRow("credit image as number") << "credit"
                                            << R"({"image_url": 1})" << false;
    QTest::newRow("credit id as text") << "credit"
                                       << R"({"id": "4"})" << false;
}

void TestModelsPeople::referenceKinds()
{
    QFETCH(QString, record);
    QFETCH(QString, body);
    QFETCH(bool, ok);
    const Json object = parseText(body);
    QCOMPARE(reads([&] {
        // The last branch catches every other name, so "credit" reaches CardBrand only by not
        // matching the three above.
        if (record == QLatin1String("channel"))
            (void)Channel::fromJson(object);
        else if (record == QLatin1String("payment"))
            (void)PaymentMethod::fromJson(object);
        else if (record == QLatin1String("category"))
            (void)Category::fromJson(object);
        else
            (void)CardBrand::fromJson(object);
    }),
        ok);
}

void TestModelsPeople::absentAndNullValues()
{
    // profile is null and username is missing. Both must end as absent, with no difference left
    // between them.
    const Professional professional = Professional::fromJson(parseText(R"({"id": 5, "name": "Ana", "profile": null})"));
    QCOMPARE(professional.id, qint64(5));
    QVERIFY(!professional.profile);
    QVERIFY(!professional.username);

    const Customer customer = Customer::fromJson(parseText(R"({"id": 9, "channel_id": "3", "neirborhood": "Sé"})"));
    // Comparing an optional with a text also proves that it holds a value. The id stays the text
    // "3" and is not turned into a number.
    QCOMPARE(customer.channelId, QStringLiteral("3"));
    QCOMPARE(customer.neighborhood, QStringLiteral("Sé"));
    QVERIFY(!customer.number);

    // A null id leaves the name untouched: the channel reads with one field absent and the other
    // set.
    const Channel channel = Channel::fromJson(parseText(R"({"id": null, "name": "Indicação"})"));
    QVERIFY(!channel.id);
    QCOMPARE(channel.name, QStringLiteral("Indicação"));

    const Category category = Category::fromJson(parseText(R"({"id": 2, "name": "Aluguel"})"));
    QCOMPARE(category.id, qint64(2));
    QCOMPARE(category.name, QStringLiteral("Aluguel"));
}

void TestModelsPeople::writersKeepTheKeyOrder()
{
    // Keys deliberately out of order: the writer follows its own order, not the reply's.
    const Professional professional = Professional::fromJson(
        parseText(R"({"username": "ana", "email": "ana@x.com", "id": 5, "name": "Ana", "profile": "OPERATOR"})"));
    // Only five of the six keys were sent. The missing avatar_url must still take its place in the
    // output, as null.
    const Json stored = professional.toJson();
    QCOMPARE(keysOf(stored), QStringList({"id", "name", "profile", "avatar_url", "email", "username"}));
    QVERIFY(stored["avatar_url"].is_null());
    QCOMPARE(stored["username"], Json("ana"));
    // Reading the written form back must lose nothing. avatar_url makes the full trip: absent,
    // written as null, read as absent, written as null again.
    QCOMPARE(Professional::fromJson(stored).toJson(), stored);

    const Json customer = Customer::fromJson(parseText(R"({"note": "n", "number": 12, "id": 1})")).toJson();
    // Three keys were sent and all 17 come out. number stands between address and city, away from
    // the id.
    QCOMPARE(keysOf(customer),
        QStringList({"id", "name", "phone", "email", "zip", "address", "number", "city", "country", "state",
            "neirborhood", "gender", "birthdate", "complement", "federal_tax_id", "channel_id", "note"}));
    QCOMPARE(customer["number"], Json(12));
    QVERIFY(customer["name"].is_null());

    // These records are small enough to compare as dumped text, which fixes key order, kinds and
    // nulls in one check.
    QCOMPARE(json::dump(Channel::fromJson(parseText(R"({"name": "Site", "id": 1})")).toJson()),
        QByteArray(R"({"id":1,"name":"Site"})"));
    // The id was not sent, so it is written as null and the key is not dropped.
    QCOMPARE(json::dump(PaymentMethod::fromJson(parseText(R"({"name": "Pix"})")).toJson()),
        QByteArray(R"({"id":null,"name":"Pix"})"));
    QCOMPARE(json::dump(Category::fromJson(parseText(R"({"name": "Luz", "id": 3})")).toJson()),
        QByteArray(R"({"id":3,"name":"Luz"})"));
    QCOMPARE(json::dump(CardBrand::fromJson(parseText(R"({"image_url": "u", "id": 4})")).toJson()),
        QByteArray(R"({"id":4,"name":null,"image_url":"u"})"));
}

void TestModelsPeople::listsFailAsAWhole_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("count"); // -1: the read fails

    // The names pick the reader in listsFailAsAWhole, where "credit" falls to the last branch.
    // Customers are not in this table.
    const QStringList readers {"professionals", "channels", "categories", "payment", "credit"};
    for (const QString& reader : readers) {
        const QByteArray name = reader.toUtf8();
        QTest::newRow(QByteArray(name + " empty").constData()) << reader << "[]" << 0;
        // Both id and name are given in each element because categories need both; with one left
        // out, the shared rows could not expect the same count from all five readers.
        QTest::newRow(QByteArray(name + " two").constData())
            << reader << R"([{"id": 1, "name": "A"}, {"id": 2, "name": "B"}])" << 2;
        // The good record comes first and the text id second, so a list cut short at the error
        // would give 1 where a failure is expected.
        QTest::newRow(QByteArray(name + " one bad field").constData())
            << reader << R"([{"id": 1, "name": "A"}, {"id": "2", "name": "B"}])" << -1;
        QTest::newRow(QByteArray(name + " one element not an object").constData())
            << reader << R"([{"id": 1, "name": "A"}, null])" << -1;
        QTest::newRow(QByteArray(name + " not a list").constData()) << reader << R"({"id": 1, "name": "A"})" << -1;
    }
    // Kept out of the loop because it rests on the name being required, which is the category's
    // own rule.
    QTest::newRow("categories element without name") << "categories"
                                                     << R"([{"id": 1, "name": "A"}, {"id": 2}])" << -1;
}

void TestModelsPeople::listsFailAsAWhole()
{
    QFETCH(QString, reader);
    QFETCH(QString, body);
    QFETCH(int, count);
    const Json list = parseText(body);
    // Set only when a reader returns. After a failure it is still 0, which is why ok is checked
    // before the size.
    std::size_t size = 0;
    const bool ok = reads([&] {
        if (reader == QLatin1String("professionals"))
            size = professionalsFromJsonArray(list).size();
        else if (reader == QLatin1String("channels"))
            size = channelsFromJsonArray(list).size();
        else if (reader == QLatin1String("categories"))
            size = categoriesFromJsonArray(list).size();
        else if (reader == QLatin1String("payment"))
            size = paymentMethodsFromJsonArray(list).size();
        else
            size = cardBrandsFromJsonArray(list).size();
    });
    // A row expecting -1 needs a failed read, and a row expecting 0 a successful one, so an empty
    // list cannot pass for an error.
    QCOMPARE(ok, count >= 0);
    if (ok)
        QCOMPARE(int(size), count);
}

// No window system is needed: the generated main creates only a QCoreApplication. The moc include
// must stay at the end, where the class it refers to is already declared.
QTEST_GUILESS_MAIN(TestModelsPeople)
#include "tst_models_people.moc"
