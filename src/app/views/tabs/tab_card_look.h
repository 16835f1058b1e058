#pragma once

#include "app/models/tab.h"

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
extern const QColor tabsGreen;
extern const QColor tabsGrey;
extern const QColor tabsRed;
extern const QColor tabsBlueGrey;
extern const QColor tabsPayGreen;
extern const QColor tabsPageBackground;
extern const QColor tabsOutline;
extern const QColor tabsText;
extern const QColor tabsMuted;
extern const QColor tabsStripe; // a light surface at 40 %

QFont tabsFont(int pixelSize, QFont::Weight weight = QFont::Normal);
QFont tabsButtonFont();

// What a tab card shows of a tab.
namespace TabCardLook {
// An unknown status shows as sent, cut to its head (unknownStatusLabel).
StatusDisplay statusDisplay(const QString& status);
// The head of a status the program does not know: sized to its pill or badge however long the back-end sent it.
QString unknownStatusLabel(const QString& status);
// The card's left border; transparent for an unknown status.
QColor statusColor(const QString& status);
QString relativeTime(const QDateTime& time);
QString formatCreatedAt(const QDateTime& time);
ItemsSummary itemsSummary(const Tab& order);
void paintStatusMark(QPainter& p, const QRectF& box, StatusDisplay::Mark mark, const QColor& color);
} // namespace TabCardLook
