/*
 * Lists the sales of a register with their counts and revenue, and cancels one on request. The
 * sales vector is the single source: the subtitle, the chips, the revenue and the rows are worked
 * out from it each time rebuild() runs. The constructor reverses it once, and its order and length
 * stay fixed afterwards, so the row buttons can refer to a sale by position. A cancellation goes
 * from the row button to showCancelDialog(), which waits for a reason, then for the controller,
 * and on success marks the sale in the vector and calls rebuild().
 */
#include "app/views/cashier/cashier_sales_dialog.h"

#include "app/controllers/sales_controller.h"
#include "app/helpers/access_rights.h"
#include "app/services/error_dialog_service.h"
#include "app/services/success_card.h"
#include "app/views/cashier/cashier_entry_fields.h"
#include "app/views/cashier/cashier_list_page.h"
#include "app/widgets/elided_label.h"
#include "platform/async.h"
#include "platform/cents.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/timings.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int salesCashierMaxWidth = 900;
constexpr double salesCashierHeightFraction = 0.88;
constexpr int salesButtonSize = 32;

// The match is exact and case-sensitive, and a missing status matches nothing. Such a sale still
// counts in the subtitle but in neither chip: 5 sales with 3 "DONE" and 1 "CANCELED" show "5
// vendas", 3 and 1.
bool saleIs(const Sale& sale, const char* status) { return sale.status == QLatin1String(status); }

QColor saleStatusColour(const Sale& sale)
{
    if (saleIs(sale, "CANCELED"))
        return CashierEntryFields::debit;
    if (saleIs(sale, "DONE"))
        return CashierEntryFields::credit;
    return Theme::textMuted;
}

QWidget* salesChip(
    const QString& name, int count, const QString& label, QColor colour, AppIcons::Icon icon, QWidget* parent)
{
    const CashierListPage::Chip chip = CashierListPage::summaryChip(name, colour, icon, QMargins(12, 8, 14, 8), parent);
    QLabel* number = CashierEntryFields::plainText(QString::number(count),
        QStringLiteral("color: %1; font-weight: bold; font-size: 16px;").arg(colour.name()), chip.frame);
    number->setObjectName(name + QStringLiteral("CountLabel"));
    chip.row->addWidget(number);
    chip.row->addWidget(
        CashierEntryFields::plainText(label, QStringLiteral("color: %1;").arg(colour.name()), chip.frame));
    return chip.frame;
}

struct SalesStatusBadge {
    QString text;
    TextStyle::Style style;
};

// "DONE" and "CANCELED" in Portuguese; any other status as it came.
SalesStatusBadge salesStatusBadge(const Sale& sale)
{
    // Starts as the fallback, grey with the raw status or no text at all, and the branches below
    // overwrite it for the two known statuses. The fixed width keeps the columns after the badge
    // lined up whatever the text.
    SalesStatusBadge badge {sale.status.value_or(QString()),
        {.pixelSize = 12,
            .weight = QFont::Bold,
            .colour = Theme::textMuted,
            .alignment = Qt::AlignCenter,
            .fixedWidth = 84}};
    QColor background = Theme::coolGrey100;
    if (saleIs(sale, "DONE")) {
        badge.text = QStringLiteral("Realizada");
        badge.style.colour = CashierEntryFields::credit;
        background = Theme::successTintStrong;
    } else if (saleIs(sale, "CANCELED")) {
        badge.text = QStringLiteral("Cancelada");
        badge.style.colour = CashierEntryFields::debit;
        background = Theme::dangerTintStrong;
    }
    badge.style.css = Theme::rule(
        {}, {.background = background, .radius = Theme::Radius::medium, .padding = QStringLiteral("2px 8px")});
    return badge;
}

} // namespace

CashierSalesDialog::CashierSalesDialog(std::vector<Sale> sales, QWidget* parent)
    : CashierDialogFrame(AppIcons::Icon::Receipt, QStringLiteral("Vendas do Caixa"), salesCashierMaxWidth, parent)
    , m_sales(std::move(sales))
{
    setObjectName(QStringLiteral("salesCashier"));
    SalesController::shared();
    // Has to come before rebuild(), because the buttons of each row keep a position in this
    // vector; reversing it later would make them point at other sales. [A, B, C] becomes [C, B,
    // A], so position 0 is the top row.
    std::reverse(m_sales.begin(), m_sales.end());
    CashierListPage::fit(this, salesCashierMaxWidth, salesCashierHeightFraction);
    fillFooter();
    rebuild();
}

OverlayLayer* CashierSalesDialog::show(std::vector<Sale> sales)
{
    return Navigator::instance().showDialog(new CashierSalesDialog(std::move(sales)));
}

int CashierSalesDialog::doneCount() const
{
    return int(std::count_if(m_sales.begin(), m_sales.end(), [](const Sale& s) { return saleIs(s, "DONE"); }));
}

int CashierSalesDialog::canceledCount() const
{
    return int(std::count_if(m_sales.begin(), m_sales.end(), [](const Sale& s) { return saleIs(s, "CANCELED"); }));
}

qint64 CashierSalesDialog::totalRevenue() const
{
    // Each total becomes cents before it is added, so the sum is a whole number: 10.10 and 20.20
    // give 1010 + 2020 = 3030. Sales with any status but "DONE" are left out.
    Cents sum;
    for (const Sale& sale : m_sales) {
        if (saleIs(sale, "DONE"))
            sum += Cents::fromReais(sale.total);
    }
    return sum.count();
}

bool CashierSalesDialog::canCancelSales() const { return AccessRights::hasAccess(QStringLiteral("cancel_sale")); }

// Empties the body first, since it runs from the constructor and again after each successful
// cancellation; otherwise the new summary and list would be added below the old ones.
void CashierSalesDialog::rebuild()
{
    CashierListPage::clearBody(body());
    const int count = totalCount();
    // Only exactly one is singular: "0 vendas", "1 venda", "2 vendas".
    setSubtitle(QString::number(count) + QStringLiteral(" venda") + (count == 1 ? QString() : QStringLiteral("s")));
    body()->addWidget(buildSummary());
    body()->addWidget(CashierEntryFields::divider(this));
    body()->addWidget(buildList(), 1);
}

QWidget* CashierSalesDialog::buildSummary()
{
    auto* summary = new QWidget(this);
    summary->setObjectName(QStringLiteral("salesSummary"));
    auto* row = new QHBoxLayout(summary);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(12);
    row->addWidget(salesChip(QStringLiteral("salesDoneChip"), doneCount(), QStringLiteral("Realizadas"),
        CashierEntryFields::credit, AppIcons::Icon::CheckCircleOutline, summary));
    row->addWidget(salesChip(QStringLiteral("salesCanceledChip"), canceledCount(), QStringLiteral("Canceladas"),
        CashierEntryFields::debit, AppIcons::Icon::Cancel, summary));
    row->addStretch(1);
    auto* total = new QVBoxLayout;
    total->setSpacing(0);
    QLabel* caption = CashierEntryFields::plainText(QStringLiteral("Total Realizado"),
        QStringLiteral("color: %1; font-size: 12px;").arg(Theme::css(Theme::textMuted)), summary);
    caption->setAlignment(Qt::AlignRight);
    total->addWidget(caption);
    QLabel* amount = CashierEntryFields::plainText(Format::moneyCents(totalRevenue()),
        QStringLiteral("color: %1; font-weight: bold; font-size: 22px;").arg(Theme::css(Theme::text)), summary);
    amount->setObjectName(QStringLiteral("salesRevenueLabel"));
    amount->setAlignment(Qt::AlignRight);
    total->addWidget(amount);
    row->addLayout(total);
    return summary;
}

QWidget* CashierSalesDialog::buildList()
{
    if (m_sales.empty()) {
        return CashierListPage::emptyState(QStringLiteral("salesEmpty"), QStringLiteral("Nenhuma venda neste caixa"),
            QStringLiteral("salesEmptyLabel"), this);
    }
    return CashierListPage::rowList(
        QStringLiteral("sales"), int(m_sales.size()),
        [this](int i, QWidget* list) { return buildSaleRow(size_t(i), list); }, this);
}

QWidget* CashierSalesDialog::buildSaleRow(size_t index, QWidget* parent)
{
    const Sale& sale = m_sales[index];
    const bool canceled = saleIs(sale, "CANCELED");
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("saleRow"));
    row->setProperty("saleId", QVariant::fromValue(sale.id.value_or(0)));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 12, 8);
    layout->setSpacing(12);

    layout->addWidget(CashierListPage::stripe(QStringLiteral("saleStripe"), saleStatusColour(sale), row));

    const QString when
        = sale.createdAt ? sale.createdAt->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
    QLabel* time = CashierEntryFields::plainText(
        when, QStringLiteral("color: %1; font-size: 13px;").arg(Theme::css(Theme::coolGrey700)), row);
    time->setObjectName(QStringLiteral("saleTimeLabel"));
    time->setFixedWidth(120);
    layout->addWidget(time);
    const SalesStatusBadge status = salesStatusBadge(sale);
    layout->addWidget(TextStyle::label(status.text, status.style, row, QStringLiteral("saleStatusBadge")));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString customer = sale.customerName.value_or(QString());
    auto* customerLabel = new ElidedLabel(customer.isEmpty() ? QStringLiteral("Venda Balcão") : customer, row);
    customerLabel->setObjectName(QStringLiteral("saleCustomerLabel"));
    customerLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(Theme::css(Theme::text)));
    texts->addWidget(customerLabel);
    auto* professional = new ElidedLabel(sale.professionalName.value_or(QString()), row);
    professional->setObjectName(QStringLiteral("saleProfessionalLabel"));
    professional->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::css(Theme::textMuted)));
    texts->addWidget(professional);
    layout->addLayout(texts, 1);

    // Compared in cents, so a discount that converts to zero cents, or a negative one, adds no
    // label.
    if (Cents::fromReais(sale.discount) > Cents()) {
        QLabel* discount = CashierEntryFields::plainText(QStringLiteral("- ") + Format::money(sale.discount),
            QStringLiteral("color: %1; font-size: 13px;").arg(CashierEntryFields::debit.name()), row);
        discount->setObjectName(QStringLiteral("saleDiscountLabel"));
        layout->addWidget(discount);
    }
    QLabel* total = CashierEntryFields::plainText(Format::money(sale.total),
        QStringLiteral("color: %1; font-weight: bold; font-size: 15px;")
            .arg(canceled ? Theme::textMuted.name() : Theme::css(Theme::text)),
        row);
    total->setObjectName(QStringLiteral("saleTotalLabel"));
    layout->addWidget(total);

    auto* details = new QToolButton(row);
    details->setObjectName(QStringLiteral("saleDetailsButton"));
    details->setFixedSize(salesButtonSize, salesButtonSize);
    details->setAutoRaise(true);
    details->setCursor(Qt::PointingHandCursor);
    details->setIcon(AppIcons::icon(AppIcons::Icon::Eye, Theme::primary, 20));
    details->setToolTip(QStringLiteral("Ver detalhes"));
    connect(details, &QToolButton::clicked, this, [this, index] { SalesController::showSaleDetails(m_sales[index]); });
    layout->addWidget(details);

    // Any status but "CANCELED" gets the button, not just "DONE"; a sale canceled here loses it at
    // the rebuild() that follows.
    if (!canceled && canCancelSales()) {
        auto* cancel = new QToolButton(row);
        cancel->setObjectName(QStringLiteral("saleCancelButton"));
        cancel->setFixedSize(salesButtonSize, salesButtonSize);
        cancel->setAutoRaise(true);
        cancel->setCursor(Qt::PointingHandCursor);
        cancel->setIcon(AppIcons::icon(AppIcons::Icon::Cancel, CashierEntryFields::debit, 20));
        cancel->setToolTip(QStringLiteral("Cancelar venda"));
        connect(cancel, &QToolButton::clicked, this, [this, index] { spawn(showCancelDialog(index)); });
        layout->addWidget(cancel);
    } else {
        // Keeps the amounts aligned with the rows that have the button.
        layout->addSpacing(salesButtonSize);
    }
    return row;
}

// Called once from the constructor and not from rebuild(), which clears only the body; a call
// there would add another close button each time.
void CashierSalesDialog::fillFooter()
{
    footer()->addStretch(1);
    QPushButton* close
        = CashierDialogLook::outlinedButton(QStringLiteral("Fechar"), QStringLiteral("salesCloseButton"), this);
    connect(close, &QPushButton::clicked, this, &CashierDialogFrame::closeDialog);
    footer()->addWidget(close);
}

// Runs as a coroutine with two waits, first for the reason and then for the controller. The dialog
// may be destroyed during either, so self.gone() is checked after each one before a member is used
// again.
QCoro::Task<void> CashierSalesDialog::showCancelDialog(size_t index)
{
    LifetimeGuard self {this};
    // A copy, not a reference: it lives in the coroutine and stays usable across both waits, even
    // when the dialog and its m_sales are gone.
    const Sale sale = m_sales[index];
    const QString saleId = sale.id ? QString::number(*sale.id) : QString();
    const qint64 held = sale.id.value_or(0);
    // Leaves before the release below exists, so a second click on the same sale does not free the
    // mark that the first one holds. Sales without an id share the mark 0 and so block each other.
    if (m_canceling.contains(held))
        co_return;
    m_canceling.insert(held);
    // Drops the mark on each way out from here: reason dialog dismissed, failure, success or an
    // exception. The set belongs to the dialog, so it is touched only while that exists.
    const OnScopeExit release([self, held] {
        if (!self.gone())
            self->m_canceling.remove(held);
    });

    auto* card = new CashierDialogFrame(AppIcons::Icon::Cancel, QStringLiteral("Cancelar Venda #") + saleId, 480,
        nullptr, {Theme::dangerTint, Theme::dangerTintStrong, CashierEntryFields::debit});
    card->setObjectName(QStringLiteral("cancelSaleDialog"));
    card->body()->addWidget(CashierEntryFields::plainText(QStringLiteral("Informe o motivo do cancelamento:"),
        QStringLiteral("color: %1; font-weight: bold;").arg(Theme::css(Theme::coolGrey700)), card));
    QPlainTextEdit* reason = CashierEntryFields::noteField(QStringLiteral("Ex: Erro no lançamento..."),
        QStringLiteral("cancelReasonTextEdit"), CashierEntryFields::debit, card);
    // Three lines of text plus a fixed 26 pixels: a line spacing of 16 gives 3 * 16 + 26 = 74.
    reason->setFixedHeight(3 * QFontMetrics(reason->font()).lineSpacing() + 26);
    card->body()->addWidget(reason);
    QLabel* error = CashierEntryFields::errorLabel(QStringLiteral("cancelReasonErrorLabel"), card);
    card->body()->addWidget(error);
    card->setFocusProxy(reason);
    QPushButton* close
        = CashierDialogLook::outlinedButton(QStringLiteral("Fechar"), QStringLiteral("cancelSaleCloseButton"), card);
    QPushButton* confirm = CashierDialogLook::filledButton(QStringLiteral("Confirmar"),
        QStringLiteral("cancelSaleConfirmButton"), CashierEntryFields::debit, card, AppIcons::Icon::CheckCircleOutline);
    card->footer()->addStretch(1);
    card->footer()->addWidget(close);
    card->footer()->addWidget(confirm);
    connect(card->closeButton(), &QToolButton::clicked, card, &CashierDialogFrame::closeDialog);
    connect(close, &QPushButton::clicked, card, &CashierDialogFrame::closeDialog);
    connect(confirm, &QPushButton::clicked, card, [card, reason, error] {
        // Blanks alone pass: the reason goes as typed.
        if (reason->toPlainText().isEmpty()) {
            CashierEntryFields::showError(error, QStringLiteral("Insira um motivo."));
            return;
        }
        card->closeWithResult(reason->toPlainText());
    });
    const QVariant typed = co_await Navigator::closedResult(Navigator::instance().showDialog(card));
    // Confirming closes the card with a string. Any other type of result means that no reason was
    // given, and nothing is sent or signalled.
    if (self.gone() || typed.typeId() != QMetaType::QString)
        co_return;

    DialogCard* progressCard = DialogCard::progress(QStringLiteral("Cancelando venda..."),
        {QStringLiteral("cancelSaleProgress"), QStringLiteral("cancelSaleProgressLabel"), {}});
    // Closed by its handle: another dialog may be on top by then.
    QPointer<OverlayLayer> progress = Navigator::instance().showDialog(progressCard, DialogOptions::fixed());

    const bool ok = co_await SalesController::shared().cancelSale(sale, typed.toString());
    // Comes before the self.gone() check, so the progress card goes away even when the sales
    // dialog was closed in the meantime. The pointer is null if the card is gone already.
    if (progress)
        progress->close();
    if (self.gone())
        co_return;
    if (ok) {
        // The status is set here instead of fetching the sales again. rebuild() then moves the
        // sale over: with three "DONE" sales of 10.00, canceling one turns the chips from 3 and 0
        // into 2 and 1 and the total from 30.00 into 20.00.
        if (index < m_sales.size())
            m_sales[index].status = QStringLiteral("CANCELED");
        rebuild();
        QPointer<OverlayLayer> done = SuccessCard::show(QStringLiteral("Venda cancelada com sucesso!"));
        // The timer hangs on the navigator, not on this dialog, so the success card still closes
        // when the dialog is shut first; the pointer covers a card that is already gone.
        QTimer::singleShot(timings().successCard, &Navigator::instance(), [done] {
            if (done)
                done->close();
        });
    } else {
        // m_sales is untouched, so the row keeps its button, and once the mark is released the
        // cancellation can be tried again.
        ErrorDialogService::show(QStringLiteral("Não foi possível cancelar a venda."), QStringLiteral("Erro"));
    }
    // Sent only after a request was made, not when the reason dialog is dismissed. The mark of the
    // sale is still held here and goes when the coroutine ends, so a directly connected slot that
    // starts canceling the same sale again gets nowhere.
    Q_EMIT cancelFinished(ok);
}
