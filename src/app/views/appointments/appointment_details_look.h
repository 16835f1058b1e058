#pragma once

#include "app/widgets/app_icons.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QPushButton;

// What the appointment details, its history and the block details share: the grey card of a section (a vertical
// layout inside), the band over a card, a captioned row and the footer's buttons, filled or outlined in the colour.
QWidget* detailsCard(QWidget* parent);

// The band at the top of a details card: a diagonal gradient, its top corners rounded.
class DetailsBand : public QWidget {
public:
    DetailsBand(const QColor& from, const QColor& to, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_from;
    QColor m_to;
};

// How a details row looks: its icon, the space around it and the size of its value.
struct DetailsRowLook {
    int iconSize = 20;
    QColor iconColour;
    int margin = 5; // above and below
    int spacing = 1; // between the caption and the value
    int valuePixelSize = 14;
};
// An icon beside a small grey caption over the value (plain text, wrapped, named).
QWidget* detailsRow(const DetailsRowLook& look, AppIcons::Icon icon, const QString& caption, const QString& value,
    const QString& name, QWidget* parent);
// A note or reason without the "[BLOCK]" tag that marks a block's text, trimmed.
QString withoutBlockTag(const QString& text);

QPushButton* detailsButton(
    const QString& text, const QString& name, const QColor& colour, bool filled, QWidget* parent);
