/*
 * Reads the authorized XML kept in a sale into a receipt model and prints that model. The steps
 * depend on each other in order: the XML must be present, then readable, then printed. The first
 * one that fails shows its own error card and completes with false, so the snackbar and true are
 * reached only after printCustomLayout() returned without an exception.
 */
#include "app/services/cfe_print_service.h"

#include "app/services/error_dialog_service.h"
#include "app/services/receipt_printer.h"
#include "app/widgets/printer_selection_dialog.h"
#include "platform/printing/print_failure.h"
#include "platform/ui/navigator.h"

// Both parameters are taken by value: the coroutine keeps its own copies, where a reference could
// outlive its object across the co_await.
QCoro::Task<bool> CfePrintService::printCfe(Sale sale, QString wantedPrinterName)
{
    if (!sale.authorizationXml || sale.authorizationXml->isEmpty()) {
        ErrorDialogService::show(QStringLiteral("Esta venda não possui XML autorizado para impressão."),
            QStringLiteral("XML não encontrado"));
        co_return false;
    }
    ReceiptPrinter controller(&showPrinterSelectionDialog);
    const std::optional<ReceiptModel> model = controller.parseXml(*sale.authorizationXml);
    if (!model) {
        ErrorDialogService::show(
            QStringLiteral("Não foi possível interpretar o XML da nota fiscal."), QStringLiteral("Erro no XML"));
        co_return false;
    }

    bool printed = false;
    // Filled by the handlers, so the three kinds of failure end in the one card below.
    QString failure;
    try {
        co_await controller.printCustomLayout(*model, wantedPrinterName);
        printed = true;
    } catch (const PrintFailure& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("erro desconhecido");
    }
    if (!printed) {
        ErrorDialogService::show(QStringLiteral("Não foi possível imprimir o Cupom Fiscal."),
            QStringLiteral("Erro na impressão"), QStringLiteral("Exception: ") + failure);
        co_return false;
    }

    SnackbarStyle style;
    style.durationMs = 4000;
    Navigator::instance().showSnackbar(QString(), QStringLiteral("Cupom Fiscal impresso com sucesso"), style);
    co_return true;
}
