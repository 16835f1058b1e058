/*
 * Shows the sales of one fixed set of filters as a stack of three pages: shimmer, empty state, and
 * a card with table and pager. Data flows from PagedSalesDataSource through SalesPageModel, which
 * cuts out the current page, to the view. The pager moves that window and tells the source which
 * rows are wanted; the source's changed signal leads to sourceChanged(), which picks the visible
 * page. Clicks in the delegate come back as page rows and are converted to source rows here.
 */
#include "app/views/sales/sales_table.h"

#include "app/views/sales/paged_sales_data_source.h"
#include "app/views/sales/sales_page_model.h"
#include "app/views/sales/sales_row_delegate.h"
#include "app/views/sales/sales_table_shimmer.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/table_pager.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

// The source must exist before the window that wraps it, which the declaration order in the class
// ensures. The page size of 10 given to the source and the pager has to match the defaults of
// m_rowsPerPage and of the window model.
SalesTable::SalesTable(QDateTime date, std::optional<qint64> professionalId, std::optional<qint64> operatorId,
    std::function<void()> refresh, QWidget* parent)
    : QWidget(parent)
    , m_source(new PagedSalesDataSource(this, date, operatorId, 10, professionalId, std::move(refresh), this))
    , m_window(new SalesPageModel(m_source, this))
    , m_stack(new QStackedWidget(this))
    , m_table(new QTableView)
    , m_footer(new TablePager(10))
{
    setObjectName(QStringLiteral("salesListView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    // The order of the three addWidget() calls on the stack fixes the indexes 0, 1 and 2 that
    // sourceChanged() sets and shownState() reports.
    m_stack->addWidget(new SalesTableShimmer);

    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("salesEmptyState"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch();
    auto* icon = new QLabel(empty);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Receipt, Theme::coolGrey400, 56));
    emptyLayout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Nenhuma venda encontrada"), empty);
    title->setStyleSheet(
        QStringLiteral("font-size: 16px; font-weight: 600; color: %1;").arg(Theme::css(Theme::coolGrey700)));
    emptyLayout->addWidget(title, 0, Qt::AlignHCenter);
    auto* hint = new QLabel(QStringLiteral("Tente ajustar a data ou os filtros de busca"), empty);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::textMuted)));
    emptyLayout->addWidget(hint, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    m_stack->addWidget(empty);

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("salesTableCard"));
    card->setStyleSheet(
        Theme::card(QStringLiteral("QFrame#salesTableCard"), Qt::white, Theme::border, Theme::Radius::card));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(1, 1, 1, 1);
    cardLayout->setSpacing(0);
    m_table->setObjectName(QStringLiteral("salesTable"));
    // The model has to be set before the header is configured: the per-column calls below need
    // sections that already exist.
    m_table->setModel(m_window);
    auto* delegate = new SalesRowDelegate(m_table);
    m_table->setItemDelegate(delegate);
    m_table->setMouseTracking(true);
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
    auto* header = m_table->horizontalHeader();
    header->setHighlightSections(false);
    // Stretch is the default, then four columns are pinned to 16 + 70 + 140 + 90 = 316 px; the
    // others share the remaining width equally.
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(PagedSalesDataSource::StatusColumn, QHeaderView::Fixed);
    header->resizeSection(PagedSalesDataSource::StatusColumn, 16);
    header->setSectionResizeMode(PagedSalesDataSource::IdColumn, QHeaderView::Fixed);
    header->resizeSection(PagedSalesDataSource::IdColumn, 70);
    header->setSectionResizeMode(PagedSalesDataSource::DateColumn, QHeaderView::Fixed);
    header->resizeSection(PagedSalesDataSource::DateColumn, 140);
    header->setSectionResizeMode(PagedSalesDataSource::ActionsColumn, QHeaderView::Fixed);
    header->resizeSection(PagedSalesDataSource::ActionsColumn, 90);
    m_table->setStyleSheet(Theme::rule(QStringLiteral("QTableView"), {.background = Qt::white, .borderless = true})
        + Theme::rule(QStringLiteral("QHeaderView::section"),
            {.background = Theme::coolGrey50,
                .text = Theme::coolGrey700,
                .borderless = true,
                .padding = QStringLiteral("8px"),
                .weight = QStringLiteral("600"),
                .more = QStringLiteral("border-bottom: 1px solid ") + Theme::css(Theme::border) + u';'}));
    cardLayout->addWidget(m_table, 1);
    cardLayout->addWidget(m_footer);
    m_stack->addWidget(card);

    // The delegate knows only the page: a click on row 3 of a page that starts at 20 means source
    // row 23.
    connect(delegate, &SalesRowDelegate::detailsClicked, this,
        [this](int pageRow) { m_source->showDetails(m_window->firstRow() + pageRow); });
    connect(delegate, &SalesRowDelegate::cancelClicked, this,
        [this](int pageRow) { m_source->showCancelDialog(m_window->firstRow() + pageRow); });
    connect(m_footer, &TablePager::pageChanged, this, [this](int firstRow) {
        // The window moves first, so the view turns the page at once without waiting for the
        // source to load rows.
        m_window->setWindow(firstRow, m_rowsPerPage);
        m_source->prefetchForFirstRow(firstRow);
    });
    // The filters are captured by value and never change during the table's life, so a new page
    // size can send them again unchanged. It also goes back to the first row.
    connect(m_footer, &TablePager::rowsPerPageChanged, this, [this, date, professionalId, operatorId](int rows) {
        m_rowsPerPage = rows;
        m_window->setWindow(0, rows);
        // The operator comes before the professional here, but after it in this class's
        // constructor. Both are optional<qint64>, so the compiler would not notice a swap.
        m_source->updateFilters(date, operatorId, rows, professionalId);
    });
    connect(m_source, &PagedSalesDataSource::changed, this, &SalesTable::sourceChanged);
    // Picks the first page by hand, without relying on a signal sent before the connection above
    // existed.
    sourceChanged();
}

int SalesTable::shownState() const { return m_stack->currentIndex(); }

void SalesTable::sourceChanged()
{
    // No total means that the count is not known yet, which differs from a known total of 0: the
    // first shows the shimmer, the second the empty state.
    const std::optional<qint64> total = m_source->totalCount();
    if (!total) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (*total == 0) {
        m_stack->setCurrentIndex(1);
        return;
    }
    m_footer->setTotal(int(*total));
    // The pager decides the first row. The window follows only when the two differ, since each
    // setWindow() resets the model and makes the view read everything again.
    if (m_window->firstRow() != m_footer->firstRow())
        m_window->setWindow(m_footer->firstRow(), m_rowsPerPage);
    m_stack->setCurrentIndex(2);
}
