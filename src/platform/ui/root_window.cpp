/*
 * Joins the route stack and the overlay host in one window and registers that window with the
 * navigator for as long as it lives.
 */
#include "platform/ui/root_window.h"

#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"

#include <QStackedWidget>
#include <QVBoxLayout>

RootWindow::RootWindow(QWidget* parent)
    : QWidget(parent)
    , m_routes(new QStackedWidget(this))
    , m_overlays(new OverlayHost(this))
{
    setObjectName(QStringLiteral("rootWindow"));
    m_routes->setObjectName(QStringLiteral("routeStack"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_routes);
    Navigator::instance().setRoot(this);
}

RootWindow::~RootWindow()
{
    // Another window may have become the root since; its registration must stay.
    if (Navigator::instance().root() == this)
        Navigator::instance().setRoot(nullptr);
}
