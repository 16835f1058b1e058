#pragma once

#include <QWidget>

// The share of the row's value that the discount takes, as a bar.
class DiscountShareBar : public QWidget {
    Q_OBJECT

public:
    explicit DiscountShareBar(QWidget* parent = nullptr);
    // Held between 0 and 1.
    void setShare(double fraction, bool over);
    double share() const { return m_share; }
    bool isOver() const { return m_over; }
    QSize sizeHint() const override { return QSize(200, 8); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_share = 0.0;
    bool m_over = false;
};
