#include "app/views/cashier/cashier_entries_dialog.h"

#include "app/controllers/cash_entries_controller.h"
#include "app/services/error_dialog_service.h"
#include "app/views/cashier/cash_movement_dialog.h"
#include "app/views/cashier/cashier_entry_fields.h"
#include "app/views/cashier/expense_dialog.h"
#include "app/widgets/elided_label.h"
#include "platform/async.h"
#include "platform/cents.h"
#include "platform/format.h"
#include "platform/local_store.h"
#include "platform/log.h"
#include "platform/timings.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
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

constexpr int entryPageMaxWidth = 860;
constexpr double entryPageHeightFraction = 0.88;
constexpr int entryBinSize = 32;

bool entryIsSale(const CashierEntry& e) { return e.isSale.value_or(false); }
bool entryIsCredit(const CashierEntry& e) { return e.operation == QStringLiteral("C"); }

QColor entryColour(const CashierEntry& e)
{
    if (entryIsSale(e))
        return Theme::saleBlue;
    return entryIsCredit(e) ? CashierEntryUi::credit : CashierEntryUi::debit;
}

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
    if (value.is_number_integer())
        return value.get<qint64>();
    return std::nullopt;
}

QWidget* entryChip(
    const QString& name, const QString& label, qint64 cents, QColor colour, AppIcons::Icon icon, QWidget* parent)
{
    auto* chip = new QFrame(parent);
    chip->setObjectName(name);
    chip->setAttribute(Qt::WA_StyledBackground);
    QColor tint = colour;
    tint.setAlpha(26);
    chip->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                            .arg(name, tint.name(QColor::HexArgb), colour.lighter(160).name()));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(8);
    auto* arrow = new QLabel(chip);
    arrow->setPixmap(AppIcons::pixmap(icon, colour, 20));
    row->addWidget(arrow);
    row->addWidget(
        CashierEntryUi::plainText(label, QStringLiteral("color: %1; font-weight: bold;").arg(colour.name()), chip), 1);
    QLabel* amount = CashierEntryUi::plainText(Format::moneyCents(cents),
        QStringLiteral("color: %1; font-weight: bold; font-size: 16px;").arg(colour.name()), chip);
    amount->setObjectName(name + QStringLiteral("AmountLabel"));
    row->addWidget(amount);
    return chip;
}

} // namespace

CashierEntriesDialog::CashierEntriesDialog(qint64 registerId, QWidget* parent)
    : CashierDialogFrame(AppIcons::Icon::Wallet, QStringLiteral("Lançamentos do Caixa"), entryPageMaxWidth, parent)
    , m_registerId(registerId)
{
    setObjectName(QStringLiteral("entryPage"));
    CashEntriesController::instance();
    setFixedWidth(entryPageMaxWidth);
    setHeightFraction(entryPageHeightFraction);
    body()->setContentsMargins(0, 0, 0, 0);
    body()->setSpacing(0);
    connect(closeButton(), &QToolButton::clicked, this, &CashierDialogFrame::closeDialog);
    fillFooter();
    rebuild();
    spawn(load());
}

OverlayLayer* CashierEntriesDialog::show(qint64 registerId)
{
    return Navigator::instance().showDialog(new CashierEntriesDialog(registerId));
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

qint64 CashierEntriesDialog::totalOut() const
{
    Cents sum;
    for (const CashierEntry& e : m_entries) {
        if (e.operation == QStringLiteral("D") && !entryIsSale(e))
            sum += Cents::fromReais(e.amount.value_or(0.0));
    }
    return sum.count();
}

QCoro::Task<void> CashierEntriesDialog::load()
{
    QPointer self {this};
    m_loading = true;
    rebuild();
    std::optional<std::vector<CashierEntry>> reply;
    try {
        reply = co_await ApiService::getEntries(m_registerId);
    } catch (...) {
        Log::caught("Lançamentos do caixa");
    }
    if (!self)
        co_return;
    // A failed load keeps the previous list.
    if (reply)
        m_entries = std::move(*reply);
    m_loading = false;
    rebuild();
    Q_EMIT loaded();
}

void CashierEntriesDialog::rebuild()
{
    while (QLayoutItem* item = body()->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    const qsizetype count = qsizetype(m_entries.size());
    setSubtitle(m_loading
            ? QString()
            : QString::number(count) + QStringLiteral(" lançamento") + (count == 1 ? QString() : QStringLiteral("s")));
    if (!m_loading)
        body()->addWidget(buildSummary());
    body()->addWidget(CashierEntryUi::divider(this));
    body()->addWidget(buildBody(), 1);
}

QWidget* CashierEntriesDialog::buildSummary()
{
    auto* summary = new QWidget(this);
    summary->setObjectName(QStringLiteral("entriesSummary"));
    auto* row = new QHBoxLayout(summary);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(12);
    row->addWidget(entryChip(QStringLiteral("entriesInChip"), QStringLiteral("Entradas"), totalIn(),
        CashierEntryUi::credit, AppIcons::Icon::ArrowUp, summary));
    row->addWidget(entryChip(QStringLiteral("entriesOutChip"), QStringLiteral("Saídas"), totalOut(),
        CashierEntryUi::debit, AppIcons::Icon::ArrowDown, summary));
    return summary;
}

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
        auto* area = new QWidget(this);
        area->setObjectName(QStringLiteral("entriesEmpty"));
        auto* column = new QVBoxLayout(area);
        column->addStretch(1);
        auto* icon = new QLabel(area);
        icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Receipt, Theme::slate300, 56));
        column->addWidget(icon, 0, Qt::AlignHCenter);
        QLabel* text = CashierEntryUi::plainText(QStringLiteral("Nenhum lançamento registrado\nneste caixa"),
            QStringLiteral("color: %1; font-size: 15px;").arg(Theme::css(Theme::textMuted)), area);
        text->setObjectName(QStringLiteral("entriesEmptyLabel"));
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text, 0, Qt::AlignHCenter);
        column->addStretch(1);
        return area;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("entriesScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("entriesList"));
    list->setAttribute(Qt::WA_StyledBackground);
    list->setStyleSheet(QStringLiteral("QWidget#entriesList { background: white; }"));
    scroll->viewport()->setObjectName(QStringLiteral("entriesViewport"));
    scroll->viewport()->setStyleSheet(QStringLiteral("QWidget#entriesViewport { background: white; }"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (i > 0)
            column->addWidget(CashierEntryUi::divider(list));
        column->addWidget(buildEntryRow(m_entries[i], list));
    }
    column->addStretch(1);
    scroll->setWidget(list);
    return scroll;
}

QWidget* CashierEntriesDialog::buildEntryRow(const CashierEntry& entry, QWidget* parent)
{
    const QColor colour = entryColour(entry);
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("entryRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 16, 8);
    layout->setSpacing(12);

    auto* stripe = new QFrame(row);
    stripe->setObjectName(QStringLiteral("entryStripe"));
    stripe->setFixedWidth(4);
    stripe->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
    stripe->setProperty("colour", colour);
    layout->addWidget(stripe);

    auto* badge = new QLabel(row);
    badge->setObjectName(QStringLiteral("entryBadge"));
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    QColor tint = colour;
    tint.setAlpha(30);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px;").arg(tint.name(QColor::HexArgb)));
    badge->setPixmap(AppIcons::pixmap(entryIcon(entry), colour, 18));
    layout->addWidget(badge);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString category = entry.category.value_or(QString());
    const QString title = !category.isEmpty()
        ? category
        : (entryIsSale(entry) ? QStringLiteral("Venda") : QStringLiteral("Lançamento"));
    auto* titleLabel = new ElidedLabel(title, row);
    titleLabel->setObjectName(QStringLiteral("entryTitleLabel"));
    titleLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(Theme::css(Theme::text)));
    texts->addWidget(titleLabel);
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

    const QString amount = (entryIsCredit(entry) ? QStringLiteral("+") : QStringLiteral("-")) + QStringLiteral(" ")
        + Cents::fromReais(entry.amount.value_or(0.0)).money();
    QLabel* amountLabel = CashierEntryUi::plainText(
        amount, QStringLiteral("color: %1; font-weight: bold; font-size: 15px;").arg(colour.name()), row);
    amountLabel->setObjectName(QStringLiteral("entryAmountLabel"));
    layout->addWidget(amountLabel);

    if (entry.canDelete.value_or(false) && !entryIsSale(entry) && entry.id) {
        auto* bin = new QToolButton(row);
        bin->setObjectName(QStringLiteral("entryDeleteButton"));
        bin->setFixedSize(entryBinSize, entryBinSize);
        bin->setAutoRaise(true);
        bin->setCursor(Qt::PointingHandCursor);
        bin->setIcon(AppIcons::icon(AppIcons::Icon::Trash, Theme::textMuted, 20));
        bin->setToolTip(QStringLiteral("Cancelar lançamento"));
        const qint64 id = *entry.id;
        connect(bin, &QToolButton::clicked, this, [this, id] { confirmDelete(id); });
        layout->addWidget(bin);
    } else {
        // Keeps the amounts aligned with the rows that have a bin.
        layout->addSpacing(entryBinSize);
    }
    return row;
}

void CashierEntriesDialog::fillFooter()
{
    QPushButton* close
        = CashierUi::outlinedButton(QStringLiteral("Fechar"), QStringLiteral("entriesCloseButton"), this);
    connect(close, &QPushButton::clicked, this, &CashierDialogFrame::closeDialog);
    footer()->addWidget(close);
    footer()->addStretch(1);
    QPushButton* cost = CashierUi::filledButton(QStringLiteral("Lançar Despesa"), QStringLiteral("entriesCostButton"),
        CashierEntryUi::debit, this, AppIcons::Icon::MinusCircle);
    connect(cost, &QPushButton::clicked, this, &CashierEntriesDialog::openExpense);
    footer()->addWidget(cost);
    QPushButton* withdrawalButton = CashierUi::filledButton(QStringLiteral("Sangria"),
        QStringLiteral("entriesSangriaButton"), CashierEntryUi::debit, this, AppIcons::Icon::ArrowDown);
    connect(withdrawalButton, &QPushButton::clicked, this, &CashierEntriesDialog::openWithdrawal);
    footer()->addWidget(withdrawalButton);
    QPushButton* complement = CashierUi::filledButton(QStringLiteral("Complemento"),
        QStringLiteral("entriesComplementButton"), CashierEntryUi::credit, this, AppIcons::Icon::ArrowUp);
    connect(complement, &QPushButton::clicked, this, &CashierEntriesDialog::openTopUp);
    footer()->addWidget(complement);
}

void CashierEntriesDialog::confirmDelete(qint64 entryId)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("entryDeleteConfirm"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QFrame#entryDeleteConfirm { background: white; border-radius: 16px; }"));
    card->setFixedWidth(380);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(10);
    auto* icon = new QLabel(card);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Warning, Theme::warning, 48));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* title = CashierEntryUi::plainText(QStringLiteral("Cancelar lançamento?"),
        QStringLiteral("font-weight: bold; font-size: 17px; color: %1;").arg(Theme::css(Theme::text)), card);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* text = CashierEntryUi::plainText(QStringLiteral("Esta ação não pode ser desfeita."),
        QStringLiteral("color: %1;").arg(Theme::css(Theme::textMuted)), card);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    QPushButton* cancel
        = CashierUi::outlinedButton(QStringLiteral("Cancelar"), QStringLiteral("entryDeleteCancelButton"), card);
    QPushButton* confirm = CashierUi::filledButton(
        QStringLiteral("Confirmar"), QStringLiteral("entryDeleteConfirmButton"), CashierEntryUi::debit, card);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
    QPointer self {this};
    connect(confirm, &QPushButton::clicked, card, [card, self, entryId] {
        if (OverlayLayer::closeContainingOnce(card) && self)
            self->deleteEntry(entryId);
    });
    Navigator::instance().showDialog(card);
}

void CashierEntriesDialog::deleteEntry(qint64 entryId)
{
    CashEntriesController::instance().cancelEntry(entryId);
    // Whatever the outcome: the back-end's list is the truth.
    reloadLater();
}

void CashierEntriesDialog::reloadLater()
{
    // Tied to this dialog: closed meanwhile, nothing more is asked.
    QTimer::singleShot(timings().entriesReload, this, [this] { spawn(load()); });
}

void CashierEntriesDialog::openExpense() { openPosting(ExpenseDialog::show(m_registerId)); }

void CashierEntriesDialog::openWithdrawal()
{
    const std::optional<qint64> category = entryStoredCategory(StoreKey::pickupId);
    if (!category) {
        ErrorDialogService::show(
            QStringLiteral("A categoria de sangria não está configurada. Entre novamente no sistema."),
            QStringLiteral("Erro"));
        return;
    }
    openPosting(CashMovementDialog::show(m_registerId, QStringLiteral("D"), QStringLiteral("Sangria"), *category));
}

void CashierEntriesDialog::openTopUp()
{
    const std::optional<qint64> category = entryStoredCategory(StoreKey::complementId);
    if (!category) {
        ErrorDialogService::show(
            QStringLiteral("A categoria de complemento não está configurada. Entre novamente no sistema."),
            QStringLiteral("Erro"));
        return;
    }
    openPosting(CashMovementDialog::show(m_registerId, QStringLiteral("C"), QStringLiteral("Complemento"), *category));
}

void CashierEntriesDialog::openPosting(OverlayLayer* layer) { spawn(reloadAfterPosting(layer)); }

QCoro::Task<void> CashierEntriesDialog::reloadAfterPosting(OverlayLayer* layer)
{
    QPointer self {this};
    const QVariant result = co_await Navigator::closedResult(layer);
    if (!self)
        co_return;
    if (result.toBool())
        reloadLater();
}
