// The receipt of a 100-item NFC-e: laying a read model out, and reading the XML plus laying it out; the latter
// also next to a plain-Qt baseline (QXmlStreamReader reading the items and a line per item written out).
// Run with -median 11 for the median of eleven runs.
#include "app/helpers/receipt_layout.h"
#include "platform/printing/fiscal_xml.h"

#include "round_timings.h"

#include <QXmlStreamReader>
#include <QtTest>

namespace {
// The figures agree with one another: 100 items of 10.00 make the 1000.00 of vProd, 100 discounts
// of 0.50 make the 50.00 of vDesc, and 1000.00 - 50.00 is the vNF of 950.00. The payments of
// 900.00 and 100.00 less the 50.00 of vTroco come to the same 950.00, so a change to one amount
// has to be carried to the others.
QString hundredItemNfce()
{
    QString items;
    for (int i = 1; i <= 100; ++i) {
        // One arg() call fills the row, since QString::arg replaces every %1 in the text: the item
        // number, the code and the name.
        items
            += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%1</cProd><xProd>Produto de teste numero %1</xProd>"
                              "<qCom>1.0000</qCom><vUnCom>10.00</vUnCom><vProd>10.00</vProd><vDesc>0.50</vDesc></prod>"
                              "<imposto><ICMS><ICMSSN102><orig>0</orig></ICMSSN102></ICMS></imposto></det>")
                   .arg(i);
    }
    return QStringLiteral(
               "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe "
               "Id=\"NFe35240512345678000190650010000001231000001234\">"
               "<ide><nNF>123</nNF><dhEmi>2024-05-10T14:30:00-03:00</dhEmi></ide>"
               "<emit><CNPJ>12345678000190</CNPJ><xNome>Brisa Salao Ltda</xNome><xFant>Brisa</xFant>"
               "<enderEmit><xLgr>Rua A</xLgr><nro>10</nro><xBairro>Centro</xBairro><xMun>Campinas</xMun><UF>SP</UF>"
               "<CEP>13010000</CEP><xPais>Brasil</xPais><fone>1933334444</fone></enderEmit></emit>")
        + items
        + QStringLiteral(
            "<total><ICMSTot><vProd>1000.00</vProd><vDesc>50.00</vDesc><vOutro>0.00</vOutro><vNF>950.00</vNF>"
            "</ICMSTot></total><pag><detPag><tPag>03</tPag><vPag>900.00</vPag></detPag><detPag><tPag>01</tPag>"
            "<vPag>100.00</vPag></detPag><vTroco>50.00</vTroco></pag><infAdic><infCpl>Obrigado pela preferencia"
            "</infCpl></infAdic></infNFe><infNFeSupl><qrCode><![CDATA[https://www.nfce.fazenda.sp.gov.br/qrcode?"
            "p=35240512345678000190650010000001231000001234|2|1|1|ABCDEF0123456789]]></qrCode></infNFeSupl>"
            "</NFe></nfeProc>");
}

// Handed to each ReceiptLayout as its clock, so that no run differs from another by the time of
// day.
QDateTime fixedClock() { return QDateTime(QDate(2024, 5, 10), QTime(15, 0, 5)); }
} // namespace

class BenchReceipt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutOfAHundredItems();
    void readingAndLayoutOfAHundredItems();
    void readingAndLayoutNextToPlainQt();
};

void BenchReceipt::layoutOfAHundredItems()
{
    // Read before the timed block, so QBENCHMARK counts bufferDanfe alone.
    const std::optional<ReceiptModel> model = readFiscalXml(hundredItemNfce());
    // Guards the dereference below: QVERIFY leaves the function when the XML could not be read.
    QVERIFY(model && model->items.size() == 100);
    const ReceiptLayout printer(&fixedClock);
    QByteArray receipt;
    QBENCHMARK { receipt = printer.bufferDanfe(*model); }
    QVERIFY(receipt.endsWith("\x1D\x56\x30\x1B\x40"));
}

void BenchReceipt::readingAndLayoutOfAHundredItems()
{
    const QString xml = hundredItemNfce();
    const ReceiptLayout printer(&fixedClock);
    QByteArray receipt;
    // Reading is inside the timed block here, while the XML text is built once above and stays out
    // of the figure.
    QBENCHMARK { receipt = printer.bufferDanfe(*readFiscalXml(xml)); }
    QVERIFY(receipt.endsWith("\x1D\x56\x30\x1B\x40"));
}

namespace {
// The plain-Qt counterpart: the items' names and amounts read with QXmlStreamReader, one padded line each.
QByteArray benchPlainReceipt(const QString& xml)
{
    QXmlStreamReader reader(xml);
    QByteArray out;
    QString name;
    // atEnd() also turns true on a parse error, so broken XML ends the loop with the lines read so
    // far.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("xProd")) {
            name = reader.readElementText();
        } else if (reader.name() == QLatin1String("vProd")) {
            // The name is cut to 30 and then padded to 30, so an item's line has 42 characters:
            // "Produto de teste numero 100" has 27 and gets three spaces after it, "10.00" gets
            // seven before it. The name stays set after the last item, so the total's vProd is
            // written out under it too.
            const QString line = name.left(30).leftJustified(30) + reader.readElementText().rightJustified(12);
            out += line.toLatin1() + '\n';
        }
    }
    return out;
}
} // namespace

void BenchReceipt::readingAndLayoutNextToPlainQt()
{
    const QString xml = hundredItemNfce();
    const ReceiptLayout printer(&fixedClock);
    QByteArray receipt;
    QByteArray plain;
    const int rounds = RoundTimings::rounds(400);
    const auto [ours, baseline] = RoundTimings::measure(
        rounds, [&](int) { receipt = printer.bufferDanfe(*readFiscalXml(xml)); },
        [&](int) { plain = benchPlainReceipt(xml); });
    RoundTimings::print("receipt of 100 items: read and laid out", rounds, ours, baseline);
    QVERIFY(receipt.endsWith("\x1D\x56\x30\x1B\x40"));
    QCOMPARE(plain.count('\n'), 101); // the 100 items and the total's vProd
}

// Nothing here needs a window, so a QCoreApplication is enough and BRISANEL_BENCH_MAIN is not
// used.
QTEST_GUILESS_MAIN(BenchReceipt)
#include "bench_receipt.moc"
