/*
 * Checks how catalogue items, products, services and supplies are read from JSON, what values they
 * then hold, and what they write back. Most tests run from tables: a function ending in _data
 * fills rows, and the function of the same name fetches one row's columns and passes the JSON text
 * through parseText to fromJson or to a list reader. Tests that only ask whether a body is
 * accepted wrap the read in reads and compare its result with the row's ok column. The others
 * compare held values, dumps and key order directly. The fixture has no members, so the tests pass
 * nothing to one another and can run in any order.
 */
#include "app/models/catalogue_item.h"
#include "app/models/product.h"
#include "app/models/service.h"
#include "app/models/supply.h"
#include "json_test_helpers.h"

#include <QtTest>

// Declared before the JSON fixtures: moc does not read past their raw strings reliably.
class TestModelsCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs private slots as tests. A slot ending in _data is not a test itself: it is
    // called first to fill the table, and the slot of the same name then runs once for each row,
    // so the two names must stay matched.
    void itemKinds_data();
    void itemKinds();
    void stockAndPriceAreNormalised_data();
    void stockAndPriceAreNormalised();
    void comboComponents();
    void productKinds_data();
    void productKinds();
    void productOriginAndPhoto_data();
    void productOriginAndPhoto();
    void missingPhotoIsAbsentOutsideProducts();
    void serviceAndSupplyKinds_data();
    void serviceAndSupplyKinds();
    void writersKeepTheKeyOrder();
    void listsFailAsAWhole_data();
    void listsFailAsAWhole();
};

namespace {

// Rows must stay well-formed JSON. A row that expects false is meant to be refused by the record
// reader, and a text that fails to parse here never reaches that reader.
Json parseText(const QString& text) { return json::parse(text); }

} // namespace

void TestModelsCatalogue::itemKinds_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");
    // Every accepted kind appears here at once. Numeric-looking fields such as origin_id, ncm and
    // cfop are texts, id and courtesy_id are integers, and available may be text.
    QTest::newRow("full combo") << R"({"id": 1, "courtesy_id": 7, "available": "3.5", "name": "Kit", "origin_id": "0",
        "amount": "49.90", "photo_url": "https://x/k.png", "cfop": "5102", "ncm": "33059000", "csosn_id": "102",
        "pis_id": "49", "cofins_id": "49", "item_type": "Combo", "measurement_id": "UN",
        "items": [{"name": "Pomada", "quantity": 1, "amount": "20.00", "available": 4}]})"
                                << true;
    // No key is required: an item with nothing in it still reads. Each row after this one puts a
    // wrong kind under a single key, so a failing row points at one field.
    QTest::newRow("empty object") << R"({})" << true;
    QTest::newRow("id as text") << R"({"id": "1"})" << false;
    // The kind of the literal decides, not its value: 1.0 is a whole number and is still refused
    // as an id.
    QTest::newRow("id as real") << R"({"id": 1.0})" << false;
    QTest::newRow("courtesy_id as text") << R"({"courtesy_id": "7"})" << false;
    QTest::newRow("available as boolean") << R"({"available": true})" << false;
    QTest::newRow("available as list") << R"({"available": [1]})" << false;
    // An integer price is refused although a price with a fraction part is accepted, as the rows
    // of stockAndPriceAreNormalised show for 10 and 10.0.
    QTest::newRow("amount as integer") << R"({"amount": 10})" << false;
    QTest::newRow("amount as boolean") << R"({"amount": false})" << false;
    QTest::newRow("name as number") << R"({"name": 3})" << false;
    QTest::newRow("origin_id as integer") << R"({"origin_id": 0})" << false;
    QTest::newRow("item_type as number") << R"({"item_type": 1})" << false;
    QTest::newRow("ncm as number") << R"({"ncm": 33059000})" << false;
    QTest::newRow("items as object") << R"({"items": {"name": "x"}})" << false;
    // The first component is good and the second is a text, so one bad element has to refuse the
    // whole item rather than be skipped.
    QTest::newRow("component not an object") << R"({"items": [{"name": "x"}, "y"]})" << false;
    QTest::newRow("component null") << R"({"items": [null]})" << false;
}

void TestModelsCatalogue::itemKinds()
{
    QFETCH(QString, body);
    QFETCH(bool, ok);
    // Parsing happens inside the lambda, together with the read. Only the outcome matters here;
    // the held values are checked by the tests that follow.
    QCOMPARE(reads([&] { (void)CatalogueItem::fromJson(parseText(body)); }), ok);
}

void TestModelsCatalogue::stockAndPriceAreNormalised_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("available"); // NaN: absent
    QTest::addColumn<QString>("amount"); // null QString: absent

    // A double column has no way to say "absent", so NaN stands for it. NaN is unequal even to
    // itself, which is why the test asks std::isnan instead of comparing.
    const double none = std::numeric_limits<double>::quiet_NaN();
    // Text, integer and real all end as one double: "3.5" gives 3.5, "4" gives 4.0 and the integer
    // 2 gives 2.0.
    QTest::newRow("stock text with a fraction") << R"({"available": "3.5"})" << true << 3.5 << QString();
    QTest::newRow("stock text whole") << R"({"available": "4"})" << true << 4.0 << QString();
    QTest::newRow("stock negative text") << R"({"available": "-1.25"})" << true << -1.25 << QString();
    QTest::newRow("stock integer") << R"({"available": 2})" << true << 2.0 << QString();
    QTest::newRow("stock real") << R"({"available": 2.75})" << true << 2.75 << QString();
    QTest::newRow("stock null") << R"({"available": null})" << true << none << QString();
    // Stock text that is not a plain number refuses the item instead of leaving the stock absent.
    // In rows with false the last two columns are fillers, since the test returns before using
    // them.
    QTest::newRow("stock text not a number") << R"({"available": "abc"})" << false << none << QString();
    QTest::newRow("stock empty text") << R"({"available": ""})" << false << none << QString();
    QTest::newRow("stock decimal comma") << R"({"available": "3,5"})" << false << none << QString();
    // Number parsers commonly accept these two words, so they need their own rows: neither may end
    // up as a stock value.
    QTest::newRow("stock text NaN") << R"({"available": "NaN"})" << false << none << QString();
    QTest::newRow("stock text infinity") << R"({"available": "inf"})" << false << none << QString();
    // A real price is turned into text and keeps a fraction digit, so 10.0 becomes "10.0" and not
    // "10".
    QTest::newRow("price real whole") << R"({"amount": 10.0})" << true << none << "10.0";
    QTest::newRow("price real fraction") << R"({"amount": 12.5})" << true << none << "12.5";
    // 0.1 has no exact binary form. The text must be the shortest one that stands for the value,
    // not a long run of digits.
    QTest::newRow("price real shortest") << R"({"amount": 0.1})" << true << none << "0.1";
    // A price that is already text is not reformatted: "10.00" keeps both zeros, where the real
    // 10.0 gives "10.0".
    QTest::newRow("price text kept") << R"({"amount": "10.00"})" << true << none << "10.00";
    // An empty text is a present value. The "" here makes an empty but non-null QString, while
    // QString() in the other rows is null and means absent; isNull tells them apart in the test.
    QTest::newRow("price empty text kept") << R"({"amount": ""})" << true << none << "";
    QTest::newRow("price null") << R"({"amount": null})" << true << none << QString();
    QTest::newRow("price integer") << R"({"amount": 10})" << false << none << QString();
}

void TestModelsCatalogue::stockAndPriceAreNormalised()
{
    QFETCH(QString, body);
    QFETCH(bool, ok);
    QFETCH(double, available);
    QFETCH(QString, amount);

    // Declared outside the lambda so that the value read there can still be examined after reads
    // returns.
    CatalogueItem item;
    QCOMPARE(reads([&] { item = CatalogueItem::fromJson(parseText(body)); }), ok);
    if (!ok)
        return;
    // Presence is compared before the value, so the optional is dereferenced only when it holds
    // something.
    QCOMPARE(item.available.has_value(), !std::isnan(available));
    if (item.available)
        QCOMPARE(*item.available, available);
    QCOMPARE(item.amount.has_value(), !amount.isNull());
    if (item.amount)
        QCOMPARE(*item.amount, amount);

    // The product reads its stock the same way.
    const Json parsed = parseText(body);
    // The product gets the stock alone because it refuses prices an item accepts: with the row
    // {"amount": 10.0} passed whole, Product::fromJson would fail on the amount. Without an
    // available key the object stays empty and both optionals must be empty.
    Json stockOnly = Json::object();
    if (parsed.contains("available"))
        stockOnly["available"] = parsed["available"];
    QCOMPARE(Product::fromJson(stockOnly).available, item.available);
}

void TestModelsCatalogue::comboComponents()
{
    // A missing list and a null list both read as absent, which is kept distinct from the empty
    // list below.
    QVERIFY(!CatalogueItem::fromJson(parseText(R"({"id": 1})")).items);
    QVERIFY(!CatalogueItem::fromJson(parseText(R"({"items": null})")).items);

    const CatalogueItem empty = CatalogueItem::fromJson(parseText(R"({"items": []})"));
    QVERIFY(empty.items);
    QVERIFY(empty.items->empty());

    // Not const, because the test changes it after the read. The component has an unknown key,
    // "extra", and its stock is text.
    Json reply = parseText(R"({"items": [{"name": "Pomada", "quantity": 2, "available": "1.5", "extra": true}]})");
    // Components are not normalised as the item's own fields are: the stock "1.5" must come out as
    // text again, and "extra" must survive.
    const CatalogueItem combo = CatalogueItem::fromJson(reply);
    reply["items"][0]["name"] = "changed";
    QCOMPARE(combo.items->size(), std::size_t(1));
    // The components are kept as sent, and not shared with the reply.
    QCOMPARE(json::dump(combo.items->front()),
        QByteArray(R"({"name":"Pomada","quantity":2,"available":"1.5","extra":true})"));
}

void TestModelsCatalogue::productKinds_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");
    QTest::newRow("full") << R"({"id": 3, "origin_id": "0", "name": "Pomada", "amount": "20.00", "photo_url": "u",
        "cfop": "5102", "ncm": "3305", "csosn_id": "102", "pis_id": "49", "cofins_id": "49",
        "measurement_id": "UN", "available": "12"})"
                          << true;
    // A product takes its price as text only, unlike CatalogueItem, which turns a real into text.
    QTest::newRow("amount as real") << R"({"amount": 20.0})" << false;
    QTest::newRow("amount as integer") << R"({"amount": 20})" << false;
    // The reply must carry the origin as text even though the product holds it as a number, so the
    // integer 42 is refused while "42" is read.
    QTest::newRow("origin_id as integer") << R"({"origin_id": 42})" << false;
    QTest::newRow("origin_id as boolean") << R"({"origin_id": true})" << false;
    QTest::newRow("id as text") << R"({"id": "3"})" << false;
    QTest::newRow("photo_url as number") << R"({"photo_url": 1})" << false;
    QTest::newRow("available text not a number") << R"({"available": "doze"})" << false;
    QTest::newRow("cofins_id as number") << R"({"cofins_id": 49})" << false;
}

void TestModelsCatalogue::productKinds()
{
    QFETCH(QString, body);
    QFETCH(bool, ok);
    QCOMPARE(reads([&] { (void)Product::fromJson(parseText(body)); }), ok);
}

void TestModelsCatalogue::productOriginAndPhoto_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("hasOrigin");
    QTest::addColumn<qint64>("origin");
    QTest::addColumn<QString>("photo");
    QTest::newRow("origin digits") << R"({"origin_id": "42", "photo_url": "https://x/p.png"})" << true << qint64(42)
                                   << "https://x/p.png";
    QTest::newRow("origin zero") << R"({"origin_id": "0"})" << true << qint64(0) << "";
    // Origin text that is not a whole number leaves the origin absent and the product still reads.
    // That is more lenient than the stock, where "doze" refuses the product. The 0 in the origin
    // column is a filler here.
    QTest::newRow("origin with letters") << R"({"origin_id": "4a"})" << false << qint64(0) << "";
    QTest::newRow("origin with a fraction") << R"({"origin_id": "4.5"})" << false << qint64(0) << "";
    QTest::newRow("origin empty text") << R"({"origin_id": ""})" << false << qint64(0) << "";
    QTest::newRow("origin null, photo null") << R"({"origin_id": null, "photo_url": null})" << false << qint64(0) << "";
}

void TestModelsCatalogue::productOriginAndPhoto()
{
    QFETCH(QString, body);
    QFETCH(bool, hasOrigin);
    QFETCH(qint64, origin);
    QFETCH(QString, photo);
    const Product product = Product::fromJson(parseText(body));
    QCOMPARE(product.originId.has_value(), hasOrigin);
    if (product.originId)
        QCOMPARE(*product.originId, origin);
    // A missing or null photo becomes an empty text in a product, never an absent value. Qt treats
    // a null and an empty QString as equal, so this line does not tell those two apart.
    QCOMPARE(product.photoUrl, photo);
    // The writer must give "" for a missing photo, not null.
    QCOMPARE(product.toJson()["photo_url"], Json(photo.toStdString()));
}

void TestModelsCatalogue::missingPhotoIsAbsentOutsideProducts()
{
    // Items and services keep a missing or null photo as absent, and the item's writer gives null
    // for it, in contrast to the empty text of a product.
    QVERIFY(!CatalogueItem::fromJson(parseText(R"({"id": 1})")).photoUrl);
    QVERIFY(!Service::fromJson(parseText(R"({"photo_url": null})")).photoUrl);
    QVERIFY(CatalogueItem::fromJson(parseText(R"({"id": 1})")).toJson()["photo_url"].is_null());
}

void TestModelsCatalogue::serviceAndSupplyKinds_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");
    QTest::newRow("service full") << "service"
                                  << R"({"id": 2, "available": 1, "courtesy_id": 9, "name": "Corte",
        "amount": "50.00", "origin_id": "0", "photo_url": "u", "cfop": "5933", "ncm": "0", "csosn_id": "102",
        "pis_id": "49", "cofins_id": "49", "measurement_id": "UN"})"
                                  << true;
    // Services and supplies count stock in integers only. The text "1" and the real 1.0 are
    // refused here, although items and products accept both.
    QTest::newRow("service available as text") << "service"
                                               << R"({"available": "1"})" << false;
    QTest::newRow("service available as real") << "service"
                                               << R"({"available": 1.0})" << false;
    QTest::newRow("service amount as real") << "service"
                                            << R"({"amount": 50.0})" << false;
    QTest::newRow("service courtesy_id as text") << "service"
                                                 << R"({"courtesy_id": "9"})" << false;
    QTest::newRow("service origin_id as integer") << "service"
                                                  << R"({"origin_id": 0})" << false;
    QTest::newRow("service nulls") << "service"
                                   << R"({"available": null, "amount": null, "name": null})" << true;
    QTest::newRow("supply full") << "supply"
                                 << R"({"id": 1, "available": 10, "minimum_quantity": 2, "name": "Luva"})" << true;
    QTest::newRow("supply available as real") << "supply"
                                              << R"({"available": 10.5})" << false;
    QTest::newRow("supply available as text") << "supply"
                                              << R"({"available": "10"})" << false;
    QTest::newRow("supply minimum as text") << "supply"
                                            << R"({"minimum_quantity": "2"})" << false;
    QTest::newRow("supply name as number") << "supply"
                                           << R"({"name": 1})" << false;
}

void TestModelsCatalogue::serviceAndSupplyKinds()
{
    QFETCH(QString, record);
    QFETCH(QString, body);
    QFETCH(bool, ok);
    // Parsed outside the lambda, so only the record reader runs under reads.
    const Json object = parseText(body);
    QCOMPARE(reads([&] {
        // Any record name other than "service" goes to the supply reader, so a misspelt name in a
        // row would silently test Supply.
        if (record == QLatin1String("service"))
            (void)Service::fromJson(object);
        else
            (void)Supply::fromJson(object);
    }),
        ok);
}

void TestModelsCatalogue::writersKeepTheKeyOrder()
{
    // courtesy_id comes first in the reply and must come last in the output, so an order copied
    // from the reply would show.
    const Json item = CatalogueItem::fromJson(parseText(R"({"courtesy_id": 7, "id": 1, "available": 2, "amount": 10.0,
        "items": [{"name": "a"}]})"))
                          .toJson();
    // Keys the reply never sent are listed as well: the writer gives the full set whatever was
    // present.
    QCOMPARE(keysOf(item),
        QStringList({"id", "available", "name", "amount", "origin_id", "photo_url", "ncm", "cfop", "measurement_id",
            "csosn_id", "pis_id", "cofins_id", "item_type", "items", "courtesy_id"}));
    // The integer 2 is held as a double and written as 2.0. The dump is compared because the text
    // shows that difference.
    QCOMPARE(json::dump(item["available"]), QByteArray("2.0"));
    QCOMPARE(item["amount"], Json("10.0"));
    QCOMPARE(item["items"][0]["name"], Json("a"));
    // An absent component list is written as null, not as an empty list.
    QVERIFY(CatalogueItem::fromJson(Json::object()).toJson()["items"].is_null());

    const Json product = Product::fromJson(parseText(R"({"origin_id": "42", "available": "1.5"})")).toJson();
    QCOMPARE(keysOf(product),
        QStringList({"id", "available", "name", "amount", "origin_id", "photo_url", "ncm", "cfop", "measurement_id",
            "csosn_id", "pis_id", "cofins_id"}));
    // The text "42" is held as an integer and written as a number. Since the product reader
    // refuses an integer origin_id, the written form is not the form it reads.
    QCOMPARE(product["origin_id"], Json(42));
    QCOMPARE(product["photo_url"], Json(""));
    QCOMPARE(product["available"], Json(1.5));

    const Json service = Service::fromJson(parseText(R"({"courtesy_id": 9, "available": 1})")).toJson();
    QCOMPARE(keysOf(service),
        QStringList({"id", "available", "name", "amount", "origin_id", "photo_url", "ncm", "cfop", "measurement_id",
            "csosn_id", "pis_id", "cofins_id", "courtesy_id"}));
    // A service's stock stays an integer from reply to output, unlike the item's 2.0 above.
    QCOMPARE(service["available"], Json(1));
    QCOMPARE(service["courtesy_id"], Json(9));

    const Supply supply = Supply::fromJson(parseText(R"({"minimum_quantity": 2, "available": 5, "id": 1})"));
    // One dump checks three things: the key order, the null for the name that was not sent, and
    // stock kept as an integer.
    QCOMPARE(json::dump(supply.toJson()), QByteArray(R"({"id":1,"name":null,"available":5,"minimum_quantity":2})"));
}

void TestModelsCatalogue::listsFailAsAWhole_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("count"); // -1: the read fails

    // These names are matched by the if chain in listsFailAsAWhole, whose last branch takes
    // "materials" to the supply reader. A new name needs its own branch there.
    const QStringList readers {"items", "products", "services", "materials"};
    for (const QString& reader : readers) {
        const QByteArray name = reader.toUtf8();
        QTest::newRow(QByteArray(name + " empty").constData()) << reader << "[]" << 0;
        QTest::newRow(QByteArray(name + " two").constData()) << reader << R"([{"id": 1}, {"id": 2, "name": "B"}])" << 2;
        // The good element comes first, so a reader that returned what it had so far would give a
        // count of 1 instead of failing.
        QTest::newRow(QByteArray(name + " one bad field").constData())
            << reader << R"([{"id": 1}, {"id": 2, "name": 5}])" << -1;
        QTest::newRow(QByteArray(name + " one element not an object").constData())
            << reader << R"([{"id": 1}, [2]])" << -1;
        // This object would be a valid element, but the reader must not treat a lone record as a
        // list of one.
        QTest::newRow(QByteArray(name + " not a list").constData()) << reader << R"({"id": 1})" << -1;
    }
    // These two rows check that the strict kinds of a single record also hold inside a list: an
    // integer price for items, a text stock for services.
    QTest::newRow("items element with an integer price") << "items"
                                                         << R"([{"amount": "1.0"}, {"amount": 1}])" << -1;
    QTest::newRow("services element with a text stock") << "services"
                                                        << R"([{"available": 1}, {"available": "1"}])" << -1;
}

void TestModelsCatalogue::listsFailAsAWhole()
{
    QFETCH(QString, reader);
    QFETCH(QString, body);
    QFETCH(int, count);
    const Json list = parseText(body);
    // Stays 0 when the read fails; it is compared only after ok has been checked.
    std::size_t size = 0;
    const bool ok = reads([&] {
        if (reader == QLatin1String("items"))
            size = catalogueItemsFromJsonArray(list).size();
        else if (reader == QLatin1String("products"))
            size = productsFromJsonArray(list).size();
        else if (reader == QLatin1String("services"))
            size = servicesFromJsonArray(list).size();
        else
            size = suppliesFromJsonArray(list).size();
    });
    // The count carries both expectations: -1 means the read must fail, and 0 or more means it
    // must succeed with that many records.
    QCOMPARE(ok, count >= 0);
    if (ok)
        QCOMPARE(int(size), count);
}

// Builds a main with a QCoreApplication and no GUI. The moc output is included after it because
// the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestModelsCatalogue)
#include "tst_models_catalogue.moc"
