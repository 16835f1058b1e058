#include "app/widgets/painted_text.h"

#include <QPainter>
#include <QTextLayout>

namespace {
// drawText's own width for a line that does not wrap.
constexpr int unwrappedWidth = 0x01000000;
} // namespace

PaintedText::PaintedText(int perFont)
    : m_perFont(perFont)
{
}

void PaintedText::clear() { m_fonts.clear(); }

const PaintedText::Line& PaintedText::line(const QFont& font, const QString& text)
{
    QCache<QString, Line>* lines = nullptr;
    for (auto& [kept, cache] : m_fonts) {
        if (kept == font) {
            lines = cache.get();
            break;
        }
    }
    if (!lines) {
        // A view paints in a handful of fonts; a new one (a zoom, a new style) replaces the oldest.
        if (m_fonts.size() >= 8)
            m_fonts.erase(m_fonts.begin());
        m_fonts.emplace_back(font, std::make_unique<QCache<QString, Line>>(m_perFont));
        lines = m_fonts.back().second.get();
    }
    if (const Line* found = lines->object(text))
        return *found;

    // Measured as drawText measures: trailing spaces count, the line does not wrap.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    auto* made = new Line;
    if (textLine.isValid()) {
        textLine.setLineWidth(unwrappedWidth);
        made->advance = textLine.horizontalAdvance();
        made->width = textLine.naturalTextWidth();
        made->height = textLine.ascent() + textLine.descent();
    }
    layout.endLayout();
    made->glyphs.setTextFormat(Qt::PlainText);
    made->glyphs.setText(text);
    made->glyphs.prepare(QTransform(), font);
    lines->insert(text, made);
    return *made;
}

void PaintedText::draw(QPainter& painter, const QRect& rect, int flags, const QString& text)
{
    if (text.isEmpty())
        return;
    // A text of several lines takes drawText's own way (a single line flag folds its breaks).
    if (text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator)) {
        painter.drawText(rect, flags, text);
        return;
    }
    const Line& shown = line(painter.font(), text);
    qreal top = 0;
    if (flags & Qt::AlignBottom)
        top = rect.height() - shown.height;
    else if (flags & Qt::AlignVCenter)
        top = (rect.height() - shown.height) / 2;
    qreal boundsLeft = 0;
    qreal left = 0;
    if (flags & Qt::AlignRight) {
        boundsLeft = rect.width() - shown.width;
        left = rect.width() - shown.advance;
    } else if (flags & Qt::AlignHCenter) {
        boundsLeft = (rect.width() - shown.width) / 2;
        left = (rect.width() - shown.advance) / 2;
    }
    const QRectF bounds(rect.x() + boundsLeft, rect.y() + top, shown.width, shown.height);
    const bool clip = !QRectF(rect).contains(bounds);
    if (clip) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    painter.drawStaticText(QPointF(rect.x() + left, rect.y() + top), shown.glyphs);
    if (clip)
        painter.restore();
}
