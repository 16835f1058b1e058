#pragma once

#include <QPalette>

class QWidget;

// A widget that fills its whole rectangle before it paints, under a style sheet too. Qt repaints an opaque widget
// on its own; a see-through one inside a dialog makes every repaint of it repaint, under it, each widget down to
// the screen behind the dialog. A style sheet with rounded corners turns that fill off whenever it polishes the
// widget, so it is turned on again each time; the corners then get the ground's colour, which must be the colour
// of what lies under them.
namespace OpaqueGround {
void keep(QWidget* widget, QPalette::ColorRole ground = QPalette::Base);
} // namespace OpaqueGround
