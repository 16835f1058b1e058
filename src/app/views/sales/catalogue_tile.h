#pragma once

#include "platform/ui/kept_face.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <utility>

class QPainter;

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
    // The picture is in, or known to be missing; false while it loads.
    bool pictureSettled() const { return !m_picture.isNull() || m_pictureFailed; }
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
    // The name as last painted: its first line and the rest cut to one line with an ellipsis (empty when the
    // name fits on one).
    std::pair<QString, QString> nameLines() const { return m_nameLines; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintPlaceholder(QPainter& painter) const;
    void paintFace(QPainter& painter) const;
    QFont nameFont() const;
    void layOutName();

    QString m_name;
    QString m_label;
    QString m_image;
    double m_price;
    Action m_action;
    QPixmap m_picture;
    KeptFace m_face; // the tile as last drawn, dropped when its picture or availability changes
    std::pair<QString, QString> m_nameLines;
    int m_nameWidth = -1; // the width and font the lines were made for
    QFont m_nameFont;
    bool m_pictureFailed = false;
    bool m_unavailable = false;
    double m_phase = -1.0; // below 0: not a placeholder
};
