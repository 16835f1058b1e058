#include "app/views/finance/items_by_professional_report.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/date_range_filter.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

constexpr int itemsReportRowHeight = 52;
const QColor itemsReportGrey300 = QColor(0xE0, 0xE0, 0xE0);
const QColor itemsReportGrey400 = QColor(0xBD, 0xBD, 0xBD);

// The value under a key of a map; nullptr when the value is no map, or the key is absent or null.
const Json* itemsReportField(const Json& map, const char* key)
{
    if (!map.is_object())
        return nullptr;
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}

QString itemsReportText(const Json& map, const char* key)
{
    const Json* value = itemsReportField(map, key);
    return value ? json::textForm(*value) : QString();
}

// A figure as a number: a JSON number, or a text that reads as one.
std::optional<double> itemsReportNumber(const Json* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number()) {
        const double number = value->get<double>();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (value->is_string())
        return json::parseDecimal(json::textForm(*value));
    return std::nullopt;
}

const Json& itemsReportSales(const Json& item)
{
    static const Json none = Json::array();
    const Json* sales = itemsReportField(item, "sales");
    return sales && sales->is_array() ? *sales : none;
}

bool itemsReportSold(const Json& item)
{
    for (const Json& sale : itemsReportSales(item)) {
        const std::optional<double> total = itemsReportNumber(itemsReportField(sale, "total"));
        if (total && *total != 0)
            return true;
    }
    return false;
}

bool itemsReportOfType(const Json& item, const QString& itemType)
{
    return itemType.isEmpty() || itemsReportText(item, "item_type") == itemType;
}

QFont itemsReportFont(const QFont& base, int pointSize, bool bold, const QString& family = QString())
{
    QFont font = base;
    font.setPointSize(pointSize);
    font.setBold(bold);
    if (!family.isEmpty())
        font.setFamily(family);
    return font;
}

QWidget* itemsReportEmptyState(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("itemsReportEmptyState"));
    auto* layout = new QVBoxLayout(box);
    layout->addStretch(1);
    auto* icon = new QLabel(box);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Receipt, itemsReportGrey300, 70, box->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    layout->addSpacing(12);
    auto* text = new QLabel(QStringLiteral("Nenhum registro encontrado\npara o período e filtro selecionados"), box);
    text->setObjectName(QStringLiteral("itemsReportEmptyLabel"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(itemsReportFont(text->font(), 14, false));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, itemsReportGrey400);
    text->setPalette(palette);
    layout->addWidget(text);
    layout->addStretch(1);
    return box;
}

} // namespace

bool itemHasVisibleRow(const ItemPerProfessional& record, const QString& itemType)
{
    if (!record.items.is_array())
        return false;
    for (const Json& item : record.items)
        if (itemsReportOfType(item, itemType) && itemsReportSold(item))
            return true;
    return false;
}

void ItemReportSum::add(const Json& value)
{
    const std::optional<double> number = itemsReportNumber(&value);
    if (!number)
        return;
    m_value += *number;
    // The sum is written with no more decimals than its figures have, so the reals' noise never shows.
    const QString shortest = QString::number(*number, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf(QLatin1Char('.'));
    if (point >= 0)
        m_decimals = qMin(12, qMax(m_decimals, int(shortest.size() - point - 1)));
}

QString ItemReportSum::text() const
{
    QString text = QString::number(m_value, 'f', m_decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

ItemsByProfessionalModel::ItemsByProfessionalModel(
    const ItemPerProfessional& record, const QString& itemType, QObject* parent)
    : QAbstractTableModel(parent)
{
    if (record.professionals.is_array())
        for (const Json& name : record.professionals)
            m_professionals << (name.is_null() ? QString() : json::textForm(name));
    const size_t columns = size_t(m_professionals.size());
    std::vector<ItemReportSum> sums(columns);
    ItemReportSum subtotals;
    if (record.items.is_array()) {
        for (const Json& item : record.items) {
            if (!itemsReportOfType(item, itemType))
                continue;
            const Json& sales = itemsReportSales(item);
            // One figure per professional's column: entries beyond the list have no column to go to.
            for (size_t i = 0; i < columns && i < sales.size(); ++i)
                if (const Json* total = itemsReportField(sales[i], "total"))
                    sums[i].add(*total);
            if (const Json* subtotal = itemsReportField(item, "subtotal"))
                subtotals.add(*subtotal);
            if (!itemsReportSold(item))
                continue;
            QStringList row {itemsReportText(item, "item_name")};
            for (size_t i = 0; i < columns; ++i)
                row << (i < sales.size() ? itemsReportText(sales[i], "total") : QString());
            row << itemsReportText(item, "subtotal");
            m_rows.push_back(std::move(row));
        }
    }
    m_totals << QStringLiteral("TOTAL");
    for (const ItemReportSum& sum : sums)
        m_totals << sum.text();
    m_totals << subtotals.text();
}

int ItemsByProfessionalModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

int ItemsByProfessionalModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_professionals.size()) + 2;
}

QVariant ItemsByProfessionalModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() > int(m_rows.size()))
        return {};
    const bool total = isTotalRow(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const QStringList& cells = total ? m_totals : m_rows[size_t(index.row())];
        return cells.value(index.column());
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return total ? QVariant(itemsReportGrey300) : QVariant();
    case Qt::FontRole:
        return total ? QVariant(itemsReportFont(QFont(), index.column() == 0 ? 20 : 17, true)) : QVariant();
    default:
        return {};
    }
}

QVariant ItemsByProfessionalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    const bool own = section == 0 || section == columnCount() - 1;
    if (role == Qt::FontRole)
        return own ? QVariant(itemsReportFont(QFont(), 16, false, QStringLiteral("Roboto"))) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return QStringLiteral("Item");
    if (section == columnCount() - 1)
        return QStringLiteral("Subtotal");
    return m_professionals.value(section - 1);
}

ItemsByProfessionalTable::ItemsByProfessionalTable(
    const ItemPerProfessional& record, const QString& itemType, QWidget* parent)
    : QWidget(parent)
    , m_model(new ItemsByProfessionalModel(record, itemType, this))
    , m_table(new QTableView(this))
{
    setObjectName(QStringLiteral("itemProfessionalListView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table->setObjectName(QStringLiteral("itemProfessionalTable"));
    m_table->setModel(m_model);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(itemsReportRowHeight);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->setStyleSheet(QStringLiteral("QTableView { background: white; border: none; }"
                                          " QHeaderView::section { background: white; border: none;"
                                          " border-bottom: 1px solid #BDBDBD; padding: 8px; }"));
    // The page scrolls, not the table: it is as tall as its rows.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setFixedHeight(
        m_table->horizontalHeader()->sizeHint().height() + m_model->rowCount() * itemsReportRowHeight + 2);
    layout->addWidget(m_table);
}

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
    title->setFont(itemsReportFont(title->font(), 30, true));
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
    const QString segmentStyle = QStringLiteral(
        "QPushButton { background: white; color: %1; border: 1px solid %1; padding: 8px 18px; min-height: 24px; }"
        " QPushButton:checked { background: %1; color: white; }")
                                     .arg(Theme::primary.name());
    for (const auto& segment : segments) {
        auto* button = new QPushButton(segment.text, this);
        button->setObjectName(QString::fromLatin1(segment.name));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(segmentStyle);
        button->setProperty("itemType", segment.type);
        button->setChecked(segment.type.isEmpty());
        m_segments->addButton(button);
        header->addWidget(button);
        const QString type = segment.type;
        connect(button, &QPushButton::clicked, this, [this, type] { setItemType(type); });
    }
    header->addSpacing(12);
    QPointer<ItemsByProfessionalReport> page {this};
    m_filter = new DateRangeFilter(
        QStringLiteral("Data de Venda"), m_startDate, m_endDate,
        [page](const QDateTime& start, const QDateTime& end) {
            if (page)
                page->filterItemsByDate(start, end);
        },
        this);
    header->addWidget(m_filter);
    layout->addLayout(header);

    m_emptyState = itemsReportEmptyState(m_body);
    m_body->addWidget(m_emptyState);
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("itemsReportScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_tables = new QWidget(scroll);
    m_tablesLayout = new QVBoxLayout(m_tables);
    m_tablesLayout->setContentsMargins(0, 0, 0, 0);
    m_tablesLayout->setSpacing(16);
    m_tablesLayout->addStretch(1);
    scroll->setWidget(m_tables);
    m_body->addWidget(scroll);
    layout->addWidget(m_body, 1);
    rebuild();
    fetchItems();
}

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
    return m_tables->findChildren<ItemsByProfessionalTable*>(Qt::FindDirectChildrenOnly);
}

void ItemsByProfessionalReport::rebuild()
{
    for (ItemsByProfessionalTable* view : listViews())
        delete view;
    bool anyVisible = false;
    for (const ItemPerProfessional& record : m_filteredItems)
        anyVisible = anyVisible || itemHasVisibleRow(record, m_itemType);
    if (!anyVisible) {
        m_body->setCurrentWidget(m_emptyState);
        return;
    }
    int at = 0;
    for (const ItemPerProfessional& record : m_filteredItems)
        m_tablesLayout->insertWidget(at++, new ItemsByProfessionalTable(record, m_itemType, m_tables));
    m_body->setCurrentIndex(1);
}

void ItemsByProfessionalReport::fetchItems()
{
    // Not caught: a failed load reaches the global error dialog and the page keeps what it showed. Only the newest
    // range counts: an older reply that comes late would show the wrong days under the picked ones.
    spawn([](QPointer<ItemsByProfessionalReport> page, quint64 asked, QDateTime start,
              QDateTime end) -> QCoro::Task<void> {
        std::vector<ItemPerProfessional> records;
        try {
            records = co_await ApiService::getItemsPerProfessional(start, end);
        } catch (...) {
            if (!page || page->m_generation == asked)
                throw;
            Log::caught("Relatório de itens por profissional de um período já trocado");
            co_return;
        }
        if (!page || page->m_generation != asked)
            co_return;
        page->m_filteredItems = std::move(records);
        page->rebuild();
    }(QPointer<ItemsByProfessionalReport>(this), ++m_generation, m_startDate, m_endDate));
}

void ItemsByProfessionalReport::filterItemsByDate(const QDateTime& start, const QDateTime& end)
{
    m_startDate = start;
    m_endDate = end;
    fetchItems();
}
