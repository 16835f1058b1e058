#pragma once

#include <QWidget>

class QTimer;

// Grey shapes under a moving sheen, standing where a list will be while it loads.
class ShimmerPlaceholder : public QWidget {
    Q_OBJECT

public:
    enum class Shape {
        Rows, // a thumbnail square and two text bars per row
        Cards, // a circle and a bar per card, in a grid
    };

    ShimmerPlaceholder(Shape shape, int count, QWidget* parent = nullptr);
    int count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Shape m_shape;
    int m_count;
    double m_phase = 0.0;
    QTimer* m_timer;
};
