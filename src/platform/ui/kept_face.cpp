/*
 * Draws a widget's picture through a cached pixmap, redrawing it only when the cache is empty or
 * no longer matches the widget.
 */
#include "platform/ui/kept_face.h"

#include <QPainter>
#include <QWidget>

void KeptFace::paint(QWidget* widget, const std::function<void(QPainter&)>& draw)
{
    const qreal ratio = widget->devicePixelRatioF();
    const QSizeF size = widget->size();
    const QFont& font = widget->font();
    if (m_face.isNull() || m_face.deviceIndependentSize() != size || m_face.devicePixelRatio() != ratio
        || m_font != font) {
        // A 100 by 40 widget at ratio 1.5 gets 150 by 60 pixels, yet draw still works in widget
        // coordinates.
        m_face = QPixmap((size * ratio).toSize());
        m_face.setDevicePixelRatio(ratio);
        m_face.fill(Qt::transparent);
        m_font = font;
        QPainter face(&m_face);
        face.setFont(font);
        draw(face);
    }
    QPainter(widget).drawPixmap(0, 0, m_face);
}
