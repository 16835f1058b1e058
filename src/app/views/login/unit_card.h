#pragma once

#include "app/models/unit.h"

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QLabel;
class QVariantAnimation;

// The round badge of a unit: its logo, or its initial while there is none.
class UnitAvatar : public QWidget {
    Q_OBJECT

public:
    UnitAvatar(const Unit& unit, const QColor& color, QWidget* parent = nullptr);

    bool showsLogo() const { return !m_logo.isNull(); }
    QString initial() const { return m_initial; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QString m_initial;
    QPixmap m_logo;
};

// One unit to choose: avatar, name, CNPJ and state; tinted in the unit's colour while selected.
class UnitCard : public QAbstractButton {
    Q_OBJECT

public:
    UnitCard(const Unit& unit, QWidget* parent = nullptr);

    const Unit& unit() const { return m_unit; }
    QColor color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animate = true);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyProgress(double progress);

    Unit m_unit;
    QColor m_color;
    bool m_selected = false;
    double m_progress = 0.0; // 0 neutral, 1 selected
    QLabel* m_name;
    QLabel* m_check;
    QVariantAnimation* m_animation;
    QGraphicsDropShadowEffect* m_shadow;
};
