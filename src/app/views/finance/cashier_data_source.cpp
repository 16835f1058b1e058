/*
 * Turns the loaded list of register runs into display rows and carries out the two actions a row
 * offers. getRow is the common gate: the table's cells and both actions read through it, so a bad
 * index or a missing id stops an action before it starts. Details are fetched first and shown
 * afterwards; reopening first asks in a dialog card, whose confirm button starts reopenCashier.
 */
#include "app/views/finance/cashier_data_source.h"

#include "app/controllers/cashier_controller.h"
#include "app/views/finance/cashier_details_dialog.h"
#include "app/views/finance/finance_confirm_card.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

#include <QPushButton>

namespace {

QCoro::Task<void> cashiersShowDetails(qint64 cashierId, LifetimeGuard<QWidget> view)
{
    // The screen may close while the request is under way; the guard is asked after the wait, and
    // the reply is then dropped.
    std::vector<CashierDetails> detail = co_await ApiService::showCashier(cashierId);
    if (view.gone())
        co_return;
    CashierDetailsDialog::show(std::move(detail));
}

} // namespace

CashierDataSource::CashierDataSource(std::vector<Cashier> cashiers, QWidget* view)
    : m_cashiers(std::move(cashiers))
    , m_view(view)
{
}

std::optional<CashierDataSource::Row> CashierDataSource::getRow(int index) const
{
    if (index < 0 || index >= rowCount())
        return std::nullopt;
    const Cashier& c = m_cashiers[size_t(index)];
    // A run counts as closed when it has the name of who closed it. Only then is updatedAt shown
    // as the closing time; otherwise the cell holds a dash.
    const bool closed = c.closedByName.has_value();
    Row row;
    row.openedAt = Format::dateTime(c.createdAt);
    row.openedBy = c.openedByName.value_or(QString());
    row.startAmount = moneyCell(c.startAmount);
    row.closedAt = closed ? Format::dateTime(c.updatedAt) : QStringLiteral("-");
    row.closedBy = c.closedByName.value_or(QStringLiteral("-"));
    row.endAmount = moneyCell(c.endAmount);
    // Only the latest run can be reopened, and only once it is closed.
    row.canReopen = index == 0 && closed;
    row.id = c.id;
    return row;
}

QString CashierDataSource::moneyCell(const std::optional<QString>& amount)
{
    // Absent and unreadable amounts both end as 0.0, so the cell shows a zero and not a dash,
    // unlike the details dialog.
    const std::optional<double> value = amount ? json::parseDecimal(*amount) : std::nullopt;
    return QStringLiteral("R$") + Format::moneyWithoutSymbol(value.value_or(0.0));
}

void CashierDataSource::openDetails(int index) const
{
    const std::optional<Row> row = getRow(index);
    if (row && row->id)
        spawn(cashiersShowDetails(*row->id, LifetimeGuard<QWidget>(m_view.data())));
}

void CashierDataSource::askReopen(int index) const
{
    const std::optional<Row> row = getRow(index);
    // Checked again here and not left to the caller: a run that can't be reopened, or has no id,
    // never gets as far as the question.
    if (!row || !row->canReopen || !row->id)
        return;
    DialogCardSetup setup = FinanceConfirmCard::setup(QStringLiteral("reopenCashierDialog"));
    setup.title = DialogCardSetup::Text(QStringLiteral("REABRIR CAIXA"))
                      .named(QStringLiteral("reopenCashierTitleLabel"))
                      .font(24, true);
    setup.text = DialogCardSetup::Text(QStringLiteral("Deseja realmente reabrir o caixa?"))
                     .named(QStringLiteral("reopenCashierTextLabel"))
                     .font(16, false);
    QPushButton* cancel = FinanceConfirmCard::button(
        QStringLiteral("CANCELAR"), QStringLiteral("reopenCashierCancelButton"), Theme::disabled);
    QPushButton* confirm = FinanceConfirmCard::button(
        QStringLiteral("Confirmar"), QStringLiteral("reopenCashierConfirmButton"), Theme::primary);
    setup.buttons = {{cancel, true}, {confirm, false}};
    auto* card = new DialogCard(setup);
    const qint64 id = *row->id;
    // The card is the connection's context, so the connection ends with it. The id is copied,
    // since the click comes after this method has returned.
    QObject::connect(
        confirm, &QPushButton::clicked, card, [card, id] { spawn(reopenCashier(id, QPointer<DialogCard>(card))); });
    // A failed reopen leaves the question open under the error.
    Navigator::instance().showDialog(card, DialogOptions::underErrors());
}

QCoro::Task<void> CashierDataSource::reopenCashier(qint64 cashierId, QPointer<DialogCard> dialog)
{
    // Found by the object name given in askReopen, so the two strings must stay equal. The
    // QPointer turns null if the card is deleted during the wait.
    QPointer<QPushButton> confirm
        = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("reopenCashierConfirmButton")) : nullptr;
    // Disabled for the length of the request, so a second click can't start a second reopen.
    if (confirm)
        confirm->setEnabled(false);
    try {
        co_await CashierController::reopen(cashierId);
    } catch (...) {
        // A failure makes the button usable for another try, and the exception goes on to whoever
        // awaits or spawned the task. On success the button stays disabled.
        if (confirm)
            confirm->setEnabled(true);
        throw;
    }
}
