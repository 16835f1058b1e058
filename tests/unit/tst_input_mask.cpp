/*
 * Checks how InputMask turns typed text into masked text and where it leaves the cursor. Each
 * _data function fills a table, and the slot it is named after runs once per row, reading the
 * columns back by name. A format row is checked three ways: the masked text, its stability under a
 * second pass, and the digits it keeps. The cursor rows start from text already formatted, so they
 * do not depend on the first table.
 */
#include "platform/input_mask.h"

#include <QtTest>

class TestInputMask : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void format_data();
    void format();
    void cursorFollowsItsDigit_data();
    void cursorFollowsItsDigit();
};

void TestInputMask::format_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");

    const QString cpf = QStringLiteral("###.###.###-##");
    const QString phone = QStringLiteral("(##) #####-####");
    const QString date = QStringLiteral("##/##/####");
    const QString cep = QStringLiteral("#####-###");
    QTest::newRow("empty") << cpf << ""
                           << "";
    QTest::newRow("a literal waits for the next digit") << cpf << "123"
                                                        << "123";
    QTest::newRow("the literal comes with the digit") << cpf << "1234"
                                                      << "123.4";
    QTest::newRow("full cpf") << cpf << "52998224725"
                              << "529.982.247-25";
    QTest::newRow("already masked text keeps its form") << cpf << "529.982.247-25"
                                                        << "529.982.247-25";
    QTest::newRow("digits past the mask are dropped") << cpf << "529982247251234"
                                                      << "529.982.247-25";
    QTest::newRow("letters and blanks are dropped") << cpf << "52a9 98x2"
                                                    << "529.982";
    QTest::newRow("leading literal with the first digit") << phone << "1"
                                                          << "(1";
    QTest::newRow("partial phone") << phone << "119"
                                   << "(11) 9";
    QTest::newRow("full mobile") << phone << "11987654321"
                                 << "(11) 98765-4321";
    // The places fill strictly from the left: 11 goes in the brackets, 87654 takes the five places
    // before the dash and 321 is left for the last group. A shorter number does not move the dash.
    QTest::newRow("ten digits fill from the left") << phone << "1187654321"
                                                   << "(11) 87654-321";
    QTest::newRow("a deleted literal comes back") << phone << "(11 9"
                                                  << "(11) 9";
    QTest::newRow("date as typed") << date << "05011990"
                                   << "05/01/1990";
    QTest::newRow("partial date") << date << "0501"
                                  << "05/01";
    QTest::newRow("cep") << cep << "01001000"
                         << "01001-000";
    // QChar::isDigit accepts these Arabic-Indic digits too, so the mask needs a narrower test that
    // lets through 0 to 9 alone.
    QTest::newRow("non-ascii digits are not digits") << cep << QStringLiteral("٣٤01") << "01";
}

void TestInputMask::format()
{
    QFETCH(QString, pattern);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    const InputMask mask(pattern);
    QCOMPARE(mask.format(input), shown);
    QCOMPARE(mask.format(shown), shown); // formatting twice changes nothing
    // Surplus digits are lost from the right. The cpf mask holds 11, so of 529982247251234 the
    // first 11 stay and 1234 goes.
    QCOMPARE(InputMask::digitsOf(shown), InputMask::digitsOf(input).left(mask.capacity()));
}

void TestInputMask::cursorFollowsItsDigit_data()
{
    QTest::addColumn<QString>("formatted");
    QTest::addColumn<int>("digitsBefore");
    QTest::addColumn<int>("position");
    QTest::newRow("start") << "(11) 9" << 0 << 0;
    QTest::newRow("after the first digit") << "(11) 9" << 1 << 2;
    // Positions count characters. The second digit of "(11) 9" ends at 3, and the cursor stays
    // there instead of jumping over ") " to 5.
    QTest::newRow("before the literals that follow") << "(11) 9" << 2 << 3;
    QTest::newRow("end") << "(11) 9" << 3 << 6;
    QTest::newRow("more digits than shown") << "(11) 9" << 9 << 6;
}

void TestInputMask::cursorFollowsItsDigit()
{
    QFETCH(QString, formatted);
    QFETCH(int, digitsBefore);
    QFETCH(int, position);
    QCOMPARE(InputMask(QStringLiteral("(##) #####-####")).cursorAfterDigits(formatted, digitsBefore), position);
}

QTEST_GUILESS_MAIN(TestInputMask)
#include "tst_input_mask.moc"
