/*
 * Turns a tab's status, times and items into what a card shows: a label, colour and mark,
 * formatted dates and a shortened item list. statusDisplay chooses the mark that paintStatusMark
 * can draw, and itemsSummary fills the count that ItemsSummary::more puts into words. The
 * functions keep no state between calls.
 */
#include "app/views/tabs/tab_card_look.h"

#include "app/widgets/app_icons.h"
#include "platform/format.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QPainter>

const QColor tabsGreen = Theme::green500;
const QColor tabsGrey = Theme::grey500;
const QColor tabsRed = Theme::error;
const QColor tabsBlueGrey = Theme::blueGrey500;
const QColor tabsPayGreen = Theme::green800;
const QColor tabsPageBackground = Theme::grey100;
const QColor tabsOutline = Theme::grey300;
const QColor tabsText = Theme::coolGrey800;
const QColor tabsMuted = Theme::textMuted;
const QColor tabsStripe = Theme::borderAlpha102;

// Starts from the application font on each call, so the family follows the application and just
// the size, in pixels, and the weight are set here.
QFont tabsFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont tabsButtonFont() { return tabsFont(12, QFont::DemiBold); }

// The pen, brush and font set here are not restored, so a caller that needs its own must save the
// painter first.
void TabCardLook::paintStatusMark(QPainter& p, const QRectF& box, StatusDisplay::Mark mark, const QColor& color)
{
    switch (mark) {
    case StatusDisplay::Mark::Dot:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The radius is 0.32 of the width: a 10 px box gets a dot 6.4 px across.
        p.drawEllipse(box.center(), box.width() * 0.32, box.width() * 0.32);
        break;
    case StatusDisplay::Mark::Check:
        AppIcons::paint(p, box, AppIcons::Icon::CheckCircleOutline, color);
        break;
    case StatusDisplay::Mark::Cross:
        AppIcons::paint(p, box, AppIcons::Icon::Cancel, color);
        break;
    case StatusDisplay::Mark::Question: {
        // The pen colours both the ring and the "?", because drawText uses the pen.
        p.setPen(QPen(color, 1.3));
        p.setBrush(Qt::NoBrush);
        const double r = box.width() * 0.4;
        p.drawEllipse(box.center(), r, r);
        QFont font = tabsFont(int(box.height() * 0.6), QFont::Bold);
        p.setFont(font);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    }
}

QString ItemsSummary::more() const
{
    return leftOut > 0 ? QStringLiteral("... e mais ") + QString::number(leftOut) + QStringLiteral(" item(ns)")
                       : QString();
}

StatusDisplay TabCardLook::statusDisplay(const QString& status)
{
    // The match is exact and case-sensitive: "open" would fall through to the unknown status.
    if (status == QLatin1String("OPEN"))
        return {QStringLiteral("Aberta"), tabsGreen, StatusDisplay::Mark::Dot};
    if (status == QLatin1String("DONE"))
        return {QStringLiteral("Fechada"), tabsGrey, StatusDisplay::Mark::Check};
    if (status == QLatin1String("CANCELED"))
        return {QStringLiteral("Cancelada"), tabsRed, StatusDisplay::Mark::Cross};
    return {unknownStatusLabel(status), tabsBlueGrey, StatusDisplay::Mark::Question};
}

QString TabCardLook::unknownStatusLabel(const QString& status)
{
    // A pill as wide as a status of 100,000 characters held the tabs page for seconds.
    constexpr qsizetype shown = 40;
    if (status.size() <= shown)
        return status;
    // Normally 39 units and the ellipsis make 40. If the 39th unit is the first half of a
    // surrogate pair, the cut moves back to 38 so that the pair is not split.
    const qsizetype head = status.at(shown - 2).isHighSurrogate() ? shown - 2 : shown - 1;
    return status.left(head) + QChar(0x2026);
}

// Repeats the known colours of statusDisplay, so the two must change together.
QColor TabCardLook::statusColor(const QString& status)
{
    if (status == QLatin1String("OPEN"))
        return tabsGreen;
    if (status == QLatin1String("DONE"))
        return tabsGrey;
    if (status == QLatin1String("CANCELED"))
        return tabsRed;
    return Qt::transparent;
}

QString TabCardLook::relativeTime(const QDateTime& time) { return Format::relativeTime(time); }

QString TabCardLook::formatCreatedAt(const QDateTime& time) { return Format::dateTime(time); }

ItemsSummary TabCardLook::itemsSummary(const Tab& order)
{
    ItemsSummary summary;
    // Four items are all listed; five give three lines and a leftOut of 2, so the "mais" line does
    // not stand in for a single item.
    const size_t shown = order.items.size() <= 4 ? order.items.size() : 3;
    for (size_t i = 0; i < shown; ++i)
        summary.lines.emplace_back(order.items[i].name, order.items[i].quantity);
    summary.leftOut = int(order.items.size() - shown);
    return summary;
}
