#include "app/controllers/sales_controller.h"
#include "platform/controller_registry.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/api_sales.h"
#include "support/fake_spooler_api.h"
#include "support/gui_helpers.h"
#include "support/receipt_fixtures.h"
#include "support/test_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using GuiHelpers::layersWith;

namespace {

Json emissionSale(bool products, bool services)
{
    Json items = Json::array();
    if (products)
        items.push_back(
            Json {{"id", 1}, {"item_type", "Product"}, {"item_name", "Shampoo"}, {"quantity", 1}, {"amount", "10.00"}});
    if (services)
        items.push_back(
            Json {{"id", 2}, {"item_type", "Service"}, {"item_name", "Corte"}, {"quantity", 1}, {"amount", "50.00"}});
    return Json {{"sale",
        {{"id", 42}, {"status", "DONE"}, {"total", 60}, {"customer_id", 9}, {"customer_federal_tax_id", "12345678909"},
            {"sale_items", items}}}};
}

FiscalDocConfig emissionSettings(const QString& printBehavior)
{
    FiscalDocConfig config;
    config.enabled = true;
    config.emissionMode = QStringLiteral("MANUAL");
    config.postActions = Json {{"printer_id", "caixa"}, {"print_behavior", printBehavior.toStdString()}};
    return config;
}

// The names of the buttons of the dialog whose content has this name, in their order.
QStringList buttonsOf(const QString& dialog)
{
    const auto layers = layersWith(dialog);
    if (layers.isEmpty())
        return {QStringLiteral("<no ") + dialog + QLatin1Char('>')};
    QStringList names;
    for (auto* button : layers.first()->content()->findChildren<QPushButton*>())
        names << button->objectName();
    return names;
}

QString errorTitle()
{
    const auto cards = layersWith(QStringLiteral("errorCard"));
    if (cards.isEmpty())
        return QString();
    return GuiHelpers::child<QLabel>(cards.last()->content(), "errorCardTitleLabel")->text();
}

// The names of the dialogs shown so far, in order: the processing overlay may come and go between two polls.
class FiscalShownLayers : public QObject {
public:
    FiscalShownLayers() { qApp->installEventFilter(this); }
    ~FiscalShownLayers() override { qApp->removeEventFilter(this); }
    const QStringList& names() const { return m_names; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* content = static_cast<QWidget*>(watched);
            const OverlayLayer* layer = OverlayLayer::containing(content);
            if (layer && layer->content() == content)
                m_names << content->objectName();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QStringList m_names;
};

} // namespace

class TestFiscalEmission : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void nfce_data();
    void nfce();
    void nfse_data();
    void nfse();
    void failedPrintReopensTheDialog();

private:
    std::unique_ptr<BackendFixture> m_fixture;
    std::unique_ptr<FakeSpoolerApi> m_spooler;
    QPointer<RootWindow> m_root;
};

void TestFiscalEmission::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 7);
    m_spooler = std::make_unique<FakeSpoolerApi>();
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    ApiCore::api = m_fixture->backend.apiUrl(); // the root window sets its own
}

void TestFiscalEmission::cleanup()
{
    delete m_root;
    ControllerRegistry::instance().clearForTests();
    SaleOperations::setNfseTimeLimit(std::chrono::seconds(480));
    m_spooler.reset();
    m_fixture.reset();
}

void TestFiscalEmission::nfce_data()
{
    QTest::addColumn<bool>("products");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("xml"); // the reply's "authorization_xml"; "<absent>" leaves it out
    QTest::addColumn<QString>("printBehavior");
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("dialog"); // what is open at the end
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("jobs");

    const QString xml = QString::fromUtf8(ReceiptFixtures::nfceXml);
    const QStringList printEmail {"printEmailNewSaleButton", "printEmailSendButton", "printEmailPrintButton"};
    const QStringList completed {"saleCompletedNfceButton", "saleCompletedNewSaleButton"};
    const QStringList caixa {QStringLiteral("caixa")};
    QTest::newRow("authorised, print on demand")
        << true << 200 << xml << QString() << caixa << "printEmailDialog" << printEmail << QString() << 0;
    QTest::newRow("AUTO print, printed") << true << 200 << xml << "AUTO" << caixa << "emailOptionDialog"
                                         << QStringList {"emailOptionNewSaleButton", "emailOptionSendButton"}
                                         << QString() << 1;
    // "impresso" would be false here: the operator gets the dialog that can still print.
    QTest::newRow("AUTO print, not printed") << true << 200 << xml << "AUTO" << QStringList {} << "printEmailDialog"
                                             << printEmail << "Erro na impressão" << 0;
    QTest::newRow("empty XML") << true << 200 << QString() << QString() << caixa << "saleCompletedCard" << completed
                               << "Falha na emissão NFC-e" << 0;
    QTest::newRow("no XML") << true << 200 << "<absent>" << QString() << caixa << "saleCompletedCard" << completed
                            << "Falha na emissão NFC-e" << 0;
    QTest::newRow("send_danfe 500") << true << 500 << xml << QString() << caixa << "saleCompletedCard" << completed
                                    << "Erro na emissão NFC-e" << 0;
}

void TestFiscalEmission::nfce()
{
    QFETCH(bool, products);
    QFETCH(int, status);
    QFETCH(QString, xml);
    QFETCH(QString, printBehavior);
    QFETCH(QStringList, printers);
    QFETCH(QString, dialog);
    QFETCH(QStringList, buttons);
    QFETCH(QString, error);
    QFETCH(int, jobs);

    m_spooler->printers = printers;
    m_fixture->backend.onJson("GET", QStringLiteral("/sales/42"), 200, emissionSale(products, false));
    Json reply = Json::object();
    if (xml != QLatin1String("<absent>"))
        reply["authorization_xml"] = xml.toStdString();
    if (status != 200)
        reply = Json {{"message", "sefaz fora"}};
    m_fixture->backend.onJson("POST", QStringLiteral("/sales/42/send_danfe"), status, reply);

    SalesController controller;
    controller.emitNfceManual(42, emissionSettings(printBehavior), [] {});
    QTRY_VERIFY(!layersWith(dialog).isEmpty());
    QCOMPARE(buttonsOf(dialog), buttons);
    QCOMPARE(errorTitle(), error);
    QCOMPARE(m_spooler->jobs.size(), jobs);
    QStringList paths;
    for (const auto& request : m_fixture->backend.requests())
        paths << request.method + QLatin1Char(' ') + request.path;
    QCOMPARE(paths, (QStringList {"GET /sales/42", "POST /sales/42/send_danfe"}));

    const QString copy
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/sale_42_nfce.xml");
    if (status == 200 && !xml.isEmpty() && xml != QLatin1String("<absent>")) {
        QTRY_VERIFY(QFileInfo::exists(copy));
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), xml);
    } else {
        QVERIFY(!QFileInfo::exists(copy));
    }
    QFile::remove(copy);
}

void TestFiscalEmission::nfse_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("reopen");
    QTest::addColumn<int>("status"); // 0: never answers within the limit
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("dialog"); // empty: none
    QTest::addColumn<QString>("error");

    QTest::newRow("success") << false << false << 200 << QByteArray(R"({"success":true})") << "printEmailDialog"
                             << QString();
    QTest::newRow("RPS alone is a success")
        << false << false << 200 << QByteArray(R"({"success":false,"nfse_rps":"R1"})") << "printEmailDialog"
        << QString();
    QTest::newRow("neither") << false << false << 200 << QByteArray(R"({"success":false,"nfse_rps":""})")
                             << "saleCompletedCard"
                             << "Falha na emissão NFS-e";
    QTest::newRow("neither, automatic") << true << false << 200 << QByteArray(R"({"success":false})")
                                        << "saleCompletedCard"
                                        << "Erro na emissão NFS-e";
    QTest::newRow("500 from the detail") << false << false << 500 << QByteArray(R"({"message":"x"})") << QString()
                                         << "Erro na emissão NFS-e";
    QTest::newRow("500, reopen") << false << true << 500 << QByteArray(R"({"message":"x"})") << "saleCompletedCard"
                                 << "Erro na emissão NFS-e";
    QTest::newRow("time-out, automatic") << true << false << 0 << QByteArray("{}") << "saleCompletedCard"
                                         << "Aguardando resposta";
}

void TestFiscalEmission::nfse()
{
    QFETCH(bool, automatic);
    QFETCH(bool, reopen);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, dialog);
    QFETCH(QString, error);

    LocalStore::instance().set(StoreKey::unit, Json {{"id", 7}, {"nfce", {{"enabled", true}}}});
    m_fixture->backend.onJson("GET", QStringLiteral("/sales/42"), 200, emissionSale(true, true));
    FakeBackend::Reply answer(status == 0 ? 200 : status, reply);
    if (status == 0) {
        answer.hang = true;
        SaleOperations::setNfseTimeLimit(std::chrono::milliseconds(50));
    }
    m_fixture->backend.on("POST", QStringLiteral("/sales/42/send_nfse"), answer);

    FiscalShownLayers shown;
    SalesController controller;
    if (automatic)
        controller.emitNfseAuto(42, emissionSettings(QString()));
    else
        controller.emitNfseManual(42, emissionSettings(QString()), reopen, [] {});
    QTRY_VERIFY(shown.names().contains(QStringLiteral("processingNfse")));
    // The overlay goes with the outcome: an error card opens in the same step.
    QTRY_COMPARE(layersWith(QStringLiteral("processingNfse")).size(), 0);
    if (!dialog.isEmpty())
        QTRY_VERIFY(!layersWith(dialog).isEmpty());
    QCOMPARE(errorTitle(), error);
    if (dialog.isEmpty())
        QCOMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 0);
    if (dialog == QLatin1String("printEmailDialog")) {
        // The sale also has products and the unit enables the NFC-e: it is offered next.
        QCOMPARE(buttonsOf(dialog), (QStringList {"printEmailNewSaleButton", "printEmailEmitNfceButton"}));
    }
}

void TestFiscalEmission::failedPrintReopensTheDialog()
{
    m_spooler->printers = QStringList {};
    m_fixture->backend.onJson("GET", QStringLiteral("/sales/42"), 200, emissionSale(true, false));
    m_fixture->backend.onJson(
        "POST", QStringLiteral("/sales/42/send_danfe"), 200, Json {{"authorization_xml", ReceiptFixtures::nfceXml}});
    SalesController controller;
    controller.emitNfceManual(42, emissionSettings(QString()), [] {});
    QTRY_COMPARE(layersWith(QStringLiteral("printEmailDialog")).size(), 1);
    QPointer<OverlayLayer> first = layersWith(QStringLiteral("printEmailDialog")).first();
    QTest::mouseClick(GuiHelpers::child<QPushButton>(first->content(), "printEmailPrintButton"), Qt::LeftButton);
    QTRY_VERIFY(!first || first->isClosed());
    // No printer: the print tells why, and the operator is back at the dialog that prints and e-mails.
    QTRY_COMPARE(errorTitle(), QStringLiteral("Erro na impressão"));
    QTRY_COMPARE(layersWith(QStringLiteral("printEmailDialog")).size(), 1);
}

QTEST_MAIN(TestFiscalEmission)
#include "tst_fiscal_emission.moc"
