#pragma once

#include "app/models/order.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QString>

#include <utility>
#include <vector>

class QPainter;
class QRectF;

// What a card's status pill is drawn from.
struct StatusDisplay {
    enum class Mark { Dot, Check, Cross, Question };
    QString label;
    QColor color;
    Mark mark = Mark::Question;
};

// The lines a card lists: all of them up to 4, else the first 3 and how many were left out.
struct ItemsSummary {
    std::vector<std::pair<QString, qint64>> lines; // name, quantity
    int leftOut = 0;
    // "... e mais 2 item(ns)"; empty when nothing was left out.
    QString more() const;
};

// The colours and fonts of the orders page and its cards.
extern const QColor ordersGreen;
extern const QColor ordersGrey;
extern const QColor ordersRed;
extern const QColor ordersBlueGrey;
extern const QColor ordersPayGreen;
extern const QColor ordersPageBackground;
extern const QColor ordersOutline;
extern const QColor ordersText;
extern const QColor ordersMuted;
extern const QColor ordersStripe; // a light surface at 40 %

QFont ordersFont(int pixelSize, QFont::Weight weight = QFont::Normal);
QFont ordersButtonFont();

// What a tab card shows of a tab.
namespace OrderCardLook {
StatusDisplay statusDisplay(const QString& status);
// The card's left border; transparent for an unknown status.
QColor statusColor(const QString& status);
QString relativeTime(const QDateTime& time);
QString formatCreatedAt(const QDateTime& time);
ItemsSummary itemsSummary(const Order& order);
void paintStatusMark(QPainter& p, const QRectF& box, StatusDisplay::Mark mark, const QColor& color);
} // namespace OrderCardLook
