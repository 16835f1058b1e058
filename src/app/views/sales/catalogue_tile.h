#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QTimer;

// A catalogue tile: the picture with the name over a dark shade, a stock badge or chip, the price. A tap
// calls the action with one unit.
class CatalogueTile : public QWidget {
    Q_OBJECT

public:
    using Action = std::function<void(int quantity)>;

    CatalogueTile(const QString& name, const QString& label, const QString& image, double price, Action action,
        QWidget* parent = nullptr);

    static constexpr int cardHeight = 130;
    // A tenth of the window's width, held between 140 and 200.
    static int widthFor(int windowWidth);

    QString name() const { return m_name; }
    QString label() const { return m_label; }
    QString image() const { return m_image; }
    QString priceText() const;
    // Half opacity.
    void setUnavailable(bool unavailable);
    bool isUnavailable() const { return m_unavailable; }
    // A loading tile: grey, under the sheen's phase (0 to 1), no tap.
    void setPlaceholderPhase(double phase);
    // The label as a badge on the picture ("Qtd. 5") or as a chip under the price, or not at all.
    bool labelIsBadge() const;
    bool labelIsChip() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_name;
    QString m_label;
    QString m_image;
    double m_price;
    Action m_action;
    QPixmap m_picture;
    bool m_pictureFailed = false;
    bool m_unavailable = false;
    double m_phase = -1.0; // below 0: not a placeholder
};

// The search tile at the end of the grid: "Pesquisar" / "Itens".
class SearchTile : public QWidget {
    Q_OBJECT

public:
    explicit SearchTile(std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_action;
};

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
