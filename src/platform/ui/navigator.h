#pragma once

#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class RootWindow;

struct SnackbarStyle {
    enum class Position { Top, Bottom };
    QColor color = Theme::snackbar;
    QColor textColor = Qt::white;
    Position position = Position::Bottom;
    int durationMs = 3000;
};

// Routes, dialogs, snackbars and side panels of the root window, reachable from anywhere without a view
// at hand. With no root window every call does nothing (and deletes any widget handed over).
class Navigator : public QObject {
    Q_OBJECT

public:
    // A named page: the builder makes a new one, given the argument of the call (a section index, ...).
    struct Route {
        QString name;
        std::function<QWidget*(const QVariant& argument)> build;
    };

    static Navigator& instance();

    // The app hands its route table over once, at start-up.
    void setRoutes(std::vector<Route> routes);

    void setRoot(RootWindow* root);
    RootWindow* root() const;
    bool hasRoot() const { return root() != nullptr; }

    // Routes. The navigator owns every page handed to it; a page taken off the stack is deleted later,
    // so a page may replace itself from its own slot.
    void push(QWidget* page);
    void replace(QWidget* page);
    // Also closes the dialogs and side panels that belonged to the old routes; overlays and snackbars stay.
    void replaceAll(QWidget* page);
    // False when there is nothing to go back to.
    bool back();
    QWidget* currentPage() const;
    int pageCount() const;
    // The parent to build a page in (nullptr without a root). A page built there is styled once; one built
    // elsewhere is styled again, whole, when it is put on the stack.
    QWidget* pageParent() const;
    // A new page for a named route of the route table; nullptr for an unknown name.
    static QWidget* routeNamed(const QString& name, const QVariant& argument = QVariant());
    // The same moves by route name; an unknown name changes nothing.
    void pushNamed(const QString& name, const QVariant& argument = QVariant());
    void replaceNamed(const QString& name, const QVariant& argument = QVariant());
    void replaceAllNamed(const QString& name, const QVariant& argument = QVariant());

    // Dialogs (counted by isDialogOpen) and overlays (the error card kind, above all dialogs).
    OverlayLayer* showDialog(QWidget* content, const DialogOptions& options = DialogOptions());
    QCoro::Task<QVariant> execDialog(QWidget* content, DialogOptions options = DialogOptions());
    bool isDialogOpen() const;
    // Closes the topmost dialog opened through the navigator.
    void closeDialog(const QVariant& result = QVariant());
    OverlayLayer* showOverlay(QWidget* content, const DialogOptions& options = DialogOptions());

    // One snackbar at a time: a new one replaces the one showing. Its texts are bounded (boundedText).
    OverlayLayer* showSnackbar(
        const QString& title, const QString& message, const SnackbarStyle& style = SnackbarStyle());
    bool isSnackbarOpen() const;
    void closeSnackbar();
    // Closes the snackbar and the topmost dialog, unless that dialog stays under errors.
    void closeSnackbarAndDialog();

    OverlayLayer* showSidePanel(
        QWidget* content, double widthFraction = 0.6, const DialogOptions& options = DialogOptions());

    QList<OverlayLayer*> layers() const;
    // Completes with the layer's result when it closes; at once with an empty value when it is gone.
    static QCoro::Task<QVariant> closedResult(OverlayLayer* layer);

private:
    Navigator() = default;
    OverlayHost* host() const;

    QPointer<RootWindow> m_root;
    std::vector<Route> m_routes;
};
