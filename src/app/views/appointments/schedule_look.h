#pragma once

#include <QFont>
#include <QPixmap>

// Drawing pieces the schedule screen and its rows share.
namespace ScheduleLook {
QFont pixelFont(int size, QFont::Weight weight = QFont::Normal);
// The picture cut to a circle at the size drawn, kept so that hundreds of items cost one scaling each.
QPixmap roundPicture(const QPixmap& source, int size, qreal ratio);
} // namespace ScheduleLook
