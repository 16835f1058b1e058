#pragma once

#include <QCache>
#include <QFont>
#include <QRect>
#include <QStaticText>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QPainter;

// One-line texts of painted rows, laid out once and kept. QPainter::drawText(rect, flags, text) lays its text
// out again on every call (a quarter of a keystroke in the item picker); draw() puts the same glyphs where that
// call would, with the painter's font, pen and opacity, and clips where it would clip.
class PaintedText {
public:
    // How many texts are kept per font: a list shows a few dozen at once.
    explicit PaintedText(int perFont = 256);

    // flags: Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter with Qt::AlignTop, Qt::AlignVCenter or
    // Qt::AlignBottom (Qt::TextSingleLine may be added). A text with line breaks is handed to drawText.
    void draw(QPainter& painter, const QRect& rect, int flags, const QString& text);
    void clear();

private:
    struct Line {
        QStaticText glyphs;
        qreal advance = 0; // where a right or centred line is placed from
        qreal width = 0; // what must fit in the rect
        qreal height = 0;
    };
    const Line& line(const QFont& font, const QString& text);

    int m_perFont;
    std::vector<std::pair<QFont, std::unique_ptr<QCache<QString, Line>>>> m_fonts;
};
