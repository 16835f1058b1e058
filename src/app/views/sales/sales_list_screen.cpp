/*
 * Lays out a sales page with a toolbar of filters, a colour legend and a holder for one
 * SalesTable. Both employee filters, the day picker and the delayed refresh end in rebuildList(),
 * which throws the current table away and builds a new one from the stored day and ids, so a table
 * never has its filters changed by this screen. The employees arrive through a coroutine and
 * refill both drop-downs, independently of the sales. Work that outlives a call holds a
 * LifetimeGuard or uses the screen as its timer context, because the screen may be destroyed
 * before it resumes.
 */
#include "app/views/sales/sales_list_screen.h"

#include "app/helpers/route_names.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/date_picker_card.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A true dot wins over icon; with neither, the mark label stays empty but keeps its place in the
// row.
QWidget* legendChip(const QColor& color, const QString& label, std::optional<AppIcons::Icon> icon, bool dot)
{
    auto* chip = new QFrame;
    // The style sheet selects by this name. QLabel derives from QFrame, so a plain QFrame selector
    // would also draw the card's border around both labels inside the chip.
    chip->setObjectName(QStringLiteral("legendChip"));
    // The chip's colour at 8 % behind and 25 % around (Qt cuts a fraction of 255 down: 20 and 63).
    chip->setStyleSheet(Theme::card(QStringLiteral("QFrame#legendChip"), Theme::withAlpha(color, 20),
        Theme::withAlpha(color, 63), Theme::Radius::card));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 3, 12, 3);
    row->setSpacing(6);
    auto* mark = new QLabel(chip);
    if (dot) {
        // 16 device pixels at ratio 2 make 8 logical ones, so the 8 x 8 ellipse below fills the
        // pixmap exactly and stays sharp on dense displays.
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
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700; color: %1;").arg(Theme::css(Theme::text)));
    toolbar->addWidget(title);
    auto* newSale
        = new QPushButton(AppIcons::icon(AppIcons::Icon::Add, Theme::primary, 18), QStringLiteral("Nova Venda"), this);
    newSale->setObjectName(QStringLiteral("salesNewSaleButton"));
    newSale->setFlat(true);
    newSale->setCursor(Qt::PointingHandCursor);
    newSale->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-weight: 600; border: none; }").arg(Theme::css(Theme::primary)));
    connect(newSale, &QPushButton::clicked, this, [] { Navigator::instance().pushNamed(Routes::home, 0); });
    toolbar->addWidget(newSale);
    toolbar->addStretch();
    // Both drop-downs start on "Todos": a caption over each tells them apart, as on the other filter rows.
    const TextStyle::Style caption {.pixelSize = 11, .colour = Theme::textMuted};
    // caption is captured by reference and lives only as long as the constructor, so this lambda
    // must not be stored or connected to a signal.
    auto dropdown = [this, toolbar, &caption](
                        QComboBox* box, const QString& name, const QString& hint, const QString& captionName) {
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(TextStyle::label(hint, caption, this, captionName));
        box->setObjectName(name);
        // Qt shows the placeholder only at index -1. fillDropdowns() always selects a row, so the
        // caption and the tooltip are what name the filter on screen.
        box->setPlaceholderText(hint);
        box->setMinimumWidth(200);
        box->setMinimumHeight(36);
        box->setToolTip(hint);
        column->addWidget(box);
        toolbar->addLayout(column);
    };
    dropdown(m_professionals, QStringLiteral("salesProfessionalComboBox"), QStringLiteral("Profissional"),
        QStringLiteral("salesProfessionalCaption"));
    dropdown(m_operators, QStringLiteral("salesOperatorComboBox"), QStringLiteral("Operador"),
        QStringLiteral("salesOperatorCaption"));
    auto* day = new QPushButton(this);
    day->setObjectName(QStringLiteral("salesDateButton"));
    day->setCursor(Qt::PointingHandCursor);
    day->setMinimumSize(170, 36);
    day->setStyleSheet(Theme::field(QStringLiteral("QPushButton"), Theme::coolGrey300, Theme::Radius::medium,
        QStringLiteral("2px 10px"), QStringLiteral("text-align: left;")));
    auto* dayRow = new QHBoxLayout(day);
    dayRow->setContentsMargins(10, 2, 10, 2);
    auto* dayCaption = new QLabel(QStringLiteral("Data"), day);
    dayCaption->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(Theme::css(Theme::textMuted)));
    // The labels lie on top of the button; letting mouse events through makes a click on the text
    // or the icon count as a click on the button.
    dayCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Created as a child of the screen in the initialiser list, the label moves into the button
    // here; the member stays so that rebuildList() can change its text.
    m_dayLabel->setParent(day);
    m_dayLabel->setObjectName(QStringLiteral("salesDateLabel"));
    m_dayLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* dayIcon = new QLabel(day);
    dayIcon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Calendar, Theme::primary, 18));
    dayIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    dayRow->addWidget(dayCaption);
    dayRow->addWidget(m_dayLabel, 1);
    dayRow->addWidget(dayIcon);
    connect(day, &QPushButton::clicked, this, &SalesListScreen::pickDay);
    // Bottom alignment puts the button level with the boxes, which sit lower because of the
    // captions above them.
    toolbar->addWidget(day, 0, Qt::AlignBottom);
    layout->addLayout(toolbar);

    auto* legend = new QHBoxLayout;
    legend->setSpacing(8);
    legend->addWidget(legendChip(Theme::success, QStringLiteral("Realizada"), std::nullopt, true));
    legend->addWidget(legendChip(Theme::formError, QStringLiteral("Cancelada"), std::nullopt, true));
    legend->addWidget(legendChip(Theme::success, QStringLiteral("Pontos utilizados"), AppIcons::Icon::Money, false));
    legend->addWidget(legendChip(Theme::warning, QStringLiteral("Cortesia utilizada"), AppIcons::Icon::Coin, false));
    legend->addStretch();
    layout->addLayout(legend);

    auto* holderLayout = new QVBoxLayout(m_listHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_listHolder, 1);

    fillDropdowns();
    connect(m_professionals, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_professionals->itemData(index);
        m_professionalId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
        // The counter rises before each rebuild except the first one, made by the constructor.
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

// The guard is passed as a parameter, not captured: parameters are copied into the coroutine
// frame, while captures live in the temporary lambda object, which is gone by the time the
// coroutine resumes.
void SalesListScreen::fetchProfessionals()
{
    // Not caught: a failure reaches the global error dialog, and both drop-downs keep only "Todos".
    spawn([](LifetimeGuard<SalesListScreen> self) -> QCoro::Task<void> {
        std::vector<Professional> employees = co_await ApiService::getProfessionals();
        // The screen may have been destroyed during the wait, so no member may be touched before
        // this check.
        if (self.gone())
            co_return;
        self->m_allProfessionals = std::move(employees);
        self->fillDropdowns();
    }(LifetimeGuard<SalesListScreen>(this)));
}

// Rebuilds both boxes from m_allProfessionals and restores each selection by id, since row numbers
// shift when the list changes. It can run at any time, also with an empty list.
void SalesListScreen::fillDropdowns()
{
    auto fill = [this](QComboBox* box, bool professionalsOnly, std::optional<qint64> selected) {
        box->clear();
        box->addItem(QStringLiteral("Todos"));
        for (const Professional& employee : m_allProfessionals) {
            // An employee without an id could not be filtered by, so neither box lists one. The
            // profile test applies to the first box only; the operator box takes every employee
            // with an id.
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
    // While no day was picked, m_pickedDay stays empty and each rebuild asks the clock again, so a
    // screen left open past midnight moves to the new day on its next rebuild.
    const QDateTime day = m_pickedDay.value_or(Clock::now());
    m_dayLabel->setText(Format::date(day.date()));
    // deleteLater() leaves the old table alive until control returns to the event loop, so a
    // rebuild started from one of its own handlers does not destroy it mid-call. m_list is
    // replaced at once, so listView() gives the new table.
    if (m_list)
        m_list->deleteLater();
    LifetimeGuard self {this};
    // The table keeps this callback and may call it late, hence the guard. The table has no parent
    // yet; adding it to the holder's layout gives it one, which then owns it.
    m_list = new SalesTable(day, m_professionalId, m_operatorId, [self] {
        if (!self.gone())
            self->refreshSales();
    });
    m_listHolder->layout()->addWidget(m_list);
}

// Returns at once and rebuilds when the delay is over. With the screen as context, Qt drops the
// timer if the screen is destroyed first. Calls are not merged: two within the delay give two
// rebuilds.
void SalesListScreen::refreshSales()
{
    LifetimeGuard self {this};
    QTimer::singleShot(timings().salesListRefresh, this, [this] {
        ++m_refreshCounter;
        rebuildList();
    });
}

void SalesListScreen::pickDay()
{
    const QDate initial = m_pickedDay.value_or(Clock::now()).date();
    spawn([](LifetimeGuard<SalesListScreen> self, QDate initial) -> QCoro::Task<void> {
        const std::optional<QDate> picked = co_await DatePickerCard::pick(initial, Clock::now().date());
        // An empty result means that no day was chosen; the current day, the counter and the table
        // then stay as they are.
        if (self.gone() || !picked)
            co_return;
        // A picked day is stored as its midnight, whereas the default day carries the current
        // time.
        self->m_pickedDay = QDateTime(*picked, QTime(0, 0));
        ++self->m_refreshCounter;
        self->rebuildList();
    }(LifetimeGuard<SalesListScreen>(this), initial));
}
