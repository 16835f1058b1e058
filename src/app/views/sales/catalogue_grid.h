#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QTimer;

// Tiles in wrapping rows, spread evenly over the width; while loading, placeholders under a moving sheen.
class CatalogueGrid : public QWidget {
    Q_OBJECT

public:
    explicit CatalogueGrid(QWidget* parent = nullptr);

    // Takes the tiles (and the search tile, last) over.
    void setTiles(std::vector<QWidget*> tiles);
    void showPlaceholders(int count);
    bool isShowingPlaceholders() const { return m_placeholders; }
    const std::vector<QPointer<QWidget>>& tiles() const { return m_tiles; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    int layoutRows(int width, bool apply) const;
    void clearTiles();

    std::vector<QPointer<QWidget>> m_tiles;
    bool m_placeholders = false;
    double m_phase = 0.0;
    QTimer* m_sheen;
};
