#pragma once

#include <QWidget>

class QStackedWidget;
class OverlayHost;

// The application's one window: the stack of routes, with the overlay host above it.
// While it exists the navigator works on it.
class RootWindow : public QWidget {
    Q_OBJECT

public:
    explicit RootWindow(QWidget* parent = nullptr);
    ~RootWindow() override;

    QStackedWidget* routes() const { return m_routes; }
    OverlayHost* overlays() const { return m_overlays; }

private:
    QStackedWidget* m_routes;
    OverlayHost* m_overlays;
};
