#pragma once

#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QPainter;
class QVariantAnimation;

// An indeterminate progress ring: a turning arc in one colour, running only while visible.
class BusySpinner : public QWidget {
    Q_OBJECT

public:
    explicit BusySpinner(const QColor& color, int diameter = 24, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    bool isSpinning() const;
    QSize sizeHint() const override;
    // The ring in `area`, its arc turned by `degrees`.
    static void paintRing(QPainter& painter, const QRectF& area, const QColor& color, qreal degrees);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    int m_diameter;
    QVariantAnimation* m_turn;
};

// A button's icon that becomes the turning ring while busy. The ring is drawn where the button draws its icon,
// at the icon's size, so the text beside it stays where it was.
class BusyIcon : public QObject {
    Q_OBJECT

public:
    // Sets `idle` on the button; the object lives as the button's child.
    BusyIcon(QAbstractButton* button, QIcon idle, const QColor& ringColor);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

private:
    QPointer<QAbstractButton> m_button;
    QIcon m_idle;
    QIcon m_ring;
    QVariantAnimation* m_turn;
    bool m_busy = false;
};
