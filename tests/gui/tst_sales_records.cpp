/*
 * Exercises the cancel, e-mail, details and share flows of a sale, with real widgets on one side
 * and a scripted backend on the other. A test builds a sale from JSON with the helpers below, runs
 * one flow, and then checks the requests the backend recorded, the widgets that exist or the links
 * that were to be opened. Before each test or data row init() sets up a signed-in fixture, a fixed
 * time, a root window and a link handler that fills m_opened, and cleanup() takes them down again.
 * A function ending in _data supplies the rows of the test it is named after, and the two must
 * agree on column names and types.
 */
#include "app/controllers/sales_controller.h"
#include "app/services/sale_whatsapp_share_service.h"
#include "app/views/sales/sale_details_dialog.h"
#include "app/views/sales/sale_info_table.h"
#include "platform/app_settings.h"
#include "platform/clock.h"
#include "platform/controller_registry.h"
#include "platform/ui/navigator.h"
#include "platform/ui/open_url.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"
#include "support/time_zone.h"

#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using GuiHelpers::layersWith;

namespace {

// Local wall time. init() makes it the clock's current time, so the emission ages, the expected
// cancel time and the date in the NFS-e message all follow from it.
const QDateTime recordsNow(QDate(2025, 3, 5), QTime(14, 0, 0));

// Two units at the given price less 5.00, so the default gives a subtotal of 20.00 - 5.00 = 15.00.
// The price is written with two decimals; a test that needs a third has to overwrite "amount"
// itself.
Json productItem(double amount = 10.0)
{
    return Json {{"id", 1}, {"item_type", "Product"}, {"item_name", "Shampoo"}, {"quantity", 2},
        {"amount", QString::number(amount, 'f', 2).toStdString()}, {"discount", "5.00"}, {"used_points", 0}};
}

// The counterpart of productItem(): a sale made of this alone contains no product, which changes
// both the marking on cancellation and the buttons offered in the footer.
Json serviceItem()
{
    return Json {{"id", 2}, {"item_type", "Service"}, {"item_name", "Corte"}, {"quantity", 1}, {"amount", "50.00"},
        {"discount", "0"}, {"used_points", 0}};
}

// The base sale that the tests then modify. Its id has to match the /sales/42 paths scripted on
// the backend. Total, discount and payment are fixed and do not follow from the items passed in,
// so checks on them hold for whatever items a test chooses.
Json saleJson(Json items)
{
    return Json {{"id", 42}, {"status", "DONE"}, {"total", 1234.5}, {"discount", 10}, {"sale_items", std::move(items)},
        {"sale_payments",
            Json::array({Json {{"id", 1}, {"amount", "1234.50"}, {"payment_method_name", "Cartão de Crédito"},
                {"parcels", 3}, {"nsu", "ab12"}}})},
        {"created_at", "2025-03-05T12:30:00-03:00"}, {"professional_name", "Ana"}, {"charged_name", "Bia"}};
}

// The unit's settings as the tests place them in the local store. A document type that is switched
// off has no block at all, rather than a block with "enabled" set to false. The id is the one
// init() signs in with.
Json fiscalUnit(bool nfce, bool nfse)
{
    Json unit {{"id", 7}, {"name", "Centro"}};
    if (nfce)
        unit["nfce"]
            = Json {{"enabled", true}, {"emission_mode", "MANUAL"}, {"post_actions", {{"printer_id", "caixa"}}}};
    if (nfse)
        unit["nfse"] = Json {{"enabled", true}, {"emission_mode", "MANUAL"}};
    return unit;
}

// Returns the names in the order of the list below, not in the order of the layout, so the
// expected lists must be written in that same order. A button counts when it exists as a child,
// even if it is not visible.
QStringList footerButtons(const SaleDetailsDialog* info)
{
    QStringList names;
    for (const char* name : {"printNfceButton", "emitNfceButton", "sendEmailButton", "consultNfseButton",
             "emitNfseButton", "shareButton"}) {
        if (info->findChild<QPushButton*>(QLatin1String(name)))
            names << QLatin1String(name);
    }
    return names;
}

// What each dialog showed the moment it opened: a card that closes itself after a shortened pause may be gone
// before a poll would see it.
class RecordsOpenedLayers : public QObject {
public:
    // A filter on the application object sees the events of every widget in the GUI thread. The
    // recorder must therefore exist before the dialog of interest opens, since an earlier show
    // event is lost.
    RecordsOpenedLayers() { qApp->installEventFilter(this); }
    ~RecordsOpenedLayers() override { qApp->removeEventFilter(this); }

    // The texts of the named labels of every dialog of that name shown so far, by label name.
    QList<QHash<QString, QString>> labelsOf(const QString& name) const { return m_opened.values(name); }

protected:
    // Takes the snapshot at the show event of a layer's content widget. The event is passed on to
    // the base class and not swallowed, so the dialogs behave as they would without the recorder.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            // The isWidgetType() check above is what makes this static cast valid.
            auto* content = static_cast<QWidget*>(watched);
            OverlayLayer* layer = OverlayLayer::containing(content);
            // Children inside a dialog get show events of their own and lie in the same layer;
            // comparing with the layer's content keeps one opening from being recorded once per
            // child.
            if (layer && layer->content() == content) {
                QHash<QString, QString> labels;
                for (const QLabel* label : content->findChildren<QLabel*>()) {
                    // A label without an object name could not be looked up later, and all such
                    // labels would overwrite each other under the same empty key.
                    if (!label->objectName().isEmpty())
                        labels.insert(label->objectName(), label->text());
                }
                // Inserting into a multi-hash keeps the earlier entries, so a dialog opened twice
                // yields two snapshots and the size of labelsOf() tells how often it was shown.
                m_opened.insert(content->objectName(), labels);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Keyed by the object name of the dialog's content. The texts are copies, so they can still be
    // read after the dialog has been destroyed.
    QMultiHash<QString, QHash<QString, QString>> m_opened;
};

QString valueOf(const QWidget* root, const QString& name)
{
    auto* label = root->findChild<QLabel*>(name + QStringLiteral("Value"));
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. It calls initTestCase()
// once, init() and cleanup() around every test and every data row, and does not run the _data
// functions as tests of their own.
class TestSalesRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cancelSale_data();
    void cancelSale();
    void email_data();
    void email();
    void emailChipsAppendToTheTypedName();
    void salesInfoFooter_data();
    void salesInfoFooter();
    void salesInfoLabels_data();
    void salesInfoLabels();
    void itemSubtotalIsRoundedOnce();
    void moneyHasTheFormatsNoBreakSpace_data();
    void moneyHasTheFormatsNoBreakSpace();
    void consultNfseOpensOnlyWebLinks_data();
    void consultNfseOpensOnlyWebLinks();
    void shareOpensTheMessagingLink();
    void shareFailedLookupOpensNothing();
    void unusableShareHostSaysWhichSetting_data();
    void unusableShareHostSaysWhichSetting();
    void nfseMessageWithoutIssueTimeUsesTheClock();
    void longSaleIsPaintedNotLaidOut();
    void screenshots();

private:
    std::unique_ptr<BackendFixture> m_fixture;
    // The pointer turns null by itself if the window is destroyed elsewhere, and deleting null in
    // cleanup() does nothing.
    QPointer<RootWindow> m_root;
    // Links caught by the handler that init() installs, in the order they were requested.
    QList<QUrl> m_opened;
};

// The expected texts contain local times. In this zone the sale's 12:30 at -03:00 also reads
// 12:30, whatever zone the machine running the tests is set to.
void TestSalesRecords::initTestCase() { pinLocalTimeZone("America/Sao_Paulo"); }

// The order matters: the fixture comes first because the API address is taken from its backend,
// and the window is shown before that address is assigned.
void TestSalesRecords::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 7);
    shortenTimings();
    Clock::setNow(recordsNow);
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    ApiCore::api = m_fixture->backend.apiUrl(); // the root window sets its own
    m_opened.clear();
    // The handler stores the link and reports success, so a test can inspect what would have been
    // opened without a browser starting.
    OpenUrl::setHandlerForTests([this](const QUrl& url) {
        m_opened << url;
        return true;
    });
    // The two hosts differ so that a test can tell from a link which of the settings it was built
    // from.
    AppSettings::current().chatHost = QStringLiteral("https://chat.example");
    AppSettings::current().shareHost = QStringLiteral("https://share.example");
}

// The window goes first and the fixture last, so the backend still exists while the widgets are
// torn down. The link handler, the clock and the controller registry are shared by the whole
// process, and whatever one row left in them would carry over into the next.
void TestSalesRecords::cleanup()
{
    delete m_root;
    OpenUrl::setHandlerForTests({});
    Clock::setNow(QDateTime());
    ControllerRegistry::instance().clearForTests();
    m_fixture.reset();
}

// A sale is marked when it contains a product, was emitted less than 900 seconds ago and is not
// canceled yet. With the clock at 14:00:00, 899 seconds is an emission at 13:45:01 and still
// counts, while 900 seconds is 13:45:00 and no longer does. Where no time applies, the expected
// value is the text "null", not a JSON null.
void TestSalesRecords::cancelSale_data()
{
    QTest::addColumn<bool>("products");
    QTest::addColumn<int>("emittedSecondsAgo"); // -1: no emission_at
    QTest::addColumn<QString>("canceledAt"); // as the sale already carries it
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("sentCanceledAt");
    QTest::addColumn<bool>("result");

    const QString now = QStringLiteral("2025-03-05 14:00:00.000");
    QTest::newRow("products at T-899 s are marked") << true << 899 << QString() << 200 << true << now << true;
    QTest::newRow("products at T-900 s are not") << true << 900 << QString() << 200 << false << "null" << true;
    QTest::newRow("services only are never marked") << false << 10 << QString() << 200 << false << "null" << true;
    QTest::newRow("no emission time") << true << -1 << QString() << 200 << false << "null" << true;
    // Ten seconds and a product would qualify, but the time the sale already carries wins. It is
    // sent reformatted, with a space and milliseconds, and keeps its Z because it was given in
    // UTC.
    QTest::newRow("already canceled keeps its time") << true << 10 << QStringLiteral("2025-03-05T13:59:00Z") << 200
                                                     << false << QStringLiteral("2025-03-05 13:59:00.000Z") << true;
    // Marking happens before the answer is known, so a refused cancellation still has the mark and
    // the local copy; the result alone turns false.
    QTest::newRow("refused is false") << true << 899 << QString() << 500 << true << now << false;
}

// Cancels the sale through the controller, then checks three traces of it: the change signals, the
// body of the DELETE request and the file left on disk.
void TestSalesRecords::cancelSale()
{
    QFETCH(bool, products);
    QFETCH(int, emittedSecondsAgo);
    QFETCH(QString, canceledAt);
    QFETCH(int, status);
    QFETCH(bool, marked);
    QFETCH(QString, sentCanceledAt);
    QFETCH(bool, result);

    Json json = saleJson(Json::array({products ? productItem() : serviceItem()}));
    // For 899 seconds this writes 2025-03-05T13:45:01. A local time gets no offset in this format,
    // so it is read back as local time.
    if (emittedSecondsAgo >= 0)
        json["emission_at"] = recordsNow.addSecs(-emittedSecondsAgo).toString(Qt::ISODate).toStdString();
    if (!canceledAt.isEmpty())
        json["canceled_at"] = canceledAt.toStdString();
    const Sale sale = Sale::fromJson(json);
    m_fixture->backend.onJson("DELETE", QStringLiteral("/sales/42"), status, Json {{"message", "x"}});

    SalesController controller;
    int changes = 0;
    // Connected before the call so that no signal is missed. Exactly two are expected for each
    // cancellation, and a refused one is no exception.
    connect(&controller, &SalesController::changed, this, [&changes] { ++changes; });
    QCOMPARE(await(controller.cancelSale(sale, QStringLiteral("Erro no lançamento"))), result);
    QCOMPARE(changes, 2);

    const auto deletes = m_fixture->backend.requestsTo("DELETE", QStringLiteral("/sales/42"));
    // One request even when the backend answers 500: a failed cancellation is not repeated.
    QCOMPARE(deletes.size(), 1);
    const Json body = *deletes.first().json;
    QCOMPARE(QString::fromStdString(body["reason"].get<std::string>()), QStringLiteral("Erro no lançamento"));
    // Reading the field as a string also requires it to be one; a real JSON null would throw here.
    QCOMPARE(QString::fromStdString(body["canceled_at"].get<std::string>()), sentCanceledAt);
    // The mark is a cancel_xml field holding an empty string. The type is tested first because
    // get() throws on a value that is not a string.
    QCOMPARE(body["cancel_xml"].is_string() && body["cancel_xml"].get<std::string>().empty(), marked);

    // The sale's id is part of the file name, so this has to follow the id set in saleJson().
    const QString file
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/cancel_sale_42_cfe.xml");
    // The copy is written before the request goes out: by now it is there, or it never will be.
    QCOMPARE(QFileInfo::exists(file), marked);
    if (marked)
        QCOMPARE(QFileInfo(file).size(), 0);
    // Every row uses the same file name; a copy left behind would make the next unmarked row find
    // a file.
    QFile::remove(file);
}

// The three outcomes are told apart by the columns: an empty field gives a snackbar and no
// request, a sale without an authorised document gives a result card and no request, and anything
// else reaches the backend once. The e-mail dialog closes after a success and stays open in the
// other cases.
void TestSalesRecords::email_data()
{
    QTest::addColumn<bool>("withXml");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("sentAddress"); // empty: no request
    QTest::addColumn<QString>("card"); // the result card's text; empty: none
    QTest::addColumn<QString>("errorTitle");
    QTest::addColumn<bool>("dialogStays");

    QTest::newRow("empty field") << true << QString() << 200 << QString() << QString() << QString() << true;
    QTest::newRow("no authorised xml") << false << QStringLiteral("a@b.com") << 200 << QString()
                                       << QStringLiteral("A venda não possui cupom emitido") << QString() << true;
    QTest::newRow("sent") << true << QStringLiteral("a@b.com") << 200 << QStringLiteral("a@b.com")
                          << QStringLiteral("Email enviado!") << QString() << false;
    // A refusal shows two things at once: the result card with its general text, and an error card
    // whose title is checked separately.
    QTest::newRow("refused with a message")
        << true << QStringLiteral("a@b.com") << 500 << QStringLiteral("a@b.com")
        << QStringLiteral("Falha ao enviar o email") << QStringLiteral("Erro ao enviar e-mail") << true;
    QTest::newRow("leading space is sent untrimmed") << true << QStringLiteral(" a@b") << 200 << QStringLiteral(" a@b")
                                                     << QStringLiteral("Email enviado!") << QString() << false;
    // Form decoding reads a bare plus in a query string as a space, so the address has to be
    // encoded in a way that brings the plus through unchanged.
    QTest::newRow("plus arrives as plus") << true << QStringLiteral("a+b@c.com") << 200 << QStringLiteral("a+b@c.com")
                                          << QStringLiteral("Email enviado!") << QString() << false;
}

// Types an address, confirms, and follows the chain of dialogs until it settles. The waits come in
// the order in which the cards appear and disappear, and the request is counted after that.
void TestSalesRecords::email()
{
    QFETCH(bool, withXml);
    QFETCH(QString, typed);
    QFETCH(int, status);
    QFETCH(QString, sentAddress);
    QFETCH(QString, card);
    QFETCH(QString, errorTitle);
    QFETCH(bool, dialogStays);

    Sale sale = Sale::fromJson(saleJson(Json::array({productItem()})));
    // This field is what separates a sale that can be sent from the "no authorised xml" row.
    if (withXml)
        sale.authorizationXml = QStringLiteral("<nfeProc/>");
    m_fixture->backend.onJson("POST", QStringLiteral("/sales/42/send_xml"), status, Json {{"message", "caixa cheia"}});

    // A dialog under the e-mail dialog, as the print-and-e-mail dialog is: it must outlive the e-mail chain.
    auto* under = new QLabel(QStringLiteral("under"));
    under->setObjectName(QStringLiteral("underDialog"));
    QPointer<OverlayLayer> underLayer = Navigator::instance().showDialog(under);
    SalesController controller;
    // Created before the sending starts, because the result card may open and close between two
    // polls.
    RecordsOpenedLayers opened;
    controller.sendNfeEmail(42, sale);
    // Checked without polling: the e-mail dialog has to be open as soon as sendNfeEmail() returns.
    QCOMPARE(layersWith(QStringLiteral("emailDialog")).size(), 1);
    QPointer<OverlayLayer> dialog = layersWith(QStringLiteral("emailDialog")).first();
    auto* field = GuiHelpers::child<QLineEdit>(dialog->content(), "emailLineEdit");
    QTest::keyClicks(field, typed);
    QTest::mouseClick(GuiHelpers::child<QPushButton>(dialog->content(), "emailConfirmButton"), Qt::LeftButton);

    if (typed.isEmpty()) {
        QTRY_VERIFY(Navigator::instance().isSnackbarOpen());
    } else if (!card.isEmpty()) {
        QTRY_COMPARE(opened.labelsOf(QStringLiteral("emailResultCard")).size(), 1);
        QCOMPARE(
            opened.labelsOf(QStringLiteral("emailResultCard")).first().value(QStringLiteral("emailResultLabel")), card);
    }
    if (!errorTitle.isEmpty()) {
        QTRY_COMPARE(layersWith(QStringLiteral("errorCard")).size(), 1);
        QCOMPARE(
            GuiHelpers::child<QLabel>(layersWith(QStringLiteral("errorCard")).first()->content(), "errorCardTitleLabel")
                ->text(),
            errorTitle);
    }
    // The outcome has been waited for above, so the sending state must have ended by now without
    // any further delay.
    QVERIFY(!controller.isSending());
    // After its pause the result card goes, and the e-mail dialog with it only after a success.
    QTRY_COMPARE(layersWith(QStringLiteral("emailResultCard")).size(), 0);
    // A dialog counts as gone both when it has been deleted, which empties the pointer, and when
    // it is merely closed. For a dialog that stays this passes at once, which is why the wait for
    // the result card comes first.
    QTRY_COMPARE(bool(dialog && !dialog->isClosed()), dialogStays);
    QVERIFY(underLayer && !underLayer->isClosed());

    const auto sent = m_fixture->backend.requestsTo("POST", QStringLiteral("/sales/42/send_xml"));
    QCOMPARE(sent.size(), sentAddress.isEmpty() ? 0 : 1);
    if (!sentAddress.isEmpty())
        QCOMPARE(sent.first().queryValue(QStringLiteral("email")), sentAddress);
}

// A chip adds its domain to the end of whatever the field holds and does not replace a domain
// already there, so two clicks give two domains. The empty sale also shows that the dialog opens
// without an authorised document; that is checked on confirming.
void TestSalesRecords::emailChipsAppendToTheTypedName()
{
    SalesController controller;
    controller.sendNfeEmail(42, Sale());
    QWidget* dialog = layersWith(QStringLiteral("emailDialog")).first()->content();
    auto* field = GuiHelpers::child<QLineEdit>(dialog, "emailLineEdit");
    QTest::keyClicks(field, QStringLiteral("ana"));
    QTest::mouseClick(GuiHelpers::child<QPushButton>(dialog, "emailChip1"), Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("ana@hotmail.com"));
    QTest::mouseClick(GuiHelpers::child<QPushButton>(dialog, "emailChip0"), Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("ana@hotmail.com@gmail.com"));
    // The controller has to follow text set by a chip as well as text typed by hand.
    QCOMPARE(controller.emailText(), field->text());
}

// Printing needs the unit's NFC-e settings, while e-mailing and sharing need just the document.
// Emitting is offered for a document that does not exist yet, and for services the customer must
// also have a tax id. With both documents present the footer's share button gives way to the ones
// on the cards, and a canceled sale has an empty footer.
void TestSalesRecords::salesInfoFooter_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<bool>("nfceSettings");
    QTest::addColumn<bool>("nfseSettings");
    QTest::addColumn<QStringList>("buttons");

    QTest::newRow("done with NFC-e and settings")
        << QByteArray("nfce") << true << false << QStringList {"printNfceButton", "sendEmailButton", "shareButton"};
    QTest::newRow("done with NFC-e, no settings")
        << QByteArray("nfce") << false << false << QStringList {"sendEmailButton", "shareButton"};
    QTest::newRow("products and services, no documents")
        << QByteArray("products") << true << true << QStringList {"emitNfceButton", "emitNfseButton"};
    QTest::newRow("canceled with both") << QByteArray("canceled") << true << true << QStringList {};
    QTest::newRow("services, customer without tax id") << QByteArray("noTaxId") << true << true << QStringList {};
    QTest::newRow("services with tax id") << QByteArray("services") << true << true << QStringList {"emitNfseButton"};
    QTest::newRow("both documents") << QByteArray("both") << true << true
                                    << QStringList {"printNfceButton", "sendEmailButton", "consultNfseButton"};
}

// Turns the kind into a sale by adding document fields or removing items, then compares the
// footer. The kind "products" matches none of the branches and keeps the sale as built, with a
// product, a service and no document.
void TestSalesRecords::salesInfoFooter()
{
    QFETCH(QByteArray, kind);
    QFETCH(bool, nfceSettings);
    QFETCH(bool, nfseSettings);
    QFETCH(QStringList, buttons);

    // Stored before the dialog is constructed, since the footer depends on the unit's settings.
    LocalStore::instance().set(StoreKey::unit, fiscalUnit(nfceSettings, nfseSettings));
    Json json = saleJson(Json::array({productItem(), serviceItem()}));
    json["customer_id"] = 9;
    json["customer_name"] = "Carla";
    json["customer_federal_tax_id"] = "12345678909";
    const Json nfce {{"access_key", "3525"}, {"invoice_number", 12}, {"invoice_serie", 1}};
    const Json nfse {{"nfse_number", "77"}, {"nfse_serie", "A"}, {"nfse_url", "https://nfse.example/77"}};
    if (kind == "nfce" || kind == "both" || kind == "canceled")
        json.update(nfce);
    if (kind == "both" || kind == "canceled")
        json.update(nfse);
    if (kind == "canceled")
        json["status"] = "CANCELED";
    if (kind == "noTaxId" || kind == "services") {
        // Leaving out the product removes the reason to offer an NFC-e, so the service rules are
        // tested alone.
        json["sale_items"] = Json::array({serviceItem()});
        if (kind == "noTaxId")
            json.erase("customer_federal_tax_id");
    }
    // The dialog is never shown; its buttons are looked up as children, which works without a
    // window on screen.
    SaleDetailsDialog info({Sale::fromJson(json)});
    QCOMPARE(footerButtons(&info), buttons);
    // The cards' own share buttons show whenever both documents do, a canceled sale too.
    const bool both = kind == "both" || kind == "canceled";
    QCOMPARE(info.findChild<QPushButton*>(QStringLiteral("nfceShareButton")) != nullptr, both);
    QCOMPARE(info.findChild<QPushButton*>(QStringLiteral("nfseShareButton")) != nullptr, both);
    QVERIFY(GuiHelpers::labelsArePlain(&info));
}

// Each row changes one field of the sale and names the block it shows up in. The block is a
// prefix: "infoTaxId" stands for the labels infoTaxIdLabel and infoTaxIdValue.
void TestSalesRecords::salesInfoLabels_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("block"); // objectName prefix
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");

    QTest::newRow("11 digits: CPF") << "customer_federal_tax_id"
                                    << "12345678909"
                                    << "infoTaxId"
                                    << "CPF"
                                    << "123.456.789-09";
    QTest::newRow("12 digits: CNPJ as stored") << "customer_federal_tax_id"
                                               << "123456789012"
                                               << "infoTaxId"
                                               << "CNPJ"
                                               << "123456789012";
    // The stored punctuation and the trailing x are not digits. The 14 digits that remain decide
    // on CNPJ and are grouped afresh.
    QTest::newRow("14 digits: CNPJ") << "customer_federal_tax_id"
                                     << "12.345.678/0001-95x"
                                     << "infoTaxId"
                                     << "CNPJ"
                                     << "12.345.678/0001-95";
    QTest::newRow("11-digit phone") << "customer_phone"
                                    << "11987654321"
                                    << "infoPhone"
                                    << "Telefone"
                                    << "(11) 98765-4321";
    QTest::newRow("10-digit phone") << "customer_phone"
                                    << "1133334444"
                                    << "infoPhone"
                                    << "Telefone"
                                    << "(11) 3333-4444";
    // The sale keeps the name "Carla" here, yet without a customer id the counter-sale text is
    // shown. The empty value is not used by the test.
    QTest::newRow("no customer") << "customer_id"
                                 << ""
                                 << "infoCustomer"
                                 << "Cliente"
                                 << "Venda Balcão";
    // In the pinned zone 17:45:10Z would be 14:45, so the expected 17:45 proves there is no
    // conversion. The seconds are dropped.
    QTest::newRow("canceled at reads in UTC") << "canceled_at"
                                              << "2025-03-05T17:45:10Z"
                                              << "infoCanceledAt"
                                              << "Cancelada em"
                                              << "05/03/2025 17:45";
    // Setting the status to DONE leaves the base sale unchanged. Its creation time would read
    // 15:30 in UTC, so 12:30 proves the conversion to local time.
    QTest::newRow("created at reads in local time") << "status"
                                                    << "DONE"
                                                    << "infoCreatedAt"
                                                    << "Realizada em"
                                                    << "05/03/2025 12:30";
}

void TestSalesRecords::salesInfoLabels()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, block);
    QFETCH(QString, label);
    QFETCH(QString, shown);

    Json json = saleJson(Json::array({productItem()}));
    json["customer_id"] = 9;
    json["customer_name"] = "Carla";
    // Most fields are simply overwritten. A missing customer needs the id removed instead, and a
    // cancel time also needs the canceled status and a reason to make a consistent sale.
    if (field == QLatin1String("customer_id")) {
        json.erase("customer_id");
    } else if (field == QLatin1String("canceled_at")) {
        json["status"] = "CANCELED";
        json["canceled_at"] = value.toStdString();
        json["reason"] = "Erro";
    } else {
        json[field.toStdString()] = value.toStdString();
    }
    SaleDetailsDialog info({Sale::fromJson(json)});
    QCOMPARE(valueOf(&info, block), shown);
    // Every sale here has 2 x 10,00 less 5,00 and a credit card in 3 parcels.
    const auto* items = GuiHelpers::child<SaleInfoTable>(&info, "salesInfoItemsTable");
    const auto* payments = GuiHelpers::child<SaleInfoTable>(&info, "salesInfoPaymentsTable");
    // Row 0 is the header, so the first item is row 1; column 4 holds the subtotal and column 3
    // the discount. The format puts a plain space and then a no-break space after the currency
    // sign, and the comparison needs both.
    QCOMPARE(items->cellText(1, 4), QStringLiteral("R$ ") + QChar(0x00A0) + QStringLiteral("15,00"));
    QCOMPARE(payments->cellText(1, 0), QStringLiteral("Cartão de Crédito  3x  NSU ab12"));
    // The last row holds the totals. Its 10,00 is the sale's own discount, not the 5,00 taken off
    // the item.
    QCOMPARE(
        items->cellText(items->rowCount() - 1, 3), QStringLiteral("R$ ") + QChar(0x00A0) + QStringLiteral("10,00"));
    // The temporary byte array lives until the end of the whole statement, so the pointer taken
    // from it is valid during the lookup.
    QCOMPARE(GuiHelpers::child<QLabel>(&info, (block + QStringLiteral("Label")).toLatin1().constData())->text(), label);
}

void TestSalesRecords::itemSubtotalIsRoundedOnce()
{
    // Used to round the price first: 3 x 0.13 - 0.10 = 0.29, where the sale was made as 0.38 - 0.10.
    Json item = productItem();
    item["quantity"] = 3;
    // Set as text because productItem() would write two decimals. 3 x 0.125 = 0.375 becomes 0.38,
    // and less 0.10 that leaves the expected 0,28.
    item["amount"] = "0.125";
    item["discount"] = "0.10";
    SaleDetailsDialog info({Sale::fromJson(saleJson(Json::array({item})))});
    QCOMPARE(GuiHelpers::child<SaleInfoTable>(&info, "salesInfoItemsTable")->cellText(1, 4),
        QStringLiteral("R$ ") + QChar(0x00A0) + QStringLiteral("0,28"));
}

// The total row is given as -1 because its position depends on the number of items; the other rows
// count from the header at 0.
void TestSalesRecords::moneyHasTheFormatsNoBreakSpace_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row"); // -1: the total row
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("amount"); // after "R$ ", the no-break space and this
    // Two at 10,00 less 5,00; the sale's discount 10 and total 1234,50, paid at once.
    QTest::newRow("price") << "salesInfoItemsTable" << 1 << 1 << "10,00";
    QTest::newRow("item discount") << "salesInfoItemsTable" << 1 << 3 << "5,00";
    QTest::newRow("subtotal") << "salesInfoItemsTable" << 1 << 4 << "15,00";
    QTest::newRow("sale discount") << "salesInfoItemsTable" << -1 << 3 << "10,00";
    QTest::newRow("sale total") << "salesInfoItemsTable" << -1 << 4 << "1.234,50";
    QTest::newRow("payment") << "salesInfoPaymentsTable" << 1 << 1 << "1.234,50";
}

// The sale has one item, so its table has three rows: header, item and totals. A row of -1
// therefore resolves to row 2.
void TestSalesRecords::moneyHasTheFormatsNoBreakSpace()
{
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, amount);
    SaleDetailsDialog info({Sale::fromJson(saleJson(Json::array({productItem()})))});
    const auto* cells = GuiHelpers::child<SaleInfoTable>(&info, table.toLatin1().constData());
    QCOMPARE(
        cells->cellText(row < 0 ? cells->rowCount() - 1 : row, column), QStringLiteral("R$ ") + QChar(0x00A0) + amount);
}

void TestSalesRecords::longSaleIsPaintedNotLaidOut()
{
    // A sale of thousands of items and payments: its rows are painted, not made of a label per cell.
    Json items = Json::array();
    Json payments = Json::array();
    for (int i = 0; i < 3000; ++i) {
        Json item = productItem();
        // Numbered names make a single row recognisable, so the check below can prove that the
        // last item sits where it is expected.
        item["item_name"] = "Item " + std::to_string(i);
        items.push_back(item);
        payments.push_back(
            {{"id", i + 1}, {"amount", "1.00"}, {"payment_method_name", "Pix"}, {"parcels", 1}, {"nsu", ""}});
    }
    Json json = saleJson(items);
    json["sale_payments"] = payments;
    SaleDetailsDialog info({Sale::fromJson(json)});
    // One label per cell would mean 3000 x 5 = 15000 labels for the items alone. The limit of 100
    // leaves room for the labels around the tables.
    const int labels = int(info.findChildren<QLabel*>().size());
    QVERIFY2(labels < 100, qPrintable(QString::number(labels)));
    const auto* table = GuiHelpers::child<SaleInfoTable>(&info, "salesInfoItemsTable");
    // 3000 items plus the header and the total row. Item 2999 is therefore found in row 3000, and
    // the payments table follows the same count.
    QCOMPARE(table->rowCount(), 3002);
    QCOMPARE(table->cellText(3000, 0), QStringLiteral("Item 2999"));
    QCOMPARE(GuiHelpers::child<SaleInfoTable>(&info, "salesInfoPaymentsTable")->rowCount(), 3002);
    // Painted: the last item's row shows its name once scrolled to.
    info.resize(980, 720);
    // Qualified because the dialog class has a show() of its own that takes a sale and hides the
    // one inherited from QWidget.
    info.QWidget::show();
    auto* scroll = GuiHelpers::child<QScrollArea>(&info, "salesInfoDetailsScroll");
    // Polled because the layout settles after the show event. A scroll range above 3000 x 20 =
    // 60000 pixels proves that the painted rows take up real height in the scroll area.
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 3000 * 20);
}

// The scheme alone does not decide: the last row is an https link too, but it carries a user name
// and password and must not open.
void TestSalesRecords::consultNfseOpensOnlyWebLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << "https://nfse.example/77" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("UNC path") << "\\\\server\\share\\x" << false;
    QTest::newRow("user info") << "https://u:p@nfse.example/77" << false;
}

// The consult button exists for every one of these links, so the decision falls at the click. The
// count is compared right after it, without waiting, for links that open and links that do not.
void TestSalesRecords::consultNfseOpensOnlyWebLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, opens);
    LocalStore::instance().set(StoreKey::unit, fiscalUnit(false, true));
    Json json = saleJson(Json::array({serviceItem()}));
    json.update(Json {{"customer_id", 9}, {"customer_federal_tax_id", "12345678909"}, {"nfse_number", "77"},
        {"nfse_url", link.toStdString()}});
    SaleDetailsDialog info({Sale::fromJson(json)});
    QTest::mouseClick(GuiHelpers::child<QPushButton>(&info, "consultNfseButton"), Qt::LeftButton);
    QCOMPARE(m_opened.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(m_opened.first().toString(), link);
}

// Covers both targets. With a customer, the phone comes from the customer record on the backend,
// since the sale itself has none here, and is reduced to its digits for the chat link. Without a
// customer, the message goes to the share host, where the user picks the recipient.
void TestSalesRecords::shareOpensTheMessagingLink()
{
    Json json = saleJson(Json::array({productItem()}));
    json.update(Json {{"customer_id", 9}, {"customer_name", "João"}, {"qrcode_url", "https://sefaz.example/q?p=1"}});
    m_fixture->backend.onJson(
        "GET", QStringLiteral("/customers/9"), 200, Json {{"customer", {{"id", 9}, {"phone", "(11) 98765-4321"}}}});
    await(SaleWhatsappShareService::shareNfce(Sale::fromJson(json)));
    QCOMPARE(m_opened.size(), 1);
    // Compared in encoded form because the escapes are the point: the characters / ? = of the
    // receipt link must not be taken for parts of the outer address, and %20%C2%A0 is the space
    // and no-break space of the amount.
    QCOMPARE(m_opened.first().toString(QUrl::FullyEncoded),
        QStringLiteral("https://chat.example/11987654321?text=Ol%C3%A1%2C%20Jo%C3%A3o!%20%F0%9F%91%8B%0A%0AObrigado(a)"
                       "%20por%20comprar%20com%20a%20unidade!%0A%0AVenda%3A%2042%0AData%3A%2005%2F03%2F2025%2012%3A30"
                       "%0ATotal%3A%20R%24%20%C2%A01.234%2C50%0A%0AAcesse%20seu%20cupom%20fiscal%3A%0A"
                       "https%3A%2F%2Fsefaz.example%2Fq%3Fp%3D1"));

    // No customer: the share link, greeting without a name.
    m_opened.clear();
    json.erase("customer_id");
    json.erase("customer_name");
    await(SaleWhatsappShareService::shareNfce(Sale::fromJson(json)));
    QCOMPARE(m_opened.size(), 1);
    // Comparing the beginning is enough: it fixes the host and a greeting that goes straight from
    // "Olá" to the exclamation mark, without the comma and name.
    QVERIFY(m_opened.first()
                .toString(QUrl::FullyEncoded)
                .startsWith(QStringLiteral("https://share.example/send?text=Ol%C3%A1!%20%F0%9F%91%8B%0A")));
}

// A failed customer lookup reaches the caller as an error. It does not fall back to the share
// link, although init() has configured a usable share host.
void TestSalesRecords::shareFailedLookupOpensNothing()
{
    Json json = saleJson(Json::array({productItem()}));
    json["customer_id"] = 9;
    m_fixture->backend.onJson("GET", QStringLiteral("/customers/9"), 500, Json {{"message", "x"}});
    QVERIFY(awaitError(SaleWhatsappShareService::shareNfce(Sale::fromJson(json))).has_value());
    QCOMPARE(m_opened.size(), 0);
}

// The first two rows leave the other host usable, so blaming the wrong setting would fail. In the
// third the chat host is empty as well, but the message has to be about the share host, because
// that is the one the button uses.
void TestSalesRecords::unusableShareHostSaysWhichSetting_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("chatHost");
    QTest::addColumn<QString>("shareHost");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("setting");
    const QString unset = QStringLiteral("O endereço do serviço de mensagens não está configurado neste computador.");
    QTest::newRow("share, no share host") << "nfceShareButton"
                                          << "https://chat.example"
                                          << "" << unset << "BRISANEL_SHARE_HOST";
    QTest::newRow("phone icon, no chat host") << "infoPhoneChatButton"
                                              << ""
                                              << "https://share.example" << unset << "BRISANEL_CHAT_HOST";
    QTest::newRow("share host not https") << "nfceShareButton"
                                          << ""
                                          << "http://share.example"
                                          << "O endereço do serviço de mensagens não é um endereço https:// válido."
                                          << "--share-host";
}

void TestSalesRecords::unusableShareHostSaysWhichSetting()
{
    QFETCH(QString, button);
    QFETCH(QString, chatHost);
    QFETCH(QString, shareHost);
    QFETCH(QString, message);
    QFETCH(QString, setting);
    // Replaces the hosts from init(), which sets them again before the next row.
    AppSettings::current().chatHost = chatHost;
    AppSettings::current().shareHost = shareHost;
    // Both documents (the share shows then) and a phone on the sale, but none on the stored customer: the share
    // takes the share link, the phone icon the chat link.
    Json json = saleJson(Json::array({productItem()}));
    json.update(Json {{"customer_id", 9}, {"customer_name", "João"}, {"customer_phone", "(11) 98765-4321"},
        {"access_key", "35250312345678000199650010000000421000000420"}, {"nfse_number", "77"}});
    m_fixture->backend.onJson("GET", QStringLiteral("/customers/9"), 200, Json {{"customer", {{"id", 9}}}});
    SaleDetailsDialog info({Sale::fromJson(json)});
    // Looked up by the common base class, so the test does not depend on which kind of button each
    // of the two is.
    QTest::mouseClick(GuiHelpers::child<QAbstractButton>(&info, button.toLatin1().constData()), Qt::LeftButton);
    // It used to do nothing and say nothing.
    QTRY_COMPARE(GuiHelpers::layersWith(QStringLiteral("errorCard")).size(), 1);
    OverlayLayer* card = GuiHelpers::layersWith(QStringLiteral("errorCard")).first();
    QCOMPARE(GuiHelpers::child<QLabel>(card, "errorCardTitleLabel")->text(),
        QStringLiteral("Compartilhamento indisponível"));
    QCOMPARE(GuiHelpers::child<QLabel>(card, "errorCardMessageLabel")->text(), message);
    // The message is compared in full, but the details need only contain the name of the setting
    // and may say more.
    const QString details = GuiHelpers::child<QLabel>(card, "errorCardDetailsLabel")->text();
    QVERIFY2(details.contains(setting), qPrintable(details));
    QCOMPARE(m_opened.size(), 0);
}

// The sale was created at 12:30 but the date line must read 14:00, so the time comes from the
// clock and not from the sale. The message has 13 lines in fixed places, and a refused link leaves
// its line empty instead of removing it, so the other positions stay the same.
void TestSalesRecords::nfseMessageWithoutIssueTimeUsesTheClock()
{
    Json json = saleJson(Json::array({serviceItem()}));
    json.update(Json {{"nfse_number", "77"}, {"nfse_serie", "A"}, {"nfse_url", "javascript:alert(1)"}});
    const QString message = SaleWhatsappShareService::buildNfseMessage(Sale::fromJson(json));
    const QStringList lines = message.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines.at(5), QStringLiteral("Data: 05/03/2025 14:00"));
    QCOMPARE(lines.at(6), QStringLiteral("Valor: R$ ") + QChar(0x00A0) + QStringLiteral("1.234,50"));
    QCOMPARE(lines.at(8), QStringLiteral("NFS-e: 77"));
    QCOMPARE(lines.at(9), QStringLiteral("Série: A"));
    // Only a web link enters the message.
    QCOMPARE(lines.at(12), QString());
}

// Runs when the environment variable gives a directory and is skipped otherwise. It takes two
// pictures of the root window: first with the error card over the sale, then with the sale alone.
void TestSalesRecords::screenshots()
{
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    // Without a share host the click below brings up the error card that the first picture is to
    // show.
    AppSettings::current().shareHost.clear();
    Json json = saleJson(Json::array({productItem()}));
    // Both documents are set because the card's share button appears when the sale has the two of
    // them.
    json.update(Json {{"access_key", "35250312345678000199650010000000421000000420"}, {"nfse_number", "77"}});
    // Opened as a layer of the running window, unlike the dialogs built directly in other tests,
    // because the picture is taken of the root window.
    OverlayLayer* layer = SaleDetailsDialog::show(Sale::fromJson(json));
    QVERIFY(layer);
    QTest::mouseClick(GuiHelpers::child<QPushButton>(layer, "nfceShareButton"), Qt::LeftButton);
    QTRY_COMPARE(GuiHelpers::layersWith(QStringLiteral("errorCard")).size(), 1);
    QTest::qWait(100); // screenshots only: the card is painted
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("share_not_configured.png"))));
    GuiHelpers::layersWith(QStringLiteral("errorCard")).first()->close();
    // Closing may take a moment, so the second picture waits until the card has really gone.
    QTRY_VERIFY(GuiHelpers::layersWith(QStringLiteral("errorCard")).isEmpty());
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("sale_details.png"))));
}

// Generates a main() with a QApplication, which the widgets need. The moc output is included after
// it because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestSalesRecords)
#include "tst_sales_records.moc"
