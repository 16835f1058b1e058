#include "app/views/finance/entries_screen.h"

#include "app/controllers/cashier_controller.h"
#include "app/controllers/sales_controller.h"
#include "app/views/finance/finance_confirm_card.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/day_filter.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/local_store.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"
#include "services/store_keys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor entriesGreen = Theme::success;
const QColor entriesRed = Theme::formError;
const QColor entriesGrey = QColor(0x6B, 0x72, 0x80);
const QColor entriesHelpBlue = QColor(0x21, 0x96, 0xF3);
constexpr int entriesIconSize = 20;
constexpr int entriesActionWidth = 56;
// The badge colour of a register cell.
constexpr int entriesBadgeRole = Qt::UserRole + 1;

// A cell drawn as the others (background, separator) but without its text, which the subclass paints its own way.
class EntriesCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text.clear();
    }
};

// Paints the in/out icon of a row centred in its cell.
class EntriesOperationDelegate : public EntriesCellDelegate {
public:
    using EntriesCellDelegate::EntriesCellDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant in = index.data(Qt::UserRole);
        if (!in.isValid())
            return;
        const QRectF box(option.rect.center().x() - entriesIconSize / 2.0,
            option.rect.center().y() - entriesIconSize / 2.0, entriesIconSize, entriesIconSize);
        AppIcons::paint(*painter, box, in.toBool() ? AppIcons::Icon::Add : AppIcons::Icon::Remove,
            in.toBool() ? entriesGreen : entriesRed);
    }
};

// Paints "ABERTO" / "FECHADO" as a rounded badge.
class EntriesBadgeDelegate : public EntriesCellDelegate {
public:
    using EntriesCellDelegate::EntriesCellDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QColor fill = index.data(entriesBadgeRole).value<QColor>();
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!fill.isValid() || text.isEmpty())
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QFont font = option.font;
        font.setPixelSize(13);
        font.setBold(true);
        painter->setFont(font);
        const int width = painter->fontMetrics().horizontalAdvance(text) + 20;
        const QRect badge(option.rect.left() + 8, option.rect.center().y() - 11, width, 22);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(badge, 8, 8);
        painter->setPen(Qt::white);
        painter->drawText(badge, Qt::AlignCenter, text);
        painter->restore();
    }
};

// The header with the in/out icons side by side over the operation column.
class EntriesHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        // The section's own painting leaves its clip behind.
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        if (logicalIndex != EntriesTable::OperationColumn)
            return;
        const double top = rect.center().y() - entriesIconSize / 2.0;
        const double left = rect.center().x() - entriesIconSize;
        AppIcons::paint(
            *painter, QRectF(left, top, entriesIconSize, entriesIconSize), AppIcons::Icon::Add, entriesGreen);
        AppIcons::paint(*painter, QRectF(left + entriesIconSize, top, entriesIconSize, entriesIconSize),
            AppIcons::Icon::Remove, entriesRed);
    }
};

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
    m_table->setStyleSheet(QStringLiteral("QTableWidget { background: white; border: 1px solid #E5E7EB;"
                                          " border-radius: 8px; }"
                                          " QTableWidget::item { border-bottom: 1px solid #E5E7EB; padding-left: 8px; }"
                                          " QHeaderView::section { background: white; border: none;"
                                          " border-bottom: 1px solid #E5E7EB; padding: 10px 8px; color: #374151; }"));
    layout->addWidget(m_table);
    rebuild();
}

void EntriesTable::setItems(std::vector<FinancialEntry> items)
{
    m_items = std::move(items);
    rebuild();
}

std::optional<qint64> EntriesTable::openRegisterId()
{
    const std::optional<Json> stored = LocalStore::instance().get(QString(StoreKey::cashierId));
    if (!stored || !stored->is_number_integer())
        return std::nullopt;
    const qint64 id = stored->get<qint64>();
    return id == -1 ? std::nullopt : std::optional<qint64>(id);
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
    const std::optional<qint64> openRegister = openRegisterId();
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
            r, AmountColumn, entriesItem(amountText(entry), in ? entriesGreen : (out ? entriesRed : QColor())));
        m_table->setItem(r, PaymentColumn, entriesItem(entry.paymentMethodName.value_or(QStringLiteral("-"))));
        QTableWidgetItem* related = entriesItem(relatedText(entry));
        m_table->setItem(r, RelatedColumn, related);
        QTableWidgetItem* badge = entriesItem(ofOpenRegister ? QStringLiteral("ABERTO") : QStringLiteral("FECHADO"));
        badge->setData(entriesBadgeRole, ofOpenRegister ? entriesGreen : entriesRed);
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
            QToolButton* search = entriesActionButton(
                AppIcons::Icon::Search, entriesGrey, QStringLiteral("entrySaleButton"), QStringLiteral("Ver venda"));
            connect(search, &QToolButton::clicked, this, [this, saleId] { openSale(saleId); });
            m_table->setCellWidget(r, ActionColumn, entriesCell(search));
        } else if (!sale && ofOpenRegister && entry.id) {
            const qint64 entryId = *entry.id;
            QToolButton* remove = entriesActionButton(AppIcons::Icon::Close, entriesRed,
                QStringLiteral("entryDeleteButton"), QStringLiteral("Excluir lançamento"));
            connect(remove, &QToolButton::clicked, this, [this, entryId] { confirmDelete(entryId); });
            m_table->setCellWidget(r, ActionColumn, entriesCell(remove));
        }
    }
}

void EntriesTable::openSale(qint64 saleId) { spawn(entriesOpenSale(saleId, QPointer<QWidget>(this))); }

void EntriesTable::confirmDelete(qint64 entryId)
{
    auto* card = new FinanceConfirmCard(QStringLiteral("deleteEntryDialog"), 12);
    card->addIcon(AppIcons::Icon::Help, entriesHelpBlue, 72);
    card->addText(QStringLiteral("Deseja excluir o lançamento?"), QStringLiteral("deleteEntryTextLabel"), 24, true);
    QPushButton* ok = card->addButton(QStringLiteral("OK"), QStringLiteral("deleteEntryOkButton"), Theme::primary);
    QPushButton* cancel
        = card->addButton(QStringLiteral("CANCELAR"), QStringLiteral("deleteEntryCancelButton"), Theme::disabled);
    connect(cancel, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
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

EntriesScreen::EntriesScreen(QWidget* parent)
    : QWidget(parent)
    , m_startDate(Clock::now())
{
    setObjectName(QStringLiteral("section_Entry"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Lançamentos"), this);
    title->setObjectName(QStringLiteral("entriesTitleLabel"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(30);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::primary.name()));
    top->addWidget(title);
    top->addStretch(1);
    m_filter = new DayFilter(
        QStringLiteral("Data do Lançamento"), m_startDate,
        [this](const QDateTime& start, const QDateTime& end) { filterItemsByDate(start, end); }, this);
    top->addWidget(m_filter);
    layout->addLayout(top);
    m_list = new EntriesTable(
        {}, [this] { fetchItems(); }, this);
    layout->addWidget(m_list, 1);
    fetchItems();
}

void EntriesScreen::fetchItems() { spawn(load(m_startDate, ++m_generation)); }

void EntriesScreen::filterItemsByDate(const QDateTime& start, const QDateTime&)
{
    m_startDate = start;
    fetchItems();
}

QCoro::Task<void> EntriesScreen::load(QDateTime day, quint64 generation)
{
    QPointer self {this};
    std::vector<FinancialEntry> items = co_await ApiService::getEntriesIndex(day);
    if (!self || generation != m_generation)
        co_return;
    m_filteredItems = std::move(items);
    m_list->setItems(m_filteredItems);
}
