/*
 * Feeds complete fiscal documents as text to readFiscalXml and checks the ReceiptModel that comes
 * back, or that none does. Most documents are one of two good fixtures, edited by with() so that a
 * case differs from an accepted document just in the part under test. A field the document lacks
 * must come back as an empty optional, which several tests tell apart from an empty text. The last
 * table leaves the XML aside and checks paymentName, the lookup from payment code to printed name,
 * by itself. The tests share no state and can run in any order.
 */
#include "platform/printing/fiscal_xml.h"
#include "platform/printing/receipt_rules.h"
#include "support/receipt_fixtures.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString nfce() { return QString::fromUtf8(ReceiptFixtures::nfceXml); }
QString cfe() { return QString::fromUtf8(ReceiptFixtures::cfeXml); }

// Takes the document by value, so the caller's copy stays as it was and calls can be chained to
// make several edits.
QString with(QString xml, const QString& from, const QString& to)
{
    // A replacement that finds nothing would hand back the good fixture, and the test would then
    // run on a document without its edit. qFatal ends the whole program, which also covers the
    // calls made while data rows are being built.
    if (!xml.contains(from))
        qFatal("fixture has no %s", qPrintable(from));
    // QString::replace changes each occurrence, so the searched text has to be specific enough to
    // hit just the intended place.
    return xml.replace(from, to);
}

// Flattens the items to one list so that count, order and text are compared in a single step.
QStringList descriptions(const ReceiptModel& model)
{
    QStringList out;
    // A missing description becomes a visible marker instead of an empty text, so a failure shows
    // which of the two was read.
    for (const ReceiptItem& item : model.items)
        out << item.description.value_or(QStringLiteral("<absent>"));
    return out;
}
} // namespace

class TestFiscalXml : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAnNfceInItsNamespace();
    void readsACfe();
    void lookupsFollowTheirPath();
    void repeatedItemsAndPaymentsKeepTheirOrder();
    void absentIsToldFromEmpty();
    void nfeRootWithoutProcessingEnvelope();
    void documentsThatAreRefused_data();
    void documentsThatAreRefused();
    void externalEntitiesAreNeverFetched();
    void paymentNames_data();
    void paymentNames();
};

void TestFiscalXml::readsAnNfceInItsNamespace()
{
    const std::optional<ReceiptModel> model = readFiscalXml(nfce());
    QVERIFY(model);
    QCOMPARE(model->kind, ReceiptModel::Kind::NFe);
    // An optional compared with a plain string is unequal when it is empty, so these lines also
    // prove that the field was found.
    QCOMPARE(model->tradeName, QStringLiteral("Brisa"));
    QCOMPARE(model->name, QStringLiteral("Brisa Salao Ltda"));
    QCOMPARE(model->cnpj, QStringLiteral("12345678000190"));
    QCOMPARE(model->city, QStringLiteral("Campinas"));
    QCOMPARE(model->country, QStringLiteral("Brasil"));
    QCOMPARE(model->phone, std::nullopt);
    QCOMPARE(model->consumerCpf, std::nullopt);
    QCOMPARE(model->documentNumber, QStringLiteral("123"));
    QCOMPARE(model->dhEmi, QStringLiteral("2024-05-10T14:30:00-03:00"));
    QCOMPARE(model->cfeEmission, std::nullopt);
    // QCOMPARE leaves the function when it fails, so checking the size first keeps items[0] from
    // being read on an empty list.
    QCOMPARE(model->items.size(), size_t(1));
    // Quantities and prices stay the text of the document, four decimals included; nothing is
    // turned into a number and formatted again.
    QCOMPARE(model->items[0].quantity, QStringLiteral("2.0000"));
    QCOMPARE(model->items[0].unitPrice, QStringLiteral("12.50"));
    // The value under VLTOT is the line's vProd, not its unit price.
    QCOMPARE(model->items[0].value, QStringLiteral("25.00"));
    QCOMPARE(model->subtotal, QStringLiteral("25.00"));
    QCOMPARE(model->discount, QStringLiteral("0.00"));
    QCOMPARE(model->surcharge, QStringLiteral("0.00"));
    QCOMPARE(model->amountPaid, QStringLiteral("25.00"));
    // The flag is separate from the payment list: it says whether the document has the group at
    // all.
    QVERIFY(model->hasPaymentGroup);
    QCOMPARE(model->payments.size(), size_t(1));
    // The fixture carries the code 17 in tPag; the model already holds the printable name for it.
    QCOMPARE(model->payments[0].name, QStringLiteral("PIX"));
    QCOMPARE(model->payments[0].value, QStringLiteral("25.00"));
    QCOMPARE(model->change, std::nullopt);
    QCOMPARE(model->accessKey, QStringLiteral("35240512345678000190650010000001231000001234"));
    QCOMPARE(model->qrCode, QStringLiteral("https://q.example/?p=1|2"));
    QCOMPARE(model->additionalInfo, std::nullopt);
}

void TestFiscalXml::readsACfe()
{
    const std::optional<ReceiptModel> model = readFiscalXml(cfe());
    QVERIFY(model);
    QCOMPARE(model->kind, ReceiptModel::Kind::CFe);
    QCOMPARE(model->tradeName, std::nullopt);
    QCOMPARE(model->documentNumber, QStringLiteral("000011"));
    QCOMPARE(model->dhEmi, std::nullopt);
    // The time part comes from hEmi: the six digits 093005 become 09:30:05.
    QCOMPARE(model->cfeEmission, QStringLiteral("2024-05-10 09:30:05"));
    QCOMPARE(model->items[0].value, QStringLiteral("29.00"));
    QCOMPARE(model->items[0].discount, QStringLiteral("1.00"));
    // DescAcrEntr wins over ICMSTot's vDesc; the amount paid is vCFe.
    QCOMPARE(model->discount, QStringLiteral("1.00"));
    QCOMPARE(model->amountPaid, QStringLiteral("29.00"));
    QCOMPARE(model->payments[0].name, QStringLiteral("Dinheiro"));
    QCOMPARE(model->payments[0].value, QStringLiteral("50.00"));
    // The figures agree with each other: 50.00 handed over less 29.00 paid leaves 21.00.
    QCOMPARE(model->change, QStringLiteral("21.00"));
    QCOMPARE(model->consumerCpf, QStringLiteral("12345678909"));
    QCOMPARE(model->complement, QStringLiteral("Sala 2"));
    QCOMPARE(model->qrCode, QStringLiteral("SIGQR"));
    QCOMPARE(model->accessKey, QStringLiteral("35240512345678000190590001234560000011234567"));
    QCOMPARE(model->additionalInfo, QStringLiteral("Obrigado"));

    // Without DescAcrEntr the discount is ICMSTot's; a malformed date builds no emission text.
    QString plain
        = with(cfe(), QStringLiteral("<DescAcrEntr><vDescSubtot>1.00</vDescSubtot></DescAcrEntr>"), QString());
    // 9:30 is not six digits of time. The expected result is a receipt without emission text, not
    // a refused document.
    plain = with(plain, QStringLiteral("<hEmi>093005</hEmi>"), QStringLiteral("<hEmi>9:30</hEmi>"));
    const std::optional<ReceiptModel> other = readFiscalXml(plain);
    QVERIFY(other);
    // The fixture holds both figures, 1.00 in DescAcrEntr and 0.50 in ICMSTot, so the value alone
    // tells which element was read.
    QCOMPARE(other->discount, QStringLiteral("0.50"));
    QCOMPARE(other->cfeEmission, std::nullopt);
}

// Element names such as vDesc, vProd and CPF occur under several parents. These edits make a
// search by name alone return a wrong value, so only a lookup by full path passes.
void TestFiscalXml::lookupsFollowTheirPath()
{
    // At 0.00 the total could not be told from other zero amounts; 5.00 shows where a value came
    // from.
    QString xml = with(nfce(), QStringLiteral("<vDesc>0.00</vDesc>"), QStringLiteral("<vDesc>5.00</vDesc>"));
    xml = with(xml, QStringLiteral("<xNome>Brisa Salao Ltda</xNome>"),
        QStringLiteral("<xNome>Brisa Salao Ltda</xNome><dest><CPF>999</CPF></dest>"));
    const std::optional<ReceiptModel> model = readFiscalXml(xml);
    QVERIFY(model);
    // ICMSTot/vDesc and imposto's vDesc are not the item's prod/vDesc.
    QCOMPARE(model->items[0].discount, std::nullopt);
    QCOMPARE(model->discount, QStringLiteral("5.00"));
    // A dest inside emit is not the consumer.
    QCOMPARE(model->consumerCpf, std::nullopt);
    // ICMSTot/vProd is the subtotal, prod/vProd the line's value.
    QCOMPARE(model->subtotal, QStringLiteral("25.00"));
}

void TestFiscalXml::repeatedItemsAndPaymentsKeepTheirOrder()
{
    // The first arg() call fills %1, the lowest marker present, and the second fills %2.
    const QString item = QStringLiteral("<det nItem=\"%1\"><prod><xProd>%2</xProd><qCom>1</qCom><vUnCom>1.00</vUnCom>"
                                        "<vProd>1.00</vProd></prod></det>");
    // The new items go in just before the totals, after the fixture's own item. The searched tag
    // is consumed by the replacement, so it is written back at the end.
    QString xml = with(nfce(), QStringLiteral("<total>"),
        item.arg(2).arg(QStringLiteral("Condicionador")) + item.arg(3).arg(QStringLiteral("Escova"))
            + QStringLiteral("<total>"));
    // The second payment follows the first, and vTroco comes after both, which is where the change
    // is read from.
    xml = with(xml, QStringLiteral("</detPag>"),
        QStringLiteral("</detPag><detPag><tPag>01</tPag><vPag>3.00</vPag></detPag><vTroco>0.50</vTroco>"));
    const std::optional<ReceiptModel> model = readFiscalXml(xml);
    QVERIFY(model);
    QCOMPARE(descriptions(*model),
        (QStringList {QStringLiteral("Shampoo"), QStringLiteral("Condicionador"), QStringLiteral("Escova")}));
    QCOMPARE(model->payments.size(), size_t(2));
    QCOMPARE(model->payments[1].name, QStringLiteral("Dinheiro"));
    QCOMPARE(model->payments[1].value, QStringLiteral("3.00"));
    QCOMPARE(model->change, QStringLiteral("0.50"));
}

void TestFiscalXml::absentIsToldFromEmpty()
{
    const std::optional<ReceiptModel> empty
        = readFiscalXml(with(nfce(), QStringLiteral("<xFant>Brisa</xFant>"), QStringLiteral("<xFant/>")));
    QVERIFY(empty);
    // QString("") is empty but present. Were the optional empty, this would fail, because an empty
    // optional equals no string.
    QCOMPARE(empty->tradeName, QString(""));
    const std::optional<ReceiptModel> absent
        = readFiscalXml(with(nfce(), QStringLiteral("<xFant>Brisa</xFant>"), QString()));
    QVERIFY(absent);
    QCOMPARE(absent->tradeName, std::nullopt);
    // Takes out the whole pag element, not just the payment inside it, so the flag has to turn
    // false.
    const std::optional<ReceiptModel> noPayments = readFiscalXml(
        with(nfce(), QStringLiteral("<pag><detPag><tPag>17</tPag><vPag>25.00</vPag></detPag></pag>"), QString()));
    QVERIFY(noPayments);
    QVERIFY(!noPayments->hasPaymentGroup);
}

void TestFiscalXml::nfeRootWithoutProcessingEnvelope()
{
    QString xml = nfce();
    xml = xml.mid(xml.indexOf(QStringLiteral("<NFe ")));
    // Adding 6, the length of the closing tag, keeps that tag in the text. What follows it, the
    // end of the envelope included, is dropped.
    xml.truncate(xml.indexOf(QStringLiteral("</NFe>")) + 6);
    const std::optional<ReceiptModel> model = readFiscalXml(xml);
    QVERIFY(model);
    QCOMPARE(model->qrCode, QStringLiteral("https://q.example/?p=1|2"));
    QCOMPARE(model->documentNumber, QStringLiteral("123"));
}

void TestFiscalXml::documentsThatAreRefused_data()
{
    QTest::addColumn<QString>("xml");
    // Starts at the root element and leaves out whatever precedes it. An XML declaration must come
    // first in a document, so a DOCTYPE put ahead of one would be refused for that reason instead.
    const QString body = nfce().mid(nfce().indexOf(QStringLiteral("<nfeProc")));
    QTest::newRow("empty") << QString();
    QTest::newRow("not well formed") << nfce().left(nfce().size() / 2);
    QTest::newRow("other root") << QStringLiteral("<NFSe><infNFSe/></NFSe>");
    // NFe is an accepted root by itself, so this row fails for having a second root, not for an
    // unknown one.
    QTest::newRow("two roots") << body + QStringLiteral("<NFe/>");
    // Declares no entity at all: the DOCTYPE alone is enough for a refusal.
    QTest::newRow("doctype") << QStringLiteral("<!DOCTYPE nfeProc>") + body;
    QTest::newRow("internal entity") << QStringLiteral("<!DOCTYPE nfeProc [<!ENTITY n \"Brisa\">]>")
            + with(body, QStringLiteral("<xFant>Brisa</xFant>"), QStringLiteral("<xFant>&n;</xFant>"));
    QTest::newRow("undeclared entity") << with(
        body, QStringLiteral("<xFant>Brisa</xFant>"), QStringLiteral("<xFant>&n;</xFant>"));
    // The entity a is 10 characters, b is ten times a and c ten times b, so &c; would stand for
    // 1,000 characters.
    QTest::newRow("entity expansion bomb")
        << QStringLiteral("<!DOCTYPE nfeProc [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>")
            + with(body, QStringLiteral("<xFant>Brisa</xFant>"), QStringLiteral("<xFant>&c;</xFant>"));
    // The filler alone is as long as the cap, so with the markup around it the document exceeds
    // the cap whatever the fixture's length.
    QTest::newRow("longer than the cap") << with(body, QStringLiteral("<xFant>Brisa</xFant>"),
        QStringLiteral("<xFant>") + QString(ReceiptRules::fiscalXmlMaxChars, QLatin1Char('x'))
            + QStringLiteral("</xFant>"));
}

void TestFiscalXml::documentsThatAreRefused()
{
    QFETCH(QString, xml);
    QCOMPARE(readFiscalXml(xml).has_value(), false);
}

void TestFiscalXml::externalEntitiesAreNeverFetched()
{
    QTcpServer server;
    // No port is given, so the system picks a free one; serverPort() reads it back for the address
    // below.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QTemporaryDir dir;
    const QString secretPath = dir.filePath(QStringLiteral("secret.txt"));
    {
        // The inner block closes the file, so its text is on disk before the reader runs.
        QFile secret(secretPath);
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("segredo");
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/e.dtd").arg(server.serverPort());
    const QString body = with(nfce().mid(nfce().indexOf(QStringLiteral("<nfeProc"))),
        QStringLiteral("<xFant>Brisa</xFant>"), QStringLiteral("<xFant>&file;&web;</xFant>"));
    // The document offers four ways out: the external DTD, a file entity, a web entity and a
    // parameter entity. The percent sign is passed as an argument because arg() gives it a
    // meaning, and filling the three markers in one call keeps inserted text from being taken for
    // a marker.
    const QString xml = QStringLiteral("<!DOCTYPE nfeProc SYSTEM \"%1\" [<!ENTITY file SYSTEM \"file://%2\">"
                                       "<!ENTITY web SYSTEM \"%1\"><!ENTITY %3 p SYSTEM \"%1\"> %3p;]>")
                            .arg(url, secretPath, QStringLiteral("%"))
        + body;

    QCOMPARE(readFiscalXml(xml).has_value(), false);
    // Whatever the reader did, it did synchronously: a connection it opened would be waiting by now.
    QCoreApplication::processEvents();
    // The server learns of a connection through the event loop, so this answer means something
    // only after processEvents has run.
    QVERIFY(!server.hasPendingConnections());
}

void TestFiscalXml::paymentNames_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("01") << QStringLiteral("01") << QStringLiteral("Dinheiro");
    // Names are compared letter by letter: this one is expected without accents, the one for 19
    // with them.
    QTest::newRow("03") << QStringLiteral("03") << QStringLiteral("Cartao de Credito");
    QTest::newRow("16") << QStringLiteral("16") << QStringLiteral("Depósito Bancário");
    QTest::newRow("18") << QStringLiteral("18") << QStringLiteral("Transferência bancária, Carteira Digital");
    QTest::newRow("19") << QStringLiteral("19") << QStringLiteral("Cashback, Cartão Fidelidade");
    QTest::newRow("90") << QStringLiteral("90") << QStringLiteral("Sem Pagamento");
    QTest::newRow("99") << QStringLiteral("99") << QStringLiteral("Outros");
    QTest::newRow("not in the table") << QStringLiteral("20") << QString();
    // Codes are matched as text, not as numbers, so 1 is not 01.
    QTest::newRow("without its zero") << QStringLiteral("1") << QString();
}

void TestFiscalXml::paymentNames()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(paymentName(code), name);
}

QTEST_GUILESS_MAIN(TestFiscalXml)
#include "tst_fiscal_xml.moc"
