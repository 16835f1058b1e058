/*
 * Emits fiscal documents for sale 42 against a fake backend and a fake print spooler and checks
 * which dialog, error card, requests and print jobs come of it. A test prepares the replies,
 * starts the emission through SalesController or a press in a dialog, then polls until the
 * expected overlay layer is open. Replies marked hang stay unanswered until releaseHeld() or a
 * time limit, which lets a test act while a request is on its way. The limits and timings that
 * tests change are process-wide, so cleanup() puts them back after every row.
 */
#include "app/controllers/sales_controller.h"
#include "app/views/sales/sale_details_dialog.h"
#include "platform/controller_registry.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/api_sales.h"
#include "support/fake_spooler_api.h"
#include "support/gui_helpers.h"
#include "support/receipt_fixtures.h"
#include "support/test_helpers.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using GuiHelpers::layersWith;

namespace {

// Builds the backend's reply for sale 42, wrapped in "sale"; callers of Sale::fromJson() pass only
// that inner part. The flags choose the items: product 10.00 plus service 50.00 make the total of
// 60, which stays 60 when one of them is left out. It holds no authorization_xml, so tests that
// need the document add it.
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

// Settings for emission on demand with the printer caixa, the name the nfce() rows also give the
// spooler. An empty printBehavior leaves printing to the operator, AUTO prints once the document
// is authorised.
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
    // A missing dialog yields one entry naming it, so the comparison fails with a readable reason
    // and first() is not called on an empty list.
    if (layers.isEmpty())
        return {QStringLiteral("<no ") + dialog + QLatin1Char('>')};
    QStringList names;
    for (auto* button : layers.first()->content()->findChildren<QPushButton*>())
        names << button->objectName();
    return names;
}

// Reads the last error card in the layer list. Without a card the title is empty, so a row with an
// empty error also asserts that no card is open.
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
    // Installed on the application, the filter sees the events of every widget. It has to exist
    // before the emission starts, or the overlay's Show event goes unseen.
    FiscalShownLayers() { qApp->installEventFilter(this); }
    ~FiscalShownLayers() override { qApp->removeEventFilter(this); }
    const QStringList& names() const { return m_names; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show events also come for the widgets inside a dialog; only a widget that is itself the
        // content of its layer is recorded, so labels and buttons stay out of names(). The
        // isWidgetType() test is what makes the static_cast valid.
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
    void nfceCutOffReadsTheSaleAgain_data();
    void nfceCutOffReadsTheSaleAgain();
    void failedPrintReopensTheDialog();
    void emissionFromTheDetailOutlivesIt_data();
    void emissionFromTheDetailOutlivesIt();
    void fiscalButtonsSendOncePerPress_data();
    void fiscalButtonsSendOncePerPress();
    void screenshots();

private:
    // A unit that emits both documents on demand, stored before a detail or controller reads it.
    static void storeManualUnit()
    {
        // Id 7 is the one init() signs in with. Both documents share one configuration, so either
        // can be emitted by hand.
        const Json manual {{"enabled", true}, {"emission_mode", "MANUAL"}};
        LocalStore::instance().set(StoreKey::unit, Json {{"id", 7}, {"nfce", manual}, {"nfse", manual}});
    }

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
    // The window goes first, then the controllers, and the two fakes last, so the interface is
    // gone before the servers it talks to.
    delete m_root;
    ControllerRegistry::instance().clearForTests();
    // These values would otherwise carry over into the next test. Putting them back here and not
    // at the end of a test also works after a failed check, which returns from the test at once.
    SaleOperations::setNfseTimeLimit(std::chrono::seconds(480));
    ApiCore::inactivityLimit = std::chrono::seconds(60);
    timings() = Timings();
    m_spooler.reset();
    m_fixture.reset();
}

// Each row pairs a reply to send_danfe and a printer state with what the operator ends up with.
// Authorised without AUTO ends at the dialog with all three choices and no job; AUTO with a
// printer sends one job and drops the print button; the replies that bring no document end at
// saleCompletedCard, where the NFC-e button is still offered.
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
    const QStringList registerPrinters {QStringLiteral("caixa")};
    QTest::newRow("authorised, print on demand")
        << true << 200 << xml << QString() << registerPrinters << "printEmailDialog" << printEmail << QString() << 0;
    QTest::newRow("AUTO print, printed") << true << 200 << xml << "AUTO" << registerPrinters << "emailOptionDialog"
                                         << QStringList {"emailOptionNewSaleButton", "emailOptionSendButton"}
                                         << QString() << 1;
    // "impresso" would be false here: the operator gets the dialog that can still print.
    QTest::newRow("AUTO print, not printed") << true << 200 << xml << "AUTO" << QStringList {} << "printEmailDialog"
                                             << printEmail << "Erro na impressão" << 0;
    // An empty authorization_xml and a missing one both have to count as a failed emission,
    // although the status is 200. Their title says Falha, while a failed request says Erro.
    QTest::newRow("empty XML") << true << 200 << QString() << QString() << registerPrinters << "saleCompletedCard"
                               << completed << "Falha na emissão NFC-e" << 0;
    QTest::newRow("no XML") << true << 200 << "<absent>" << QString() << registerPrinters << "saleCompletedCard"
                            << completed << "Falha na emissão NFC-e" << 0;
    QTest::newRow("send_danfe 500") << true << 500 << xml << QString() << registerPrinters << "saleCompletedCard"
                                    << completed << "Erro na emissão NFC-e" << 0;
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
    // An error reply carries only a message, so the XML of the 500 row is never sent.
    if (status != 200)
        reply = Json {{"message", "sefaz fora"}};
    m_fixture->backend.onJson("POST", QStringLiteral("/sales/42/send_danfe"), status, reply);

    SalesController controller;
    controller.emitNfceManual(42, emissionSettings(printBehavior), [] {});
    // The dialog is the only thing polled for here. Error card and print job are compared at once,
    // so both have to be there by the time it opens.
    QTRY_VERIFY(!layersWith(dialog).isEmpty());
    QCOMPARE(buttonsOf(dialog), buttons);
    QCOMPARE(errorTitle(), error);
    QCOMPARE(m_spooler->jobs.size(), jobs);
    // The whole request list is compared, so a second read of the sale or a repeated send fails
    // the test.
    QStringList paths;
    for (const auto& request : m_fixture->backend.requests())
        paths << request.method + QLatin1Char(' ') + request.path;
    QCOMPARE(paths, (QStringList {"GET /sales/42", "POST /sales/42/send_danfe"}));

    // A successful emission also leaves a local copy of the XML with the same text as received; a
    // failed one leaves none.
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
    // The rows share this path: a copy left by one would fail a row that expects none.
    QFile::remove(copy);
}

// Sends that end without an answer. When the document was issued meanwhile, the chain goes on as
// after a normal authorisation; otherwise the operator is told that the emission is not confirmed.
void TestFiscalEmission::nfceCutOffReadsTheSaleAgain_data()
{
    QTest::addColumn<bool>("silent"); // the fiscal send answers nothing, else its connection is dropped
    QTest::addColumn<bool>("issued"); // the sale read again holds the authorised document
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("error");
    QTest::newRow("dropped, issued meanwhile") << false << true << "printEmailDialog" << QString();
    QTest::newRow("dropped, not issued") << false << false << "saleCompletedCard"
                                         << "Emissão não confirmada";
    QTest::newRow("silent, not issued") << true << false << "saleCompletedCard"
                                        << "Emissão não confirmada";
}

void TestFiscalEmission::nfceCutOffReadsTheSaleAgain()
{
    QFETCH(bool, silent);
    QFETCH(bool, issued);
    QFETCH(QString, dialog);
    QFETCH(QString, error);
    // A send cut off is no failed emission: it used to say "Erro na emissão NFC-e" and offer to emit again while the
    // fiscal service might still be at work.
    Json sale = emissionSale(true, false);
    if (issued)
        sale["sale"]["authorization_xml"] = ReceiptFixtures::nfceXml;
    // One canned sale answers both reads, so in the issued row the document is already in the
    // first one; the POST in the request list below shows that this does not stop the send.
    m_fixture->backend.onJson("GET", QStringLiteral("/sales/42"), 200, sale);
    // The flag set next decides how the send ends: hang leaves it waiting until a limit ends it,
    // drop cuts its connection.
    FakeBackend::Reply cut {200, "{}"};
    (silent ? cut.hang : cut.drop) = true;
    m_fixture->backend.on("POST", QStringLiteral("/sales/42/send_danfe"), cut);
    const auto limit = ApiCore::inactivityLimit;
    // The 60 seconds that cleanup() restores would outlast the 20-second poll further down; 300 ms
    // lets the silent row end quickly. Both limits are set before the emission, so that the
    // request starts under them.
    ApiCore::inactivityLimit = std::chrono::milliseconds(300);
    SaleOperations::setNfseTimeLimit(std::chrono::milliseconds(300));

    SalesController controller;
    controller.emitNfceManual(42, emissionSettings(QString()), [] {});
    QTRY_VERIFY_WITH_TIMEOUT(!layersWith(dialog).isEmpty(), 20000);
    ApiCore::inactivityLimit = limit;
    QCOMPARE(errorTitle(), error);
    QStringList paths;
    for (const auto& request : m_fixture->backend.requests())
        paths << request.method + QLatin1Char(' ') + request.path;
    // The second GET is the point: after a cut the sale is read again to learn the outcome, and
    // the POST is not repeated.
    QCOMPARE(paths, (QStringList {"GET /sales/42", "POST /sales/42/send_danfe", "GET /sales/42"}));
    if (!issued && !silent)
        GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("nfce_emission_unconfirmed"));
}

// automatic and reopen choose the call, status and reply the answer to it. Either success true or
// a non-empty nfse_rps is enough: false with R1 passes, false with an empty one does not.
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
    // A refusal like the one above, but the automatic path titles it Erro where the manual one
    // says Falha.
    QTest::newRow("neither, automatic") << true << false << 200 << QByteArray(R"({"success":false})")
                                        << "saleCompletedCard"
                                        << "Erro na emissão NFS-e";
    // Here reopen makes the difference: false leaves just the error card, while true, in the next
    // row, also brings up saleCompletedCard for the same reply.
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
    // 0 is no HTTP status, so the time-out row is built as a 200 that hangs, and the 50 ms limit
    // ends the wait.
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
    // An empty name belongs to the 500 with reopen false, where saleCompletedCard must not appear.
    if (dialog.isEmpty())
        QCOMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 0);
    if (dialog == QLatin1String("printEmailDialog")) {
        // The sale also has products and the unit enables the NFC-e: it is offered next.
        QCOMPARE(buttonsOf(dialog), (QStringList {"printEmailNewSaleButton", "printEmailEmitNfceButton"}));
    }
}

// The document is authorised but there is no printer. Pressing print closes the dialog, and the
// failure has to bring up both the error card and a new dialog of the same name.
void TestFiscalEmission::failedPrintReopensTheDialog()
{
    m_spooler->printers = QStringList {};
    m_fixture->backend.onJson("GET", QStringLiteral("/sales/42"), 200, emissionSale(true, false));
    m_fixture->backend.onJson(
        "POST", QStringLiteral("/sales/42/send_danfe"), 200, Json {{"authorization_xml", ReceiptFixtures::nfceXml}});
    SalesController controller;
    controller.emitNfceManual(42, emissionSettings(QString()), [] {});
    QTRY_COMPARE(layersWith(QStringLiteral("printEmailDialog")).size(), 1);
    // The pointer goes null if the layer is deleted; if it lives on, isClosed() tells. Without
    // that wait the count at the end could be met by the old dialog.
    QPointer<OverlayLayer> first = layersWith(QStringLiteral("printEmailDialog")).first();
    QTest::mouseClick(GuiHelpers::child<QPushButton>(first->content(), "printEmailPrintButton"), Qt::LeftButton);
    QTRY_VERIFY(!first || first->isClosed());
    // No printer: the print tells why, and the operator is back at the dialog that prints and e-mails.
    QTRY_COMPARE(errorTitle(), QStringLiteral("Erro na impressão"));
    QTRY_COMPARE(layersWith(QStringLiteral("printEmailDialog")).size(), 1);
}

// Both documents, each with a good and a bad ending. The failures end at saleCompletedCard, though
// the detail that began the emission is gone by then.
void TestFiscalEmission::emissionFromTheDetailOutlivesIt_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("dialog"); // what the chain ends with
    QTest::addColumn<QString>("error");
    const QByteArray authorised = json::dump(Json {{"authorization_xml", ReceiptFixtures::nfceXml}});
    QTest::newRow("NFC-e authorised") << "emitNfceButton"
                                      << "/sales/42/send_danfe" << 200 << authorised << "printEmailDialog" << QString();
    QTest::newRow("NFC-e fails") << "emitNfceButton"
                                 << "/sales/42/send_danfe" << 500 << QByteArray(R"({"message":"sefaz fora"})")
                                 << "saleCompletedCard"
                                 << "Erro na emissão NFC-e";
    QTest::newRow("NFS-e authorised") << "emitNfseButton"
                                      << "/sales/42/send_nfse" << 200 << QByteArray(R"({"success":true})")
                                      << "printEmailDialog" << QString();
    QTest::newRow("NFS-e refused") << "emitNfseButton"
                                   << "/sales/42/send_nfse" << 200 << QByteArray(R"({"success":false})")
                                   << "saleCompletedCard"
                                   << "Falha na emissão NFS-e";
}

// Closes the detail between the request and its answer. The reply is held so that the order is
// certain: press, request arrives, detail destroyed, answer released. The outcome must still
// appear, so the chain may not depend on the detail.
void TestFiscalEmission::emissionFromTheDetailOutlivesIt()
{
    QFETCH(QString, button);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, dialog);
    QFETCH(QString, error);
    // The detail owned the controller that ran the chain: closed meanwhile, it took the chain with it, and a
    // document could be authorised with no print, no e-mail offer and no error card.
    storeManualUnit();
    m_fixture->backend.onJson("GET", QStringLiteral("/sales/42"), 200, emissionSale(true, true));
    FakeBackend::Reply held(status, reply);
    held.hang = true;
    m_fixture->backend.on("POST", path, held);
    OverlayLayer* layer = SaleDetailsDialog::show(Sale::fromJson(emissionSale(true, true)["sale"]));
    QPointer<QWidget> detail = layer->content();
    QTest::mouseClick(GuiHelpers::child<QPushButton>(detail, qPrintable(button)), Qt::LeftButton);
    QTRY_COMPARE(m_fixture->backend.requestsTo("POST", path).size(), 1);
    QTest::mouseClick(GuiHelpers::child<QPushButton>(detail, "salesInfoCloseButton"), Qt::LeftButton);
    // Runs the deletion queued by deleteLater(), so that the detail is really destroyed and not
    // just hidden before the answer comes; the null check that follows proves it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!detail);

    m_fixture->backend.releaseHeld();
    QTRY_COMPARE(layersWith(dialog).size(), 1);
    QCOMPARE(errorTitle(), error);
}

// from says which dialog holds the button, path which request must go out once, and outcome which
// layer must open once. The e-mail row goes to send_xml and ends with a result card instead of the
// print dialog.
void TestFiscalEmission::fiscalButtonsSendOncePerPress_data()
{
    QTest::addColumn<QString>("from"); // "detail", "completed" ("Venda concluída!") or "email"
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("outcome");
    const QByteArray authorised = json::dump(Json {{"authorization_xml", ReceiptFixtures::nfceXml}});
    QTest::newRow("detail, Emitir NFC-e") << "detail"
                                          << "emitNfceButton"
                                          << "/sales/42/send_danfe" << authorised << "printEmailDialog";
    QTest::newRow("detail, Emitir NFS-e")
        << "detail"
        << "emitNfseButton"
        << "/sales/42/send_nfse" << QByteArray(R"({"success":true})") << "printEmailDialog";
    QTest::newRow("Venda concluída!, Emitir NFC-e") << "completed"
                                                    << "saleCompletedNfceButton"
                                                    << "/sales/42/send_danfe" << authorised << "printEmailDialog";
    QTest::newRow("Venda concluída!, Emitir NFS-e")
        << "completed"
        << "saleCompletedNfseButton"
        << "/sales/42/send_nfse" << QByteArray(R"({"success":true})") << "printEmailDialog";
    QTest::newRow("e-mail, Confirmar") << "email"
                                       << "emailConfirmButton"
                                       << "/sales/42/send_xml" << QByteArray("{}") << "emailResultCard";
}

// The two presses follow each other with no wait between them, while the held reply keeps the
// first request on its way. The requests are counted again after the outcome has opened, because
// the first poll succeeds as soon as one has arrived and a second could come later.
void TestFiscalEmission::fiscalButtonsSendOncePerPress()
{
    QFETCH(QString, from);
    QFETCH(QString, button);
    QFETCH(QString, path);
    QFETCH(QByteArray, reply);
    QFETCH(QString, outcome);
    // A second press while the first one's request was on its way used to send the document again.
    storeManualUnit();
    timings().successCard = std::chrono::seconds(30); // the e-mail's result card stays to be counted
    m_fixture->backend.onJson("GET", QStringLiteral("/sales/42"), 200, emissionSale(true, true));
    FakeBackend::Reply held(200, reply);
    held.hang = true;
    m_fixture->backend.on("POST", path, held);
    Sale sale = Sale::fromJson(emissionSale(true, true)["sale"]);
    SalesController controller;
    QWidget* shown = nullptr;
    if (from == QLatin1String("detail")) {
        shown = SaleDetailsDialog::show(sale)->content();
    } else if (from == QLatin1String("completed")) {
        // The controller's unit supplies both configurations, so storeManualUnit() has to come
        // before this.
        controller.showSaleCompletedDialog(42, controller.unit().nfce, controller.unit().nfse, true, true);
        shown = layersWith(QStringLiteral("saleCompletedCard")).first()->content();
    } else {
        // emissionSale() has no document, so one is put into the sale that is to be e-mailed.
        sale.authorizationXml = QString::fromUtf8(ReceiptFixtures::nfceXml);
        controller.sendNfeEmail(42, sale);
        shown = layersWith(QStringLiteral("emailDialog")).first()->content();
        QTest::keyClicks(GuiHelpers::child<QLineEdit>(shown, "emailLineEdit"), QStringLiteral("ana@x.com"));
    }
    auto* pressed = GuiHelpers::child<QPushButton>(shown, qPrintable(button));
    QTest::mouseClick(pressed, Qt::LeftButton);
    QTest::mouseClick(pressed, Qt::LeftButton);
    QTRY_COMPARE(m_fixture->backend.requestsTo("POST", path).size(), 1);
    m_fixture->backend.releaseHeld();
    QTRY_COMPARE(layersWith(outcome).size(), 1);
    QCOMPARE(m_fixture->backend.requestsTo("POST", path).size(), 1);
    QCOMPARE(layersWith(outcome).size(), 1);
}

void TestFiscalEmission::screenshots()
{
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set BRISANEL_SCREENSHOT_DIR to write the screenshots");
    {
        // The e-mail dialog in the program's look, every domain chip whole.
        const GuiHelpers::ProgramLook look;
        m_root->resize(1400, 800);
        SalesController controller;
        controller.sendNfeEmail(42, Sale::fromJson(emissionSale(true, true)["sale"]));
        QTRY_COMPARE(layersWith(QStringLiteral("emailDialog")).size(), 1);
        QTest::qWait(100); // screenshots only: the dialog is laid out and painted
        QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("email_dialog.png"))));
        Navigator::instance().closeDialog();
        // The dialog has to be gone, or it would be in the second picture too.
        QTRY_VERIFY(layersWith(QStringLiteral("emailDialog")).isEmpty());
    }
    storeManualUnit();
    m_fixture->backend.onJson("GET", QStringLiteral("/sales/42"), 200, emissionSale(true, true));
    // This reply is never released, so the emission is still under way when the picture is taken.
    FakeBackend::Reply held(200, "{}");
    held.hang = true;
    m_fixture->backend.on("POST", QStringLiteral("/sales/42/send_danfe"), held);
    QWidget* detail = SaleDetailsDialog::show(Sale::fromJson(emissionSale(true, true)["sale"]))->content();
    auto* emitButton = GuiHelpers::child<QPushButton>(detail, "emitNfceButton");
    QTest::mouseClick(emitButton, Qt::LeftButton);
    // Checked without polling: the press itself has to disable the button, before the wait for the
    // request begins, so that no gap is left for a second press.
    QVERIFY(!emitButton->isEnabled());
    QTRY_COMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/sales/42/send_danfe")).size(), 1);
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("sale_detail_emitting.png"))));
}

QTEST_MAIN(TestFiscalEmission)
#include "tst_fiscal_emission.moc"
