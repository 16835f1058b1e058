/*
 * Draws a day, week or month calendar and turns taps into signals for an item, a slot or a day.
 * Changes of model, date or size mark the layout dirty; ensureLayout() rebuilds the cached boxes
 * or month cells when painting, hit-testing or a geometry query next needs them. Timed boxes are
 * stored relative to the top of the time grid and shifted by the scroll position on use, while the
 * headers and the all-day strip stay fixed. Painting and tapping take their rectangles from the
 * same helpers, so a change of geometry moves both.
 */
#include "platform/ui/schedule_view.h"

#include "platform/clock.h"
#include "platform/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <array>

namespace {

QFont viewFont(const QFont& base, int size, QFont::Weight weight = QFont::Normal)
{
    QFont f = base;
    f.setPixelSize(size);
    f.setWeight(weight);
    return f;
}

void paintChevron(QPainter& p, const QRectF& rect, bool left)
{
    const QPointF c = rect.center();
    const qreal d = left ? 4 : -4;
    p.setPen(QPen(Theme::grey800, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(
        std::array<QPointF, 3> {QPointF(c.x() + d, c.y() - 7), QPointF(c.x() - d, c.y()), QPointF(c.x() + d, c.y() + 7)}
            .data(),
        3);
}

void defaultItemPainter(QPainter& p, const QRectF& rect, const CalendarItem& item)
{
    p.fillRect(rect, item.color);
    p.setPen(Qt::white);
    p.drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, item.label);
}

void defaultDayCellPainter(QPainter& p, const QRectF& rect, const QDate& day, bool inShownMonth)
{
    p.setPen(Theme::grey300);
    p.setBrush(Qt::white);
    p.drawRect(rect);
    p.setPen(inShownMonth ? Qt::black : Theme::grey600);
    p.drawText(rect.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignTop, QString::number(day.day()));
}

} // namespace

ScheduleView::ScheduleView(Mode mode, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_mode(mode)
    , m_displayDate(Clock::now().date())
    , m_itemPainter(defaultItemPainter)
    , m_dayCellPainter(defaultDayCellPainter)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The month divides the viewport's height among its six weeks, so it has nothing to scroll.
    setVerticalScrollBarPolicy(mode == Mode::Month ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(slotHeight / 2);
    viewport()->setAutoFillBackground(false);
    // Qt does not clear the background of an opaque widget, so paintEvent() has to cover the whole
    // viewport itself, which its white fill does first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScheduleView::setModel(ScheduleModel* model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model)
        connect(m_model, &ScheduleModel::reset, this, &ScheduleView::invalidate);
    invalidate();
}

void ScheduleView::setDisplayDate(const QDateTime& dateTime)
{
    // Aims one hour before the given one: 09:30 scrolls to 08:00, 00:15 stays at 0. The position
    // is only remembered here; updateScrollRange() applies it once the viewport has a height.
    m_scrollHour = std::max(0, dateTime.time().hour() - 1);
    m_scrollPending = true;
    const QDate day = dateTime.date();
    if (day != m_displayDate) {
        m_displayDate = day;
        Q_EMIT displayDateChanged(day);
    }
    invalidate();
    if (viewport()->height() > 0)
        updateScrollRange();
}

void ScheduleView::showPrevious()
{
    // addMonths() cuts the day to the month's length, so 31 March goes back to 28 or 29 February,
    // and showNext() from there does not return to the 31st. No new scroll position is requested,
    // unlike in setDisplayDate().
    const QDate day
        = m_mode == Mode::Month ? m_displayDate.addMonths(-1) : m_displayDate.addDays(m_mode == Mode::Week ? -7 : -1);
    m_displayDate = day;
    invalidate();
    Q_EMIT displayDateChanged(day);
}

void ScheduleView::showNext()
{
    const QDate day
        = m_mode == Mode::Month ? m_displayDate.addMonths(1) : m_displayDate.addDays(m_mode == Mode::Week ? 7 : 1);
    m_displayDate = day;
    invalidate();
    Q_EMIT displayDateChanged(day);
}

QDate ScheduleView::firstShownDay() const
{
    const Qt::DayOfWeek first = locale().firstDayOfWeek();
    switch (m_mode) {
    case Mode::Day:
        return m_displayDate;
    case Mode::Week:
        // Goes back to the locale's first day of the week: a Thursday (4) in weeks starting on
        // Monday (1) gives (4 - 1 + 7) % 7 = 3 days.
        return m_displayDate.addDays(-((m_displayDate.dayOfWeek() - int(first) + 7) % 7));
    case Mode::Month:
        return ScheduleLayout::monthGridStart(m_displayDate, first);
    }
    return m_displayDate;
}

int ScheduleView::daysShown() const
{
    switch (m_mode) {
    case Mode::Day:
        return 1;
    case Mode::Week:
        return 7;
    case Mode::Month:
        // Six whole weeks hold a month wherever it starts: at most 6 days before it and 31 of its
        // own make 37. The six-row month grids in this view rely on the same number.
        return 42;
    }
    return 1;
}

void ScheduleView::setItemPainter(ItemPainter painter)
{
    // An empty function brings back the default, since painting calls the painter unchecked. A
    // repaint is enough, as painters do not influence the layout.
    m_itemPainter = painter ? std::move(painter) : ItemPainter(defaultItemPainter);
    viewport()->update();
}

void ScheduleView::setDayCellPainter(DayCellPainter painter)
{
    m_dayCellPainter = painter ? std::move(painter) : DayCellPainter(defaultDayCellPainter);
    viewport()->update();
}

const std::vector<CalendarItem>& ScheduleView::items() const
{
    static const std::vector<CalendarItem> none;
    return m_model ? m_model->items() : none;
}

void ScheduleView::invalidate()
{
    m_dirty = true;
    viewport()->update();
}

qreal ScheduleView::gridTop() const
{
    // m_allDayRows is a result of the layout, so a dirty layout has to be rebuilt before the
    // strip's height is known. The strip grows to three rows at most, the same limit that
    // layOutTimed() applies to its boxes.
    ensureLayout();
    return headerHeight + dayHeaderHeight + std::min(m_allDayRows, 3) * allDayRowHeight;
}

ScheduleLayout::TimeGrid ScheduleView::grid() const
{
    ScheduleLayout::TimeGrid g;
    g.days = daysShown();
    g.slotHeight = slotHeight;
    // Subtracting the scroll value puts the area in viewport coordinates, so a mouse position can
    // go straight into slotAt(). slotHeight must be set before this line because height() uses it.
    g.area = QRectF(timeGutter, gridTop() - verticalScrollBar()->value(), viewport()->width() - timeGutter, g.height());
    return g;
}

void ScheduleView::ensureLayout() const
{
    if (!m_dirty)
        return;
    // Cleared before the work, so that a geometry helper called from inside a layout would return
    // here instead of starting another.
    m_dirty = false;
    if (m_mode == Mode::Month)
        layOutMonth();
    else
        layOutTimed();
}

void ScheduleView::layOutTimed() const
{
    const QDate first = firstShownDay();
    const int days = daysShown();
    const auto& all = items();

    // All-day items: one strip row each, the lowest free on all their days.
    m_allDayBoxes.clear();
    std::vector<std::vector<bool>> rows;
    std::vector<std::pair<int, std::pair<int, int>>> placed; // item, first and last column
    std::vector<int> rowOf;
    for (int i = 0; i < int(all.size()); ++i) {
        if (!all[size_t(i)].allDay)
            continue;
        const auto [from, to] = ScheduleLayout::daysCovered(all[size_t(i)]);
        const QDate last = first.addDays(days - 1);
        if (!from.isValid() || to < first || from > last)
            continue;
        const int a = int(first.daysTo(std::max(from, first)));
        const int b = int(first.daysTo(std::min(to, last)));
        size_t row = 0;
        for (; row < rows.size(); ++row) {
            if (std::none_of(rows[row].begin() + a, rows[row].begin() + b + 1, [](bool t) { return t; }))
                break;
        }
        if (row == rows.size())
            rows.emplace_back(size_t(days), false);
        std::fill(rows[row].begin() + a, rows[row].begin() + b + 1, true);
        placed.push_back({i, {a, b}});
        rowOf.push_back(int(row));
    }
    // Rows from the fourth on are counted too, but their items get no box below, and so are
    // neither painted nor found by a tap.
    m_allDayRows = int(rows.size());
    const qreal dayWidth = qreal(viewport()->width() - timeGutter) / days;
    for (size_t k = 0; k < placed.size(); ++k) {
        if (rowOf[k] >= 3)
            continue;
        const auto [a, b] = placed[k].second;
        m_allDayBoxes.push_back(
            Box {QRectF(timeGutter + a * dayWidth + 1, headerHeight + dayHeaderHeight + rowOf[k] * allDayRowHeight + 1,
                     (b - a + 1) * dayWidth - 2, allDayRowHeight - 2),
                placed[k].first});
    }

    // Timed pieces, packed per day; kept in grid coordinates so scrolling needs no new layout.
    ScheduleLayout::TimeGrid g;
    g.days = days;
    g.slotHeight = slotHeight;
    // The top is 0 here, so a box's y is its distance from midnight, and its users add the
    // scrolled top of the grid. The width is baked into the boxes, which is why a resize has to
    // mark the layout dirty.
    g.area = QRectF(timeGutter, 0, viewport()->width() - timeGutter, g.height());
    const auto pieces = ScheduleLayout::dayPieces(all, first, days, minItemMinutes);
    m_timedBoxes.clear();
    m_timedBoxes.reserve(pieces.size());
    for (int day = 0; day < days; ++day) {
        std::vector<const ScheduleLayout::DayPiece*> ofDay;
        std::vector<ScheduleLayout::Interval> spans;
        for (const auto& piece : pieces) {
            if (piece.day == day) {
                ofDay.push_back(&piece);
                spans.push_back(piece.span);
            }
        }
        // packColumns() answers in input order, so index k means the same piece in ofDay, spans
        // and placements.
        const auto placements = ScheduleLayout::packColumns(spans);
        for (size_t k = 0; k < ofDay.size(); ++k)
            m_timedBoxes.push_back(Box {ScheduleLayout::itemRect(g, day, spans[k], placements[k]), ofDay[k]->item});
    }
    // Hit-testing takes the first item under the pointer in the model's order.
    std::stable_sort(
        m_timedBoxes.begin(), m_timedBoxes.end(), [](const Box& a, const Box& b) { return a.item < b.item; });
}

void ScheduleView::layOutMonth() const
{
    m_monthCells = ScheduleLayout::monthCells(items(), firstShownDay(), 6, maxMonthBars);
}

void ScheduleView::updateScrollRange()
{
    if (m_mode == Mode::Month)
        return;
    // gridTop() brings the layout up to date first, so the visible height allows for the current
    // number of all-day rows.
    const int visible = std::max(0, viewport()->height() - int(gridTop()));
    const int total = 24 * slotHeight;
    verticalScrollBar()->setRange(0, std::max(0, total - visible));
    verticalScrollBar()->setPageStep(std::max(1, visible));
    if (m_scrollPending && viewport()->height() > 0) {
        // The range must be set first, because the scroll bar clamps a value to it; an hour late
        // in the day ends at the maximum. Once applied, the request is dropped, so that later
        // resizes do not pull the user back to it.
        verticalScrollBar()->setValue(m_scrollHour * slotHeight);
        m_scrollPending = false;
    }
}

void ScheduleView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_dirty = true;
    updateScrollRange();
}

bool ScheduleView::viewportEvent(QEvent* event)
{
    // The viewport also changes width when the scroll bar comes or goes.
    if (event->type() == QEvent::Resize) {
        // Box widths come from the viewport's width, so they are stale even when the view itself
        // kept its size.
        m_dirty = true;
        updateScrollRange();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// The whole viewport is repainted because the headers must stay in place while the grid moves
// under them. The layout stays valid, as timed boxes do not contain the scroll position.
void ScheduleView::scrollContentsBy(int, int) { viewport()->update(); }

QString ScheduleView::titleText() const
{
    QString month = locale().standaloneMonthName(m_displayDate.month());
    if (!month.isEmpty())
        month[0] = month[0].toUpper();
    return month + QLatin1Char(' ') + QString::number(m_displayDate.year());
}

QRectF ScheduleView::previousButtonRect() const
{
    const int h = m_mode == Mode::Month ? monthHeaderHeight : headerHeight;
    // As high as the header and 40 wide, so the tap area is larger than the chevron at its centre;
    // paintHeader() and tapAt() both use it.
    return QRectF(8, 0, 40, h);
}

QRectF ScheduleView::nextButtonRect() const
{
    const int h = m_mode == Mode::Month ? monthHeaderHeight : headerHeight;
    return QRectF(viewport()->width() - 48, 0, 40, h);
}

QRectF ScheduleView::itemRect(int itemIndex) const
{
    ensureLayout();
    if (m_mode == Mode::Month) {
        const ScheduleLayout::MonthGrid g {QRectF(0, monthHeaderHeight + weekdayRowHeight, viewport()->width(),
                                               viewport()->height() - monthHeaderHeight - weekdayRowHeight),
            6};
        // Cells run in date order, so an item over several days is reported by the first day that
        // shows its bar. One that is only counted in `more` has no bar and yields a null
        // rectangle.
        for (int c = 0; c < int(m_monthCells.size()); ++c) {
            const auto& bars = m_monthCells[size_t(c)].bars;
            for (int row = 0; row < int(bars.size()); ++row) {
                if (bars[size_t(row)] == itemIndex)
                    return ScheduleLayout::monthBarRect(ScheduleLayout::monthCellRect(g, c), row, maxMonthBars);
            }
        }
        return QRectF();
    }
    for (const Box& box : m_allDayBoxes) {
        if (box.item == itemIndex)
            return box.rect;
    }
    // Timed boxes need the scrolled top of the grid added; all-day boxes do not scroll. For an
    // item over several days the first shown piece is found, as the stable sort in layOutTimed()
    // keeps its pieces in day order. The result may lie outside the visible part.
    const qreal offset = gridTop() - verticalScrollBar()->value();
    for (const Box& box : m_timedBoxes) {
        if (box.item == itemIndex)
            return box.rect.translated(0, offset);
    }
    return QRectF();
}

QRectF ScheduleView::slotRect(const QDateTime& start) const
{
    if (m_mode == Mode::Month)
        return QRectF();
    const int day = int(firstShownDay().daysTo(start.date()));
    if (day < 0 || day >= daysShown())
        return QRectF();
    // The hour serves as the slot number, which holds while slots last 60 minutes; 14:45 gives the
    // slot of 14:00.
    return ScheduleLayout::slotRect(grid(), day, start.time().hour());
}

QRectF ScheduleView::dayCellRect(const QDate& day) const
{
    if (m_mode != Mode::Month)
        return QRectF();
    const int cell = int(firstShownDay().daysTo(day));
    if (cell < 0 || cell >= 42)
        return QRectF();
    const ScheduleLayout::MonthGrid g {QRectF(0, monthHeaderHeight + weekdayRowHeight, viewport()->width(),
                                           viewport()->height() - monthHeaderHeight - weekdayRowHeight),
        6};
    return ScheduleLayout::monthCellRect(g, cell);
}

QRectF ScheduleView::moreRect(const QDate& day) const
{
    const QRectF cell = dayCellRect(day);
    return cell.isEmpty() ? QRectF() : ScheduleLayout::monthMoreRect(cell, maxMonthBars);
}

int ScheduleView::moreCount(const QDate& day) const
{
    ensureLayout();
    const int cell = int(firstShownDay().daysTo(day));
    if (m_mode != Mode::Month || cell < 0 || cell >= int(m_monthCells.size()))
        return 0;
    return m_monthCells[size_t(cell)].more;
}

void ScheduleView::paintEvent(QPaintEvent* event)
{
    ensureLayout();
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(viewport()->rect(), Qt::white);
    if (m_mode == Mode::Month)
        paintMonth(p);
    else
        paintTimed(p, event->rect());
    // Painted last so that it covers whatever the body drew in its band.
    paintHeader(p);
}

void ScheduleView::paintHeader(QPainter& p) const
{
    const bool month = m_mode == Mode::Month;
    const QRectF band(0, 0, viewport()->width(), month ? monthHeaderHeight : headerHeight);
    p.fillRect(band, Qt::white);
    p.setPen(Qt::black);
    p.setFont(viewFont(font(), 20, month ? QFont::Bold : QFont::Normal));
    p.drawText(band, Qt::AlignCenter, titleText());
    paintChevron(p, previousButtonRect(), true);
    paintChevron(p, nextButtonRect(), false);
}

void ScheduleView::paintTimed(QPainter& p, const QRect& exposed) const
{
    const auto& all = items();
    const ScheduleLayout::TimeGrid g = grid();
    const QDate first = firstShownDay();
    const QDate today = Clock::now().date();
    const qreal top = gridTop();
    const qreal dayWidth = g.dayWidth();

    // The grid, under the fixed headers.
    p.save();
    // Scrolled up, the grid and its items reach above gridTop(); the clip keeps them out of the
    // header bands.
    p.setClipRect(QRectF(0, top, viewport()->width(), viewport()->height() - top));
    for (int d = 0; d < g.days; ++d) {
        const int weekday = first.addDays(d).dayOfWeek();
        if (weekday == Qt::Saturday || weekday == Qt::Sunday)
            p.fillRect(QRectF(g.area.left() + d * dayWidth, g.area.top(), dayWidth, g.height()), Theme::grey100);
    }
    p.setFont(viewFont(font(), 11));
    for (int slot = 0; slot < g.slotCount(); ++slot) {
        const QRectF r = ScheduleLayout::slotRect(g, 0, slot);
        if (r.bottom() < top || r.top() > viewport()->height())
            continue;
        p.setPen(Theme::grey300);
        p.drawLine(QPointF(timeGutter - 6, r.top()), QPointF(viewport()->width(), r.top()));
        p.setPen(Theme::grey600);
        p.drawText(QRectF(0, r.top() + 2, timeGutter - 10, 14), Qt::AlignRight | Qt::AlignTop,
            QTime(slot * g.slotMinutes / 60, 0).toString(QStringLiteral("HH:mm")));
    }
    p.setPen(Theme::grey300);
    for (int d = 0; d <= g.days; ++d)
        p.drawLine(QPointF(g.area.left() + d * dayWidth, top), QPointF(g.area.left() + d * dayWidth, g.area.bottom()));

    // Items outside the region to repaint, or hidden under the headers, are skipped, so the
    // painter runs only for what can show.
    const QRectF visible = QRectF(exposed).intersected(QRectF(0, top, viewport()->width(), viewport()->height() - top));
    const qreal offset = g.area.top();
    for (const Box& box : m_timedBoxes) {
        const QRectF r = box.rect.translated(0, offset);
        // Narrower than its margins (thousands side by side in one slot), an item has nothing to show.
        const QRectF inner = r.adjusted(1, 1, -1, -1);
        if (r.intersects(visible) && !inner.isEmpty())
            m_itemPainter(p, inner, all[size_t(box.item)]);
    }
    p.restore();

    // Day header: the date over the weekday, today in the viewAccent colour.
    const QRectF header(
        0, headerHeight, viewport()->width(), dayHeaderHeight + std::min(m_allDayRows, 3) * allDayRowHeight);
    p.fillRect(header, Qt::white);
    for (int d = 0; d < g.days; ++d) {
        const QDate day = first.addDays(d);
        // The x comes from the grid and the y from the fixed header height, so the dates line up
        // with their days but do not scroll.
        const QRectF column(g.area.left() + d * dayWidth, headerHeight, dayWidth, dayHeaderHeight);
        const QRectF number(column.center().x() - 15, column.top() + 2, 30, 30);
        if (day == today) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::blueA200);
            p.drawEllipse(number);
        }
        p.setPen(day == today ? Qt::white : Qt::black);
        p.setFont(viewFont(font(), 18, QFont::Medium));
        p.drawText(number, Qt::AlignCenter, day.toString(QStringLiteral("d")));
        p.setPen(day == today ? Theme::blueA200 : Theme::grey600);
        p.setFont(viewFont(font(), 12));
        p.drawText(QRectF(column.left(), column.top() + 33, column.width(), 18), Qt::AlignHCenter | Qt::AlignTop,
            locale().dayName(day.dayOfWeek(), QLocale::ShortFormat));
    }
    for (const Box& box : m_allDayBoxes)
        m_itemPainter(p, box.rect, all[size_t(box.item)]);
    p.setPen(Theme::grey300);
    p.drawLine(QPointF(0, top - 0.5), QPointF(viewport()->width(), top - 0.5));
}

void ScheduleView::paintMonth(QPainter& p) const
{
    const auto& all = items();
    const QDate first = firstShownDay();
    const qreal width = viewport()->width();
    p.setFont(viewFont(font(), 12, QFont::Medium));
    p.setPen(Theme::grey600);
    for (int c = 0; c < 7; ++c) {
        // The dates of the first row supply the names, so their order follows the locale's first
        // day of the week.
        p.drawText(QRectF(c * width / 7, monthHeaderHeight, width / 7, weekdayRowHeight), Qt::AlignCenter,
            locale().dayName(first.addDays(c).dayOfWeek(), QLocale::ShortFormat));
    }
    const ScheduleLayout::MonthGrid g {QRectF(0, monthHeaderHeight + weekdayRowHeight, width,
                                           viewport()->height() - monthHeaderHeight - weekdayRowHeight),
        6};
    for (int c = 0; c < 42; ++c) {
        const QDate day = first.addDays(c);
        const QRectF cell = ScheduleLayout::monthCellRect(g, c);
        // A painter set from outside may change pen, font or clip; restoring keeps that from
        // reaching the bars and cells that follow.
        p.save();
        // Comparing month numbers is enough: 42 days cannot reach the same month of another year.
        m_dayCellPainter(p, cell.adjusted(1.5, 1.5, -1.5, -1.5), day, day.month() == m_displayDate.month());
        p.restore();
        const auto& monthCell = m_monthCells[size_t(c)];
        for (int row = 0; row < int(monthCell.bars.size()); ++row) {
            // A free row can lie above a used one, so the loop goes on instead of stopping.
            if (monthCell.bars[size_t(row)] < 0)
                continue;
            p.save();
            m_itemPainter(p, ScheduleLayout::monthBarRect(cell, row, maxMonthBars).adjusted(2, 0, -2, 0),
                all[size_t(monthCell.bars[size_t(row)])]);
            p.restore();
        }
        if (monthCell.more > 0) {
            p.setPen(Theme::grey600);
            p.setFont(viewFont(font(), 11, QFont::DemiBold));
            p.drawText(ScheduleLayout::monthMoreRect(cell, maxMonthBars).adjusted(4, 0, -4, 0),
                Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("+%1").arg(monthCell.more));
        }
    }
}

void ScheduleView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    m_pressed = true;
    m_pressPos = event->position().toPoint();
    event->accept();
}

void ScheduleView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    // Cleared before tapAt() so that a signal handler finds the press finished. The distance below
    // adds both axes: 5 across and 3 down make 8 and still a tap, 5 and 4 a drag.
    m_pressed = false;
    // A drag is not a tap.
    if ((event->position().toPoint() - m_pressPos).manhattanLength() <= 8)
        tapAt(event->position());
    event->accept();
}

void ScheduleView::tapAt(const QPointF& point)
{
    ensureLayout();
    // The header buttons come first, then the body of the mode. Each signal is the last step on
    // its path and has to stay so: a handler may change the date or the model, which makes the
    // boxes read here outdated.
    if (previousButtonRect().contains(point))
        return showPrevious();
    if (nextButtonRect().contains(point))
        return showNext();
    const auto& all = items();

    if (m_mode == Mode::Month) {
        const ScheduleLayout::MonthGrid g {QRectF(0, monthHeaderHeight + weekdayRowHeight, viewport()->width(),
                                               viewport()->height() - monthHeaderHeight - weekdayRowHeight),
            6};
        const auto cell = ScheduleLayout::monthCellAt(g, point);
        if (!cell)
            return;
        const QRectF rect = ScheduleLayout::monthCellRect(g, *cell);
        const auto& monthCell = m_monthCells[size_t(*cell)];
        for (int row = 0; row < int(monthCell.bars.size()); ++row) {
            const int item = monthCell.bars[size_t(row)];
            if (item >= 0 && ScheduleLayout::monthBarRect(rect, row, maxMonthBars).contains(point))
                return Q_EMIT itemTapped(all[size_t(item)]);
        }
        // The indicator takes the tap for itself, so it does not count as one on the day.
        if (monthCell.more > 0 && ScheduleLayout::monthMoreRect(rect, maxMonthBars).contains(point))
            return;
        return Q_EMIT dayTapped(firstShownDay().addDays(*cell));
    }

    const qreal top = gridTop();
    // Must come before the timed boxes: after scrolling, some of them lie under the headers and
    // would answer for a tap on the strip.
    if (point.y() < top) {
        for (const Box& box : m_allDayBoxes) {
            if (box.rect.contains(point))
                return Q_EMIT itemTapped(all[size_t(box.item)]);
        }
        return;
    }
    const ScheduleLayout::TimeGrid g = grid();
    for (const Box& box : m_timedBoxes) {
        if (box.rect.translated(0, g.area.top()).contains(point))
            return Q_EMIT itemTapped(all[size_t(box.item)]);
    }
    // Reached only where no timed box lies. Slot 9 of 60 minutes is 32400 seconds after midnight,
    // so 09:00 of that day is sent.
    if (const auto slot = ScheduleLayout::slotAt(g, point)) {
        const QDate day = firstShownDay().addDays(slot->day);
        Q_EMIT slotTapped(QDateTime(day, QTime(0, 0).addSecs(slot->slot * g.slotMinutes * 60)));
    }
}
