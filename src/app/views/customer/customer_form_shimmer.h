#pragma once

#include <QWidget>

class QVariantAnimation;

// Four grey bars under a moving light band while the record loads.
class CustomerFormShimmer : public QWidget {
public:
    explicit CustomerFormShimmer(QWidget* parent);

    QSize sizeHint() const override;
    bool isSweeping() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int barCount = 4;
    static constexpr int barHeight = 48;
    QVariantAnimation* m_sweep;
};
