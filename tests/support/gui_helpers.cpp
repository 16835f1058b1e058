#include "support/gui_helpers.h"

#include "app/routes/app_pages.h"
#include "app/routes/route_names.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "platform/ui/window_control.h"

#include <QtTest>

RootWindow* GuiHelpers::showRoot()
{
    auto* root = new RootWindow;
    root->setWindowTitle(QStringLiteral("Brisanel PDV"));
    WindowControl(root).setMinimumSize();
    root->resize(WindowControl::minimumSize);
    Navigator::instance().setRoutes(AppPages::routes());
    Navigator::instance().replaceAllNamed(Routes::login);
    root->show();
    if (!QTest::qWaitForWindowExposed(root))
        qWarning("root window not exposed");
    return root;
}

QList<OverlayLayer*> GuiHelpers::layersWith(const QString& contentName)
{
    QList<OverlayLayer*> found;
    for (OverlayLayer* layer : Navigator::instance().layers()) {
        if (contentName.isEmpty() || (layer->content() && layer->content()->objectName() == contentName))
            found.append(layer);
    }
    return found;
}

void GuiHelpers::clickBarrier(OverlayLayer* layer)
{
    QTest::mouseClick(layer, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
}
