#pragma once

#include "app/models/sale.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class OverlayLayer;

// The cards of a sale's fiscal operations, built for SalesController (which shows and closes them).
namespace FiscalDialogs {

struct Action {
    QString text;
    QString objectName;
    std::function<void()> run;
    std::optional<QColor> background; // none: the theme's light primary
};

// A green check (64 px), one line in 20 pt and a row of buttons 10 px apart: "NFC-e emitido com sucesso!" and kin.
QWidget* doneCard(const QString& name, const QString& text, const std::vector<Action>& actions);
// Spinner and "Emitindo NFS-e..." / "Isso pode levar alguns segundos" in white, over the dimmed screen.
QWidget* processingNfse();
// The short card of an e-mail outcome: green check or red error over one line.
QWidget* emailResultCard(bool ok, const QString& text);
// What the fiscal e-mail card reads and drives; SalesController fills it.
struct EmailCardLink {
    std::function<QString()> text;
    std::function<void(const QString&)> setText;
    std::function<void(const QString& domain)> addDomain;
    std::function<bool()> isSending;
    std::function<void(qint64 saleId, const Sale& sale, OverlayLayer* layer)> confirm;
};
struct EmailCard {
    QWidget* card;
    std::function<void()> sync; // the owner calls it on every change
};
// "Enviar cupom Fiscal": address field, completion chips, "Confirmar" and "Fechar".
EmailCard emailDialog(EmailCardLink link, qint64 saleId, const Sale& sale);
// "Venda concluída!" with "Venda #id" (none without an id), the fiscal buttons given and "Nova Venda".
QWidget* saleCompletedCard(std::optional<qint64> saleId, const std::optional<Action>& nfce,
    const std::optional<Action>& nfse, const Action& newSale);

// The chips of the e-mail dialog, in their order.
const QStringList& emailDomains();

} // namespace FiscalDialogs
