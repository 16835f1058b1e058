#include <QPixmap>
