/*
 * Moves the program between pages and opens layers above them, all through one root window, so
 * setRoot() has to come first. Pages live in a stack whose last entry is the visible one; a change
 * shows the new page before the old one is removed and deleted. Dialogs, overlays, side panels and
 * snackbars go to the root's overlay host. Without a root, a page or content handed in is deleted
 * here, because the caller has already given it up. Awaiting a dialog suspends a coroutine until
 * its layer reports that it closed, and with what result.
 */
#include "platform/ui/navigator.h"

#include "platform/log.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/root_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {
// Deletion waits for the event loop, since the call may come from a button on the very page being
// discarded. QStackedWidget::removeWidget() leaves the page its child, so it is hidden as well.
void discardPage(QWidget* page)
{
    page->hide();
    page->deleteLater();
}

QWidget* buildSnackbar(const QString& title, const QString& message, const SnackbarStyle& style)
{
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("snackbar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // HexArgb keeps the alpha of both colours. The object name in the selectors limits the rules
    // to this bar and its labels.
    bar->setStyleSheet(QStringLiteral("QFrame#snackbar { background: %1; border-radius: 8px; }"
                                      "QFrame#snackbar QLabel { color: %2; background: transparent; }")
                           .arg(style.color.name(QColor::HexArgb), style.textColor.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(4);
    // An empty title gets no label, so the message does not sit under a blank line.
    if (!title.isEmpty()) {
        auto* titleLabel = new QLabel(boundedText(title), bar);
        titleLabel->setObjectName(QStringLiteral("snackbarTitleLabel"));
        titleLabel->setTextFormat(Qt::PlainText);
        QFont font = titleLabel->font();
        font.setBold(true);
        titleLabel->setFont(font);
        titleLabel->setWordWrap(true);
        layout->addWidget(titleLabel);
    }
    // Bounded as the cards' texts are: a back-end's message of megabytes would hold the window while laid out.
    auto* messageLabel = new QLabel(boundedText(message), bar);
    messageLabel->setObjectName(QStringLiteral("snackbarMessageLabel"));
    messageLabel->setTextFormat(Qt::PlainText); // may carry the back-end's own text
    messageLabel->setWordWrap(true);
    layout->addWidget(messageLabel);
    return bar;
}
} // namespace

Navigator& Navigator::instance()
{
    static Navigator navigator;
    return navigator;
}

void Navigator::setRoot(RootWindow* root) { m_root = root; }
RootWindow* Navigator::root() const { return m_root.data(); }

OverlayHost* Navigator::host() const { return m_root ? m_root->overlays() : nullptr; }

QWidget* Navigator::pageParent() const { return m_root ? m_root->routes() : nullptr; }

void Navigator::push(QWidget* page)
{
    if (!m_root) {
        delete page;
        return;
    }
    QStackedWidget* stack = m_root->routes();
    stack->addWidget(page);
    stack->setCurrentWidget(page);
}

void Navigator::replace(QWidget* page)
{
    if (!m_root) {
        delete page;
        return;
    }
    QStackedWidget* stack = m_root->routes();
    // Read before the new page is added: in an empty stack addWidget() makes the new page current,
    // and it would then be taken for the old one and discarded.
    QWidget* old = stack->currentWidget();
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    if (old) {
        stack->removeWidget(old);
        discardPage(old);
    }
}

void Navigator::replaceAll(QWidget* page)
{
    if (!m_root) {
        delete page;
        return;
    }
    // layers() returns its list by value, so closing a layer cannot disturb the loop. Overlays and
    // snackbars stay open across the change.
    for (OverlayLayer* layer : layers()) {
        if (layer->kind() == LayerKind::Dialog || layer->kind() == LayerKind::SidePanel)
            layer->close();
    }
    QStackedWidget* stack = m_root->routes();
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    // The new page is the last entry, so removing index 0 until one is left drops the older pages.
    // With three of them the count goes 4, 3, 2, 1.
    while (stack->count() > 1) {
        QWidget* old = stack->widget(0);
        stack->removeWidget(old);
        discardPage(old);
    }
}

bool Navigator::back()
{
    // The first page is never popped: with one page or none the answer is false and nothing
    // changes.
    if (!m_root || m_root->routes()->count() < 2)
        return false;
    QStackedWidget* stack = m_root->routes();
    QWidget* top = stack->widget(stack->count() - 1);
    // The page below is shown before the top one goes. With three pages, index 1 becomes current
    // and the page from index 2 is removed.
    stack->setCurrentIndex(stack->count() - 2);
    stack->removeWidget(top);
    discardPage(top);
    return true;
}

QWidget* Navigator::currentPage() const { return m_root ? m_root->routes()->currentWidget() : nullptr; }
int Navigator::pageCount() const { return m_root ? m_root->routes()->count() : 0; }

void Navigator::setRoutes(std::vector<Route> routes) { m_routes = std::move(routes); }

// The first route with a matching name wins, and its build runs on each call. An unknown name is
// logged and gives null, on which the named calls leave the stack as it is.
QWidget* Navigator::routeNamed(const QString& name, const QVariant& argument)
{
    for (const Route& route : instance().m_routes) {
        if (route.name == name)
            return route.build(argument);
    }
    qCWarning(lcApp).noquote() << "Rota desconhecida:" << name;
    return nullptr;
}

void Navigator::pushNamed(const QString& name, const QVariant& argument)
{
    if (QWidget* page = routeNamed(name, argument))
        push(page);
}

void Navigator::replaceNamed(const QString& name, const QVariant& argument)
{
    if (QWidget* page = routeNamed(name, argument))
        replace(page);
}

void Navigator::replaceAllNamed(const QString& name, const QVariant& argument)
{
    if (QWidget* page = routeNamed(name, argument))
        replaceAll(page);
}

OverlayLayer* Navigator::showDialog(QWidget* content, const DialogOptions& options)
{
    if (!host()) {
        delete content;
        return nullptr;
    }
    return host()->open(LayerKind::Dialog, content, options);
}

// When no layer could be opened, closedResult() gets null and the caller receives an empty
// QVariant without waiting.
QCoro::Task<QVariant> Navigator::execDialog(QWidget* content, DialogOptions options)
{
    co_return co_await closedResult(showDialog(content, options));
}

// Named, not anonymous: the awaiter lives in the frame of an exported coroutine.
namespace navigator_detail {
// The result of one layer, handed on once it closes. QCoro 0.8 queues the resume on the layer itself, and the layer
// deletes itself right after closing: when the deletion was delivered first, the awaiting coroutine never resumed and
// the dialog's result was lost. The result is kept here and the resume queued on the application instead.
class LayerClosedAwaiter {
public:
    explicit LayerClosedAwaiter(OverlayLayer* layer)
        : m_layer(layer)
        , m_state(std::make_shared<State>())
    {
    }

    // True skips the suspension, and await_resume() then hands over a result that was never
    // filled, an empty QVariant.
    bool await_ready() const noexcept { return !m_layer || m_layer->isClosed(); }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        // Shared, not this: the compiler may await a copy.
        std::shared_ptr<State> state = m_state;
        state->connection
            = QObject::connect(m_layer, &OverlayLayer::closed, m_layer, [state, awaiting](const QVariant& result) {
                  // Disconnected first, so a second closed signal cannot queue another resume;
                  // resuming the same suspension twice is undefined behaviour.
                  QObject::disconnect(state->connection);
                  state->result = result;
                  QMetaObject::invokeMethod(
                      QCoreApplication::instance(), [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
              });
    }
    QVariant await_resume() { return std::move(m_state->result); }

private:
    struct State {
        QVariant result;
        QMetaObject::Connection connection;
    };
    QPointer<OverlayLayer> m_layer;
    std::shared_ptr<State> m_state;
};
} // namespace navigator_detail

// A layer that has already closed gives an empty QVariant, not the result it closed with, so await
// it while it is still open.
QCoro::Task<QVariant> Navigator::closedResult(OverlayLayer* layer)
{
    QPointer<OverlayLayer> guard(layer);
    if (!guard || guard->isClosed())
        co_return QVariant();
    co_return co_await navigator_detail::LayerClosedAwaiter(guard.data());
}

bool Navigator::isDialogOpen() const { return host() && host()->topmost(LayerKind::Dialog); }

void Navigator::closeDialog(const QVariant& result)
{
    if (OverlayLayer* dialog = host() ? host()->topmost(LayerKind::Dialog) : nullptr)
        dialog->close(result);
}

OverlayLayer* Navigator::showOverlay(QWidget* content, const DialogOptions& options)
{
    if (!host()) {
        delete content;
        return nullptr;
    }
    return host()->open(LayerKind::Overlay, content, options);
}

OverlayLayer* Navigator::showSnackbar(const QString& title, const QString& message, const SnackbarStyle& style)
{
    if (!host())
        return nullptr;
    // Has to come before the new bar opens: it closes every snackbar layer and would take the new
    // one too.
    closeSnackbar();
    OverlayLayer* layer
        = host()->openSnackbar(buildSnackbar(title, message, style), style.position == SnackbarStyle::Position::Top);
    // A duration of zero or less leaves the bar up until something closes it. The layer is the
    // timer's context, so a bar that is deleted earlier takes the pending call with it.
    if (style.durationMs > 0) {
        QPointer<OverlayLayer> guard(layer);
        QTimer::singleShot(style.durationMs, layer, [guard] {
            if (guard)
                guard->close();
        });
    }
    return layer;
}

bool Navigator::isSnackbarOpen() const { return host() && host()->topmost(LayerKind::Snackbar); }

void Navigator::closeSnackbar()
{
    if (!host())
        return;
    for (OverlayLayer* layer : host()->layers(LayerKind::Snackbar))
        layer->close();
}

// Looks at the topmost dialog alone. If that one is held or set to stay under errors, the dialogs
// below it stay open too.
void Navigator::closeSnackbarAndDialog()
{
    closeSnackbar();
    OverlayLayer* dialog = host() ? host()->topmost(LayerKind::Dialog) : nullptr;
    if (dialog && !dialog->options().staysUnderErrors && !dialog->isHeld())
        dialog->close();
}

OverlayLayer* Navigator::showSidePanel(QWidget* content, double widthFraction, const DialogOptions& options)
{
    if (!host()) {
        delete content;
        return nullptr;
    }
    return host()->openSidePanel(content, widthFraction, options);
}

QList<OverlayLayer*> Navigator::layers() const { return host() ? host()->layers() : QList<OverlayLayer*>(); }
