#pragma once

#include <QFont>
#include <QPixmap>

#include <functional>

class QPainter;
class QWidget;

// What a widget paints again and again, kept as a pixmap that each repaint blits. Drawn onto a transparent
// pixmap, it blends over what lies under the widget as drawing there would. Qt fills a large antialiased shape
// or gradient in parts on its thread pool and waits for them, so drawing it at every repaint costs far more
// than the blit.
class KeptFace {
public:
    // Paints the face on `widget`, drawn first by `draw` (with the widget's font) when it was dropped or the
    // widget's size, pixel ratio or font changed.
    void paint(QWidget* widget, const std::function<void(QPainter&)>& draw);
    // After a change of what the face shows.
    void drop() { m_face = QPixmap(); }

private:
    QPixmap m_face;
    QFont m_font; // the one it was drawn with
};
