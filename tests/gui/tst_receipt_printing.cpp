/*
 * Runs receipt printing from sale to spooler with a fake spooler and a real window, and checks
 * each outcome in three places: the returned bool, the jobs and calls the spooler recorded, and
 * the layers on screen. The print coroutine is started but not awaited, so the test can click the
 * dialogs it opens while it is suspended and then poll for its result. A data row scripts the
 * printers, one fault and the dialog answers; these must be set on the fake before the coroutine
 * starts. The later tests look at the choice dialog alone and at a CUPS library that cannot be
 * loaded.
 */
#include "app/services/cfe_print_service.h"
#include "app/widgets/printer_selection_dialog.h"
#ifndef Q_OS_WIN
#include "platform/printing/cups_spooler_api.h"
#endif
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/fake_spooler_api.h"
#include "support/gui_helpers.h"
#include "support/receipt_fixtures.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QtTest>

using GuiHelpers::layersWith;

namespace {
// What the sale carries as its authorization XML. Absent leaves the field as Sale constructs it
// while Empty assigns a QString to it; the rows expect the same card for both.
enum class Document { Nfce, Absent, Empty, Unreadable, NotPrintable };
// One fault per row, so a failing print has a single cause. printCfe turns each value into fields
// of the fake spooler.
enum class Fault { None, OpenError, StartDocError, ShortWrite, PageStartFails };

// Copies a task's result to a place the test can poll: *result stays empty until the task ends, so
// has_value() means "finished". If the task throws, the assignment is skipped and *result stays
// empty. The pointed-to optional must outlive the coroutine, which is why callers declare it
// before the returned task.
template <typename T> QCoro::Task<void> keep(QCoro::Task<T> task, std::optional<T>* result)
{
    *result = co_await std::move(task);
}

// Builds a sale in which just the XML varies between cases; the id is the same for all of them.
Sale saleWith(Document document)
{
    Sale sale;
    sale.id = 42;
    switch (document) {
    case Document::Nfce:
        sale.authorizationXml = QString::fromUtf8(ReceiptFixtures::nfceXml);
        break;
    case Document::Absent:
        break;
    case Document::Empty:
        sale.authorizationXml = QString();
        break;
    case Document::Unreadable:
        // Two elements are opened and neither is closed, so this is not well-formed XML and
        // parsing it fails before any receipt field is read.
        sale.authorizationXml = QStringLiteral("<nfeProc><NFe>");
        break;
    case Document::NotPrintable:
        // Still well-formed XML, but the quantity is a word instead of a number, so the failure
        // comes later, when the receipt is laid out. The replacement needs the fixture to contain
        // exactly this qCom text; otherwise the XML stays unchanged and the row's expected error
        // does not come.
        sale.authorizationXml
            = QString::fromUtf8(ReceiptFixtures::nfceXml)
                  .replace(QStringLiteral("<qCom>2.0000</qCom>"), QStringLiteral("<qCom>dois</qCom>"));
        break;
    }
    return sale;
}

// A missing label gives a null QString, which compares equal to an empty one. An expected empty
// text therefore holds whether the label is blank or not there at all.
QString labelText(QWidget* content, const char* name)
{
    auto* label = content->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QString();
}

// Finds a printer's radio button by its shown text. Qt reads a single & in button text as a
// shortcut marker, so a literal one is doubled; undoing that turns "Balcão && Caixa" back into
// "Balcão & Caixa" before comparing. Returns nullptr when no button matches.
QRadioButton* radioFor(QWidget* dialog, const QString& printer)
{
    for (QRadioButton* radio : dialog->findChildren<QRadioButton*>(QStringLiteral("printerRadioButton"))) {
        if (radio->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == printer)
            return radio;
    }
    return nullptr;
}
} // namespace

// Needed for addColumn and QFETCH to carry the enums. The macro specializes a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Document)
Q_DECLARE_METATYPE(Fault)

class TestReceiptPrinting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init and cleanup around each data row as well as each plain test, so no row sees
    // the window or the jobs of the row before it.
    void init();
    void cleanup();
    void printCfe_data();
    void printCfe();
    void choiceDialogAsksForAPrinter();
    void missingPrintingLibraryIsShownOnTheCard_data();
    void missingPrintingLibraryIsShownOnTheCard();

private:
    // A QPointer turns null if the window is destroyed elsewhere, and deleting null in cleanup
    // does nothing.
    QPointer<RootWindow> m_root;
    std::unique_ptr<FakeSpoolerApi> m_spooler;
};

void TestReceiptPrinting::init()
{
    m_root = GuiHelpers::showRoot();
    m_spooler = std::make_unique<FakeSpoolerApi>();
}

void TestReceiptPrinting::cleanup()
{
    delete m_root;
    m_spooler.reset();
}

void TestReceiptPrinting::printCfe_data()
{
    // Every row must stream its values in this column order and with these exact types; QtTest
    // checks the types when the row is built, not when it is compiled.
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<Document>("document");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QStringList>("answers"); // one per choice dialog: the printer to choose, "" to cancel
    QTest::addColumn<QString>("printedOn"); // empty when nothing is printed
    QTest::addColumn<QString>("cardTitle");
    QTest::addColumn<QString>("cardMessage");
    QTest::addColumn<QString>("cardDetails");
    QTest::addColumn<QString>("snackbar"); // title and message

    const QStringList two {QStringLiteral("HP LaserJet"), QStringLiteral("caixa_01")};
    const QString failed = QStringLiteral("Não foi possível imprimir o Cupom Fiscal.");
    const QString printError = QStringLiteral("Erro na impressão");
    const QString canceled = QStringLiteral("Exception: Impressão cancelada pelo usuário");
    // The part before the bar is the title, here empty, and the part after it is the message.
    // printCfe joins the two labels the same way before comparing.
    const QString success = QStringLiteral("|Cupom Fiscal impresso com sucesso");

    // The wanted name differs from the listed one in letter case and in its separator, yet must
    // match without asking. No answer is scripted, so an unexpected dialog would leave the print
    // waiting and the row would time out.
    QTest::newRow("Caixa-01 finds caixa_01")
        << two << QStringLiteral("Caixa-01") << Document::Nfce << Fault::None << QStringList {}
        << QStringLiteral("caixa_01") << QString() << QString() << QString() << success;
    // A name of two spaces counts as no name: the dialog comes once, although both printers are
    // there to match against.
    QTest::newRow("blank name asks once, then prints")
        << two << QStringLiteral("  ") << Document::Nfce << Fault::None << QStringList {QStringLiteral("caixa_01")}
        << QStringLiteral("caixa_01") << QString() << QString() << QString() << success;
    QTest::newRow("no match asks, the choice is printed on")
        << two << QStringLiteral("Balcão") << Document::Nfce << Fault::None
        << QStringList {QStringLiteral("HP LaserJet")} << QStringLiteral("HP LaserJet") << QString() << QString()
        << QString() << success;
    // The answer list holds one empty string, which means one dialog that is cancelled. That
    // differs from the empty list in other rows, which means no dialog at all.
    QTest::newRow("cancel") << two << QString() << Document::Nfce << Fault::None << QStringList {QString()} << QString()
                            << printError << failed << canceled << QString();
    // Used to read as canceled by the operator, over a snackbar the card hid.
    const QString noPrinter = QStringLiteral("Exception: Nenhuma impressora encontrada no sistema");
    QTest::newRow("no printers") << QStringList {} << QStringLiteral("Caixa-01") << Document::Nfce << Fault::None
                                 << QStringList {} << QString() << printError << failed << noPrinter << QString();
    // With nothing to choose from, a blank name must end on the same card as a given name, without
    // showing an empty dialog.
    QTest::newRow("no printers, blank name")
        << QStringList {} << QStringLiteral(" ") << Document::Nfce << Fault::None << QStringList {} << QString()
        << printError << failed << noPrinter << QString();
    // The 1801 in the text is the openError that printCfe sets for this fault, so the two places
    // have to change together. The same holds for the 5 and the 28 of the next two rows.
    QTest::newRow("open error 1801") << two << QStringLiteral("caixa_01") << Document::Nfce << Fault::OpenError
                                     << QStringList {} << QString() << printError << failed
                                     << QStringLiteral("Exception: OpenPrint error, status: 0, error: 1801")
                                     << QString();
    QTest::newRow("StartDoc 0, error 5") << two << QStringLiteral("caixa_01") << Document::Nfce << Fault::StartDocError
                                         << QStringList {} << QString() << printError << failed
                                         << QStringLiteral("Exception: StartDocPrinter error, status: 0, error: 5")
                                         << QString();
    QTest::newRow("short write") << two << QStringLiteral("caixa_01") << Document::Nfce << Fault::ShortWrite
                                 << QStringList {} << QString() << printError << failed
                                 << QStringLiteral("Exception: WritePrinter error, status: 1, error: 28") << QString();
    // This fault is a plain flag without an error code, so the expected text names the printer
    // instead of a status and a number.
    QTest::newRow("failed page start") << two << QStringLiteral("caixa_01") << Document::Nfce << Fault::PageStartFails
                                       << QStringList {} << QString() << printError << failed
                                       << QStringLiteral("Exception: Falha ao imprimir na impressora: caixa_01")
                                       << QString();
    // The layout fails before anything reaches the spooler: for this fault-free row printCfe
    // requires the job list to be empty.
    QTest::newRow("receipt cannot be laid out")
        << two << QStringLiteral("caixa_01") << Document::NotPrintable << Fault::None << QStringList {} << QString()
        << printError << failed
        << QStringLiteral("Exception: Valor inválido no documento fiscal (quantidade do item 1): \"dois\"")
        << QString();
    QTest::newRow("no XML") << two << QStringLiteral("caixa_01") << Document::Absent << Fault::None << QStringList {}
                            << QString() << QStringLiteral("XML não encontrado")
                            << QStringLiteral("Esta venda não possui XML autorizado para impressão.") << QString()
                            << QString();
    QTest::newRow("empty XML") << two << QStringLiteral("caixa_01") << Document::Empty << Fault::None << QStringList {}
                               << QString() << QStringLiteral("XML não encontrado")
                               << QStringLiteral("Esta venda não possui XML autorizado para impressão.") << QString()
                               << QString();
    QTest::newRow("unreadable XML") << two << QStringLiteral("caixa_01") << Document::Unreadable << Fault::None
                                    << QStringList {} << QString() << QStringLiteral("Erro no XML")
                                    << QStringLiteral("Não foi possível interpretar o XML da nota fiscal.") << QString()
                                    << QString();
}

void TestReceiptPrinting::printCfe()
{
    QFETCH(QStringList, printers);
    QFETCH(QString, wanted);
    QFETCH(Document, document);
    QFETCH(Fault, fault);
    QFETCH(QStringList, answers);
    QFETCH(QString, printedOn);
    QFETCH(QString, cardTitle);
    QFETCH(QString, cardMessage);
    QFETCH(QString, cardDetails);
    QFETCH(QString, snackbar);

    m_spooler->printers = printers;
    // An empty optional leaves the fake's open call working; a value is the error code it reports.
    // startDocError is set on the same pattern.
    m_spooler->openError = fault == Fault::OpenError ? std::optional<quint32>(1801) : std::nullopt;
    m_spooler->startDocError = fault == Fault::StartDocError ? std::optional<quint32>(5) : std::nullopt;
    m_spooler->startPageFails = fault == Fault::PageStartFails;
    if (fault == Fault::ShortWrite) {
        // The write comes up ten units short and reports its own code, so both fields are needed
        // to produce the expected text.
        m_spooler->shortWriteBy = 10;
        m_spooler->writeErrorCode = 28;
    }

    std::optional<bool> printed;
    // The call runs up to its first suspension here, so the fake has to be set up by now. Keeping
    // the task in a local lets the loop below click while it waits.
    QCoro::Task<void> running = keep(CfePrintService::printCfe(saleWith(document), wanted), &printed);
    for (const QString& answer : answers) {
        // Waits for exactly one dialog before answering; a second one open at the same time would
        // fail here.
        QTRY_COMPARE(layersWith(QStringLiteral("printerSelectionDialog")).size(), 1);
        QWidget* dialog = layersWith(QStringLiteral("printerSelectionDialog")).first()->content();
        if (answer.isEmpty()) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("printerCancelButton")), Qt::LeftButton);
        } else {
            QRadioButton* radio = radioFor(dialog, answer);
            // A null radio means the dialog does not list the scripted printer; stopping here
            // avoids clicking on null.
            QVERIFY(radio);
            QTest::mouseClick(radio, Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("printerConfirmButton")), Qt::LeftButton);
        }
    }
    QTRY_VERIFY(printed.has_value());
    // Each answer was asked for once, and no dialog is left over.
    QVERIFY(layersWith(QStringLiteral("printerSelectionDialog")).isEmpty());
    // The service's own result must agree with the row: true exactly when a printer is expected to
    // have printed.
    QCOMPARE(*printed, !printedOn.isEmpty());

    if (printedOn.isEmpty()) {
        // A short write or a failed page start can strike after a job was begun, so the fake may
        // hold one. For the other failures no job may exist.
        QVERIFY(m_spooler->jobs.isEmpty() || fault == Fault::ShortWrite || fault == Fault::PageStartFails);
    } else {
        QCOMPARE(m_spooler->jobs.size(), 1);
        QCOMPARE(m_spooler->jobPrinters, QStringList {printedOn});
        // One open call, on the right printer: a retry or a try on another printer would add an
        // entry to the filtered list.
        QCOMPARE(m_spooler->calls.filter(QStringLiteral("OpenPrinter")),
            QStringList {QStringLiteral("OpenPrinter ") + printedOn});
        // The whole receipt, from its first ESC a 1 to the cut and the reset.
        QVERIFY(m_spooler->jobs.first().startsWith(QByteArray("\x1B\x61\x31\x1B\x24", 5)));
        QVERIFY(m_spooler->jobs.first().endsWith(QByteArray("\n\x1D\x56\x30\x1B\x40", 6)));
    }
    // Holds for the failure rows too: whatever was opened must be closed again, wherever the print
    // stopped.
    QCOMPARE(m_spooler->openHandles(), 0);

    // The tag is compared in full, so the row "no printers, blank name" takes no screenshot.
    if (QByteArray(QTest::currentDataTag()) == "no printers")
        GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("receipt_no_printer"));
    const QList<OverlayLayer*> cards = layersWith(QStringLiteral("errorCard"));
    if (cardTitle.isEmpty()) {
        QVERIFY(cards.isEmpty());
    } else {
        QCOMPARE(cards.size(), 1);
        QCOMPARE(labelText(cards.first()->content(), "errorCardTitleLabel"), cardTitle);
        QCOMPARE(labelText(cards.first()->content(), "errorCardMessageLabel"), cardMessage);
        QCOMPARE(labelText(cards.first()->content(), "errorCardDetailsLabel"), cardDetails);
    }

    const QList<OverlayLayer*> bars = layersWith(QStringLiteral("snackbar"));
    if (snackbar.isEmpty()) {
        QVERIFY(bars.isEmpty());
    } else {
        QCOMPARE(bars.size(), 1);
        const QString shown = labelText(bars.first()->content(), "snackbarTitleLabel") + QLatin1Char('|')
            + labelText(bars.first()->content(), "snackbarMessageLabel");
        QCOMPARE(shown, snackbar);
    }
}

void TestReceiptPrinting::choiceDialogAsksForAPrinter()
{
    // One name contains an ampersand, to check that it goes through the button text and back
    // unchanged.
    m_spooler->printers
        = {QStringLiteral("EPSON TM-T20"), QStringLiteral("Balcão & Caixa"), QStringLiteral("caixa_01")};
    // The outer optional says that the dialog has closed, the inner one whether a printer was
    // chosen.
    std::optional<std::optional<QString>> chosen;
    QCoro::Task<void> running = keep(showPrinterSelectionDialog(), &chosen);

    QTRY_COMPARE(layersWith(QStringLiteral("printerSelectionDialog")).size(), 1);
    OverlayLayer* layer = layersWith(QStringLiteral("printerSelectionDialog")).first();
    QWidget* dialog = layer->content();
    QCOMPARE(labelText(dialog, "printerSelectionTitleLabel"), QStringLiteral("Selecione a impressora"));
    QCOMPARE(dialog->width(), 450);
    QCOMPARE(dialog->findChild<QScrollArea*>(QStringLiteral("printerListScrollArea"))->height(), 250);
    const QList<QRadioButton*> radios = dialog->findChildren<QRadioButton*>(QStringLiteral("printerRadioButton"));
    QCOMPARE(radios.size(), 3);
    for (QRadioButton* radio : radios)
        QVERIFY(!radio->isChecked());
    auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("printerConfirmButton"));
    QCOMPARE(confirm->text(), QStringLiteral("CONFIRMAR"));
    QCOMPARE(
        dialog->findChild<QPushButton*>(QStringLiteral("printerCancelButton"))->text(), QStringLiteral("CANCELAR"));
    // Nothing is preselected, so confirming must be impossible until a printer is picked. The
    // click on the disabled button and the click outside the dialog must both leave it open and
    // without a result.
    QVERIFY(!confirm->isEnabled());
    QTest::mouseClick(confirm, Qt::LeftButton);
    GuiHelpers::clickBarrier(layer);
    QVERIFY(!chosen.has_value());
    QCOMPARE(layersWith(QStringLiteral("printerSelectionDialog")).size(), 1);

    QTest::mouseClick(radioFor(dialog, QStringLiteral("Balcão & Caixa")), Qt::LeftButton);
    QVERIFY(confirm->isEnabled());
    const QString shots = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        m_root->grab().save(shots + QStringLiteral("/printer_selection_dialog.png"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_VERIFY(chosen.has_value());
    // The plain name comes back with its single &, not the doubled form of the button text, since
    // the spooler has to be given the real name.
    QCOMPARE(*chosen, std::optional<QString>(QStringLiteral("Balcão & Caixa")));
}

void TestReceiptPrinting::missingPrintingLibraryIsShownOnTheCard_data()
{
    // The two rows enter the service with and without a printer name; both must end on the same
    // card.
    QTest::addColumn<QString>("wanted");
    QTest::newRow("printer named by the unit") << QStringLiteral("caixa_01");
    QTest::newRow("printer to be chosen") << QString();
}

void TestReceiptPrinting::missingPrintingLibraryIsShownOnTheCard()
{
#ifdef Q_OS_WIN
    QSKIP("the spooler is part of Windows");
#else
    QFETCH(QString, wanted);
    // A library name that does not exist makes loading fail even on a machine where CUPS is
    // installed.
    CupsSpoolerApi absent(QStringLiteral("libcups-absent.so.2"));
    // The spooler in use becomes a local object, so the fake has to be put back before this
    // function returns.
    SpoolerApi::setCurrentForTests(&absent);
    std::optional<bool> printed;
    QCoro::Task<void> running = keep(CfePrintService::printCfe(saleWith(Document::Nfce), wanted), &printed);
    QTRY_VERIFY(printed.has_value());
    QVERIFY(!*printed);
    // With no printer named, the failure to list printers must show before any choice dialog does.
    QVERIFY(layersWith(QStringLiteral("printerSelectionDialog")).isEmpty());
    QVERIFY(layersWith(QStringLiteral("snackbar")).isEmpty());
    const QList<OverlayLayer*> cards = layersWith(QStringLiteral("errorCard"));
    QCOMPARE(cards.size(), 1);
    QCOMPARE(labelText(cards.first()->content(), "errorCardTitleLabel"), QStringLiteral("Erro na impressão"));
    QCOMPARE(labelText(cards.first()->content(), "errorCardDetailsLabel"),
        QStringLiteral("Exception: Não foi possível carregar a biblioteca de impressão do sistema "
                       "(libcups-absent.so.2). Verifique se o CUPS está instalado neste computador."));
    // Puts the fake back as the current spooler while the local one still exists.
    SpoolerApi::setCurrentForTests(m_spooler.get());
#endif
}

QTEST_MAIN(TestReceiptPrinting)
#include "tst_receipt_printing.moc"
