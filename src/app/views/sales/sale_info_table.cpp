/*
 * Paints rows of text in columns as a single widget instead of holding a label for each cell.
 * addRow stores a row and widens the running column widths, which the size hints report to the
 * layout and columnWidths turns into positions for paintEvent. Measured texts are cached for the
 * current font, so a font change must pass through measure before sizes can be trusted.
 */
#include "app/views/sales/sale_info_table.h"

#include "platform/ui/theme.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {
// A cell's margins, as the labels the table once held had.
constexpr int cellMarginX = 10;
constexpr int cellMarginY = 8;
constexpr int cellPixelSize = 12;
} // namespace

// m_widest takes its size from m_least, not from the parameter, which is already moved from;
// m_least must therefore be initialised first. The fixed vertical policy holds the table at the
// height of its rows.
SaleInfoTable::SaleInfoTable(std::vector<int> widths, QWidget* parent)
    : QFrame(parent)
    , m_least(std::move(widths))
    , m_widest(m_least.size(), 0)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SaleInfoTable::addRow(Row row)
{
    // Cells beyond the column count are ignored, and a column without a bold flag is plain. Widths
    // include the margin on both sides, so a text of 50 counts as 70.
    for (int c = 0; c < row.cells.size() && c < int(m_widest.size()); ++c) {
        const bool bold = c < int(row.bold.size()) && row.bold[std::size_t(c)];
        m_widest[std::size_t(c)]
            = std::max(m_widest[std::size_t(c)], textWidth(row.cells.at(c), bold) + 2 * cellMarginX);
    }
    m_rows.push_back(std::move(row));
    updateGeometry();
    update();
}

QString SaleInfoTable::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    return m_rows[std::size_t(row)].cells.value(column);
}

QFont SaleInfoTable::cellFont(bool bold) const
{
    QFont made = font();
    made.setPixelSize(cellPixelSize);
    made.setWeight(bold ? QFont::Bold : QFont::Normal);
    return made;
}

// Uses the taller of the two fonts so that all rows share one height, which lets paintEvent find a
// row by division.
int SaleInfoTable::rowHeight() const
{
    return std::max(QFontMetrics(cellFont(false)).height(), QFontMetrics(cellFont(true)).height()) + 2 * cellMarginY;
}

int SaleInfoTable::textWidth(const QString& text, bool bold) const
{
    // Money and quantities repeat down a long sale: each text is measured once.
    QHash<QString, int>& kept = bold ? m_boldWidths : m_plainWidths;
    const auto found = kept.constFind(text);
    if (found != kept.constEnd())
        return *found;
    const int width = QFontMetrics(cellFont(bold)).horizontalAdvance(text);
    kept.insert(text, width);
    return width;
}

// The caches must be emptied before the loop, or textWidth would return widths of the old font.
void SaleInfoTable::measure()
{
    m_plainWidths.clear();
    m_boldWidths.clear();
    m_texts.clear();
    std::fill(m_widest.begin(), m_widest.end(), 0);
    for (const Row& row : m_rows) {
        for (int c = 0; c < row.cells.size() && c < int(m_widest.size()); ++c) {
            const bool bold = c < int(row.bold.size()) && row.bold[std::size_t(c)];
            m_widest[std::size_t(c)]
                = std::max(m_widest[std::size_t(c)], textWidth(row.cells.at(c), bold) + 2 * cellMarginX);
        }
    }
}

void SaleInfoTable::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measure();
        updateGeometry();
    }
}

// Column 0 takes what the others leave, never below 0. With minimums of 80, 50, 90 and 90 and no
// wider text, an inner width of 600 leaves it 290.
std::vector<int> SaleInfoTable::columnWidths() const
{
    std::vector<int> widths(m_least.size(), 0);
    int fixed = 0;
    for (std::size_t c = 1; c < widths.size(); ++c) {
        widths[c] = std::max(m_least[c], m_widest[c]);
        fixed += widths[c];
    }
    if (!widths.empty())
        widths[0] = std::max(0, contentsRect().width() - fixed);
    return widths;
}

QSize SaleInfoTable::sizeHint() const
{
    int wide = 0;
    for (std::size_t c = 0; c < m_least.size(); ++c)
        wide += c == 0 ? m_widest[c] : std::max(m_least[c], m_widest[c]);
    // The frame and margins, as the style sets them.
    const QRect inside = contentsRect();
    // QRect::right is left + width - 1, hence the extra 1: a width of 600 with a border of 1 has
    // its inside end at 598, giving a margin of 1.
    const QMargins around(inside.left(), inside.top(), width() - 1 - inside.right(), height() - 1 - inside.bottom());
    return QSize(wide, rowCount() * rowHeight()).grownBy(around);
}

QSize SaleInfoTable::minimumSizeHint() const
{
    // The item's name is cut short rather than widening the dialog.
    QSize least = sizeHint();
    // Lets column 0 shrink to 40, or to its own text if narrower: a widest name of 300 takes 260
    // off the hint.
    if (!m_widest.empty())
        least.rwidth() -= m_widest[0] - std::min(m_widest[0], 4 * cellMarginX);
    return least;
}

void SaleInfoTable::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_rows.empty())
        return;
    QPainter painter(this);
    const QRect area = contentsRect();
    const int height = rowHeight();
    const std::vector<int> widths = columnWidths();
    // Only rows touching the exposed area are painted. With rows of 31, an area from 70 to 100
    // covers rows 2 and 3.
    const int first = std::max(0, (event->rect().top() - area.top()) / height);
    const int last = std::min(rowCount() - 1, (event->rect().bottom() - area.top()) / height);
    const QFont plain = cellFont(false);
    const QFont bold = cellFont(true);
    for (int r = first; r <= last; ++r) {
        const Row& row = m_rows[std::size_t(r)];
        const QRect line(area.left(), area.top() + r * height, area.width(), height);
        if (row.shaded)
            painter.fillRect(line, Theme::coolGrey100);
        int x = line.left();
        for (int c = 0; c < row.cells.size() && c < int(widths.size()); ++c) {
            const int width = widths[std::size_t(c)];
            const QRect cell = QRect(x, line.top(), width, height)
                                   .marginsRemoved(QMargins(cellMarginX, cellMarginY, cellMarginX, cellMarginY));
            // Advances before the empty check, so a blank cell still keeps its place and the next
            // ones stay aligned.
            x += width;
            const QString& text = row.cells.at(c);
            if (text.isEmpty())
                continue;
            const bool strong = c < int(row.bold.size()) && row.bold[std::size_t(c)];
            painter.setFont(strong ? bold : plain);
            painter.setPen(c == row.colourColumn && row.colour ? *row.colour : Theme::text);
            const int align = (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            // Only column 0 can be narrower than its text, as the others are at least as wide as
            // their widest cell. The font must be set by now, since the painter's metrics do the
            // shortening.
            const QString shown = c == 0 && textWidth(text, strong) > cell.width()
                ? painter.fontMetrics().elidedText(text, Qt::ElideRight, cell.width())
                : text;
            m_texts.draw(painter, cell, align, shown);
        }
    }
}
