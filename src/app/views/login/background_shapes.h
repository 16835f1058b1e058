#pragma once

class QPainter;
class QSize;

// The background painter of the forgotten-password screen.
class BackgroundShapes {
public:
    // Draws nothing on purpose: that screen shows only its plain background colour.
    void paint(QPainter& painter, const QSize& size) const;
};
