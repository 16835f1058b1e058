// Core code with a colour: the widget side in a library that links QtCore only.
#include <QColor>
