#pragma once

#include "platform/ui/overlay_host.h"

#include <QList>
#include <QString>

class RootWindow;

namespace GuiHelpers {
// A shown root window of the minimum size, exposed, with the route "/" on it.
RootWindow* showRoot();
// Open layers of the navigator whose content has this objectName (any content when empty).
QList<OverlayLayer*> layersWith(const QString& contentName = QString());
// A click on the barrier, in a corner far from any centred content.
void clickBarrier(OverlayLayer* layer);
} // namespace GuiHelpers
