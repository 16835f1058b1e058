#include "platform/ui/kept_face.h"

#include <QPainter>
#include <QWidget>

void KeptFace::paint(QWidget* widget, const std::function<void(QPainter&)>& draw)
{
    const qreal ratio = widget->devicePixelRatioF();
    const QSizeF size = widget->size();
    if (m_face.isNull() || m_face.deviceIndependentSize() != size || m_face.devicePixelRatio() != ratio) {
        m_face = QPixmap((size * ratio).toSize());
        m_face.setDevicePixelRatio(ratio);
        m_face.fill(Qt::transparent);
        QPainter face(&m_face);
        face.setFont(widget->font());
        draw(face);
    }
    QPainter(widget).drawPixmap(0, 0, m_face);
}
