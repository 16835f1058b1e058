#include "app/views/finance/entries_table.h"

#include "app/controllers/cash_entries_controller.h"
#include "app/controllers/sales_controller.h"
#include "app/views/finance/entries_badge_delegate.h"
#include "app/views/finance/entries_header.h"
#include "app/views/finance/entries_look.h"
#include "app/views/finance/entries_operation_delegate.h"
#include "app/views/finance/finance_confirm_card.h"
#include "app/widgets/app_icons.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"
#include "services/stored_session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int entriesActionWidth = 56;

QCoro::Task<void> entriesOpenSale(qint64 saleId, QPointer<QWidget> view)
{
    Sale sale = co_await ApiService::saleShow(saleId);
    if (!view)
        co_return;
    SalesController::showSaleDetails(std::move(sale));
}

QTableWidgetItem* entriesItem(const QString& text, const QColor& colour = QColor())
{
    auto* item = new QTableWidgetItem(text);
    if (colour.isValid())
        item->setForeground(colour);
    return item;
}

QWidget* entriesCell(QWidget* content)
{
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(4, 0, 4, 0);
    content->setParent(cell);
    row->addWidget(content);
    row->addStretch(1);
    return cell;
}

QToolButton* entriesActionButton(AppIcons::Icon icon, const QColor& colour, const QString& name, const QString& tip)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(icon, colour, 22));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    return button;
}

} // namespace

EntriesTable::EntriesTable(std::vector<FinancialEntry> items, std::function<void()> reload, QWidget* parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_reload(std::move(reload))
    , m_table(new QTableWidget(0, ColumnCount, this))
{
    setObjectName(QStringLiteral("entriesListView"));
    CashEntriesController::instance();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_table->setObjectName(QStringLiteral("entriesTable"));
    m_table->setHorizontalHeader(new EntriesHeader(Qt::Horizontal, m_table));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Data/Hora"), QString(), QStringLiteral("Valor"),
        QStringLiteral("Forma de Pagamento"), QStringLiteral("Relacionado"), QStringLiteral("Caixa"),
        QStringLiteral("Realizado Por"), QStringLiteral("Descrição"), QString()});
    m_table->setItemDelegateForColumn(OperationColumn, new EntriesOperationDelegate(m_table));
    m_table->setItemDelegateForColumn(RegisterColumn, new EntriesBadgeDelegate(m_table));
    auto* header = m_table->horizontalHeader();
    QFont headerFont(QStringLiteral("Roboto"));
    headerFont.setPixelSize(16);
    header->setFont(headerFont);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(DateColumn, QHeaderView::Fixed);
    header->resizeSection(DateColumn, 150);
    header->setSectionResizeMode(OperationColumn, QHeaderView::Fixed);
    header->resizeSection(OperationColumn, 64);
    header->setSectionResizeMode(RegisterColumn, QHeaderView::Fixed);
    header->resizeSection(RegisterColumn, 110);
    header->setSectionResizeMode(ActionColumn, QHeaderView::Fixed);
    header->resizeSection(ActionColumn, entriesActionWidth);
    m_table->setStyleSheet(QStringLiteral("QTableWidget { background: white; border: 1px solid %1;"
                                          " border-radius: 8px; }"
                                          " QTableWidget::item { border-bottom: 1px solid %1; padding-left: 8px; }"
                                          " QHeaderView::section { background: white; border: none;"
                                          " border-bottom: 1px solid %1; padding: 10px 8px; color: %2; }")
                               .arg(Theme::css(Theme::border), Theme::css(Theme::coolGrey700)));
    layout->addWidget(m_table);
    rebuild();
}

void EntriesTable::setItems(std::vector<FinancialEntry> items)
{
    m_items = std::move(items);
    rebuild();
}

bool EntriesTable::belongsToOpenRegister(const FinancialEntry& entry, std::optional<qint64> openRegister)
{
    return entry.cashierId && openRegister && *entry.cashierId == *openRegister;
}

bool EntriesTable::isSale(const FinancialEntry& entry) { return entry.relatableType == QStringLiteral("Sale"); }

QString EntriesTable::relatedText(const FinancialEntry& entry)
{
    if (isSale(entry))
        return QStringLiteral("VENDA ") + (entry.relatableId ? QString::number(*entry.relatableId) : QString());
    return entry.operation == QStringLiteral("C") ? QStringLiteral("Complemento") : QStringLiteral("Despesa");
}

QString EntriesTable::amountText(const FinancialEntry& entry)
{
    return QStringLiteral("R$") + Format::moneyWithoutSymbol(entry.amount.value_or(0.0));
}

void EntriesTable::rebuild()
{
    m_table->clearContents();
    if (m_items.empty()) {
        m_table->setRowCount(1);
        QTableWidgetItem* empty = entriesItem(QStringLiteral("Nenhum item encontrado"));
        QFont font = empty->font();
        font.setPixelSize(20);
        empty->setFont(font);
        m_table->setItem(0, RelatedColumn, empty);
        return;
    }
    // Read for every list: the register may have been opened or closed since.
    const std::optional<qint64> openRegister = StoredSession::openRegisterId();
    m_table->setRowCount(int(m_items.size()));
    for (int r = 0; r < int(m_items.size()); ++r) {
        const FinancialEntry& entry = m_items[size_t(r)];
        const bool in = entry.operation == QStringLiteral("C");
        const bool out = entry.operation == QStringLiteral("D");
        const bool sale = isSale(entry);
        const bool ofOpenRegister = belongsToOpenRegister(entry, openRegister);
        m_table->setItem(r, DateColumn, entriesItem(Format::dateTime(entry.createdAt)));
        QTableWidgetItem* operation = entriesItem(QString());
        operation->setData(Qt::UserRole, in);
        operation->setToolTip(in ? QStringLiteral("Entrada") : QStringLiteral("Saída"));
        m_table->setItem(r, OperationColumn, operation);
        m_table->setItem(
            r, AmountColumn, entriesItem(amountText(entry), in ? Theme::success : (out ? Theme::formError : QColor())));
        m_table->setItem(r, PaymentColumn, entriesItem(entry.paymentMethodName.value_or(QStringLiteral("-"))));
        QTableWidgetItem* related = entriesItem(relatedText(entry));
        m_table->setItem(r, RelatedColumn, related);
        QTableWidgetItem* badge = entriesItem(ofOpenRegister ? QStringLiteral("ABERTO") : QStringLiteral("FECHADO"));
        badge->setData(EntriesLook::badgeRole, ofOpenRegister ? Theme::success : Theme::formError);
        m_table->setItem(r, RegisterColumn, badge);
        m_table->setItem(r, AuthorColumn, entriesItem(entry.createdByName.value_or(QStringLiteral("-"))));
        const QString note = entry.note.value_or(QString());
        m_table->setItem(r, NoteColumn, entriesItem(note.isEmpty() ? QStringLiteral("-") : note));

        if (sale && entry.relatableId) {
            const qint64 saleId = *entry.relatableId;
            auto* link = new QPushButton(related->text());
            link->setObjectName(QStringLiteral("entrySaleLink"));
            link->setFlat(true);
            link->setCursor(Qt::PointingHandCursor);
            link->setToolTip(QStringLiteral("Ver venda"));
            link->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 4px; text-align: left;"
                                               " color: %1; }"
                                               " QPushButton:hover { text-decoration: underline; }")
                                    .arg(Theme::primary.name()));
            connect(link, &QPushButton::clicked, this, [this, saleId] { openSale(saleId); });
            related->setText(QString());
            related->setData(Qt::UserRole, relatedText(entry));
            m_table->setCellWidget(r, RelatedColumn, entriesCell(link));
            QToolButton* search = entriesActionButton(AppIcons::Icon::Search, Theme::textMuted,
                QStringLiteral("entrySaleButton"), QStringLiteral("Ver venda"));
            connect(search, &QToolButton::clicked, this, [this, saleId] { openSale(saleId); });
            m_table->setCellWidget(r, ActionColumn, entriesCell(search));
        } else if (!sale && ofOpenRegister && entry.id) {
            const qint64 entryId = *entry.id;
            QToolButton* remove = entriesActionButton(AppIcons::Icon::Close, Theme::formError,
                QStringLiteral("entryDeleteButton"), QStringLiteral("Excluir lançamento"));
            connect(remove, &QToolButton::clicked, this, [this, entryId] { confirmDelete(entryId); });
            m_table->setCellWidget(r, ActionColumn, entriesCell(remove));
        }
    }
}

void EntriesTable::openSale(qint64 saleId) { spawn(entriesOpenSale(saleId, QPointer<QWidget>(this))); }

void EntriesTable::confirmDelete(qint64 entryId)
{
    DialogCardSetup setup = FinanceConfirmCard::setup(QStringLiteral("deleteEntryDialog"));
    setup.icon = AppIcons::pixmap(AppIcons::Icon::Help, Theme::blue500, 72);
    setup.title = DialogCardSetup::Text(QStringLiteral("Deseja excluir o lançamento?"))
                      .named(QStringLiteral("deleteEntryTextLabel"))
                      .font(24, true);
    QPushButton* ok
        = FinanceConfirmCard::button(QStringLiteral("OK"), QStringLiteral("deleteEntryOkButton"), Theme::primary);
    QPushButton* cancel = FinanceConfirmCard::button(
        QStringLiteral("CANCELAR"), QStringLiteral("deleteEntryCancelButton"), Theme::disabled);
    setup.buttons = {{ok, false}, {cancel, true}};
    auto* card = new DialogCard(setup);
    QPointer self {this};
    connect(ok, &QPushButton::clicked, card, [card, self, entryId] {
        if (!OverlayLayer::closeContainingOnce(card))
            return;
        CashEntriesController::instance().cancelEntry(entryId);
        if (!self)
            return;
        // Tied to the page: gone meanwhile, nothing is asked.
        QTimer::singleShot(timings().entriesReload, self, [self] {
            if (self->m_reload)
                self->m_reload();
        });
    });
    Navigator::instance().showDialog(card);
}
