#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// An indeterminate progress ring: a turning arc in one colour, running only while visible.
class BusySpinner : public QWidget {
    Q_OBJECT

public:
    explicit BusySpinner(const QColor& color, int diameter = 24, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    bool isSpinning() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    int m_diameter;
    QVariantAnimation* m_turn;
};
