/*
 * Lists the movements the back-end holds for one cashier id, sums them into an in chip and an out
 * chip, and starts new postings and cancellations. The body is drawn from m_entries and m_loading:
 * load() sets both around the API call and rebuild() redraws from them, while the footer is filled
 * once in the constructor. No row is added or removed locally. A cancellation, or a posting dialog
 * that closed with a true result, only schedules another load() after a delay, and the
 * controller's unconfirmed signal starts one at once.
 */
#include "app/views/cashier/cashier_entries_dialog.h"

#include "app/controllers/cash_entries_controller.h"
#include "app/services/error_dialog_service.h"
#include "app/views/cashier/cash_movement_dialog.h"
#include "app/views/cashier/cashier_entry_fields.h"
#include "app/views/cashier/cashier_list_page.h"
#include "app/views/cashier/expense_dialog.h"
#include "app/widgets/elided_label.h"
#include "platform/async.h"
#include "platform/cents.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/local_store.h"
#include "platform/log.h"
#include "platform/timings.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"
#include "services/store_keys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// Used twice, as the frame's maximum width and as the fixed width that fit() sets, so the two
// cannot drift apart.
constexpr int entryPageMaxWidth = 860;
constexpr double entryPageHeightFraction = 0.88;
// The side of the square delete button, and the width of the gap that stands in for it in rows
// without one.
constexpr int entryBinSize = 32;

// An entry without the flag counts as no sale and falls under the plain credit and debit rules.
bool entryIsSale(const CashierEntry& e) { return e.isSale.value_or(false); }
// Only an upper-case "C" counts as money in; whatever else the operation holds gets the debit
// colour, the down arrow and the minus sign.
bool entryIsCredit(const CashierEntry& e) { return e.operation == QStringLiteral("C"); }

// The sale is asked about first: it can be a "C" entry as well and would otherwise take the credit
// colour.
QColor entryColour(const CashierEntry& e)
{
    if (entryIsSale(e))
        return Theme::saleBlue;
    return entryIsCredit(e) ? CashierEntryFields::credit : CashierEntryFields::debit;
}

// Tests in the same order as entryColour(), so the icon and the colour of a row agree: a sale with
// operation "C" gets the blue cart, not a green arrow.
AppIcons::Icon entryIcon(const CashierEntry& e)
{
    if (entryIsSale(e))
        return AppIcons::Icon::Cart;
    return entryIsCredit(e) ? AppIcons::Icon::ArrowUp : AppIcons::Icon::ArrowDown;
}

// The category id the sign-in stored for withdrawals or top-ups; none when it holds no whole number.
std::optional<qint64> entryStoredCategory(QLatin1StringView key)
{
    const Json value = LocalStore::instance().value(QString(key));
    return json::int64Of(value);
}

// Adds the texts to the frame and icon that summaryChip() supplies: the label takes the spare
// width, which pushes the amount to the right. The amount's object name derives from the chip's,
// so "entriesInChip" gives "entriesInChipAmountLabel".
QWidget* entryChip(
    const QString& name, const QString& label, qint64 cents, QColor colour, AppIcons::Icon icon, QWidget* parent)
{
    const CashierListPage::Chip chip
        = CashierListPage::summaryChip(name, colour, icon, QMargins(14, 10, 14, 10), parent);
    chip.row->addWidget(CashierEntryFields::plainText(
                            label, QStringLiteral("color: %1; font-weight: bold;").arg(colour.name()), chip.frame),
        1);
    QLabel* amount = CashierEntryFields::plainText(Format::moneyCents(cents),
        QStringLiteral("color: %1; font-weight: bold; font-size: 16px;").arg(colour.name()), chip.frame);
    amount->setObjectName(name + QStringLiteral("AmountLabel"));
    chip.row->addWidget(amount);
    return chip.frame;
}

} // namespace

CashierEntriesDialog::CashierEntriesDialog(qint64 cashierId, QWidget* parent)
    : CashierDialogFrame(AppIcons::Icon::Wallet, QStringLiteral("Lançamentos do Caixa"), entryPageMaxWidth, parent)
    , m_cashierId(cashierId)
{
    setObjectName(QStringLiteral("entryPage"));
    // The reload after a posting dialog closes comes before the reply: an entry whose outcome is unknown is read
    // again once that is known, so the operator sees whether it went through.
    connect(&CashEntriesController::instance(), &CashEntriesController::unconfirmed, this, [this] { spawn(load()); });
    // fit() also connects the header's close button, so no connection for it is made here.
    CashierListPage::fit(this, entryPageMaxWidth, entryPageHeightFraction);
    // Done once: rebuild() clears the body and leaves the footer alone, so another call would add
    // the buttons a second time.
    fillFooter();
    // m_loading starts out true, so this first pass draws the spinner and no totals.
    rebuild();
    spawn(load());
}

// The returned layer lets the caller wait for the closing, as the position dialog does through
// Navigator::closedResult() before it refreshes its own figures.
OverlayLayer* CashierEntriesDialog::show(qint64 cashierId)
{
    return Navigator::instance().showDialog(new CashierEntriesDialog(cashierId));
}

qint64 CashierEntriesDialog::totalIn() const
{
    Cents sum;
    for (const CashierEntry& e : m_entries) {
        if (entryIsCredit(e))
            sum += Cents::fromReais(e.amount.value_or(0.0));
    }
    return sum.count();
}

// Asks for "D" by name instead of taking all that is not "C", and leaves sales out. With a "C" of
// 100.00, a "D" of 30.00 and a sale marked "D" of 20.00, totalIn() gives 10000 and this gives
// 3000.
qint64 CashierEntriesDialog::totalOut() const
{
    Cents sum;
    for (const CashierEntry& e : m_entries) {
        if (e.operation == QStringLiteral("D") && !entryIsSale(e))
            sum += Cents::fromReais(e.amount.value_or(0.0));
    }
    return sum.count();
}

// Marks the dialog as loading and redraws, asks the back-end, then stores the reply and redraws
// again. loaded() is emitted after a failed request too, so it tells that loading ended and not
// that new data came.
QCoro::Task<void> CashierEntriesDialog::load()
{
    // Taken before the wait: the dialog may be closed and deleted while the request runs, and the
    // coroutine resumes all the same.
    LifetimeGuard self {this};
    m_loading = true;
    rebuild();
    // Optional, to tell a failed request from one that found nothing: the first keeps the old
    // rows, the second empties the list.
    std::optional<std::vector<CashierEntry>> reply;
    try {
        reply = co_await ApiService::getEntries(m_cashierId);
    } catch (...) {
        // The exception stops here, because the lines below still have to run: otherwise m_loading
        // would stay true and the spinner would never go away.
        Log::caught("Lançamentos do caixa");
    }
    // Asked before any member is touched, since after the wait "this" may point to a deleted
    // dialog.
    if (self.gone())
        co_return;
    // A failed load keeps the previous list.
    if (reply)
        m_entries = std::move(*reply);
    // Cleared before rebuild(), which chooses between the spinner and the list by this flag.
    m_loading = false;
    rebuild();
    Q_EMIT loaded();
}

// Draws the body anew from the current state. While loading, the subtitle is blank and the summary
// is left out, so old totals do not stand beside the spinner.
void CashierEntriesDialog::rebuild()
{
    CashierListPage::clearBody(body());
    const qsizetype count = qsizetype(m_entries.size());
    // One entry reads "1 lançamento"; none and two read "0 lançamentos" and "2 lançamentos".
    setSubtitle(m_loading
            ? QString()
            : QString::number(count) + QStringLiteral(" lançamento") + (count == 1 ? QString() : QStringLiteral("s")));
    if (!m_loading)
        body()->addWidget(buildSummary());
    body()->addWidget(CashierEntryFields::divider(this));
    // The stretch gives the list the height that the summary and the divider leave over.
    body()->addWidget(buildBody(), 1);
}

// The totals are summed here on each rebuild instead of being stored, so they match the rows drawn
// in the same pass.
QWidget* CashierEntriesDialog::buildSummary()
{
    auto* summary = new QWidget(this);
    summary->setObjectName(QStringLiteral("entriesSummary"));
    auto* row = new QHBoxLayout(summary);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(12);
    row->addWidget(entryChip(QStringLiteral("entriesInChip"), QStringLiteral("Entradas"), totalIn(),
        CashierEntryFields::credit, AppIcons::Icon::ArrowUp, summary));
    row->addWidget(entryChip(QStringLiteral("entriesOutChip"), QStringLiteral("Saídas"), totalOut(),
        CashierEntryFields::debit, AppIcons::Icon::ArrowDown, summary));
    return summary;
}

// The order of the tests matters: on the first opening m_entries is empty only because no reply
// has come yet, so the loading state has to win over the empty one.
QWidget* CashierEntriesDialog::buildBody()
{
    if (m_loading) {
        auto* area = new QWidget(this);
        auto* column = new QVBoxLayout(area);
        auto* spinner = new BusySpinner(Theme::primary, 32, area);
        spinner->setObjectName(QStringLiteral("entriesSpinner"));
        column->addWidget(spinner, 0, Qt::AlignCenter);
        return area;
    }
    if (m_entries.empty()) {
        return CashierListPage::emptyState(QStringLiteral("entriesEmpty"),
            QStringLiteral("Nenhum lançamento registrado\nneste caixa"), QStringLiteral("entriesEmptyLabel"), this);
    }
    // rowList() calls the lambda while it runs and does not keep it, so a row may take its entry
    // by reference during the build.
    return CashierListPage::rowList(
        QStringLiteral("entries"), int(m_entries.size()),
        [this](int i, QWidget* list) { return buildEntryRow(m_entries[size_t(i)], list); }, this);
}

// Lays a row out from left to right: stripe, badge, texts, amount, delete button. The texts alone
// stretch, and their elided labels give way before the amount does.
QWidget* CashierEntriesDialog::buildEntryRow(const CashierEntry& entry, QWidget* parent)
{
    const QColor colour = entryColour(entry);
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("entryRow"));
    auto* layout = new QHBoxLayout(row);
    // No margin on the left, so the stripe touches the edge of the list.
    layout->setContentsMargins(0, 8, 16, 8);
    layout->setSpacing(12);

    layout->addWidget(CashierListPage::stripe(QStringLiteral("entryStripe"), colour, row));

    auto* badge = new QLabel(row);
    badge->setObjectName(QStringLiteral("entryBadge"));
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    // An alpha of 30 out of 255, about 12 %, leaves a pale wash of the row's colour behind the
    // icon in full colour.
    QColor tint = colour;
    tint.setAlpha(30);
    badge->setStyleSheet(Theme::rule({}, {.background = tint, .radius = Theme::Radius::pill}));
    badge->setPixmap(AppIcons::pixmap(entryIcon(entry), colour, 18));
    layout->addWidget(badge);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // An empty category is treated like a missing one; the title then falls back on "Venda" for a
    // sale and "Lançamento" for the rest.
    const QString category = entry.category.value_or(QString());
    const QString title = !category.isEmpty()
        ? category
        : (entryIsSale(entry) ? QStringLiteral("Venda") : QStringLiteral("Lançamento"));
    auto* titleLabel = new ElidedLabel(title, row);
    titleLabel->setObjectName(QStringLiteral("entryTitleLabel"));
    titleLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(Theme::css(Theme::text)));
    texts->addWidget(titleLabel);
    // The time is turned to local time before it is formatted. An entry from five past two in the
    // afternoon starts with "14:05 · "; the payment method follows with a separator of its own, so
    // without a method both drop out together.
    QString meta = entry.createdAt.toLocalTime().toString(QStringLiteral("HH:mm")) + QStringLiteral(" · ");
    const QString method = entry.paymentMethod.value_or(QString());
    if (!method.isEmpty())
        meta += method + QStringLiteral(" · ");
    meta += entry.charged.value_or(QString());
    auto* metaLabel = new ElidedLabel(meta, row);
    metaLabel->setObjectName(QStringLiteral("entryMetaLabel"));
    metaLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::css(Theme::textMuted)));
    texts->addWidget(metaLabel);
    const QString note = entry.note.value_or(QString());
    if (!note.isEmpty()) {
        auto* noteLabel = new ElidedLabel(note, row);
        noteLabel->setObjectName(QStringLiteral("entryNoteLabel"));
        noteLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::css(Theme::textMuted)));
        texts->addWidget(noteLabel);
    }
    layout->addLayout(texts, 1);

    // The sign comes from the operation and not from the number: 12.5 shows with a plus under "C"
    // and with a minus otherwise.
    const QString amount = (entryIsCredit(entry) ? QStringLiteral("+") : QStringLiteral("-")) + QStringLiteral(" ")
        + Cents::fromReais(entry.amount.value_or(0.0)).money();
    QLabel* amountLabel = CashierEntryFields::plainText(
        amount, QStringLiteral("color: %1; font-weight: bold; font-size: 15px;").arg(colour.name()), row);
    amountLabel->setObjectName(QStringLiteral("entryAmountLabel"));
    layout->addWidget(amountLabel);

    // A missing canDelete counts as a no, and sales are kept out even when the flag is set. The
    // test for an id also guards the dereference below.
    if (entry.canDelete.value_or(false) && !entryIsSale(entry) && entry.id) {
        auto* bin = new QToolButton(row);
        bin->setObjectName(QStringLiteral("entryDeleteButton"));
        bin->setFixedSize(entryBinSize, entryBinSize);
        bin->setAutoRaise(true);
        bin->setCursor(Qt::PointingHandCursor);
        bin->setIcon(AppIcons::icon(AppIcons::Icon::Trash, Theme::textMuted, 20));
        bin->setToolTip(QStringLiteral("Cancelar lançamento"));
        // Copied, because entry refers into m_entries, which the next load() replaces, while the
        // click comes at some later time.
        const qint64 id = *entry.id;
        connect(bin, &QToolButton::clicked, this, [this, id] { confirmDelete(id); });
        layout->addWidget(bin);
    } else {
        // Keeps the amounts aligned with the rows that have a bin.
        layout->addSpacing(entryBinSize);
    }
    return row;
}

// The stretch after the close button keeps it at the left and pushes the three posting buttons to
// the right.
void CashierEntriesDialog::fillFooter()
{
    QPushButton* close
        = CashierDialogLook::outlinedButton(QStringLiteral("Fechar"), QStringLiteral("entriesCloseButton"), this);
    connect(close, &QPushButton::clicked, this, &CashierDialogFrame::closeDialog);
    footer()->addWidget(close);
    footer()->addStretch(1);
    QPushButton* cost = CashierDialogLook::filledButton(QStringLiteral("Lançar Despesa"),
        QStringLiteral("entriesCostButton"), CashierEntryFields::debit, this, AppIcons::Icon::MinusCircle);
    connect(cost, &QPushButton::clicked, this, &CashierEntriesDialog::openExpense);
    footer()->addWidget(cost);
    QPushButton* withdrawalButton = CashierDialogLook::filledButton(QStringLiteral("Sangria"),
        QStringLiteral("entriesSangriaButton"), CashierEntryFields::debit, this, AppIcons::Icon::ArrowDown);
    connect(withdrawalButton, &QPushButton::clicked, this, &CashierEntriesDialog::openWithdrawal);
    footer()->addWidget(withdrawalButton);
    QPushButton* complement = CashierDialogLook::filledButton(QStringLiteral("Complemento"),
        QStringLiteral("entriesComplementButton"), CashierEntryFields::credit, this, AppIcons::Icon::ArrowUp);
    connect(complement, &QPushButton::clicked, this, &CashierEntriesDialog::openTopUp);
    footer()->addWidget(complement);
}

// Puts a question card over this dialog; its confirm button is what leads to deleteEntry(). The id
// travels in the lambda, so a reload of the list beneath the card cannot change which entry is
// meant.
void CashierEntriesDialog::confirmDelete(qint64 entryId)
{
    DialogCardSetup setup;
    setup.objectName = QStringLiteral("entryDeleteConfirm");
    setup.background = QColor(Qt::white);
    setup.radius = 16;
    setup.fixedWidth = 380;
    setup.margins = QMargins(24, 24, 24, 20);
    setup.spacing = 10;
    setup.icon = AppIcons::pixmap(AppIcons::Icon::Warning, Theme::warning, 48);
    setup.title
        = DialogCardSetup::Text(QStringLiteral("Cancelar lançamento?"))
              .styled(QStringLiteral("font-weight: bold; font-size: 17px; color: %1;").arg(Theme::css(Theme::text)))
              .unwrapped();
    setup.text = DialogCardSetup::Text(QStringLiteral("Esta ação não pode ser desfeita."))
                     .styled(QStringLiteral("color: %1;").arg(Theme::css(Theme::textMuted)))
                     .unwrapped();
    setup.buttonGap = 8;
    setup.buttonRow = DialogCardSetup::ButtonRow::Shared;
    // Made without a parent because the card does not exist yet; both buttons reach it through
    // setup.buttons.
    QPushButton* cancel = CashierDialogLook::outlinedButton(
        QStringLiteral("Cancelar"), QStringLiteral("entryDeleteCancelButton"), nullptr);
    QPushButton* confirm = CashierDialogLook::filledButton(
        QStringLiteral("Confirmar"), QStringLiteral("entryDeleteConfirmButton"), CashierEntryFields::debit, nullptr);
    setup.buttons = {{cancel, true}, {confirm, false}};
    auto* card = new DialogCard(setup);
    LifetimeGuard self {this};
    // The card is the connection's context, so the connection ends with the card. This dialog can
    // go away separately, which is why it is reached through the guard and not through a captured
    // "this".
    connect(confirm, &QPushButton::clicked, card, [card, self, entryId] {
        // Closing comes first and its result decides: a click that closes nothing cancels nothing,
        // which keeps a repeated click from sending the cancellation twice.
        if (OverlayLayer::closeContainingOnce(card) && !self.gone())
            self->deleteEntry(entryId);
    });
    Navigator::instance().showDialog(card);
}

// The row stays on screen until the delayed load() brings the new list.
void CashierEntriesDialog::deleteEntry(qint64 entryId)
{
    CashEntriesController::instance().cancelEntry(entryId);
    // Whatever the outcome: the back-end's list is the truth.
    reloadLater();
}

// Each call starts a timer of its own, so two cancellations in a row lead to two loads.
void CashierEntriesDialog::reloadLater()
{
    // Tied to this dialog: closed meanwhile, nothing more is asked.
    QTimer::singleShot(timings().entriesReload, this, [this] { spawn(load()); });
}

// Needs no stored category, so it opens without the check that the withdrawal and the top-up make.
void CashierEntriesDialog::openExpense() { openPosting(ExpenseDialog::show(m_cashierId)); }

// Posts with operation "D", the code totalOut() counts, so the amount appears under the out total
// after the reload. The category is read from the store at each click and not kept in the dialog.
void CashierEntriesDialog::openWithdrawal()
{
    const std::optional<qint64> category = entryStoredCategory(StoreKey::pickupId);
    // Refused before a dialog opens, so the operator does not fill in a form that has no category
    // to go with it.
    if (!category) {
        ErrorDialogService::show(
            QStringLiteral("A categoria de sangria não está configurada. Entre novamente no sistema."),
            QStringLiteral("Erro"));
        return;
    }
    openPosting(CashMovementDialog::show(m_cashierId, QStringLiteral("D"), QStringLiteral("Sangria"), *category));
}

// Follows openWithdrawal() step by step, with the complement category and operation "C", which
// totalIn() counts.
void CashierEntriesDialog::openTopUp()
{
    const std::optional<qint64> category = entryStoredCategory(StoreKey::complementId);
    if (!category) {
        ErrorDialogService::show(
            QStringLiteral("A categoria de complemento não está configurada. Entre novamente no sistema."),
            QStringLiteral("Erro"));
        return;
    }
    openPosting(CashMovementDialog::show(m_cashierId, QStringLiteral("C"), QStringLiteral("Complemento"), *category));
}

// The click handler returns at once; the coroutine waits on its own until the posting dialog
// closes.
void CashierEntriesDialog::openPosting(OverlayLayer* layer) { spawn(reloadAfterPosting(layer)); }

// Reloads only for a result that reads as true. A layer closed without a result gives an empty
// QVariant, which reads as false, and the list stays as it is.
QCoro::Task<void> CashierEntriesDialog::reloadAfterPosting(OverlayLayer* layer)
{
    // The wait lasts as long as the operator keeps the posting dialog open, and this dialog may be
    // gone by its end.
    LifetimeGuard self {this};
    const QVariant result = co_await Navigator::closedResult(layer);
    if (self.gone())
        co_return;
    if (result.toBool())
        reloadLater();
}
