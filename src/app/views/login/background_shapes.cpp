/*
 * Paints nothing, so whatever the caller filled beforehand stays visible.
 */
#include "app/views/login/background_shapes.h"

void BackgroundShapes::paint(QPainter&, const QSize&) const {}
