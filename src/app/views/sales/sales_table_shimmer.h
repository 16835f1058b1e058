#pragma once

#include <QFrame>

class QVariantAnimation;

// The table's loading placeholder: 8 grey rows under a moving sheen.
class SalesTableShimmer : public QFrame {
    Q_OBJECT

public:
    explicit SalesTableShimmer(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_sheen;
};
