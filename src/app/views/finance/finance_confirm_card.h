#pragma once

#include "app/widgets/app_icons.h"

#include <QColor>
#include <QFrame>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The white confirmation card of the finance pages, 30 % of the window wide: an optional icon, texts and a
// centred row of filled buttons with light text.
class FinanceConfirmCard : public QFrame {
    Q_OBJECT

public:
    FinanceConfirmCard(const QString& objectName, int radius, QWidget* parent = nullptr);

    void addIcon(AppIcons::Icon icon, const QColor& colour, int size);
    QLabel* addText(const QString& text, const QString& objectName, int pixelSize, bool bold);
    QPushButton* addButton(const QString& text, const QString& objectName, const QColor& fill);

private:
    QVBoxLayout* m_column;
    QHBoxLayout* m_buttons;
};
