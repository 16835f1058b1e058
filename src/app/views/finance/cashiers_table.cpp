#include "app/views/finance/cashiers_table.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/table_pager.h"
#include "platform/ui/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int cashiersActionWidth = 64;

QToolButton* cashiersIconButton(AppIcons::Icon icon, const QString& name, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(icon, Theme::coolGrey600, 22));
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
    card->setStyleSheet(QStringLiteral("QFrame#cashiersCard { background: white; border: 1px solid %1;"
                                       " border-radius: 8px; }")
                            .arg(Theme::css(Theme::border)));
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
                                          " QTableWidget::item { border-bottom: 1px solid %1; padding-left: 8px; }"
                                          " QHeaderView::section { background: white; border: none;"
                                          " border-bottom: 1px solid %1; padding: 10px 8px; color: %2; }")
                               .arg(Theme::css(Theme::border), Theme::css(Theme::coolGrey700)));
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
