/*
 * Turns a tab's status and items into what a card paints: a label, colour and mark for the pill, a
 * border colour and a short item list. statusDisplay picks a mark that paintStatusMark then draws
 * inside a given box, while itemsSummary chooses the lines to list and counts the rest. Status
 * texts are compared exactly, case included.
 */
#include "app/views/orders/order_card_look.h"

#include "app/widgets/app_icons.h"
#include "platform/format.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QPainter>

const QColor ordersGreen = Theme::green500;
const QColor ordersGrey = Theme::grey500;
const QColor ordersRed = Theme::error;
const QColor ordersBlueGrey = Theme::blueGrey500;
const QColor ordersPayGreen = Theme::green800;
const QColor ordersPageBackground = Theme::grey100;
const QColor ordersOutline = Theme::grey300;
const QColor ordersText = Theme::coolGrey800;
const QColor ordersMuted = Theme::textMuted;
const QColor ordersStripe = Theme::borderAlpha102;

// Starts from the application font, so the family follows the app and just the size and weight
// differ.
QFont ordersFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont ordersButtonFont() { return ordersFont(12, QFont::DemiBold); }

// Sizes scale with the box: at 20 px wide the dot's radius is 6.4 and the question mark's ring 8.
// Pen, brush and font stay changed on the painter afterwards.
void OrderCardLook::paintStatusMark(QPainter& p, const QRectF& box, StatusDisplay::Mark mark, const QColor& color)
{
    switch (mark) {
    case StatusDisplay::Mark::Dot:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(box.center(), box.width() * 0.32, box.width() * 0.32);
        break;
    case StatusDisplay::Mark::Check:
        AppIcons::paint(p, box, AppIcons::Icon::CheckCircleOutline, color);
        break;
    case StatusDisplay::Mark::Cross:
        AppIcons::paint(p, box, AppIcons::Icon::Cancel, color);
        break;
    case StatusDisplay::Mark::Question: {
        p.setPen(QPen(color, 1.3));
        p.setBrush(Qt::NoBrush);
        const double r = box.width() * 0.4;
        p.drawEllipse(box.center(), r, r);
        QFont font = ordersFont(int(box.height() * 0.6), QFont::Bold);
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

StatusDisplay OrderCardLook::statusDisplay(const QString& status)
{
    if (status == QLatin1String("OPEN"))
        return {QStringLiteral("Aberta"), ordersGreen, StatusDisplay::Mark::Dot};
    if (status == QLatin1String("DONE"))
        return {QStringLiteral("Fechada"), ordersGrey, StatusDisplay::Mark::Check};
    if (status == QLatin1String("CANCELED"))
        return {QStringLiteral("Cancelada"), ordersRed, StatusDisplay::Mark::Cross};
    // An unknown status shows its raw text, so a new one is still readable on the card.
    return {status, ordersBlueGrey, StatusDisplay::Mark::Question};
}

QColor OrderCardLook::statusColor(const QString& status)
{
    if (status == QLatin1String("OPEN"))
        return ordersGreen;
    if (status == QLatin1String("DONE"))
        return ordersGrey;
    if (status == QLatin1String("CANCELED"))
        return ordersRed;
    return Qt::transparent;
}

QString OrderCardLook::relativeTime(const QDateTime& time) { return Format::relativeTime(time); }

QString OrderCardLook::formatCreatedAt(const QDateTime& time) { return Format::dateTime(time); }

ItemsSummary OrderCardLook::itemsSummary(const Order& order)
{
    ItemsSummary summary;
    // With 4 items all 4 are listed and leftOut is 0; with 5 the first 3 are listed and leftOut is
    // 2. So leftOut is either 0 or at least 2.
    const size_t shown = order.items.size() <= 4 ? order.items.size() : 3;
    for (size_t i = 0; i < shown; ++i)
        summary.lines.emplace_back(order.items[i].name, order.items[i].quantity);
    summary.leftOut = int(order.items.size() - shown);
    return summary;
}
