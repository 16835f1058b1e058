/*
 * Checks that a row's discount can be replaced and that the points spent on the row go back to the
 * customer's balance. Both JSON objects are changed in place, so the test reads the results from
 * the row and the customer it passed in.
 */
#include "app/helpers/row_discount.h"

#include <QtTest>

class TestRowDiscount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setDiscount_data();
    void setDiscount();
    void reasonIsKeptAsTyped();
};

void TestRowDiscount::setDiscount_data()
{
    QTest::addColumn<Json>("row");
    QTest::addColumn<Json>("customer");
    QTest::addColumn<Json>("expectedCustomer");
    QTest::addColumn<qint64>("expectedPoint");

    const Json withPoints = {{"quantity", 1}, {"amount", 30.0}, {"discount", 10.0}, {"point", 4000}};
    const Json withoutPoints = {{"quantity", 1}, {"amount", 30.0}, {"discount", 0.0}, {"point", 0}};
    // 1000 + 4000 gives 5000, and the row's own point drops to 0, so the same points cannot be
    // given back twice.
    QTest::newRow("points go back") << withPoints << Json {{"balance", 1000}} << Json {{"balance", 5000}} << qint64(0);
    QTest::newRow("a real balance") << withPoints << Json {{"balance", 1000.5}} << Json {{"balance", 5000.5}}
                                    << qint64(0);
    // Nothing to give back to, but the points are no longer spent on this row either.
    QTest::newRow("no customer") << withPoints << Json::object() << Json::object() << qint64(0);
    // A customer without a balance must not gain one.
    QTest::newRow("no balance") << withPoints << Json {{"design_count", 2}} << Json {{"design_count", 2}} << qint64(0);
    QTest::newRow("no points") << withoutPoints << Json {{"balance", 1000}} << Json {{"balance", 1000}} << qint64(0);
}

void TestRowDiscount::setDiscount()
{
    QFETCH(Json, row);
    QFETCH(Json, customer);
    QFETCH(Json, expectedCustomer);
    QFETCH(qint64, expectedPoint);
    RowDiscount::setDiscount(row, customer, 5.0);
    QCOMPARE(row["discount"].get<double>(), 5.0);
    QCOMPARE(row["point"].get<qint64>(), expectedPoint);
    // Compared as dumped text, so an integer balance that turned into 5000.0 would fail, where a
    // numeric comparison would pass.
    QCOMPARE(QString::fromStdString(customer.dump()), QString::fromStdString(expectedCustomer.dump()));
}

void TestRowDiscount::reasonIsKeptAsTyped()
{
    Json row = {{"quantity", 2}, {"amount", 50.0}, {"discount", 12.5}};
    // The row has no discount_reason yet, so the call has to add the key.
    RowDiscount::setReason(row, QStringLiteral("vip"));
    QCOMPARE(QString::fromStdString(row["discount_reason"].get<std::string>()), QStringLiteral("vip"));
}

QTEST_GUILESS_MAIN(TestRowDiscount)
#include "tst_row_discount.moc"
