/*
 * Arranges tiles in wrapping rows and switches between real tiles and animated loading
 * placeholders. Both ways of filling the grid delete the old tiles, parent the new ones here and
 * place them. One row routine serves the height queries and the placement, so the reported height
 * agrees with the layout.
 */
#include "app/views/sales/catalogue_grid.h"

#include "app/views/sales/catalogue_tile.h"

#include <QTimer>

#include <algorithm>

namespace {
constexpr int tileGap = 10;
} // namespace

CatalogueGrid::CatalogueGrid(QWidget* parent)
    : QWidget(parent)
    , m_sheen(new QTimer(this))
{
    setObjectName(QStringLiteral("catalogueGrid"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_sheen->setInterval(40);
    connect(m_sheen, &QTimer::timeout, this, [this] {
        // The phase climbs by 0.03 per 40 ms tick to 1.02, then drops to 0, so a sweep takes 35
        // ticks, about 1.4 s.
        m_phase = m_phase >= 1.0 ? 0.0 : m_phase + 0.03;
        for (const QPointer<QWidget>& tile : m_tiles) {
            if (auto* card = qobject_cast<CatalogueTile*>(tile.data()))
                card->setPlaceholderPhase(m_phase);
        }
    });
}

void CatalogueGrid::clearTiles()
{
    for (const QPointer<QWidget>& tile : m_tiles)
        delete tile.data();
    m_tiles.clear();
}

void CatalogueGrid::setTiles(std::vector<QWidget*> tiles)
{
    clearTiles();
    // A later tick would set a phase on the new tiles and turn them into placeholders, which
    // ignore clicks.
    m_sheen->stop();
    m_placeholders = false;
    for (QWidget* tile : tiles) {
        tile->setParent(this);
        tile->show();
        m_tiles.emplace_back(tile);
    }
    updateGeometry();
    place();
}

void CatalogueGrid::showPlaceholders(int count)
{
    clearTiles();
    m_placeholders = true;
    for (int i = 0; i < count; ++i) {
        auto* card
            = new CatalogueTile(QString(), QString(), QStringLiteral("assets/images/default-image.jpg"), 0.0, {}, this);
        card->setObjectName(QStringLiteral("placeholderTile"));
        card->setPlaceholderPhase(m_phase);
        card->show();
        m_tiles.emplace_back(card);
    }
    m_sheen->start();
    updateGeometry();
    place();
}

int CatalogueGrid::layoutRows(int width, bool apply) const
{
    int x = 0;
    int rows = 0;
    int rowHeight = 0;
    int y = 0;
    std::vector<QWidget*> row;
    // A row is placed once it is complete, because its gap depends on the tiles in it. Four tiles
    // of 140 in a width of 600 leave 40, shared out as five gaps of 8.
    auto flush = [&] {
        if (row.empty())
            return;
        int used = 0;
        for (QWidget* tile : row)
            used += tile->sizeHint().width();
        // Spread evenly: equal space around every tile of the row.
        const double gap = double(width - used) / double(row.size() + 1);
        double left = gap;
        for (QWidget* tile : row) {
            if (apply)
                tile->setGeometry(int(left), y, tile->sizeHint().width(), tile->sizeHint().height());
            left += tile->sizeHint().width() + gap;
        }
        y += rowHeight + tileGap;
        ++rows;
        row.clear();
        rowHeight = 0;
        x = 0;
    };
    for (const QPointer<QWidget>& tile : m_tiles) {
        if (!tile)
            continue;
        const QSize hint = tile->sizeHint();
        if (!row.empty() && x + hint.width() + tileGap > width)
            flush();
        row.push_back(tile.data());
        x += hint.width() + tileGap;
        rowHeight = std::max(rowHeight, hint.height());
    }
    flush();
    // Flushing a row adds a gap below it, so the last one is taken off; a grid without tiles is 0
    // high.
    return rows == 0 ? 0 : y - tileGap;
}

int CatalogueGrid::heightForWidth(int width) const { return layoutRows(width, false); }

QSize CatalogueGrid::sizeHint() const { return QSize(600, layoutRows(width() > 0 ? width() : 900, false)); }

void CatalogueGrid::resizeEvent(QResizeEvent*)
{
    place();
    // Rows may wrap differently at the new width, so the parent layout must ask for the height
    // again.
    if (height() != heightForWidth(width()))
        updateGeometry();
}

void CatalogueGrid::place() { layoutRows(width(), true); }
