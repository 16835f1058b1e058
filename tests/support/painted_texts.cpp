#include "painted_texts.h"

#include <QImage>

class PaintedTexts::Engine : public QPaintEngine {
public:
    Engine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
};

PaintedTexts::PaintedTexts(QSize size)
    : m_engine(new Engine)
    , m_size(size)
{
}

PaintedTexts::~PaintedTexts() { delete m_engine; }

QStringList PaintedTexts::texts() const { return m_engine->texts; }

QPaintEngine* PaintedTexts::paintEngine() const { return m_engine; }

int PaintedTexts::metric(PaintDeviceMetric metric) const
{
    // Measured as an image of the same size would be, so fonts and layouts come out the same.
    static const QImage reference(1, 1, QImage::Format_ARGB32_Premultiplied);
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return qRound(m_size.width() * 25.4 / reference.logicalDpiX());
    case PdmHeightMM:
        return qRound(m_size.height() * 25.4 / reference.logicalDpiY());
    case PdmNumColors:
        return reference.colorCount();
    case PdmDepth:
        return reference.depth();
    case PdmDpiX:
        return reference.logicalDpiX();
    case PdmDpiY:
        return reference.logicalDpiY();
    case PdmPhysicalDpiX:
        return reference.physicalDpiX();
    case PdmPhysicalDpiY:
        return reference.physicalDpiY();
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
}
