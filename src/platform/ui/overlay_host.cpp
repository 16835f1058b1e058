#include "platform/ui/overlay_host.h"

#include <QApplication>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {
constexpr int dialogMargin = 24;
constexpr int snackbarMargin = 12;
constexpr int slideMs = 300;

// Milliseconds on a steady clock, for how long ago a layer opened.
qint64 steadyMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

int doubleClickMs() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

// A card centred in the layer. Once the operator has acted on it, a card that grows (a validation line appearing)
// keeps its top and grows downward, so what was under the pointer stays there; it moves up only as far as it must
// to stay on screen. A new size of the window centres it again.
class CardPlacement : public QLayout {
public:
    explicit CardPlacement(QWidget* parent)
        : QLayout(parent)
    {
    }
    ~CardPlacement() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void keepTop() { m_keepTop = true; }

    void addItem(QLayoutItem* item) override
    {
        delete m_item;
        m_item = item;
    }
    int count() const override { return m_item ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? m_item : nullptr; }
    QLayoutItem* takeAt(int index) override
    {
        if (index != 0 || !m_item)
            return nullptr;
        QLayoutItem* item = m_item;
        m_item = nullptr;
        return item;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override { return around(m_item ? m_item->sizeHint() : QSize(0, 0)); }
    QSize minimumSize() const override { return around(m_item ? m_item->minimumSize() : QSize(0, 0)); }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        if (!m_item)
            return;
        const QRect area = rect.marginsRemoved(contentsMargins());
        m_item->setAlignment(Qt::AlignCenter);
        m_item->setGeometry(area);
        const QRect centred = m_item->geometry();
        if (!m_keepTop || !m_top || rect.size() != m_area) {
            m_top = centred.top();
            m_area = rect.size();
            return;
        }
        const int top = std::max(area.top(), std::min(*m_top, area.bottom() + 1 - centred.height()));
        if (top != centred.top())
            m_item->setGeometry(centred.translated(0, top - centred.top()));
    }

private:
    QSize around(const QSize& size) const
    {
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

    QLayoutItem* m_item = nullptr;
    std::optional<int> m_top;
    QSize m_area;
    bool m_keepTop = false;
};
} // namespace

OverlayLayer::OverlayLayer(
    OverlayHost* host, LayerKind kind, QWidget* content, const DialogOptions& options, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_kind(kind)
    , m_content(content)
    , m_options(options)
    , m_previousFocus(QApplication::focusWidget())
{
    switch (kind) {
    case LayerKind::Dialog:
        setObjectName(QStringLiteral("dialogLayer"));
        break;
    case LayerKind::Overlay:
        setObjectName(QStringLiteral("overlayLayer"));
        break;
    case LayerKind::SidePanel:
        setObjectName(QStringLiteral("sidePanelLayer"));
        break;
    case LayerKind::Snackbar:
        setObjectName(QStringLiteral("snackbarLayer"));
        break;
    }
    if (hasBarrier()) {
        // Clicks on the barrier pull the focus here, so keys never reach the screen underneath.
        setFocusPolicy(Qt::ClickFocus);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    content->setParent(this);
    if (kind == LayerKind::Dialog || kind == LayerKind::Overlay) {
        auto* layout = new CardPlacement(this);
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        layout->setContentsMargins(dialogMargin, dialogMargin, dialogMargin, dialogMargin);
        layout->addWidget(content);
    } else if (kind == LayerKind::Snackbar) {
        auto* layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }
    content->show();
    m_openedAt = steadyMs();
    if (host) {
        m_inputBeforeAt = host->m_lastInputAt;
        m_pressStampBefore = host->m_lastPressStamp;
    }
}

void OverlayLayer::keepCardTop()
{
    if (auto* placement = dynamic_cast<CardPlacement*>(layout()))
        placement->keepTop();
}

bool OverlayLayer::isSettled() const { return steadyMs() - m_openedAt >= doubleClickMs(); }

bool OverlayLayer::beganBefore(const QMouseEvent* press) const
{
    // The second click of a double click whose first click came before this layer: Qt's own clock tells (a press
    // made up by the program itself carries no time and is never one).
    if (m_pressStampBefore && press->timestamp() > *m_pressStampBefore
        && press->timestamp() - *m_pressStampBefore < quint64(doubleClickMs()))
        return true;
    // Beside the card: a press so soon after it opened was not aimed at it.
    const bool onContent
        = m_content && m_content->geometry().contains(mapFromGlobal(press->globalPosition().toPoint()));
    return !onContent && !isSettled();
}

bool OverlayLayer::beganBefore(const QKeyEvent* key) const
{
    // Only the keys that answer a card (press its button, close it); typing goes on into its fields.
    const int code = key->key();
    if (code != Qt::Key_Return && code != Qt::Key_Enter && code != Qt::Key_Escape)
        return false;
    // Held down since before the layer opened, now repeating.
    if (key->isAutoRepeat() && !m_keysSeen.contains(code))
        return true;
    // Pressed right after a click or a key that opened the layer (an Enter after the click on a posting button),
    // before anything was typed or pressed on it.
    return m_keysSeen.isEmpty() && !isSettled() && m_inputBeforeAt >= 0
        && m_openedAt - m_inputBeforeAt < doubleClickMs();
}

OverlayLayer* OverlayLayer::containing(const QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* layer = qobject_cast<OverlayLayer*>(w))
            return layer;
    }
    return nullptr;
}

bool OverlayLayer::closeContaining(const QWidget* widget, const QVariant& result)
{
    OverlayLayer* layer = containing(widget);
    if (layer)
        layer->close(result);
    return layer != nullptr;
}

bool OverlayLayer::closeContainingOnce(const QWidget* widget, const QVariant& result)
{
    OverlayLayer* layer = containing(widget);
    if (!layer || layer->isClosed())
        return false;
    layer->close(result);
    return true;
}

void OverlayLayer::close(const QVariant& result)
{
    if (m_closed)
        return;
    m_closed = true;
    const bool slideOut = m_slide && isVisible();
    if (m_slide)
        m_slide->stop();
    const bool hadFocus = isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == this;
    if (slideOut) {
        // The panel leaves the way it came; meanwhile the layer takes no input and has no barrier.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        clearFocus();
        if (m_content)
            m_content->setEnabled(false);
        update();
        m_slide->setStartValue(double(m_slideOffset) / std::max(1.0, width() * m_panelFraction));
        m_slide->setEndValue(1.0);
        m_slide->setEasingCurve(QEasingCurve::InCubic);
        connect(m_slide, &QVariantAnimation::finished, this, &QWidget::hide);
        m_slide->start();
    } else {
        hide();
    }
    if (m_host)
        m_host->forget(this);
    if (hasBarrier() && m_host) {
        // The keyboard belongs to the modal layer now on top, else back where it was before this one opened.
        QWidget* focused = QApplication::focusWidget();
        if (OverlayLayer* below = m_host->topmostModal()) {
            if (!below->isAncestorOf(focused) && focused != below)
                below->focusFirst();
        } else if ((hadFocus || !focused) && m_previousFocus && m_previousFocus->isVisible()) {
            m_previousFocus->setFocus(Qt::OtherFocusReason);
        }
    }
    Q_EMIT closed(result);
    if (slideOut)
        connect(m_slide, &QVariantAnimation::finished, this, &QObject::deleteLater);
    else
        deleteLater();
}

void OverlayLayer::paintEvent(QPaintEvent*)
{
    if (!hasBarrier() || m_closed)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_options.barrierColor);
}

void OverlayLayer::mousePressEvent(QMouseEvent* event)
{
    if (!hasBarrier()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Presses on the content that nothing in it took bubble up here too; only the barrier itself counts.
    event->accept();
    const bool onContent = m_content && m_content->geometry().contains(event->position().toPoint());
    if (!onContent && m_options.barrierDismissible && !m_held && !beganBefore(event))
        close();
}

void OverlayLayer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_host && m_host->handleEscape()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OverlayLayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_kind == LayerKind::SidePanel)
        placeSidePanel();
}

void OverlayLayer::closeEvent(QCloseEvent* event)
{
    // QWidget::close() on a layer must still do the bookkeeping.
    event->accept();
    close();
}

QList<QWidget*> OverlayLayer::focusChain() const
{
    QList<QWidget*> chain;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    }
    return chain;
}

void OverlayLayer::focusFirst()
{
    // Content that names where the focus belongs (a dialog's main button) gets its way.
    if (m_content && m_content->focusProxy() && m_content->focusProxy()->isEnabled()) {
        m_content->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QList<QWidget*> chain = focusChain();
    if (chain.isEmpty())
        setFocus(Qt::OtherFocusReason);
    else
        chain.first()->setFocus(Qt::OtherFocusReason);
}

bool OverlayLayer::focusNextPrevChild(bool next)
{
    if (!hasBarrier())
        return QWidget::focusNextPrevChild(next);
    // Tab cycles inside the layer; the screen underneath is out of reach while it is open.
    const QList<QWidget*> chain = focusChain();
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    qsizetype target = 0;
    if (at < 0)
        target = next ? 0 : chain.size() - 1;
    else
        target = (at + (next ? 1 : chain.size() - 1)) % chain.size();
    chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void OverlayLayer::setSidePanelFraction(double fraction)
{
    m_panelFraction = std::clamp(fraction, 0.05, 1.0);
    m_slide = new QVariantAnimation(this);
    m_slide->setStartValue(1.0);
    m_slide->setEndValue(0.0);
    m_slide->setDuration(slideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_slideOffset = int(std::lround(value.toDouble() * width() * m_panelFraction));
        placeSidePanel();
    });
    m_slideOffset = int(std::lround(width() * m_panelFraction));
}

void OverlayLayer::placeSidePanel()
{
    if (!m_content)
        return;
    const int panelWidth = int(std::lround(width() * m_panelFraction));
    m_content->setGeometry(width() - panelWidth + m_slideOffset, 0, panelWidth, height());
}

OverlayHost::OverlayHost(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
    qApp->installEventFilter(this);
}

OverlayLayer* OverlayHost::open(LayerKind kind, QWidget* content, const DialogOptions& options)
{
    auto* layer = new OverlayLayer(this, kind, content, options, m_window);
    m_layers.append(layer);
    place(layer);
    restack();
    layer->show();
    // A layer that opens under another (a dialog under an error card) waits for the keyboard until it is on top.
    if (layer->hasBarrier() && layer == topmostModal())
        layer->focusFirst();
    return layer;
}

OverlayLayer* OverlayHost::openSidePanel(QWidget* content, double widthFraction, const DialogOptions& options)
{
    auto* layer = new OverlayLayer(this, LayerKind::SidePanel, content, options, m_window);
    m_layers.append(layer);
    place(layer);
    layer->setSidePanelFraction(widthFraction);
    layer->placeSidePanel();
    restack();
    layer->show();
    if (layer == topmostModal())
        layer->focusFirst();
    layer->m_slide->start();
    return layer;
}

OverlayLayer* OverlayHost::openSnackbar(QWidget* content, bool atTop)
{
    auto* layer
        = new OverlayLayer(this, LayerKind::Snackbar, content, DialogOptions {false, false, Qt::transparent}, m_window);
    layer->m_atTop = atTop;
    m_layers.append(layer);
    place(layer);
    restack();
    layer->show();
    return layer;
}

QList<OverlayLayer*> OverlayHost::layers() const
{
    QList<OverlayLayer*> open;
    for (const auto& layer : m_layers) {
        if (layer && !layer->isClosed())
            open.append(layer.data());
    }
    // Stacking order, which is the order of the tiers, then the order of opening.
    std::stable_sort(open.begin(), open.end(), [](OverlayLayer* a, OverlayLayer* b) {
        auto tier = [](LayerKind k) { return k == LayerKind::Overlay ? 2 : k == LayerKind::Snackbar ? 1 : 0; };
        return tier(a->kind()) < tier(b->kind());
    });
    return open;
}

QList<OverlayLayer*> OverlayHost::layers(LayerKind kind) const
{
    QList<OverlayLayer*> matching;
    for (OverlayLayer* layer : layers()) {
        if (layer->kind() == kind)
            matching.append(layer);
    }
    return matching;
}

OverlayLayer* OverlayHost::topmost(LayerKind kind) const
{
    const QList<OverlayLayer*> matching = layers(kind);
    return matching.isEmpty() ? nullptr : matching.last();
}

OverlayLayer* OverlayHost::topmostModal() const
{
    const QList<OverlayLayer*> open = layers();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if ((*it)->hasBarrier())
            return *it;
    }
    return nullptr;
}

bool OverlayHost::handleEscape()
{
    OverlayLayer* top = topmostModal();
    if (!top)
        return false;
    if (top->options().escDismissible && !top->isHeld())
        top->close();
    return true;
}

void OverlayHost::relayout()
{
    for (OverlayLayer* layer : layers())
        place(layer);
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event)
{
    if (filterInput(watched, event))
        return true;
    if (watched == m_window) {
        if (event->type() == QEvent::Resize) {
            relayout();
        } else if (event->type() == QEvent::KeyPress) {
            // Esc pressed while the focus sits outside every layer (the screen underneath kept it).
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && handleEscape())
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool OverlayHost::filterInput(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::KeyPress && type != QEvent::MouseButtonRelease)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    auto* layer = qobject_cast<OverlayLayer*>(widget);
    if (!layer)
        layer = OverlayLayer::containing(widget);
    if (layer && (layer->m_host != this || layer->isClosed()))
        layer = nullptr;

    if (type == QEvent::MouseButtonRelease) {
        // The release of a press held back goes nowhere either.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(m_heldButtons & mouse->button()))
            return false;
        m_heldButtons &= ~mouse->button();
        return true;
    }

    if (press) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        bool hold = false;
        if (layer && layer->hasBarrier()) {
            // The barrier itself decides on a press beside the card; on the card, only a double click that began
            // before the layer is held back.
            const bool onContent = layer->m_content
                && layer->m_content->geometry().contains(layer->mapFromGlobal(mouse->globalPosition().toPoint()));
            hold = onContent && layer->beganBefore(mouse);
            if (!hold) {
                // A press on the card counts as taken, as a key does (no key has the code 0).
                if (onContent && !layer->m_keysSeen.contains(0))
                    layer->m_keysSeen.append(0);
                layer->keepCardTop();
            }
        }
        if (type == QEvent::MouseButtonPress) {
            m_lastPressStamp = mouse->timestamp();
            m_lastInputAt = steadyMs();
        }
        if (hold)
            m_heldButtons |= mouse->button();
        return hold;
    }

    auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key();
    if (code == Qt::Key_Shift || code == Qt::Key_Control || code == Qt::Key_Alt || code == Qt::Key_Meta)
        return false;
    if (!key->isAutoRepeat())
        m_lastInputAt = steadyMs();
    OverlayLayer* top = topmostModal();
    if (!top)
        return false;
    if (layer != top) {
        // Only where the key was first delivered, not on its way up to the parents of a widget that ignored it.
        if (m_redirecting || widget != QApplication::focusWidget())
            return false;
        if (!layer && widget->window() != m_window)
            return false; // a window of its own (a popup) keeps its keys
        // Keys belong to the card on top, as presses do: one that reached a covered card or the screen below goes
        // to the top card instead.
        top->focusFirst();
        QWidget* focused = QApplication::focusWidget();
        if (focused && (focused == top || top->isAncestorOf(focused))) {
            QKeyEvent copy(type, code, key->modifiers(), key->text(), key->isAutoRepeat(), ushort(key->count()));
            m_redirecting = true;
            QCoreApplication::sendEvent(focused, &copy);
            m_redirecting = false;
        }
        return true;
    }
    if (layer->beganBefore(key))
        return true;
    if (!layer->m_keysSeen.contains(code))
        layer->m_keysSeen.append(code);
    layer->keepCardTop();
    return false;
}

void OverlayHost::place(OverlayLayer* layer)
{
    const QRect area = m_window->rect();
    if (layer->kind() != LayerKind::Snackbar) {
        layer->setGeometry(area);
        return;
    }
    const int width = std::max(0, area.width() - 2 * snackbarMargin);
    QLayout* layout = layer->layout();
    const int height = layout->hasHeightForWidth() ? layout->heightForWidth(width) : layout->sizeHint().height();
    const int y = layer->m_atTop ? snackbarMargin : area.height() - height - snackbarMargin;
    layer->setGeometry(snackbarMargin, y, width, height);
}

void OverlayHost::restack()
{
    for (OverlayLayer* layer : layers())
        layer->raise();
}

void OverlayHost::forget(OverlayLayer* layer)
{
    m_layers.removeIf([layer](const QPointer<OverlayLayer>& p) { return !p || p == layer; });
    restack();
}
