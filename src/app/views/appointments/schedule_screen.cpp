/*
 * Builds the appointments page: a side panel with the professionals, refresh controls and a
 * legend, and a calendar with day, week and month views and the chosen day's agenda. Items, dates
 * and selection are held by ScheduleController: the widgets send clicks and taps there, and its
 * signals lead to the show methods, which read the controller again and update the widgets. The
 * views and the agenda draw their items through paintItem(), with pictures from the m_avatars
 * cache. The waiting overlay and the new-appointment button lie in no layout, so placeFloating()
 * has to run when sizes or the agenda's visibility change.
 */
#include "app/views/appointments/schedule_screen.h"

#include "app/views/appointments/day_agenda_list.h"
#include "app/views/appointments/professional_row.h"
#include "app/views/appointments/schedule_look.h"
#include "app/widgets/app_icons.h"
#include "platform/clock.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/schedule_view.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used for the weekday names and the views whatever the system's language is.
const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);

// The screen's texts.
const TextStyle::Style bandTitleStyle {.pixelSize = 17, .weight = QFont::DemiBold, .colour = Theme::white};
const TextStyle::Style noProfessionalsStyle {.colour = Theme::grey600};
const TextStyle::Style legendCaptionStyle {
    .pixelSize = 11, .weight = QFont::Bold, .colour = Theme::grey600, .css = QStringLiteral("letter-spacing: 1px;")};
const TextStyle::Style loadingStyle {.pixelSize = 14, .colour = Theme::grey800};
const TextStyle::Style agendaHeadStyle {.alignment = Qt::AlignHCenter};
const TextStyle::Style agendaEmptyStyle {.colour = Theme::grey500, .alignment = Qt::AlignCenter};

const QPixmap& defaultAvatar()
{
    // Created at the first call, not at program start, because a QPixmap needs the application
    // object. One shared instance also keeps one cache key, so roundPicture() can find its earlier
    // results.
    static const QPixmap picture(QStringLiteral(":/assets/images/avatar-default.jpg"));
    return picture;
}

// A legend entry: a dot and the label in its colour, on the colour at 10 %.
class LegendChip : public QWidget {
public:
    LegendChip(const QString& text, const QColor& color, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
        , m_color(color)
    {
        setMinimumHeight(26);
    }
    QSize sizeHint() const override { return QSize(100, 26); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_color;
        fill.setAlphaF(0.10f);
        QColor border = m_color;
        border.setAlphaF(0.30f);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        // Half a pixel inwards, so the one-pixel border falls on whole pixels instead of being
        // split over two.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        // The dot covers x 8 to 16; the text starts at 22 and stops 2 pixels before the right
        // edge.
        p.drawEllipse(QPointF(12, height() / 2.0), 4, 4);
        p.setPen(m_color);
        p.setFont(ScheduleLook::pixelFont(12, QFont::DemiBold));
        p.drawText(QRectF(22, 0, width() - 24, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }

private:
    QString m_text;
    QColor m_color;
};

} // namespace

// Compares calendar dates in local time, so both sides are converted first; a moment given in UTC
// can lie on another date than here.
bool isToday(const QDateTime& dateTime) { return dateTime.toLocalTime().date() == Clock::now().toLocalTime().date(); }

// Works out the look of a month cell from the current items: a whole-day block on that day shades
// it, and today gets the blue, thicker border and the bolder number. With no items the cell is not
// shaded.
DayCellLook dayCellLook(const QDate& day, const std::vector<CalendarItem>& items)
{
    DayCellLook look;
    look.shaded = std::any_of(items.begin(), items.end(),
        [&](const CalendarItem& item) { return ScheduleItems::isWholeDayBlockOn(item, day); });
    // Noon stands for the day, since midnight does not exist on days when some time zones move
    // their clocks at that hour.
    const bool today = isToday(QDateTime(day, QTime(12, 0)));
    look.border = today ? Theme::blueA200 : Theme::grey200;
    look.borderWidth = today ? 2 : 1;
    look.dayColor = today ? Theme::blueA200 : QColor(Qt::black);
    look.dayWeight = today ? QFont::ExtraBold : QFont::DemiBold;
    return look;
}

// Draws an item in whatever box it is given, from a low month bar to an agenda card, so the sizes
// follow from the box. A block returns early with its grey bar and ignores the avatar; other kinds
// get a bordered box with the item's colour strip, picture and label. save() is matched by a
// restore() on both ways out, so the caller's painter keeps its state.
void paintCalendarItem(QPainter& p, const QRectF& rect, const CalendarItem& item, const QPixmap& avatar)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (item.kind == CalendarItem::Kind::Block) {
        // A month bar is too low for the margin.
        const qreal margin = rect.height() >= 20 ? 2 : 0;
        const QRectF bar = rect.adjusted(margin, margin, -margin, -margin);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::grey500);
        p.drawRoundedRect(bar, 6, 6);
        QFont f;
        // A box 30 high leaves a bar of 26 and text of 11 pixels, the upper limit; a box 10 high
        // keeps its full height and gets 9.
        f.setPixelSize(int(std::clamp<qreal>(bar.height() - 1, 8, 11)));
        f.setWeight(QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
        p.setFont(f);
        p.setPen(Qt::white);
        const QRectF textRect = bar.adjusted(6, 0, -6, 0);
        const QString text
            = QFontMetrics(f).elidedText(ScheduleItems::blockText(item.label), Qt::ElideRight, int(textRect.width()));
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        p.restore();
        return;
    }
    p.setPen(QPen(Theme::grey300, 1));
    p.setBrush(Qt::white);
    p.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    p.fillRect(QRectF(rect.left(), rect.top(), std::min<qreal>(4, rect.width()), rect.height()), item.color);
    // A box 14 high gives a picture of 12, and from 27 up it stays at 25. Below 10 the picture
    // would be under 8 pixels and is left out.
    const int size = int(std::min<qreal>(25, rect.height() - 2));
    qreal x = rect.left() + 4 + 4;
    // In a narrow box the text matters more than the picture.
    if (size >= 8 && rect.width() >= 90) {
        const QPixmap round
            = ScheduleLook::roundPicture(avatar, size, p.device() ? p.device()->devicePixelRatioF() : 1.0);
        p.drawPixmap(QPointF(x, rect.top() + (rect.height() - size) / 2), round);
        x += size + 6;
    }
    const QFont f = ScheduleLook::pixelFont(int(std::clamp<qreal>(rect.height() - 1, 8, 12)));
    p.setFont(f);
    p.setPen(Qt::black);
    // In a box 200 wide with a 25-pixel picture the text starts 39 pixels in and has 159; without
    // a picture it starts 8 in.
    const QRectF textRect(x, rect.top(), rect.right() - x - 2, rect.height());
    // A box too narrow for text keeps only its frame and strip.
    if (textRect.width() > 4) {
        const QString text = QFontMetrics(f).elidedText(item.label, Qt::ElideRight, int(textRect.width()));
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    }
    p.restore();
}

ScheduleScreen::ScheduleScreen(QWidget* parent)
    : QWidget(parent)
    , m_controller(new ScheduleController(this))
{
    setObjectName(QStringLiteral("section_ScheduleScreen"));
    setLocale(ptBr);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::slate50);
    setPalette(pal);

    // Both builders must run before the connections and the show calls below, which use the
    // widgets they create; buildCalendar() also reads the controller's date and data source.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildSidePanel(), 1);
    layout->addWidget(buildCalendar(), 4);

    // Connected before start(), so that signals it emits while running are not missed. The
    // interval button gets its text from showRefreshOption() alone, which is not among the direct
    // calls below.
    connect(m_controller, &ScheduleController::itemsChanged, this, &ScheduleScreen::showItems);
    connect(&m_controller->itemsLoad(), &LoadState::phaseChanged, this, &ScheduleScreen::showLoading);
    connect(m_controller, &ScheduleController::professionalsChanged, this, &ScheduleScreen::showProfessionals);
    connect(m_controller, &ScheduleController::refreshOptionChanged, this, &ScheduleScreen::showRefreshOption);
    connect(m_controller, &ScheduleController::dayAgendaChanged, this, &ScheduleScreen::showDayAgenda);
    connect(m_controller, &ScheduleController::selectedDateChanged, this, &ScheduleScreen::showDayAgenda);
    connect(m_controller, &ScheduleController::reloadFailed, this, &ScheduleScreen::showFailure);

    m_controller->start();
    // Brings the widgets in line with the controller's present state, whether or not start() has
    // signalled a change.
    showLoading();
    showProfessionals();
    showDayAgenda();
}

ScheduleScreen::~ScheduleScreen() = default;

QWidget* ScheduleScreen::buildSidePanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("scheduleSidePanel"));
    panel->setMinimumWidth(250);
    panel->setStyleSheet(QStringLiteral("#scheduleSidePanel { background: %1; border-right: 1px solid %2; }")
                             .arg(Theme::css(Qt::white), Theme::css(Theme::border)));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* band = new QFrame(panel);
    band->setObjectName(QStringLiteral("professionalsHeader"));
    band->setStyleSheet(QStringLiteral("#professionalsHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                                       "stop:0 %1, stop:1 %2); }")
                            .arg(Theme::css(Theme::primary), Theme::css(Theme::primaryDeep)));
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(14, 14, 14, 12);
    bandLayout->setSpacing(10);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(band);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::People, Qt::white, 22));
    auto* title = TextStyle::label(QStringLiteral("Profissionais"), bandTitleStyle, band);
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    bandLayout->addLayout(titleRow);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_refreshButton = new QPushButton(QStringLiteral("Atualizar"), band);
    m_refreshButton->setObjectName(QStringLiteral("scheduleRefreshButton"));
    m_refreshIcon = new BusyIcon(m_refreshButton, AppIcons::icon(AppIcons::Icon::Refresh, Qt::white, 16), Qt::white);
    m_refreshButton->setCursor(Qt::PointingHandCursor);
    m_refreshButton->setStyleSheet(Theme::rule(QStringLiteral("QPushButton"),
                                       {.background = Qt::transparent,
                                           .text = Qt::white,
                                           .border = Theme::whiteAlpha153,
                                           .radius = Theme::Radius::medium,
                                           .padding = QStringLiteral("6px 10px"),
                                           .weight = QStringLiteral("600")})
        + QStringLiteral("QPushButton:disabled { color: %1; border-color: %2; }")
              .arg(Theme::css(Theme::whiteAlpha153), Theme::css(Theme::whiteAlpha76)));
    connect(m_refreshButton, &QPushButton::clicked, m_controller, &ScheduleController::refreshAll);
    actions->addWidget(m_refreshButton);

    m_intervalButton = new QToolButton(band);
    m_intervalButton->setObjectName(QStringLiteral("refreshIntervalButton"));
    m_intervalButton->setToolTip(QStringLiteral("Intervalo de atualização automática"));
    m_intervalButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_intervalButton->setIcon(AppIcons::icon(AppIcons::Icon::Clock, Qt::white, 16));
    m_intervalButton->setCursor(Qt::PointingHandCursor);
    m_intervalButton->setStyleSheet(Theme::rule(QStringLiteral("QToolButton"),
        {.background = Theme::whiteAlpha30,
            .text = Qt::white,
            .border = Theme::whiteAlpha89,
            .radius = Theme::Radius::medium,
            .padding = QStringLiteral("6px 10px"),
            .weight = QStringLiteral("600")}));
    m_intervalMenu = new QMenu(m_intervalButton);
    m_intervalMenu->setObjectName(QStringLiteral("refreshIntervalMenu"));
    // The actions are added in the order of refreshOptions, and showRefreshOption() relies on an
    // action's position being its option's index.
    for (int i = 0; i < int(ScheduleController::refreshOptions.size()); ++i) {
        const auto& option = ScheduleController::refreshOptions[size_t(i)];
        QAction* action = m_intervalMenu->addAction(QString::fromLatin1(option.label));
        action->setObjectName(QStringLiteral("refreshOption_%1").arg(option.seconds));
        connect(action, &QAction::triggered, m_controller, [this, i] { m_controller->onRefreshOptionSelected(i); });
    }
    // popup() returns at once, unlike exec(), so no nested event loop runs here.
    connect(m_intervalButton, &QToolButton::clicked, this,
        [this] { m_intervalMenu->popup(m_intervalButton->mapToGlobal(QPoint(0, 34))); });
    actions->addWidget(m_intervalButton);
    actions->addStretch(1);
    bandLayout->addLayout(actions);
    column->addWidget(band);

    // The pages are addressed by number in showProfessionals(): 0 the spinner, 1 the empty
    // message, 2 the list. Keep the order in which they are added.
    m_professionalsBody = new QStackedWidget(panel);
    m_professionalsBody->setObjectName(QStringLiteral("professionalsBody"));
    auto* spinnerPage = new QWidget(m_professionalsBody);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new BusySpinner(Theme::primary, 28, spinnerPage), 0, Qt::AlignCenter);
    m_professionalsBody->addWidget(spinnerPage);

    auto* emptyPage = new QWidget(m_professionalsBody);
    auto* emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addStretch(1);
    auto* emptyIcon = new QLabel(emptyPage);
    emptyIcon->setPixmap(AppIcons::pixmap(AppIcons::Icon::People, Theme::grey500, 40));
    emptyLayout->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    auto* emptyText = TextStyle::label(QStringLiteral("Nenhum profissional encontrado"), noProfessionalsStyle,
        emptyPage, QStringLiteral("noProfessionalsLabel"));
    emptyLayout->addWidget(emptyText, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_professionalsBody->addWidget(emptyPage);

    auto* scroll = new QScrollArea(m_professionalsBody);
    scroll->setObjectName(QStringLiteral("professionalsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget(scroll);
    rows->setObjectName(QStringLiteral("professionalsList"));
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(6, 8, 6, 8);
    m_rows->setSpacing(2);
    // The stretch pushes the rows to the top and stays the last item; a count of 1 therefore means
    // that no row exists yet.
    m_rows->addStretch(1);
    scroll->setWidget(rows);
    m_professionalsBody->addWidget(scroll);
    column->addWidget(m_professionalsBody, 1);

    auto* legend = new QWidget(panel);
    legend->setObjectName(QStringLiteral("scheduleLegend"));
    auto* legendLayout = new QGridLayout(legend);
    legendLayout->setContentsMargins(14, 10, 14, 14);
    legendLayout->setSpacing(6);
    auto* caption = TextStyle::label(QStringLiteral("LEGENDA"), legendCaptionStyle, legend);
    legendLayout->addWidget(caption, 0, 0, 1, 2);
    const std::array<std::pair<const char*, QColor>, 4> chips {{{"Atrasado", Theme::formError},
        {"Agendado", Theme::blueA200}, {"Confirmado", Theme::success}, {"Bloqueado", Theme::grey600}}};
    // Two chips to a row below the caption: the fourth, with i = 3, goes to row 2, column 1.
    for (int i = 0; i < int(chips.size()); ++i) {
        legendLayout->addWidget(
            new LegendChip(QString::fromUtf8(chips[size_t(i)].first), chips[size_t(i)].second, legend), 1 + i / 2,
            i % 2);
    }
    column->addWidget(legend);
    return panel;
}

QWidget* ScheduleScreen::buildCalendar()
{
    m_calendar = new QWidget(this);
    m_calendar->setObjectName(QStringLiteral("scheduleCalendar"));
    auto* column = new QVBoxLayout(m_calendar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_tabs = new QTabBar(m_calendar);
    m_tabs->setObjectName(QStringLiteral("scheduleTabBar"));
    m_tabs->addTab(QStringLiteral("Dia"));
    m_tabs->addTab(QStringLiteral("Semana"));
    m_tabs->addTab(QStringLiteral("Mês"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setStyleSheet(
        QStringLiteral("QTabBar { background: %4; } QTabBar::tab { height: 40px; color: %1; background: %4;"
                       " border: none; border-bottom: 2px solid %2; font-weight: 600; }"
                       "QTabBar::tab:selected { color: %3; border-bottom: 3px solid %3; }")
            .arg(Theme::css(Theme::grey700), Theme::css(Theme::grey200), Theme::css(Theme::primary),
                Theme::css(Qt::white)));
    column->addWidget(m_tabs);

    const auto painter = [this](QPainter& p, const QRectF& r, const CalendarItem& item) { paintItem(p, r, item); };
    m_views = new QStackedWidget(m_calendar);
    m_views->setObjectName(QStringLiteral("scheduleViews"));
    const QDateTime selected = m_controller->selectedDate();
    const std::array<std::pair<ScheduleView::Mode, const char*>, 3> modes {
        {{ScheduleView::Mode::Day, "dayScheduleView"}, {ScheduleView::Mode::Week, "weekScheduleView"},
            {ScheduleView::Mode::Month, "monthScheduleView"}}};
    // The views are made as children of the stack but not yet as its pages; those are added below
    // in the order of the tabs. Day and week report tapped slots, the month reports tapped days,
    // and the tap source tells the controller which kind of view an item was tapped in.
    for (const auto& [mode, name] : modes) {
        auto* view = new ScheduleView(mode, m_views);
        view->setObjectName(QString::fromLatin1(name));
        view->setLocale(ptBr);
        view->setModel(m_controller->dataSource());
        view->setItemPainter(painter);
        view->setDisplayDate(selected);
        if (mode == ScheduleView::Mode::Month) {
            m_monthView = view;
            view->setDayCellPainter([this](QPainter& p, const QRectF& cell, const QDate& day, bool) {
                // Reads the items at each paint, so a change of items needs only a repaint, which
                // showItems() asks for.
                const DayCellLook look = dayCellLook(day, m_controller->items());
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(look.border, look.borderWidth));
                p.setBrush(Qt::white);
                // Half the pen's width, 0.5 for a border of 1 and 1 for today's 2, keeps the whole
                // border inside the cell.
                const qreal inset = look.borderWidth / 2.0;
                p.drawRoundedRect(cell.adjusted(inset, inset, -inset, -inset), 6, 6);
                // The shade lies over the white box and under the number, which is drawn last and
                // keeps its full colour.
                if (look.shaded) {
                    QColor shade = Theme::grey500;
                    shade.setAlphaF(0.35f);
                    p.setPen(Qt::NoPen);
                    p.setBrush(shade);
                    p.drawRoundedRect(cell.adjusted(inset, inset, -inset, -inset), 6, 6);
                }
                p.setPen(look.dayColor);
                p.setFont(ScheduleLook::pixelFont(13, look.dayWeight));
                p.drawText(cell.adjusted(6, 3, -6, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(day.day()));
            });
            connect(view, &ScheduleView::dayTapped, m_controller, &ScheduleController::tapDay);
            connect(view, &ScheduleView::itemTapped, m_controller, [this](const CalendarItem& item) {
                m_controller->tapItem(item, ScheduleController::TapSource::Month);
            });
        } else {
            (mode == ScheduleView::Mode::Day ? m_dayView : m_weekView) = view;
            connect(view, &ScheduleView::slotTapped, m_controller, &ScheduleController::tapSlot);
            connect(view, &ScheduleView::itemTapped, m_controller, [this](const CalendarItem& item) {
                m_controller->tapItem(item, ScheduleController::TapSource::TimeGrid);
            });
        }
    }
    m_views->addWidget(m_dayView);
    m_views->addWidget(m_weekView);

    // The third page is not the month view itself: it holds the view and the agenda below it at 3
    // to 1. It has to be page 2, as onTabChanged() uses the tab's index for the page.
    auto* monthPage = new QWidget(m_views);
    monthPage->setObjectName(QStringLiteral("monthPage"));
    auto* monthColumn = new QVBoxLayout(monthPage);
    monthColumn->setContentsMargins(0, 0, 0, 0);
    monthColumn->setSpacing(0);
    m_monthView->setParent(monthPage);
    monthColumn->addWidget(m_monthView, 3);
    monthColumn->addWidget(buildDayAgenda(), 1);
    m_views->addWidget(monthPage);
    column->addWidget(m_views, 1);
    // Connected only now: adding the first tab already makes QTabBar emit currentChanged, and
    // onTabChanged() needs m_views and the three views.
    connect(m_tabs, &QTabBar::currentChanged, this, &ScheduleScreen::onTabChanged);

    // Over the views, which stay as they are while a reload runs.
    m_loading = new QWidget(m_calendar);
    // The overlay is a child of m_calendar outside its layout; placeFloating() lays it over the
    // views, where it also takes their clicks while it shows.
    m_loading->setObjectName(QStringLiteral("scheduleLoading"));
    m_loading->setAttribute(Qt::WA_StyledBackground);
    m_loading->setStyleSheet(
        QStringLiteral("#scheduleLoading { background: %1; }").arg(Theme::css(Theme::whiteAlpha183)));
    auto* loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(Theme::primary, 32, m_loading), 0, Qt::AlignHCenter);
    auto* loadingText = TextStyle::label(
        QStringLiteral("Carregando agendamentos..."), loadingStyle, m_loading, QStringLiteral("scheduleLoadingLabel"));
    loadingLayout->addWidget(loadingText, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);

    m_newButton = new QPushButton(QStringLiteral("Novo Agendamento"), m_calendar);
    m_newButton->setObjectName(QStringLiteral("newAppointmentButton"));
    m_newButton->setIcon(AppIcons::icon(AppIcons::Icon::Add, Qt::white, 20));
    m_newButton->setCursor(Qt::PointingHandCursor);
    // Round at both ends: the radius is half the button's height.
    constexpr int newButtonHeight = 48;
    m_newButton->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary, newButtonHeight / 2,
                                   QStringLiteral("0 22px"), QStringLiteral("600"), QStringLiteral("font-size: 14px;"))
        + Theme::rule(QStringLiteral("QPushButton:hover"), {.background = Theme::primaryHover}));
    // placeFloating() uses the same 48 when it sets the button's geometry, so a new height has to
    // be changed there too.
    m_newButton->setFixedHeight(newButtonHeight);
    m_newButton->adjustSize();
    connect(m_newButton, &QPushButton::clicked, m_controller, &ScheduleController::newAppointment);

    // Installed last, because the filter calls placeFloating(), which needs the overlay, the
    // button and the agenda.
    m_calendar->installEventFilter(this);
    return m_calendar;
}

QWidget* ScheduleScreen::buildDayAgenda()
{
    // Created without a parent; the month page's layout takes it over in buildCalendar().
    m_agenda = new QFrame;
    m_agenda->setObjectName(QStringLiteral("dayAgenda"));
    m_agenda->setStyleSheet(QStringLiteral("#dayAgenda { background: %1; border-top: 1px solid %2; }")
                                .arg(Theme::css(Qt::white), Theme::css(Theme::grey300)));
    auto* row = new QHBoxLayout(m_agenda);
    row->setContentsMargins(12, 8, 8, 4);
    row->setSpacing(10);

    auto* header = new QVBoxLayout;
    header->setSpacing(0);
    m_agendaWeekday = TextStyle::label(QString(), agendaHeadStyle, m_agenda, QStringLiteral("agendaWeekdayLabel"));
    m_agendaDay = TextStyle::label(QString(), agendaHeadStyle, m_agenda, QStringLiteral("agendaDayLabel"));
    header->addWidget(m_agendaWeekday);
    header->addWidget(m_agendaDay);
    header->addStretch(1);
    row->addLayout(header);
    auto* divider = new QFrame(m_agenda);
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::grey300)));
    row->addWidget(divider);

    m_agendaBody = new QStackedWidget(m_agenda);
    auto* scroll = new QScrollArea(m_agendaBody);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_agendaList = new DayAgendaList(
        [this](QPainter& p, const QRectF& r, const CalendarItem& item) { paintItem(p, r, item); }, scroll);
    scroll->setWidget(m_agendaList);
    connect(m_agendaList, &DayAgendaList::itemTapped, m_controller,
        [this](const CalendarItem& item) { m_controller->tapItem(item, ScheduleController::TapSource::DayAgenda); });
    // Page 0 is the list and page 1 the empty message added next; showDayAgenda() picks by these
    // numbers.
    m_agendaBody->addWidget(scroll);
    auto* empty = TextStyle::label(QStringLiteral("Nenhum compromisso neste dia"), agendaEmptyStyle, m_agendaBody,
        QStringLiteral("agendaEmptyLabel"));
    m_agendaBody->addWidget(empty);
    row->addWidget(m_agendaBody, 1);
    return m_agenda;
}

void ScheduleScreen::onTabChanged(int index)
{
    // Tabs, pages and the array below share one order, day, week, month, so one index serves for
    // all three. It must lie in 0 to 2, as it goes into the array directly.
    m_views->setCurrentIndex(index);
    // Each view opens on the selected date when it is shown.
    const std::array<ScheduleView*, 3> views {m_dayView, m_weekView, m_monthView};
    views[size_t(index)]->setDisplayDate(m_controller->selectedDate());
}

void ScheduleScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFloating();
}

// Follows the calendar's own size and layout changes, which can happen without a resize of the
// screen. It only listens: the base class's answer is returned, so the event still reaches the
// calendar.
bool ScheduleScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_calendar && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placeFloating();
    return QWidget::eventFilter(watched, event);
}

// Positions the two widgets that no layout handles. The geometry of m_views is in the coordinates
// of m_calendar, the parent of both, so it can be used unchanged.
void ScheduleScreen::placeFloating()
{
    const QRect views = m_views->geometry();
    m_loading->setGeometry(views);
    m_loading->raise();
    const QSize size(m_newButton->sizeHint().width(), 48);
    // Above the month's day agenda when it shows, so no card hides under the button.
    const int bottom = views.bottom() - 20 - (m_agenda->isVisibleTo(m_calendar) ? m_agenda->height() : 0);
    // isVisibleTo() is false on the day and week tabs, where the month page is hidden, so the
    // agenda's height counts only when the agenda shows. With views whose right edge is 999 and
    // bottom 742, a button 200 wide goes to x 775, y 674; an agenda 175 high moves it up to y 499.
    m_newButton->setGeometry(QRect(QPoint(views.right() - 24 - size.width(), bottom - size.height()), size));
    // Raised after the overlay, so the button stays visible and clickable while items load.
    m_newButton->raise();
}

void ScheduleScreen::showLoading()
{
    const bool loading = m_controller->isLoadingItems();
    m_loading->setVisible(loading);
    m_refreshButton->setEnabled(!loading);
    m_refreshIcon->setBusy(loading);
    placeFloating();
}

void ScheduleScreen::showProfessionals()
{
    // The spinner shows only while there is no list yet: once one is there, a reload leaves it in
    // place. A load that ended without a list falls through to the empty message.
    if (m_controller->isLoadingProfessionals() && !m_controller->professionals()) {
        m_professionalsBody->setCurrentIndex(0);
        return;
    }
    const auto& list = m_controller->professionals();
    if (!list || list->empty()) {
        m_professionalsBody->setCurrentIndex(1);
        return;
    }
    // The list is read once per screen: built once, then only the highlight moves (a row is never deleted
    // from its own click).
    if (m_rows->count() == 1) {
        for (int i = 0; i < int(list->size()); ++i) {
            auto* row = new ProfessionalRow((*list)[size_t(i)], false, m_rows->parentWidget());
            row->setObjectName(QStringLiteral("professionalRow_%1").arg(i));
            connect(row, &QAbstractButton::clicked, m_controller, [this, i] { m_controller->selectProfessional(i); });
            // Inserting at i keeps the rows in list order in front of the stretch, so a row's
            // position is also its index for selectProfessional().
            m_rows->insertWidget(i, row);
        }
    }
    // Stops before the last item, the stretch, which has no widget.
    for (int i = 0; i < m_rows->count() - 1; ++i) {
        if (auto* row = qobject_cast<ProfessionalRow*>(m_rows->itemAt(i)->widget()))
            row->setSelectedRow(i == m_controller->selectedProfessionalRow());
    }
    m_professionalsBody->setCurrentIndex(2);
}

void ScheduleScreen::showRefreshOption()
{
    const int current = m_controller->refreshOptionIndex();
    m_intervalButton->setText(QString::fromLatin1(ScheduleController::refreshOptions[size_t(current)].label));
    const QList<QAction*> actions = m_intervalMenu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        QFont f = actions[i]->font();
        f.setBold(i == current);
        actions[i]->setFont(f);
        actions[i]->setIcon(i == current ? AppIcons::icon(AppIcons::Icon::CheckCircle, Theme::primary, 18)
                                         : AppIcons::icon(AppIcons::Icon::Circle, Theme::grey500, 18));
    }
}

// Rebuilds heading and list in full from the controller, so it can be called again at any time
// once the widgets exist. Besides the two signals connected to it, showItems() calls it when the
// items change.
void ScheduleScreen::showDayAgenda()
{
    const bool shown = m_controller->isDayAgendaShown();
    m_agenda->setVisible(shown);
    const QDateTime selected = m_controller->selectedDate();
    const bool today = isToday(selected);
    m_agendaWeekday->setText(ptBr.dayName(selected.date().dayOfWeek(), QLocale::ShortFormat).toUpper());
    m_agendaWeekday->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: 600; color: %1;")
                                       .arg((today ? Theme::blueA200 : Theme::grey600).name()));
    m_agendaDay->setText(selected.date().toString(QStringLiteral("d")));
    m_agendaDay->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700; color: %1;")
                                   .arg(Theme::css(today ? Theme::blueA200 : QColor(Qt::black))));
    std::vector<CalendarItem> ofDay;
    for (const CalendarItem& item : m_controller->items()) {
        // Only the start day counts: an item from 23:00 to 01:00 is listed on the day it begins
        // and not on the next.
        if (item.start.date() == selected.date())
            ofDay.push_back(item);
    }
    // Has to precede the move, after which the content of ofDay is unspecified.
    m_agendaBody->setCurrentIndex(ofDay.empty() ? 1 : 0);
    m_agendaList->setItems(std::move(ofDay));
    // The agenda may just have appeared or gone, which moves the button.
    placeFloating();
}

void ScheduleScreen::showItems()
{
    showDayAgenda();
    // The month cells take their shading from the items, so they need a repaint; the view draws on
    // its viewport, hence the update there.
    m_monthView->viewport()->update();
}

void ScheduleScreen::showFailure(const QString& message)
{
    SnackbarStyle style;
    style.color = Theme::error;
    style.position = SnackbarStyle::Position::Bottom;
    Navigator::instance().showSnackbar(QStringLiteral("Erro"), message, style);
}

// Returns the picture for an item, or the default one while none is there. The first call for an
// address starts a load whose callback stores the picture and repaints the views and the agenda,
// so their next paint finds it. The reference points into m_avatars or to the shared default and
// is good only until the map changes, so it has to be used or copied at once.
const QPixmap& ScheduleScreen::avatarFor(const QString& url)
{
    if (!url.startsWith(QLatin1String("http")))
        return defaultAvatar();
    auto it = m_avatars.find(url);
    if (it != m_avatars.end())
        return it->isNull() ? defaultAvatar() : *it;
    // The null entry marks the address as requested: without it, further paints before the
    // picture's arrival would start more loads.
    m_avatars.insert(url, QPixmap());
    NetworkImageLoader::instance().load(url, this, [this, url](const QPixmap& picture) {
        m_avatars.insert(url, picture);
        for (ScheduleView* view : {m_dayView, m_weekView, m_monthView})
            view->viewport()->update();
        m_agendaList->update();
    });
    // Looked up again, since the callback may already have run inside load() and replaced the
    // entry.
    const auto loaded = m_avatars.constFind(url);
    return loaded->isNull() ? defaultAvatar() : *loaded;
}

void ScheduleScreen::paintItem(QPainter& painter, const QRectF& rect, const CalendarItem& item)
{
    // A block draws no picture, so none is looked up for it. The conditional yields a QPixmap of
    // its own, a shared copy of avatarFor()'s result that lives until the call ends.
    paintCalendarItem(
        painter, rect, item, item.kind == CalendarItem::Kind::Block ? QPixmap() : avatarFor(item.avatarUrl));
}
