/*
 * Runs the report page: a bar with type buttons and a date filter above a stack that shows either
 * an empty notice or one table per record. New dates go through filterItemsByDate, fetchItems and
 * load, which stores the answer and calls rebuild. A new type goes straight to rebuild, because
 * the records already held contain every type and need no new request. The loading ticket ties
 * each answer to the request it belongs to.
 */
#include "app/views/finance/items_by_professional_report.h"

#include "app/views/finance/items_by_professional_model.h"
#include "app/views/finance/items_by_professional_table.h"
#include "app/views/finance/report_look.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/date_range_filter.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QWidget* itemsReportEmptyState(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("itemsReportEmptyState"));
    auto* layout = new QVBoxLayout(box);
    layout->addStretch(1);
    auto* icon = new QLabel(box);
    // Drawn for the screen's pixel ratio, so the icon stays sharp on scaled displays.
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Receipt, Theme::grey300, 70, box->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    layout->addSpacing(12);
    auto* text = new QLabel(QStringLiteral("Nenhum registro encontrado\npara o período e filtro selecionados"), box);
    text->setObjectName(QStringLiteral("itemsReportEmptyLabel"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(ReportLook::font(text->font(), 14, false));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, Theme::grey400);
    text->setPalette(palette);
    layout->addWidget(text);
    layout->addStretch(1);
    return box;
}

} // namespace

// Both dates come from a single reading of the clock, so the first request starts and ends at the
// same instant. The widgets set to null here are created further down, before the first rebuild
// uses them.
ItemsByProfessionalReport::ItemsByProfessionalReport(QWidget* parent)
    : QWidget(parent)
    , m_startDate(Clock::now())
    , m_endDate(m_startDate)
    , m_filter(nullptr)
    , m_segments(new QButtonGroup(this))
    , m_body(new QStackedWidget(this))
    , m_emptyState(nullptr)
    , m_tables(nullptr)
    , m_tablesLayout(nullptr)
{
    setObjectName(QStringLiteral("section_Item"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("Itens por Profissional"), this);
    title->setObjectName(QStringLiteral("itemsReportTitleLabel"));
    title->setFont(ReportLook::font(title->font(), 30, true));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, Theme::primary);
    title->setPalette(palette);
    header->addWidget(title);
    header->addStretch(1);
    const struct {
        const char* name;
        QString text;
        QString type;
    } segments[] = {{"itemTypeAllButton", QStringLiteral("Todos"), QString()},
        {"itemTypeProductButton", QStringLiteral("Produto"), QStringLiteral("Product")},
        {"itemTypeServiceButton", QStringLiteral("Serviço"), QStringLiteral("Service")}};
    // Square ends: Shape without a radius.
    const QString segmentStyle = Theme::rule(QStringLiteral("QPushButton"),
                                     {.background = Qt::white,
                                         .text = Theme::primary,
                                         .border = Theme::primary,
                                         .padding = QStringLiteral("8px 18px"),
                                         .more = QStringLiteral("min-height: 24px;")})
        + Theme::rule(QStringLiteral("QPushButton:checked"), {.background = Theme::primary, .text = Qt::white});
    for (const auto& segment : segments) {
        auto* button = new QPushButton(segment.text, this);
        button->setObjectName(QString::fromLatin1(segment.name));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(segmentStyle);
        // setItemType finds the button to check by this property, so it must equal the type that
        // the click handler passes.
        button->setProperty("itemType", segment.type);
        // The button with the empty type starts checked, in line with m_itemType, which starts
        // empty.
        button->setChecked(segment.type.isEmpty());
        m_segments->addButton(button);
        header->addWidget(button);
        // Copied for the handler, which outlives both the loop and the local array.
        const QString type = segment.type;
        connect(button, &QPushButton::clicked, this, [this, type] { setItemType(type); });
    }
    header->addSpacing(12);
    // The filter's callback holds this guard and asks it first, so a range chosen after the page
    // is gone does nothing.
    LifetimeGuard page {this};
    m_filter = new DateRangeFilter(
        QStringLiteral("Data de Venda"), m_startDate, m_endDate,
        [page](const QDateTime& start, const QDateTime& end) {
            if (!page.gone())
                page->filterItemsByDate(start, end);
        },
        this);
    header->addWidget(m_filter);
    layout->addLayout(header);

    m_emptyState = itemsReportEmptyState(m_body);
    // The order of the two pages matters: the notice is page 0 and the scroll area page 1, the
    // index that rebuild selects.
    m_body->addWidget(m_emptyState);
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("itemsReportScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_tables = new QWidget(scroll);
    m_tablesLayout = new QVBoxLayout(m_tables);
    m_tablesLayout->setContentsMargins(0, 0, 0, 0);
    m_tablesLayout->setSpacing(16);
    // The stretch stays last and takes the spare height, so the tables keep to the top; rebuild
    // inserts them in front of it.
    m_tablesLayout->addStretch(1);
    scroll->setWidget(m_tables);
    m_body->addWidget(scroll);
    layout->addWidget(m_body, 1);
    // Needs the stack and the tables' layout in place. With no records yet it shows the empty
    // notice, which stays until the first answer arrives.
    rebuild();
    fetchItems();
}

// Serves clicks and calls from code alike, so it also brings the buttons in line. setChecked does
// not emit clicked, so the handler is not entered again.
void ItemsByProfessionalReport::setItemType(const QString& itemType)
{
    m_itemType = itemType;
    for (QAbstractButton* button : m_segments->buttons())
        button->setChecked(button->property("itemType").toString() == itemType);
    rebuild();
}

bool ItemsByProfessionalReport::showsEmptyState() const { return m_body->currentWidget() == m_emptyState; }

QList<ItemsByProfessionalTable*> ItemsByProfessionalReport::listViews() const
{
    // The tables are found as children of m_tables rather than kept in a list, so each one must be
    // created with that parent.
    return m_tables->findChildren<ItemsByProfessionalTable*>(Qt::FindDirectChildrenOnly);
}

void ItemsByProfessionalReport::rebuild()
{
    // Deleted at once, not with deleteLater: an old table waiting for deletion would still be
    // found by listViews beside the new ones. Deleting also takes it out of the layout, and the
    // loop runs over a list of its own.
    for (ItemsByProfessionalTable* view : listViews())
        delete view;
    bool anyVisible = false;
    for (const ItemPerProfessional& record : m_filteredItems)
        anyVisible = anyVisible || itemHasVisibleRow(record, m_itemType);
    // The old tables are already gone here, so listViews is empty whenever the notice shows.
    if (!anyVisible) {
        m_body->setCurrentWidget(m_emptyState);
        return;
    }
    int at = 0;
    // One visible record is enough for all records to get a table; a record without a matching
    // sold item then shows just its TOTAL row. The rising index keeps the tables in the order of
    // the records.
    for (const ItemPerProfessional& record : m_filteredItems)
        m_tablesLayout->insertWidget(at++, new ItemsByProfessionalTable(record, m_itemType, m_tables));
    m_body->setCurrentIndex(1);
}

void ItemsByProfessionalReport::fetchItems()
{
    // Not caught: a failed load reaches the global error dialog and the page keeps what it showed.
    spawn(load(m_startDate, m_endDate, m_load.begin()));
}

// The dates are taken by value because the coroutine goes on after fetchItems has returned and the
// members may have changed by then.
QCoro::Task<void> ItemsByProfessionalReport::load(QDateTime start, QDateTime end, LoadState::Ticket ticket)
{
    std::optional<std::vector<ItemPerProfessional>> records
        = co_await LoadState::answer(ticket, ApiService::getItemsPerProfessional(start, end),
            "Relatório de itens por profissional de um período já trocado");
    // Without a value nothing is touched: the records and tables on the page stay as they are.
    if (!records)
        co_return;
    // The new records replace the old ones as a whole and must be in place before rebuild reads
    // them; the ticket is reported as shown last.
    m_filteredItems = std::move(*records);
    rebuild();
    m_load.show(ticket);
}

void ItemsByProfessionalReport::filterItemsByDate(const QDateTime& start, const QDateTime& end)
{
    // Stored first, since fetchItems reads the range from the members. The chosen type is kept and
    // applied to the new records.
    m_startDate = start;
    m_endDate = end;
    fetchItems();
}
