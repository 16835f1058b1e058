/*
 * Checks the ESC/POS bytes of a fiscal receipt, from the XML text to what the spooler receives.
 * The golden cases compare whole receipts taken straight from the layout. The layout cases change
 * one piece of a fixture, print it through ReceiptPrinter to a fake spooler and look for byte
 * sequences that must or must not appear, or for a failure message. The remaining checks take the
 * builder and the text masks on their own: character encoding, column capacities, remembered style
 * and digit masks. Many expected bytes include positions and style commands, so a change to column
 * widths shows up in several tables at once.
 */
#include "app/helpers/receipt_layout.h"
#include "app/helpers/text_masks.h"
#include "app/services/receipt_printer.h"
#include "platform/printing/escpos_builder.h"
#include "platform/printing/print_failure.h"
#include "support/fake_spooler_api.h"
#include "support/receipt_fixtures.h"
#include "test_helpers.h"

#include <QtTest>

namespace {
using ReceiptFixtures::fromCommentedHex;

QCoro::Task<std::optional<QString>> noChoice() { co_return std::nullopt; }

// A byte literal that may hold NUL bytes.
template <size_t N> QByteArray b(const char (&bytes)[N]) { return QByteArray(bytes, N - 1); }

// An empty from leaves the XML as it is. Otherwise every occurrence is replaced, so from must be
// long enough to hit just the intended element. A from that the fixture lacks aborts the run,
// because the row would otherwise test an unchanged receipt.
QString with(QString xml, const QString& from, const QString& to)
{
    if (!from.isEmpty() && !xml.contains(from))
        qFatal("fixture has no %s", qPrintable(from));
    return from.isEmpty() ? xml : xml.replace(from, to);
}

QByteArray layout(const char* xml)
{
    const std::optional<ReceiptModel> model = readFiscalXml(QString::fromUtf8(xml));
    if (!model)
        qFatal("fixture not readable");
    return ReceiptLayout(&ReceiptFixtures::printedAt).bufferDanfe(*model);
}

// Where two byte streams first differ, for a readable failure.
QByteArray firstDifference(const QByteArray& actual, const QByteArray& expected)
{
    // Ends as the length of the shorter array when one is a prefix of the other, so a truncated
    // receipt is reported at the point where it stops.
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    // Shows 24 bytes, starting 8 before the difference. A difference at byte 3 would put the start
    // at -5, so it is held at 0.
    return "at byte " + QByteArray::number(i) + ": actual ..."
        + actual.mid(std::max<qsizetype>(0, i - 8), 24).toHex(' ') + " expected ..."
        + expected.mid(std::max<qsizetype>(0, i - 8), 24).toHex(' ');
}
} // namespace

class TestReceiptLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void goldenReceipts_data();
    void goldenReceipts();
    void layoutCases_data();
    void layoutCases();
    void controlCharactersBecomeSpaces_data();
    void controlCharactersBecomeSpaces();
    void columnCapacities_data();
    void columnCapacities();
    void rawBytesLeaveTheRememberedStyle();
    void masks_data();
    void masks();
};

void TestReceiptLayout::goldenReceipts_data()
{
    QTest::addColumn<QByteArray>("actual");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("NFC-e") << layout(ReceiptFixtures::nfceXml) << fromCommentedHex(ReceiptFixtures::nfceReceipt);
    QTest::newRow("CF-e-SAT") << layout(ReceiptFixtures::cfeXml) << fromCommentedHex(ReceiptFixtures::cfeReceipt);
}

void TestReceiptLayout::goldenReceipts()
{
    QFETCH(QByteArray, actual);
    QFETCH(QByteArray, expected);
    QVERIFY2(actual == expected, firstDifference(actual, expected).constData());
}

void TestReceiptLayout::layoutCases_data()
{
    QTest::addColumn<bool>("sat");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QByteArrayList>("printed"); // each found in the receipt
    QTest::addColumn<QByteArrayList>("missing"); // none found in it
    QTest::addColumn<QString>("failure"); // in the failure's message; empty when it prints

    const QString vOutro = QStringLiteral("<vOutro>0.00</vOutro>");
    const QString xProd = QStringLiteral("<xProd>Shampoo</xProd>");
    const QString vUnCom = QStringLiteral("<vUnCom>12.50</vUnCom>");
    const QString qrCode = QStringLiteral("https://q.example/?p=1|2");
    // Opening bytes of the GS ( k command. The QR rows expect them before the text and again
    // directly after it, which shows that the text was stored whole and the next command follows.
    const QByteArray storeQr = QByteArray("\x1D\x28\x6B", 3);

    // The written text decides, not the amount: 0.0 prints, while 0.00 in the next row does not.
    // ESC $ takes its position low byte first, so D7 01 is 471 dots. The literal is broken before
    // a2 because the compiler would otherwise read those characters as part of the hex escape.
    QTest::newRow("vOutro 0.0 prints") << false << vOutro << QStringLiteral("<vOutro>0.0</vOutro>")
                                       << QByteArrayList {"ACRESCIMO\x1B$\xD7\x01\x1B"
                                                          "a2\x1C.R$ 0,00\n"}
                                       << QByteArrayList {} << QString();
    QTest::newRow("vOutro 0.00 does not")
        << false << QString() << QString() << QByteArrayList {} << QByteArrayList {"ACRESCIMO", "TROCO"} << QString();
    QTest::newRow("vTroco 0 prints") << false << QStringLiteral("</detPag>")
                                     << QStringLiteral("</detPag><vTroco>0</vTroco>")
                                     << QByteArrayList {"TROCO\x1B$\xD7\x01\x1B"
                                                        "a2\x1C.R$ 0,00\n"}
                                     << QByteArrayList {} << QString();
    // The cut falls after 23 characters, the capacity that columnCapacities expects of a 6/12
    // column.
    QTest::newRow("long payment name is cut")
        << false << QStringLiteral("<tPag>17</tPag>") << QStringLiteral("<tPag>18</tPag>")
        << QByteArrayList {"\x1C.Transfer\xEAncia banc\xE1ria,\x1B$"} << QByteArrayList {"Carteira"} << QString();
    // The line is still printed, with an empty name: the text mode bytes are followed directly by
    // the position of the value, CB 01 or 459 dots. b() is needed because the bytes hold NULs, at
    // which a plain literal would end.
    QTest::newRow("unknown payment code prints no name")
        << false << QStringLiteral("<tPag>17</tPag>") << QStringLiteral("<tPag>42</tPag>")
        << QByteArrayList {b("\x1B$\x00\x00\x1B"
                             "a0\x1B"
                             "E\x00\x1C.\x1B$\xCB\x01")}
        << QByteArrayList {"PIX"} << QString();
    QTest::newRow("CF-e date and SAT title")
        << true << QString() << QString()
        << QByteArrayList {"Data de emiss\xE3o: 10/05/2024 09:30:05\n", "Nota Fiscal Eletronica - SAT \n"}
        << QByteArrayList {"NFC-E"} << QString();
    // Converted to UTC, 23:30 at -03:00 would be 02:30 on 11/05/2024, so the missing entry catches
    // a shift of time zone.
    QTest::newRow("dhEmi in its own offset")
        << false << QStringLiteral("2024-05-10T14:30:00-03:00") << QStringLiteral("2024-05-10T23:30:00-03:00")
        << QByteArrayList {"Data de emiss\xE3o: 10/05/2024 23:30:00\n"} << QByteArrayList {"11/05/2024"} << QString();
    // A blank dhEmi counts as absent and switches the line to the printing time. Text that is
    // present but is no date makes printing fail instead, as in the last row.
    QTest::newRow("no emission date prints the printing time")
        << false << QStringLiteral("<dhEmi>2024-05-10T14:30:00-03:00</dhEmi>") << QStringLiteral("<dhEmi> </dhEmi>")
        << QByteArrayList {"\x1C.Data de impress\xE3o: "} << QByteArrayList {"emiss\xE3o"} << QString();
    // An empty xFant is kept as a value: its line comes out blank, and "Brisa Salao" must not take
    // its place.
    QTest::newRow("empty trade name is printed empty")
        << false << QStringLiteral("<xFant>Brisa</xFant>") << QStringLiteral("<xFant></xFant>")
        << QByteArrayList {b("\x1B"
                             "a1\x1B$\x00\x00\x1B"
                             "a1\x1B"
                             "E\x01\x1C.\n")}
        << QByteArrayList {"Brisa Salao"} << QString();
    QTest::newRow("phone and complement")
        << false << QStringLiteral("<xBairro>") << QStringLiteral("<xCpl>Loja 3</xCpl><fone>1933334444</fone><xBairro>")
        << QByteArrayList {"Rua A, 10 - Loja 3\n", "\x1C.Fone: 1933334444\n"} << QByteArrayList {} << QString();
    QTest::newRow("consumer with a CNPJ is not informed")
        << false << QStringLiteral("<det ") << QStringLiteral("<dest><CNPJ>11222333000181</CNPJ></dest><det ")
        << QByteArrayList {"consumidor: N\xE3o informado\n"} << QByteArrayList {"11222333000181"} << QString();
    // The two bytes after the command are a length, low byte first, that counts 3 bytes more than
    // the text: 252 + 3 = 255 is FF 00.
    QTest::newRow("QR of 252 bytes") << false << qrCode << QString(252, QLatin1Char('q'))
                                     << QByteArrayList {storeQr + b("\xFF\x00\x31\x50\x30") + QByteArray(252, 'q')
                                            + storeQr}
                                     << QByteArrayList {} << QString();
    // 300 + 3 = 303, or 0x012F, needs the high byte as well, so 2F 01 is sent.
    QTest::newRow("QR of 300 bytes") << false << qrCode << QString(300, QLatin1Char('q'))
                                     << QByteArrayList {storeQr + b("\x2F\x01\x31\x50\x30") + QByteArray(300, 'q')
                                            + storeQr}
                                     << QByteArrayList {} << QString();
    QTest::newRow("QR longer than the printer takes")
        << false << qrCode << QString(7090, QLatin1Char('q')) << QByteArrayList {} << QByteArrayList {}
        << QStringLiteral("QR Code");
    // The CR is written as a character reference because an XML parser turns a plain CR into a
    // line feed.
    QTest::newRow("CR in xProd prints as a space")
        << false << xProd << QStringLiteral("<xProd>Sham&#13;poo</xProd>") << QByteArrayList {"\x1C.Sham poo\x1B$"}
        << QByteArrayList {"\r"} << QString();
    QTest::newRow("C1 control in xProd prints as a space")
        << false << xProd << QStringLiteral("<xProd>Sham&#x9B;poo</xProd>") << QByteArrayList {"\x1C.Sham poo\x1B$"}
        << QByteArrayList {"\x9B"} << QString();
    QTest::newRow("replaced punctuation") << false << xProd << QStringLiteral("<xProd>D’a»b•c</xProd>")
                                          << QByteArrayList {"\x1C.D'a\"b.c\x1B$"} << QByteArrayList {} << QString();
    QTest::newRow("R$ 12.345,67 prints whole")
        << false << QStringLiteral("<vNF>25.00</vNF>") << QStringLiteral("<vNF>12345.67</vNF>")
        << QByteArrayList {"TOTAL\x1B$\x9D\x01\x1B"
                           "a2\x1C.R$ 12.345,67\n"}
        << QByteArrayList {} << QString();
    // With "R$ " the price has 12 characters, one more than a 3/12 column holds; without it the 9
    // that remain fit. The missing text is what a cut at 11 characters would leave.
    QTest::newRow("unit price too wide drops R$")
        << false << vUnCom << QStringLiteral("<vUnCom>12345.67</vUnCom>") << QByteArrayList {"\x1C.12.345,67\x1B$"}
        << QByteArrayList {"R$ 12.345,6"} << QString();
    // The same rule at 7 characters, the capacity of a 2/12 column: "R$ 12,34" has 8 and "12,34"
    // has 5.
    QTest::newRow("discount of R$ 12,34 prints whole")
        << false << QStringLiteral("<vProd>25.00</vProd></prod>")
        << QStringLiteral("<vProd>25.00</vProd><vDesc>12.34</vDesc></prod>") << QByteArrayList {"\x1C.12,34\x1B$"}
        << QByteArrayList {"R$ 12,3"} << QString();
    // "12.345,67" has 9 characters and does not fit in 7 even without "R$ ", so the item takes two
    // rows. The closing prod tag in the replaced text picks the item's vProd and spares the one in
    // ICMSTot.
    QTest::newRow("values too wide take a second row")
        << false << QStringLiteral("<vProd>25.00</vProd></prod>")
        << QStringLiteral("<vProd>25.00</vProd><vDesc>12345.67</vDesc></prod>")
        // The description alone on the line, then the values centred in 3/3/3/3: 61, 159, 293 and 459 dots.
        << QByteArrayList {b("\x1B$\x00\x00\x1B"
                             "a0\x1B"
                             "E\x00\x1C.Shampoo\n"),
               b("\x1B$\x3D\x00\x1B"
                 "a1\x1C.2\x1B$\x9F\x00\x1C.R$ 12,50\x1B$\x25\x01\x1C.12.345,67"
                 "\x1B$\xCB\x01\x1B"
                 "a2\x1C.R$ 25,00\n")}
        << QByteArrayList {} << QString();
    QTest::newRow("value too wide for any column")
        << false << vUnCom << QStringLiteral("<vUnCom>123456789012.00</vUnCom>") << QByteArrayList {}
        << QByteArrayList {} << QStringLiteral("não cabe");
    QTest::newRow("quantity not a number")
        << false << QStringLiteral("<qCom>2.0000</qCom>") << QStringLiteral("<qCom>dois</qCom>") << QByteArrayList {}
        << QByteArrayList {} << QStringLiteral("quantidade do item 1");
    // ICMSTot is part of the replaced text so that the item's own vProd stays in place.
    QTest::newRow("subtotal absent") << false << QStringLiteral("<ICMSTot><vProd>25.00</vProd>")
                                     << QStringLiteral("<ICMSTot>") << QByteArrayList {} << QByteArrayList {}
                                     << QStringLiteral("subtotal");
    QTest::newRow("payment value not a number")
        << false << QStringLiteral("<vPag>25.00</vPag>") << QStringLiteral("<vPag>inf</vPag>") << QByteArrayList {}
        << QByteArrayList {} << QStringLiteral("pagamento 1");
    // One character Latin-1 cannot hold used to refuse the whole receipt.
    QTest::newRow("euro sign and emoji print") << false << xProd << QStringLiteral("<xProd>€ 😀</xProd>")
                                               << QByteArrayList {"\x1C.EUR ?\x1B$"} << QByteArrayList {} << QString();
    QTest::newRow("trade name outside Latin-1 prints")
        << false << QStringLiteral("<xFant>Brisa</xFant>") << QStringLiteral("<xFant>Brisa — “Ř” …</xFant>")
        << QByteArrayList {"\x1C.Brisa - \"?\" ...\n"} << QByteArrayList {} << QString();
    QTest::newRow("empty payment group") << false
                                         << QStringLiteral(
                                                "<pag><detPag><tPag>17</tPag><vPag>25.00</vPag></detPag></pag>")
                                         << QStringLiteral("<pag/>") << QByteArrayList {} << QByteArrayList {}
                                         << QStringLiteral("grupo de pagamento");
    QTest::newRow("unreadable emission date")
        << false << QStringLiteral("2024-05-10T14:30:00-03:00") << QStringLiteral("ontem") << QByteArrayList {}
        << QByteArrayList {} << QStringLiteral("Data de emissão");
}

// Prints the altered XML and checks either the failure or the bytes. The receipt searched here is
// what the fake spooler recorded, not what the layout returned.
void TestReceiptLayout::layoutCases()
{
    QFETCH(bool, sat);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QByteArrayList, printed);
    QFETCH(QByteArrayList, missing);
    QFETCH(QString, failure);

    FakeSpoolerApi spooler;
    spooler.printers = {QStringLiteral("caixa_01")};
    const QString xml = with(QString::fromUtf8(sat ? ReceiptFixtures::cfeXml : ReceiptFixtures::nfceXml), from, to);
    ReceiptPrinter controller(&noChoice);
    const std::optional<ReceiptModel> model = controller.parseXml(xml);
    // Rows that expect a failure must get past this too: their errors belong to printing, not to
    // reading the XML.
    QVERIFY(model);

    QString message;
    try {
        await(controller.printCustomLayout(*model, QStringLiteral("caixa_01")));
    } catch (const PrintFailure& e) {
        message = e.message();
    }
    // A refused receipt must fail before the printer is opened, so that no partial receipt comes
    // out. The check rules out just the OpenPrinter calls; other spooler calls may have been made.
    if (!failure.isEmpty()) {
        QVERIFY2(message.contains(failure), qPrintable(message));
        QVERIFY(spooler.jobs.isEmpty());
        QVERIFY(spooler.calls.filter(QStringLiteral("OpenPrinter")).isEmpty());
        return;
    }
    QVERIFY2(message.isEmpty(), qPrintable(message));
    QCOMPARE(spooler.jobs.size(), 1);
    const QByteArray receipt = spooler.jobs.first();
    for (const QByteArray& bytes : printed)
        QVERIFY2(receipt.contains(bytes), bytes.toHex(' ').constData());
    for (const QByteArray& bytes : missing)
        QVERIFY2(!receipt.contains(bytes), bytes.constData());
}

void TestReceiptLayout::controlCharactersBecomeSpaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoded");
    // The ESC alone is replaced. The @ after it stays as ordinary text, since without its ESC it
    // is no command.
    QTest::newRow("ESC @") << QStringLiteral("a\x1B@b") << QByteArray("a @b");
    QTest::newRow("GS V cut") << QStringLiteral("a\x1DV0") << QByteArray("a V0");
    QTest::newRow("NUL") << QString(QChar(0)) + QStringLiteral("x") << QByteArray(" x");
    QTest::newRow("CR LF TAB") << QStringLiteral("\r\n\t") << QByteArray("   ");
    QTest::newRow("DEL") << QStringLiteral("\x7F") << QByteArray(" ");
    QTest::newRow("C1 CSI") << QString(QChar(0x9B)) << QByteArray(" ");
    QTest::newRow("Latin-1 kept") << QStringLiteral("ção ÿ ¡") << QByteArray("\xE7\xE3o \xFF \xA1");
    // U+00A0 becomes an ordinary space, although Latin-1 has a code for it.
    QTest::newRow("replacements") << QStringLiteral("’´»\u00A0•") << QByteArray("''\" .");
    QTest::newRow("dashes") << QStringLiteral("a‐b‑c‒d–e—f―g−h") << QByteArray("a-b-c-d-e-f-g-h");
    QTest::newRow("curly double quotes") << QStringLiteral("“a” „b‟") << QByteArray("\"a\" \"b\"");
    QTest::newRow("ellipsis and euro") << QStringLiteral("Gel… 5€") << QByteArray("Gel... 5EUR");
    QTest::newRow("left single quote") << QStringLiteral("‘x’") << QByteArray("'x'");
    // The emoji is two UTF-16 units but gives one question mark: four units go in and three bytes
    // come out.
    QTest::newRow("outside Latin-1 as ?") << QStringLiteral("Ř😀✓") << QByteArray("???");
    // The e and U+0301 have to be composed to é before encoding, because Latin-1 has no code for
    // the accent alone.
    QTest::newRow("combining accent composed") << QStringLiteral("Jose\u0301") << QByteArray("Jos\xE9");
}

void TestReceiptLayout::controlCharactersBecomeSpaces()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, encoded);
    QCOMPARE(EscPosBuilder::encode(text), encoded);
    // A model made elsewhere than the XML reader goes through the same rule.
    EscPosBuilder builder;
    builder.text(text);
    // A new builder assumes left aligned, normal text, so default text sends just the position and
    // the text mode. The length 6 is given because the literal holds NULs.
    QCOMPARE(builder.bytes(), QByteArray("\x1B$\x00\x00\x1C.", 6) + encoded + '\n');
}

// In each row the capacity is four characters per twelfth, less one: 3 gives 11, 6 gives 23 and 12
// gives 47. The start position makes no difference.
void TestReceiptLayout::columnCapacities_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("capacity");
    QTest::newRow("3/12 at 0") << 0 << 3 << 11;
    QTest::newRow("1/12 at 3") << 3 << 1 << 3;
    QTest::newRow("3/12 at 4") << 4 << 3 << 11;
    QTest::newRow("2/12 at 7") << 7 << 2 << 7;
    QTest::newRow("3/12 at 9") << 9 << 3 << 11;
    QTest::newRow("6/12 at 0") << 0 << 6 << 23;
    QTest::newRow("6/12 at 6") << 6 << 6 << 23;
    QTest::newRow("12/12") << 0 << 12 << 47;
}

void TestReceiptLayout::columnCapacities()
{
    QFETCH(int, position);
    QFETCH(int, width);
    QFETCH(int, capacity);
    QCOMPARE(EscPosBuilder::capacity(position, width), capacity);
}

// The builder sends a style command when the wanted style differs from the one it remembers, and
// raw() leaves that memory alone. After raw bytes that change the style, printer and builder can
// therefore disagree until reset() is called.
void TestReceiptLayout::rawBytesLeaveTheRememberedStyle()
{
    EscPosBuilder builder;
    builder.raw(QByteArray("\x1B"
                           "a1",
        3));
    builder.text(QStringLiteral("x"), EscPosBuilder::Align::Center);
    builder.raw(QByteArray("\x1B"
                           "a0",
        3));
    builder.text(QStringLiteral("y"), EscPosBuilder::Align::Center);
    builder.reset();
    builder.text(QStringLiteral("z"), EscPosBuilder::Align::Center, true);
    // The second centred text sends no ESC a: the generator still remembers centre. After the reset it does.
    QCOMPARE(builder.bytes(), fromCommentedHex(R"(
        1B 61 31  1B 24 00 00  1B 61 31  1C 2E 78 0A
        1B 61 30  1B 24 00 00  1C 2E 79 0A
        1B 40     1B 24 00 00  1B 61 31  1B 45 01  1C 2E 7A 0A)"));
    // Widths 6 and 5 add up to 11, not the full 12, and the row is refused.
    QVERIFY_THROWS_EXCEPTION(PrintFailure, builder.row({{QStringLiteral("a"), 6}, {QStringLiteral("b"), 5}}));
}

// Each # takes the next ASCII digit of the value, other mask characters are copied, and input that
// is no digit is skipped. When the digits run out, the # places vanish but the separators stay:
// 1234 gives 12.34./- with the CNPJ mask.
void TestReceiptLayout::masks_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("formatted");
    const QString cep = QStringLiteral("#####-###");
    const QString cnpj = QStringLiteral("##.###.###/####-##");
    QTest::newRow("cep digits") << QStringLiteral("13010000") << cep << QStringLiteral("13010-000");
    QTest::newRow("cep with hyphen") << QStringLiteral("13010-000") << cep << QStringLiteral("13010-000");
    QTest::newRow("cep of three digits") << QStringLiteral("123") << cep << QStringLiteral("123-");
    // An empty value gives an empty text, unlike "abc", which has no digits either but leaves the
    // separators.
    QTest::newRow("cep empty") << QString() << cep << QString();
    // Digits beyond the last # are dropped.
    QTest::newRow("cep too long") << QStringLiteral("1301000099") << cep << QStringLiteral("13010-000");
    QTest::newRow("cnpj digits") << QStringLiteral("12345678000190") << cnpj << QStringLiteral("12.345.678/0001-90");
    QTest::newRow("cnpj formatted") << QStringLiteral("12.345.678/0001-90") << cnpj
                                    << QStringLiteral("12.345.678/0001-90");
    QTest::newRow("cnpj without digits") << QStringLiteral("abc") << cnpj << QStringLiteral("../-");
    QTest::newRow("cnpj short") << QStringLiteral("1234") << cnpj << QStringLiteral("12.34./-");
    QTest::newRow("no Arabic-Indic digits") << QStringLiteral("١٢٣") << cep << QStringLiteral("-");
}

void TestReceiptLayout::masks()
{
    QFETCH(QString, value);
    QFETCH(QString, mask);
    QFETCH(QString, formatted);
    QCOMPARE(TextMasks::formatMask(value, mask), formatted);
    // The mask also chooses the named helper: a row with a mask other than the CEP one is checked
    // as a CNPJ.
    if (mask == QLatin1String("#####-###"))
        QCOMPARE(TextMasks::formatCep(value), formatted);
    else
        QCOMPARE(TextMasks::formatCnpj(value), formatted);
}

QTEST_GUILESS_MAIN(TestReceiptLayout)
#include "tst_receipt_layout.moc"
