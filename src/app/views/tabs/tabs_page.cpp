/*
 * Shows the tabs found by the controller as pages of cards, with a toolbar for search, status,
 * professional and day. The status, professional and day live in members here and go out with
 * fetchTabs, while the search text is handed to the controller's setFilter. The controller answers
 * through signals, and rebuildList then reads its filtered tabs, cuts out one page and fills the
 * card model. Clicks on card buttons come back from the delegate as row numbers within that page.
 * Work that waits on the network or a dialog runs in coroutines that check whether the page still
 * exists before touching it.
 */
#include "app/views/tabs/tabs_page.h"

#include "app/controllers/sales_controller.h"
#include "app/controllers/tabs_controller.h"
#include "app/helpers/paging.h"
#include "app/views/tabs/new_tab_dialog.h"
#include "app/views/tabs/tabs_card_delegate.h"
#include "app/views/tabs/tabs_card_grid.h"
#include "app/views/tabs/tabs_card_model.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/date_picker_card.h"
#include "app/widgets/dialog_icons.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The page size in use should be one of these values: the size box finds its entry by value and
// would otherwise show a blank selection.
const std::vector<int>& TabsPage::pageSizes()
{
    static const std::vector<int> sizes {5, 10, 15, 20, 30, 50};
    return sizes;
}

// This and the four functions below forward to TabCardLook, which the card model and grid call
// too, so the page gives the same results as the cards.
StatusDisplay TabsPage::statusDisplay(const QString& status) { return TabCardLook::statusDisplay(status); }

QColor TabsPage::statusColor(const QString& status) { return TabCardLook::statusColor(status); }

QString TabsPage::relativeTime(const QDateTime& time) { return TabCardLook::relativeTime(time); }

QString TabsPage::formatCreatedAt(const QDateTime& time) { return TabCardLook::formatCreatedAt(time); }

ItemsSummary TabsPage::itemsSummary(const Tab& order) { return TabCardLook::itemsSummary(order); }

TabsPage::TabsPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(&TabsController::instance())
{
    setObjectName(QStringLiteral("section_OrdersPage"));
    // Auto-fill paints the palette's Window colour, so the palette change below has no effect
    // without it.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, tabsPageBackground);
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(buildToolbar());
    layout->addWidget(buildListArea(), 1);

    // Connected after both build calls because rebuildList uses widgets from the toolbar and from
    // the list area.
    connect(m_controller, &TabsController::tabsChanged, this, &TabsPage::rebuildList);
    connect(m_controller, &TabsController::loadingChanged, this, &TabsPage::rebuildList);
    connect(m_controller, &TabsController::filterChanged, this, &TabsPage::rebuildList);
    connect(m_controller, &TabsController::controlsReset, this, &TabsPage::takeControllerFilters);

    // Whatever the controller searched last, this page starts from its own empty field.
    m_controller->setFilter(m_search->text());
    spawn(fetchProfessionals());
    // Has to precede syncControls, which writes the day into the label, and the filter below,
    // which sends it.
    setTodayDate();
    syncControls();
    TabsFilter filter;
    filter.status = m_status;
    filter.startDate = m_dayStart;
    filter.endDate = m_dayEnd;
    spawn(m_controller->fetchTabs(filter));
    // The controller is a shared instance that may already hold tabs or be loading, and its
    // signals tell just of later changes, so the present state is drawn once here.
    rebuildList();
}

// Builds two rows but fills the first; the second holds a lone stretch until placeFilters moves
// the filter group there.
QWidget* TabsPage::buildToolbar()
{
    auto* bar = new QWidget(this);
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    rows->addLayout(row);
    m_secondRow = new QHBoxLayout;
    m_secondRow->addStretch();
    rows->addLayout(m_secondRow);
    m_filters = new QWidget(bar);
    auto* filterRow = new QHBoxLayout(m_filters);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->setSpacing(12);

    auto* create = new QPushButton(AppIcons::icon(AppIcons::Icon::Add, Qt::white, 18), QStringLiteral("Nova"), bar);
    create->setObjectName(QStringLiteral("ordersNewButton"));
    create->setFixedSize(120, 40);
    create->setCursor(Qt::PointingHandCursor);
    create->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::medium, {},
        QStringLiteral("600"), QStringLiteral("font-size: 14px;")));
    connect(create, &QPushButton::clicked, this, &TabsPage::openNewTabDialog);
    row->addWidget(create, 0, Qt::AlignBottom);

    m_count = new QLabel(bar);
    m_count->setObjectName(QStringLiteral("ordersCountLabel"));
    m_count->setStyleSheet(
        QStringLiteral("font-size: 15px; font-weight: 600; color: %1;").arg(Theme::css(Theme::coolGrey700)));
    row->addWidget(m_count, 0, Qt::AlignBottom);
    row->addStretch();

    // Puts a small caption over a control and appends the pair to the filter group, so the order
    // of calls is the order on screen. The controls are created without a parent; the box adopts
    // them here and deletes them with itself.
    auto captioned = [this, filterRow](const QString& caption, QWidget* control, int width) {
        auto* box = new QWidget(m_filters);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto* label = new QLabel(caption, box);
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(Theme::css(Theme::textMuted)));
        column->addWidget(label);
        control->setParent(box);
        control->setFixedSize(width, 38);
        column->addWidget(control);
        filterRow->addWidget(box, 0, Qt::AlignBottom);
    };

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("ordersSearchLineEdit"));
    m_search->setPlaceholderText(QStringLiteral("Número, cliente..."));
    m_search->addAction(DialogIcons::icon(DialogIcons::Icon::Search, tabsMuted, 18), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(
        Theme::field(QStringLiteral("QLineEdit"), Theme::coolGrey300, Theme::Radius::medium, QStringLiteral("0 8px")));
    // The fixed width is also what placeFilters reads through width() when it sums up the row.
    m_search->setFixedSize(340, 38);
    row->addWidget(m_search, 0, Qt::AlignBottom);
    // textChanged fires for setText as well as for typing, so code that copies the controller's
    // text into the field must block signals first.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_controller)
            m_controller->setFilter(text);
    });

    m_statusBox = new QComboBox;
    m_statusBox->setObjectName(QStringLiteral("ordersStatusComboBox"));
    m_statusBox->addItem(QStringLiteral("Aberta"), QStringLiteral("OPEN"));
    m_statusBox->addItem(QStringLiteral("Fechada"), QStringLiteral("DONE"));
    m_statusBox->addItem(QStringLiteral("Cancelada"), QStringLiteral("CANCELED"));
    // Carries no data, which the handler below reads as no status filter. It has to stay the last
    // entry, because syncControls selects it by count() - 1.
    m_statusBox->addItem(QStringLiteral("Todos"));
    captioned(QStringLiteral("Status"), m_statusBox, 120);
    // activated fires on a user's choice and not on setCurrentIndex, so syncing the box from code
    // does not start another fetch.
    connect(m_statusBox, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_statusBox->itemData(index);
        m_status = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
        load();
    });

    m_professionalBox = new QComboBox;
    m_professionalBox->setObjectName(QStringLiteral("ordersProfessionalComboBox"));
    m_professionalBox->view()->setTextElideMode(Qt::ElideRight);
    captioned(QStringLiteral("Profissional"), m_professionalBox, 180);
    fillProfessionals();
    connect(m_professionalBox, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_professionalBox->itemData(index);
        m_professionalId = value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
        load();
    });

    auto* day = new QPushButton;
    day->setObjectName(QStringLiteral("ordersDateButton"));
    day->setCursor(Qt::PointingHandCursor);
    day->setStyleSheet(Theme::field(QStringLiteral("QPushButton"), Theme::coolGrey300, Theme::Radius::medium, {}));
    auto* dayRow = new QHBoxLayout(day);
    dayRow->setContentsMargins(10, 2, 10, 2);
    m_dayLabel = new QLabel(day);
    m_dayLabel->setObjectName(QStringLiteral("ordersDateLabel"));
    // Label and icon lie on top of the button; letting mouse events through makes a click on them
    // count as a click on the button.
    m_dayLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* dayIcon = new QLabel(day);
    dayIcon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Calendar, Theme::primary, 18));
    dayIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    dayRow->addWidget(m_dayLabel, 1);
    dayRow->addWidget(dayIcon);
    captioned(QStringLiteral("Data"), day, 170);
    connect(day, &QPushButton::clicked, this, &TabsPage::pickDay);
    row->addWidget(m_filters, 0, Qt::AlignBottom);
    m_toolbarRow = row;
    return bar;
}

// The stack's order is a contract with rebuildList, which switches by number: 0 is loading, 1 is
// empty, 2 is the list. A new state inserted between them would shift those numbers.
QWidget* TabsPage::buildListArea()
{
    m_listStack = new QStackedWidget(this);

    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("ordersLoadingState"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new BusySpinner(Theme::primary, 36, loading), 0, Qt::AlignHCenter);
    auto* loadingText = new QLabel(QStringLiteral("Carregando comandas..."), loading);
    loadingText->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Theme::css(Theme::textMuted)));
    loadingLayout->addWidget(loadingText, 0, Qt::AlignHCenter);
    loadingLayout->addStretch();
    m_listStack->addWidget(loading);

    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("ordersEmptyState"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch();
    auto* icon = new QLabel(empty);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Receipt, Theme::coolGrey400, 56));
    emptyLayout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Nenhuma comanda encontrada"), empty);
    title->setStyleSheet(
        QStringLiteral("font-size: 16px; font-weight: 600; color: %1;").arg(Theme::css(Theme::coolGrey700)));
    emptyLayout->addWidget(title, 0, Qt::AlignHCenter);
    auto* hint = new QLabel(QStringLiteral("Tente ajustar os filtros ou crie uma nova comanda"), empty);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::textMuted)));
    emptyLayout->addWidget(hint, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    m_listStack->addWidget(empty);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("ordersListState"));
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Por página: "), list));
    m_pageSizeBox = new QComboBox(list);
    m_pageSizeBox->setObjectName(QStringLiteral("ordersPageSizeComboBox"));
    // The number is stored as item data beside its text, so the size can be looked up with
    // findData and read back without parsing.
    for (int size : pageSizes())
        m_pageSizeBox->addItem(QString::number(size), size);
    m_pageSizeBox->setCurrentIndex(m_pageSizeBox->findData(m_pageSize));
    header->addWidget(m_pageSizeBox);
    header->addStretch();
    m_showing = new QLabel(list);
    m_showing->setObjectName(QStringLiteral("ordersShowingLabel"));
    m_showing->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::coolGrey700)));
    header->addWidget(m_showing);
    listLayout->addLayout(header);
    connect(m_pageSizeBox, &QComboBox::activated, this, [this](int index) {
        const int size = m_pageSizeBox->itemData(index).toInt();
        // Choosing the entry already selected also fires activated; returning here keeps the page
        // number and scroll position.
        if (size == m_pageSize)
            return;
        m_pageSize = size;
        // Page numbers mean something else under another size: page 3 starts at tab 21 with 10 per
        // page, but at tab 61 with 30.
        m_page = 1;
        rebuildList();
        m_grid->verticalScrollBar()->setValue(0);
    });

    m_grid = new TabsCardGrid(list);
    // A view does not take ownership of its model or delegate, so both get the grid as parent and
    // are deleted with it.
    m_cards = new TabsCardModel(m_grid);
    m_grid->setModel(m_cards);
    auto* delegate = new TabsCardDelegate(m_grid);
    m_grid->setItemDelegate(delegate);
    listLayout->addWidget(m_grid, 1);
    // The row counts within the page shown, so it is looked up in the card model and not in the
    // controller's full list. The id is optional and is checked again before use.
    connect(delegate, &TabsCardDelegate::saleClicked, this, [this](int row) {
        if (const std::optional<qint64> sale = m_cards->order(row).saleId)
            spawn(openSale(*sale));
    });
    connect(delegate, &TabsCardDelegate::detailsClicked, this, [this](int row) {
        if (m_controller)
            spawn(m_controller->openTabDetails(m_cards->order(row)));
    });
    connect(delegate, &TabsCardDelegate::payClicked, this, [this](int row) { pay(m_cards->order(row)); });

    auto* footer = new QHBoxLayout;
    footer->addStretch();
    // Appends each button to the footer as it is made, so the calls below and the label between
    // them must keep their left-to-right order.
    auto pager = [list, footer](AppIcons::Icon icon, const QString& name, const QString& tip) {
        auto* button = new QToolButton(list);
        button->setObjectName(name);
        button->setToolTip(tip);
        button->setIcon(AppIcons::icon(icon, Theme::primary, 20));
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        footer->addWidget(button);
        return button;
    };
    m_previous = pager(
        AppIcons::Icon::ChevronLeft, QStringLiteral("ordersPreviousPageButton"), QStringLiteral("Página anterior"));
    m_pageLabel = new QLabel(list);
    m_pageLabel->setObjectName(QStringLiteral("ordersPageLabel"));
    footer->addWidget(m_pageLabel);
    m_next
        = pager(AppIcons::Icon::ChevronRight, QStringLiteral("ordersNextPageButton"), QStringLiteral("Próxima página"));
    footer->addStretch();
    listLayout->addLayout(footer);
    // Steps from the page on screen, because m_page can briefly lie past the end. If page 5 was
    // asked for and the list shrank to 2 pages, going back leads to page 1, not 4. The scroll
    // returns to the top after the new cards are in.
    auto turn = [this](int by) {
        m_page = qMax(1, m_shownPage + by);
        rebuildList();
        m_grid->verticalScrollBar()->setValue(0);
    };
    connect(m_previous, &QToolButton::clicked, this, [turn] { turn(-1); });
    connect(m_next, &QToolButton::clicked, this, [turn] { turn(1); });
    m_listStack->addWidget(list);
    return m_listStack;
}

void TabsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFilters();
}

// Moves the filter group between the two toolbar rows, depending on whether everything fits in
// one.
void TabsPage::placeFilters()
{
    // In the side panel the toolbar does not fit one row: the filters go under the search.
    const int spacing = m_toolbarRow->spacing();
    // The 120 is the width of the "Nova" button. With a 100 px count label, 494 px of filters (120
    // + 180 + 170 and two gaps of 12) and no widget margin, the sum is 120 + 100 + 340 + 494 + 48
    // + 32 = 1134, so a page of 1133 px uses two rows. Changing the button's or search field's
    // size changes this threshold.
    const int oneRow = 120 + m_count->sizeHint().width() + m_search->width() + m_filters->sizeHint().width()
        + 4 * spacing + contentsMargins().left() + layout()->contentsMargins().left()
        + layout()->contentsMargins().right();
    const bool wide = width() >= oneRow;
    QBoxLayout* target = wide ? m_toolbarRow : m_secondRow;
    // Resizing calls this repeatedly; leaving when the group is already in the right row avoids
    // needless layout work.
    if (target->indexOf(m_filters) >= 0)
        return;
    (wide ? static_cast<QBoxLayout*>(m_secondRow) : m_toolbarRow)->removeWidget(m_filters);
    // In the second row the group lands after the stretch, which keeps it at the right edge.
    target->addWidget(m_filters, 0, Qt::AlignBottom);
}

void TabsPage::setTodayDate()
{
    // The clock is read once for both ends, so they cannot fall on different days around midnight.
    const QDate today = Clock::now().date();
    m_dayStart = QDateTime(today, QTime(0, 0));
    m_dayEnd = QDateTime(today, QTime(23, 59, 59));
}

// The handlers store their choice in the members first and then call this. Nothing is redrawn
// here: the list follows when the controller signals. The page number is kept, and rebuildList
// deals with one that no longer exists.
void TabsPage::load()
{
    if (!m_controller)
        return;
    TabsFilter filter;
    filter.status = m_status;
    filter.startDate = m_dayStart;
    filter.professionalId = m_professionalId;
    spawn(m_controller->fetchTabs(filter));
}

// Redraws the whole list from the controller's present state, so the slots and handlers can call
// it without saying what changed. The pointers it gets refer to tabs owned elsewhere; they are
// used within this call and the shown ones are copied.
void TabsPage::rebuildList()
{
    const std::vector<const Tab*> filtered = m_controller ? m_controller->filteredTabs() : std::vector<const Tab*>();
    const int n = int(filtered.size());
    m_count->setText(QString::number(n) + QStringLiteral(" Comanda(s)"));
    // Leaves before the model is touched, so the previous cards stay in place behind the loading
    // state.
    if (m_controller && m_controller->isLoading()) {
        m_listStack->setCurrentIndex(0);
        return;
    }
    if (n == 0) {
        // Empties the model too, so no cards from the previous result remain behind the empty
        // state.
        m_cards->setTabs({});
        m_listStack->setCurrentIndex(1);
        return;
    }
    const PageSlice slice = Paging::slice(n, m_pageSize, m_page);
    // Kept apart from m_page, the page asked for: this is the one really shown, and the pager
    // buttons count from it.
    m_shownPage = slice.shown;
    if (slice.shown != m_page) {
        // Stored once this frame is drawn; a page closed meanwhile takes the timer with it.
        QTimer::singleShot(0, this, [this, shown = slice.shown] { m_page = shown; });
    }
    // Only the page shown is copied.
    std::vector<Tab> shown;
    shown.reserve(size_t(slice.end - slice.first));
    // The slice's end is exclusive. With first 20 and end 23 out of 23 tabs, three are copied and
    // the label reads "Mostrando 3 de 23".
    for (int i = slice.first; i < slice.end; ++i)
        shown.push_back(*filtered[size_t(i)]);
    // Resets the model, which also makes the grid forget how far each card's item lines were
    // scrolled.
    m_cards->setTabs(std::move(shown));
    m_showing->setText(QStringLiteral("Mostrando %1 de %2 (página %3 de %4)")
                           .arg(slice.end - slice.first)
                           .arg(n)
                           .arg(slice.shown)
                           .arg(slice.pages));
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(slice.shown).arg(slice.pages));
    m_previous->setEnabled(slice.shown >= 2);
    m_next->setEnabled(slice.shown < slice.pages);
    // Setting the index does not fire activated, so this cannot call back into rebuildList.
    m_pageSizeBox->setCurrentIndex(m_pageSizeBox->findData(m_pageSize));
    m_listStack->setCurrentIndex(2);
}

// Copies the filter members into the controls, never the other way. The blockers keep the boxes
// silent until the function returns.
void TabsPage::syncControls()
{
    const QSignalBlocker blockStatus(m_statusBox);
    const int status = m_status ? m_statusBox->findData(*m_status) : m_statusBox->count() - 1;
    m_statusBox->setCurrentIndex(qMax(0, status));
    const QSignalBlocker blockProfessional(m_professionalBox);
    const int professional
        = m_professionalId ? m_professionalBox->findData(QVariant::fromValue<qint64>(*m_professionalId)) : 0;
    m_professionalBox->setCurrentIndex(qMax(0, professional));
    m_dayLabel->setText(Format::date(m_dayStart.date()));
}

// Rebuilds the box and finds the chosen professional again by id, since positions can change
// between fills.
void TabsPage::fillProfessionals()
{
    const QSignalBlocker block(m_professionalBox);
    m_professionalBox->clear();
    m_professionalBox->addItem(QStringLiteral("Todos"));
    for (const Professional& employee : m_employees) {
        // An entry without an id could not be filtered by, and employees with other profiles do
        // not belong in this choice.
        if (!employee.id || employee.profile != QStringLiteral("PROFESSIONAL"))
            continue;
        // A name of nothing but spaces counts as missing, so no entry looks blank.
        const QString name
            = employee.name && !employee.name->trimmed().isEmpty() ? *employee.name : QStringLiteral("Sem nome");
        m_professionalBox->addItem(name, QVariant::fromValue<qint64>(*employee.id));
    }
    const int at = m_professionalId ? m_professionalBox->findData(QVariant::fromValue<qint64>(*m_professionalId)) : 0;
    m_professionalBox->setCurrentIndex(qMax(0, at));
}

QCoro::Task<void> TabsPage::fetchProfessionals()
{
    // Taken before the first co_await, while the page surely exists. After each wait, gone() has
    // to be asked before a member is touched, because the page may have been closed meanwhile.
    LifetimeGuard self {this};
    try {
        std::vector<Professional> employees = co_await ApiService::getProfessionals();
        if (self.gone())
            co_return;
        m_employees = std::move(employees);
        fillProfessionals();
    } catch (...) {
        // "Todos" stays the only choice.
        Log::caught("Leitura dos profissionais do filtro de comandas");
    }
}

void TabsPage::pickDay()
{
    // Guard and date are passed as parameters and not captured: a coroutine copies its parameters
    // into its own frame, while captures live in the lambda object, which is destroyed at the end
    // of this statement, long before the dialog answers.
    spawn([](LifetimeGuard<TabsPage> self, QDate initial) -> QCoro::Task<void> {
        const std::optional<QDate> picked = co_await DatePickerCard::pick(initial, Clock::now().date());
        // An empty result means no day was chosen, and the current filter stays as it is.
        if (self.gone() || !picked)
            co_return;
        self->m_dayStart = QDateTime(*picked, QTime(0, 0));
        self->m_dayEnd = self->m_dayStart;
        self->syncControls();
        self->load();
    }(LifetimeGuard<TabsPage>(this), m_dayStart.date()));
}

// The reverse of load: the controller has reset its filters, and the page takes them over without
// starting a fetch.
void TabsPage::takeControllerFilters()
{
    if (!m_controller)
        return;
    const TabsFilter& last = m_controller->lastFilters();
    m_status = last.status;
    m_professionalId = last.professionalId;
    // Without a start date the page keeps the day it has, since its label always shows one. A
    // missing end date falls back to the start.
    if (last.startDate) {
        m_dayStart = *last.startDate;
        m_dayEnd = last.endDate.value_or(*last.startDate);
    }
    // Setting the text moves the cursor to the end, so an unchanged text is left alone. The
    // blocker stops textChanged from sending the same text back to the controller.
    if (m_search->text() != m_controller->filter()) {
        const QSignalBlocker block(m_search);
        m_search->setText(m_controller->filter());
    }
    syncControls();
}

void TabsPage::openNewTabDialog() { NewTabDialog::show(); }

// Loads the sale by id and opens its details. If the page is closed while waiting, a sale that
// arrives is dropped; a failure is logged either way, but shown just when the page is still there.
QCoro::Task<void> TabsPage::openSale(qint64 saleId)
{
    LifetimeGuard self {this};
    bool failed = false;
    try {
        Sale sale = co_await ApiService::getSale(saleId);
        if (self.gone())
            co_return;
        SalesController::showSaleDetails(std::move(sale));
    } catch (...) {
        Log::caught("Leitura da venda de uma comanda");
        failed = true;
    }
    if (failed && !self.gone())
        Navigator::instance().showSnackbar(
            QStringLiteral("Erro"), QStringLiteral("Não foi possível abrir a venda #") + QString::number(saleId));
}

// Hands a tab to the counter, which needs both a customer and a professional; if either is
// missing, a message is shown and nothing else happens.
void TabsPage::pay(const Tab& order)
{
    if (!order.customerId || !order.professionalId) {
        DialogCard::MessageNames names;
        names.card = QStringLiteral("ordersRequiredDataCard");
        names.text = QStringLiteral("ordersRequiredDataText");
        names.button = QStringLiteral("ordersRequiredDataCloseButton");
        Navigator::instance().showDialog(DialogCard::message(QStringLiteral("Dados obrigatórios"),
            QStringLiteral("Selecione cliente e profissional antes de pagar."), QStringLiteral("Fechar"), names));
        return;
    }
    // In the side panel this closes the panel (and this page with it) before the hand-over.
    if (OverlayLayer* layer = OverlayLayer::containing(this))
        layer->close();
    // A local pointer lets the lambda below do without the page, which may no longer exist when it
    // runs.
    TabsController* controller = m_controller;
    if (!controller)
        return;
    // Runs on a later turn of the event loop, after the current click has been handled. The tab is
    // captured by value, because the card model holding the original may be gone by then. With the
    // controller as context, the call is dropped if the controller is destroyed first.
    QTimer::singleShot(0, controller, [controller, order] { spawn(controller->sendToCounter(order)); });
}
