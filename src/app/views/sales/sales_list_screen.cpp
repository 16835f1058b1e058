#include "app/views/sales/sales_list_screen.h"

#include "app/routes/route_names.h"
#include "app/views/sales/paged_sales_data_source.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/date_picker_card.h"
#include "app/widgets/table_pager.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "services/api_service.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QColor showRed = QColor::fromRgba(0xFFDC2626);
const QColor showGreen = QColor::fromRgba(0xFF16A34A);
const QColor showAmber = QColor::fromRgba(0xFFF59E0B);
const QColor showBrand = QColor::fromRgba(0xFF00374B);
const QColor showBar = QColor(0xE5, 0xE7, 0xEB);
constexpr int showRowHeight = 44;
constexpr int showIconSize = 18;

QWidget* legendChip(const QColor& color, const QString& label, std::optional<AppIcons::Icon> icon, bool dot)
{
    auto* chip = new QFrame;
    chip->setObjectName(QStringLiteral("legendChip"));
    chip->setStyleSheet(QStringLiteral("QFrame#legendChip { background: rgba(%1,%2,%3,0.08); border: 1px solid"
                                       " rgba(%1,%2,%3,0.25); border-radius: 12px; }")
                            .arg(color.red())
                            .arg(color.green())
                            .arg(color.blue()));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 3, 12, 3);
    row->setSpacing(6);
    auto* mark = new QLabel(chip);
    if (dot) {
        QPixmap pixmap(16, 16);
        pixmap.setDevicePixelRatio(2.0);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(0, 0, 8, 8));
        mark->setPixmap(pixmap);
    } else if (icon) {
        mark->setPixmap(AppIcons::pixmap(*icon, color, 14));
    }
    mark->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    row->addWidget(mark);
    auto* text = new QLabel(label, chip);
    text->setStyleSheet(
        QStringLiteral("border: none; background: transparent; color: %1; font-size: 12px;").arg(color.name()));
    row->addWidget(text);
    return chip;
}

} // namespace

SalesPageModel::SalesPageModel(PagedSalesDataSource* source, QObject* parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

void SalesPageModel::setWindow(int firstRow, int rows)
{
    beginResetModel();
    m_first = firstRow;
    m_rows = rows;
    endResetModel();
}

int SalesPageModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_source)
        return 0;
    return qBound(0, m_source->rowCount() - m_first, m_rows);
}

int SalesPageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : PagedSalesDataSource::ColumnCount;
}

QVariant SalesPageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_source)
        return {};
    return m_source->data(m_source->index(m_first + index.row(), index.column()), role);
}

QVariant SalesPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_source ? m_source->headerData(section, orientation, role) : QVariant();
}

QRect SalesRowDelegate::detailsRect(const QRect& cell)
{
    return QRect(cell.left() + 8, cell.center().y() - 14, 28, 28);
}

QRect SalesRowDelegate::cancelRect(const QRect& cell)
{
    return QRect(cell.left() + 40, cell.center().y() - 14, 28, 28);
}

void SalesRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(r, QColor(0, 0, 0, 8));
    const auto state = PagedSalesDataSource::RowState(index.data(PagedSalesDataSource::StateRole).toInt());
    if (state == PagedSalesDataSource::RowState::Placeholder) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(showBar);
        const int w = index.column() == PagedSalesDataSource::StatusColumn ? 4 : qMin(r.width() - 16, 60);
        painter->drawRoundedRect(QRect(r.left() + 8, r.center().y() - 5, qMax(4, w), 10), 4, 4);
        painter->restore();
        return;
    }
    if (state != PagedSalesDataSource::RowState::Sale) {
        painter->restore();
        return;
    }
    const int column = index.column();
    if (column == PagedSalesDataSource::StatusColumn) {
        const QColor bar = index.data(PagedSalesDataSource::StatusColorRole).value<QColor>();
        if (bar.isValid())
            painter->fillRect(QRect(r.left() + 4, r.top() + 4, 4, r.height() - 8), bar);
        painter->restore();
        return;
    }
    if (column == PagedSalesDataSource::ActionsColumn) {
        AppIcons::paint(*painter, QRectF(detailsRect(r).adjusted(5, 5, -5, -5)), AppIcons::Icon::Eye, showBrand);
        if (index.data(PagedSalesDataSource::CanCancelRole).toBool())
            AppIcons::paint(*painter, QRectF(cancelRect(r).adjusted(5, 5, -5, -5)), AppIcons::Icon::Cancel, showRed);
        painter->restore();
        return;
    }
    QFont font = option.font;
    font.setPixelSize(13);
    font.setBold(column == PagedSalesDataSource::TotalColumn);
    painter->setFont(font);
    painter->setPen(QColor(0x11, 0x18, 0x27));
    const QRect text = r.adjusted(8, 0, -8, 0);
    const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QString value = index.data(Qt::DisplayRole).toString();
    if (column != PagedSalesDataSource::CustomerColumn) {
        painter->drawText(text, int(align), painter->fontMetrics().elidedText(value, Qt::ElideRight, text.width()));
        painter->restore();
        return;
    }
    const bool courtesy = index.data(PagedSalesDataSource::CourtesyRole).toBool();
    const bool points = index.data(PagedSalesDataSource::PointsRole).toBool();
    const int marks = (courtesy ? 1 : 0) + (points ? 1 : 0);
    const int room = qMax(0, text.width() - marks * (showIconSize + 4));
    const QString shown = painter->fontMetrics().elidedText(value, Qt::ElideRight, room);
    painter->drawText(QRect(text.left(), text.top(), room, text.height()), int(align), shown);
    int x = text.left() + painter->fontMetrics().horizontalAdvance(shown) + 4;
    const int y = r.center().y() - showIconSize / 2;
    if (courtesy) {
        AppIcons::paint(*painter, QRectF(x, y, showIconSize, showIconSize), AppIcons::Icon::Coin, showAmber);
        x += showIconSize + 4;
    }
    if (points)
        AppIcons::paint(*painter, QRectF(x, y, showIconSize, showIconSize), AppIcons::Icon::Money, showGreen);
    painter->restore();
}

QSize SalesRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(80, showRowHeight);
}

bool SalesRowDelegate::editorEvent(
    QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (index.column() != PagedSalesDataSource::ActionsColumn
        || PagedSalesDataSource::RowState(index.data(PagedSalesDataSource::StateRole).toInt())
            != PagedSalesDataSource::RowState::Sale)
        return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    int button = 0;
    if (detailsRect(option.rect).contains(at))
        button = 1;
    else if (index.data(PagedSalesDataSource::CanCancelRole).toBool() && cancelRect(option.rect).contains(at))
        button = 2;
    if (button == 0)
        return false;
    if (type == QEvent::MouseButtonPress) {
        m_pressed = index;
        m_pressedButton = button;
        return true;
    }
    const bool act = type == QEvent::MouseButtonDblClick || (m_pressed == index && m_pressedButton == button);
    m_pressed = QPersistentModelIndex();
    m_pressedButton = 0;
    if (act)
        Q_EMIT(button == 1 ? detailsClicked(index.row()) : cancelClicked(index.row()));
    return true;
}

bool SalesRowDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.column() == PagedSalesDataSource::ActionsColumn) {
        if (detailsRect(option.rect).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("Ver detalhes"), view);
            return true;
        }
        if (index.data(PagedSalesDataSource::CanCancelRole).toBool()
            && cancelRect(option.rect).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("Cancelar venda"), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

SalesTableShimmer::SalesTableShimmer(QWidget* parent)
    : QFrame(parent)
    , m_sheen(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("salesTableShimmer"));
    m_sheen->setStartValue(0.0);
    m_sheen->setEndValue(1.0);
    m_sheen->setDuration(1200);
    m_sheen->setLoopCount(-1);
    connect(m_sheen, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void SalesTableShimmer::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    m_sheen->start();
}

void SalesTableShimmer::hideEvent(QHideEvent* event)
{
    m_sheen->stop();
    QFrame::hideEvent(event);
}

void SalesTableShimmer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect card = rect().adjusted(1, 1, -1, -1);
    p.setPen(QColor(0xE5, 0xE7, 0xEB));
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 12, 12);
    const double at = m_sheen->currentValue().toDouble();
    QLinearGradient sheen(card.left() + (at - 0.3) * card.width(), 0, card.left() + (at + 0.3) * card.width(), 0);
    sheen.setColorAt(0.0, QColor(0xE5, 0xE7, 0xEB));
    sheen.setColorAt(0.5, QColor(0xF3, 0xF4, 0xF6));
    sheen.setColorAt(1.0, QColor(0xE5, 0xE7, 0xEB));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    const int left = card.left() + 16;
    const int width = card.width() - 32;
    for (int i = 0; i < 8; ++i) {
        const int y = card.top() + 16 + i * showRowHeight + showRowHeight / 2 - 6;
        p.drawRoundedRect(QRect(left, y - 4, 4, 20), 2, 2);
        p.drawRoundedRect(QRect(left + 16, y, 40, 12), 4, 4);
        const int free = width - 16 - 40 - 16 - 80 - 48;
        int x = left + 16 + 40 + 16;
        for (int share : {1, 2, 1}) {
            const int w = free * share / 4;
            p.drawRoundedRect(QRect(x, y, w - 16, 12), 4, 4);
            x += w;
        }
        p.drawRoundedRect(QRect(left + width - 80, y, 64, 12), 4, 4);
    }
}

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

    m_stack->addWidget(new SalesTableShimmer);

    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("salesEmptyState"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch();
    auto* icon = new QLabel(empty);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Receipt, QColor(0x9C, 0xA3, 0xAF), 56));
    emptyLayout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Nenhuma venda encontrada"), empty);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; color: #374151;"));
    emptyLayout->addWidget(title, 0, Qt::AlignHCenter);
    auto* hint = new QLabel(QStringLiteral("Tente ajustar a data ou os filtros de busca"), empty);
    hint->setStyleSheet(QStringLiteral("color: #6B7280;"));
    emptyLayout->addWidget(hint, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    m_stack->addWidget(empty);

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("salesTableCard"));
    card->setStyleSheet(QStringLiteral("QFrame#salesTableCard { background: white; border: 1px solid #E5E7EB;"
                                       " border-radius: 12px; }"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(1, 1, 1, 1);
    cardLayout->setSpacing(0);
    m_table->setObjectName(QStringLiteral("salesTable"));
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
    m_table->verticalHeader()->setDefaultSectionSize(showRowHeight);
    auto* header = m_table->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(PagedSalesDataSource::StatusColumn, QHeaderView::Fixed);
    header->resizeSection(PagedSalesDataSource::StatusColumn, 16);
    header->setSectionResizeMode(PagedSalesDataSource::IdColumn, QHeaderView::Fixed);
    header->resizeSection(PagedSalesDataSource::IdColumn, 70);
    header->setSectionResizeMode(PagedSalesDataSource::DateColumn, QHeaderView::Fixed);
    header->resizeSection(PagedSalesDataSource::DateColumn, 140);
    header->setSectionResizeMode(PagedSalesDataSource::ActionsColumn, QHeaderView::Fixed);
    header->resizeSection(PagedSalesDataSource::ActionsColumn, 90);
    m_table->setStyleSheet(QStringLiteral("QTableView { background: white; border: none; }"
                                          " QHeaderView::section { background: #F9FAFB; border: none;"
                                          " border-bottom: 1px solid #E5E7EB; padding: 8px; font-weight: 600;"
                                          " color: #374151; }"));
    cardLayout->addWidget(m_table, 1);
    cardLayout->addWidget(m_footer);
    m_stack->addWidget(card);

    connect(delegate, &SalesRowDelegate::detailsClicked, this,
        [this](int pageRow) { m_source->showDetails(m_window->firstRow() + pageRow); });
    connect(delegate, &SalesRowDelegate::cancelClicked, this,
        [this](int pageRow) { m_source->showCancelDialog(m_window->firstRow() + pageRow); });
    connect(m_footer, &TablePager::pageChanged, this, [this](int firstRow) {
        m_window->setWindow(firstRow, m_rowsPerPage);
        m_source->prefetchForFirstRow(firstRow);
    });
    connect(m_footer, &TablePager::rowsPerPageChanged, this, [this, date, professionalId, operatorId](int rows) {
        m_rowsPerPage = rows;
        m_window->setWindow(0, rows);
        m_source->updateFilters(date, operatorId, rows, professionalId);
    });
    connect(m_source, &PagedSalesDataSource::changed, this, &SalesTable::sourceChanged);
    sourceChanged();
}

int SalesTable::shownState() const { return m_stack->currentIndex(); }

void SalesTable::sourceChanged()
{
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
    if (m_window->firstRow() != m_footer->firstRow())
        m_window->setWindow(m_footer->firstRow(), m_rowsPerPage);
    m_stack->setCurrentIndex(2);
}

SalesListScreen::SalesListScreen(QWidget* parent)
    : QWidget(parent)
    , m_professionals(new QComboBox(this))
    , m_operators(new QComboBox(this))
    , m_dayLabel(new QLabel(this))
    , m_listHolder(new QWidget(this))
{
    setObjectName(QStringLiteral("section_SalesShow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Vendas"), this);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700; color: #111827;"));
    toolbar->addWidget(title);
    auto* newSale
        = new QPushButton(AppIcons::icon(AppIcons::Icon::Add, showBrand, 18), QStringLiteral("Nova Venda"), this);
    newSale->setObjectName(QStringLiteral("salesNewSaleButton"));
    newSale->setFlat(true);
    newSale->setCursor(Qt::PointingHandCursor);
    newSale->setStyleSheet(QStringLiteral("QPushButton { color: #00374B; font-weight: 600; border: none; }"));
    connect(newSale, &QPushButton::clicked, this, [] { Navigator::instance().pushNamed(Routes::home, 0); });
    toolbar->addWidget(newSale);
    toolbar->addStretch();
    auto dropdown = [this, toolbar](QComboBox* box, const QString& name, const QString& hint) {
        box->setObjectName(name);
        box->setPlaceholderText(hint);
        box->setMinimumWidth(200);
        box->setMinimumHeight(36);
        box->setToolTip(hint);
        toolbar->addWidget(box);
    };
    dropdown(m_professionals, QStringLiteral("salesProfessionalComboBox"), QStringLiteral("Profissional"));
    dropdown(m_operators, QStringLiteral("salesOperatorComboBox"), QStringLiteral("Operador"));
    auto* day = new QPushButton(this);
    day->setObjectName(QStringLiteral("salesDateButton"));
    day->setCursor(Qt::PointingHandCursor);
    day->setMinimumSize(170, 36);
    day->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #D1D5DB; border-radius: 8px; background: white;"
                                      " text-align: left; padding: 2px 10px; }"));
    auto* dayRow = new QHBoxLayout(day);
    dayRow->setContentsMargins(10, 2, 10, 2);
    auto* dayCaption = new QLabel(QStringLiteral("Data"), day);
    dayCaption->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 11px;"));
    dayCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dayLabel->setParent(day);
    m_dayLabel->setObjectName(QStringLiteral("salesDateLabel"));
    m_dayLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* dayIcon = new QLabel(day);
    dayIcon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Calendar, showBrand, 18));
    dayIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    dayRow->addWidget(dayCaption);
    dayRow->addWidget(m_dayLabel, 1);
    dayRow->addWidget(dayIcon);
    connect(day, &QPushButton::clicked, this, &SalesListScreen::pickDay);
    toolbar->addWidget(day);
    layout->addLayout(toolbar);

    auto* legend = new QHBoxLayout;
    legend->setSpacing(8);
    legend->addWidget(legendChip(showGreen, QStringLiteral("Realizada"), std::nullopt, true));
    legend->addWidget(legendChip(showRed, QStringLiteral("Cancelada"), std::nullopt, true));
    legend->addWidget(legendChip(showGreen, QStringLiteral("Pontos utilizados"), AppIcons::Icon::Money, false));
    legend->addWidget(legendChip(showAmber, QStringLiteral("Cortesia utilizada"), AppIcons::Icon::Coin, false));
    legend->addStretch();
    layout->addLayout(legend);

    auto* holderLayout = new QVBoxLayout(m_listHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_listHolder, 1);

    fillDropdowns();
    connect(m_professionals, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_professionals->itemData(index);
        m_professionalId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
        ++m_refreshCounter;
        rebuildList();
    });
    connect(m_operators, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_operators->itemData(index);
        m_operatorId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
        ++m_refreshCounter;
        rebuildList();
    });
    fetchProfessionals();
    rebuildList();
}

void SalesListScreen::fetchProfessionals()
{
    // Not caught: a failure reaches the global error dialog, and both drop-downs keep only "Todos".
    spawn([](QPointer<SalesListScreen> self) -> QCoro::Task<void> {
        std::vector<Professional> employees = co_await ApiService::getProfessionals();
        if (!self)
            co_return;
        self->m_allProfessionals = std::move(employees);
        self->fillDropdowns();
    }(QPointer<SalesListScreen>(this)));
}

void SalesListScreen::fillDropdowns()
{
    auto fill = [this](QComboBox* box, bool professionalsOnly, std::optional<qint64> selected) {
        box->clear();
        box->addItem(QStringLiteral("Todos"));
        for (const Professional& employee : m_allProfessionals) {
            if (!employee.id || (professionalsOnly && employee.profile != QStringLiteral("PROFESSIONAL")))
                continue;
            box->addItem(employee.name.value_or(QString()), QVariant::fromValue<qint64>(*employee.id));
        }
        const int at = selected ? box->findData(QVariant::fromValue<qint64>(*selected)) : 0;
        box->setCurrentIndex(qMax(0, at));
    };
    fill(m_professionals, true, m_professionalId);
    fill(m_operators, false, m_operatorId);
}

void SalesListScreen::rebuildList()
{
    const QDateTime day = m_pickedDay.value_or(Clock::now());
    m_dayLabel->setText(Format::date(day.date()));
    if (m_list)
        m_list->deleteLater();
    QPointer<SalesListScreen> self {this};
    m_list = new SalesTable(day, m_professionalId, m_operatorId, [self] {
        if (self)
            self->refreshSales();
    });
    m_listHolder->layout()->addWidget(m_list);
}

void SalesListScreen::refreshSales()
{
    QPointer<SalesListScreen> self {this};
    QTimer::singleShot(timings().salesListRefresh, this, [this] {
        ++m_refreshCounter;
        rebuildList();
    });
}

void SalesListScreen::pickDay()
{
    const QDate initial = m_pickedDay.value_or(Clock::now()).date();
    spawn([](QPointer<SalesListScreen> self, QDate initial) -> QCoro::Task<void> {
        const std::optional<QDate> picked = co_await DatePickerCard::pick(initial, Clock::now().date());
        if (!self || !picked)
            co_return;
        self->m_pickedDay = QDateTime(*picked, QTime(0, 0));
        ++self->m_refreshCounter;
        self->rebuildList();
    }(QPointer<SalesListScreen>(this), initial));
}
