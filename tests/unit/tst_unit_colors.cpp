/*
 * Checks by table which stored text counts as a card colour and when icons turn black or white on
 * a background. Qt Test runs each slot once per row of its _data function, so the names and types
 * in addColumn must match those in QFETCH.
 */
#include "app/helpers/unit_colors.h"

#include <QColor>
#include <QtTest>

#include <optional>

namespace {
// Returns the optional type itself because a streamed value must have exactly its column's type.
std::optional<QString> text(const char* value) { return QString::fromUtf8(value); }
} // namespace

class TestUnitColors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cardColour_data();
    void cardColour();
    void iconColourByLuminance_data();
    void iconColourByLuminance();
};

void TestUnitColors::cardColour_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QColor>("expected");
    const QColor brand = QColor::fromRgba(0xFF00374B);
    QTest::newRow("#RRGGBB") << text("#112233") << QColor::fromRgba(0xFF112233);
    QTest::newRow("mixed case") << text("#aBcDeF") << QColor::fromRgba(0xFFABCDEF);
    QTest::newRow("absent") << std::optional<QString>() << brand;
    QTest::newRow("empty") << text("") << brand;
    QTest::newRow("a word") << text("azul") << brand;
    // These used to parse into a transparent or a garbled colour.
    QTest::newRow("three digits") << text("#FFF") << brand;
    QTest::newRow("no #") << text("112233") << brand;
    // QColor itself would read this as alpha 80 followed by the colour; here such text must give
    // the opaque fallback.
    QTest::newRow("eight digits") << text("#80112233") << brand;
}

void TestUnitColors::cardColour()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(QColor, expected);
    QCOMPARE(UnitColors::card(stored), expected);
    QCOMPARE(UnitColors::card(stored).alpha(), 255);
}

void TestUnitColors::iconColourByLuminance_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("icons");
    // Grey 117 lies just below a relative luminance of 0.179, grey 118 just above.
    QTest::newRow("grey 117") << QColor(117, 117, 117) << QColor(Qt::white);
    QTest::newRow("grey 118") << QColor(118, 118, 118) << QColor(Qt::black);
    QTest::newRow("brand") << QColor::fromRgba(0xFF00374B) << QColor(Qt::white);
    QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
    // Full red has a relative luminance of 0.2126, above 0.179, so icons are black; full blue has
    // only 0.0722, so they are white.
    QTest::newRow("pure red") << QColor(255, 0, 0) << QColor(Qt::black);
    QTest::newRow("pure blue") << QColor(0, 0, 255) << QColor(Qt::white);
}

void TestUnitColors::iconColourByLuminance()
{
    QFETCH(QColor, background);
    QFETCH(QColor, icons);
    QCOMPARE(UnitColors::iconColorOn(background), icons);
}

QTEST_GUILESS_MAIN(TestUnitColors)
#include "tst_unit_colors.moc"
