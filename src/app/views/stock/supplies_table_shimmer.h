#pragma once

#include <QFrame>

class QVariantAnimation;

// The table's loading placeholder: ten rows of four bars under a moving sheen.
class SuppliesTableShimmer : public QFrame {
    Q_OBJECT

public:
    explicit SuppliesTableShimmer(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_sheen;
};
