/*
 * Supplies a paint() that draws nothing and ignores its arguments.
 */
#include "app/widgets/shapes_painter.h"

void ShapesPainter::paint(QPainter&, const QSize&) const {}
