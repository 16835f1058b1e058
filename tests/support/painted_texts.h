#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>
#include <QStringList>

// A paint device that keeps the texts drawn on it, as drawn (elided or whole), and nothing else: what a painted
// view shows, read back without comparing pixels.
class PaintedTexts : public QPaintDevice {
public:
    explicit PaintedTexts(QSize size = QSize(1400, 800));
    ~PaintedTexts() override;

    QStringList texts() const;
    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    Engine* m_engine;
    QSize m_size;
};
