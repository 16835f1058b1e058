#pragma once

#include "platform/ui/overlay_host.h"

#include <QList>
#include <QString>

class QWidget;
class RootWindow;

namespace GuiHelpers {
// A shown root window of the minimum size, exposed, with the route "/" on it.
RootWindow* showRoot();
// Open layers of the navigator whose content has this objectName (any content when empty).
QList<OverlayLayer*> layersWith(const QString& contentName = QString());
// A click on the barrier, in a corner far from any centred content.
void clickBarrier(OverlayLayer* layer);
// False, naming each one in a warning, when a label shown under root holds text that reads as markup
// ("<b>x</b>") and is not plain text: back-end, store and user text must show as typed. QVERIFY it.
bool labelsArePlain(const QWidget* root);
// A widget's tooltip as the operator reads it, with any markup in it rendered.
QString toolTipAsShown(const QWidget* widget);
} // namespace GuiHelpers
