#include "app/views/finance/cashiers_screen.h"

#include "app/routes/route_names.h"
#include "app/views/finance/cashier_details_dialog.h"
#include "app/views/finance/finance_confirm_card.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/table_pager.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int cashiersActionWidth = 64;
const QColor cashiersIconGrey = QColor(0x4B, 0x55, 0x63);

QCoro::Task<void> cashiersShowDetails(qint64 cashierId, QPointer<QWidget> view)
{
    std::vector<CashierDetails> detail = co_await ApiService::showCashier(cashierId);
    if (!view)
        co_return;
    CashierDetailsDialog::show(std::move(detail));
}

QToolButton* cashiersIconButton(AppIcons::Icon icon, const QString& name, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(icon, cashiersIconGrey, 22));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    return button;
}

// A button in its cell, at the cell's left or right.
QWidget* cashiersButtonCell(QToolButton* button, bool atRight)
{
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(6, 0, 6, 0);
    if (atRight)
        row->addStretch(1);
    button->setParent(cell);
    row->addWidget(button);
    if (!atRight)
        row->addStretch(1);
    return cell;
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
    const std::optional<double> value = amount ? json::parseDecimal(*amount) : std::nullopt;
    return QStringLiteral("R$") + Format::moneyWithoutSymbol(value.value_or(0.0));
}

void CashierDataSource::openDetails(int index) const
{
    const std::optional<Row> row = getRow(index);
    if (row && row->id)
        spawn(cashiersShowDetails(*row->id, m_view));
}

void CashierDataSource::askReopen(int index) const
{
    const std::optional<Row> row = getRow(index);
    if (!row || !row->canReopen || !row->id)
        return;
    auto* card = new FinanceConfirmCard(QStringLiteral("reopenCashierDialog"), 12);
    card->addText(QStringLiteral("REABRIR CAIXA"), QStringLiteral("reopenCashierTitleLabel"), 24, true);
    card->addText(
        QStringLiteral("Deseja realmente reabrir o caixa?"), QStringLiteral("reopenCashierTextLabel"), 16, false);
    QPushButton* cancel
        = card->addButton(QStringLiteral("CANCELAR"), QStringLiteral("reopenCashierCancelButton"), Theme::disabled);
    QPushButton* confirm
        = card->addButton(QStringLiteral("Confirmar"), QStringLiteral("reopenCashierConfirmButton"), Theme::primary);
    QObject::connect(cancel, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
    const qint64 id = *row->id;
    QObject::connect(confirm, &QPushButton::clicked, card,
        [card, id] { spawn(reopenCashier(id, QPointer<FinanceConfirmCard>(card))); });
    DialogOptions options;
    // A failed reopen leaves the question open under the error.
    options.staysUnderErrors = true;
    Navigator::instance().showDialog(card, options);
}

QCoro::Task<void> CashierDataSource::reopenCashier(qint64 cashierId, QPointer<FinanceConfirmCard> dialog)
{
    QPointer<QPushButton> confirm
        = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("reopenCashierConfirmButton")) : nullptr;
    if (confirm)
        confirm->setEnabled(false);
    try {
        co_await ApiService::postReopenCashier(cashierId);
    } catch (...) {
        if (confirm)
            confirm->setEnabled(true);
        throw;
    }
    // The counter checks the open register again when it starts.
    Navigator::instance().replaceAllNamed(Routes::home, 0);
}

CashiersTable::CashiersTable(std::vector<Cashier> cashiers, QWidget* parent)
    : QWidget(parent)
    , m_source(std::move(cashiers), this)
    , m_table(new QTableWidget(0, ColumnCount, this))
    , m_footer(new TablePager(rowsPerPage, this))
{
    setObjectName(QStringLiteral("cashiersListView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("cashiersCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QFrame#cashiersCard { background: white; border: 1px solid #E5E7EB;"
                                       " border-radius: 8px; }"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(1, 1, 1, 1);
    cardLayout->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("Caixas"), card);
    title->setObjectName(QStringLiteral("cashiersTitleLabel"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(30);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1; padding: 18px 20px;").arg(Theme::primary.name()));
    cardLayout->addWidget(title);

    m_table->setObjectName(QStringLiteral("cashiersTable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Aberto em"), QStringLiteral("Aberto por"),
        QStringLiteral("Valor Abertura"), QStringLiteral("Fechado em"), QStringLiteral("Fechado por"),
        QStringLiteral("Valor Bruto de Vendas"), QString(), QString()});
    auto* header = m_table->horizontalHeader();
    QFont headerFont(QStringLiteral("Roboto"));
    headerFont.setPixelSize(16);
    header->setFont(headerFont);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Stretch);
    for (int column : {int(ReopenColumn), int(DetailsColumn)}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, cashiersActionWidth);
    }
    m_table->setStyleSheet(QStringLiteral("QTableWidget { background: white; border: none; }"
                                          " QTableWidget::item { border-bottom: 1px solid #E5E7EB; padding-left: 8px; }"
                                          " QHeaderView::section { background: white; border: none;"
                                          " border-bottom: 1px solid #E5E7EB; padding: 10px 8px; color: #374151; }"));
    cardLayout->addWidget(m_table);
    m_footer->hideRowsPerPageChoice();
    cardLayout->addWidget(m_footer);
    layout->addWidget(card);
    layout->addStretch(1);

    m_footer->setTotal(m_source.rowCount());
    connect(m_footer, &TablePager::pageChanged, this, &CashiersTable::showPage);
    showPage(0);
}

void CashiersTable::showPage(int firstRow)
{
    const int count = qBound(0, m_source.rowCount() - firstRow, int(rowsPerPage));
    m_table->clearContents();
    m_table->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        const int index = firstRow + r;
        const std::optional<CashierDataSource::Row> row = m_source.getRow(index);
        const QStringList texts {
            row->openedAt, row->openedBy, row->startAmount, row->closedAt, row->closedBy, row->endAmount};
        for (int c = 0; c < texts.size(); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(texts[c]));
        if (row->canReopen) {
            QToolButton* reopen = cashiersIconButton(
                AppIcons::Icon::Reply, QStringLiteral("cashierReopenButton"), QStringLiteral("Reabrir caixa"), nullptr);
            connect(reopen, &QToolButton::clicked, this, [this, index] { m_source.askReopen(index); });
            m_table->setCellWidget(r, ReopenColumn, cashiersButtonCell(reopen, true));
        }
        if (row->id) {
            QToolButton* details = cashiersIconButton(AppIcons::Icon::Search, QStringLiteral("cashierDetailsButton"),
                QStringLiteral("Detalhes do caixa"), nullptr);
            connect(details, &QToolButton::clicked, this, [this, index] { m_source.openDetails(index); });
            m_table->setCellWidget(r, DetailsColumn, cashiersButtonCell(details, false));
        }
    }
    // As tall as its rows: the page scrolls, not the table.
    m_table->setFixedHeight(m_table->horizontalHeader()->sizeHint().height() + count * rowHeight + 2);
}

CashiersScreen::CashiersScreen(QWidget* parent)
    : QWidget(parent)
    , m_holder(new QWidget)
{
    setObjectName(QStringLiteral("section_Cashiers"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("cashiersScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_holder->setObjectName(QStringLiteral("cashiersHolder"));
    auto* holderLayout = new QVBoxLayout(m_holder);
    holderLayout->setContentsMargins(24, 20, 24, 20);
    scroll->setWidget(m_holder);
    layout->addWidget(scroll);
    rebuild();
    spawn(fetchProducts());
}

QCoro::Task<void> CashiersScreen::fetchProducts()
{
    QPointer self {this};
    std::vector<Cashier> cashiers = co_await ApiService::getCashiers();
    if (!self)
        co_return;
    m_allCashiers = std::move(cashiers);
    rebuild();
}

void CashiersScreen::rebuild()
{
    if (m_list) {
        m_list->hide();
        m_list->deleteLater();
    }
    m_list = new CashiersTable(m_allCashiers, m_holder);
    m_holder->layout()->addWidget(m_list);
}
