#pragma once

#include "platform/ui/theme.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

class QKeyEvent;
class QMouseEvent;
class QVariantAnimation;
class OverlayHost;

// What a layer is; it decides where the content sits and how the layer stacks.
enum class LayerKind {
    Dialog, // centred, over a barrier; counted by Navigator::isDialogOpen()
    SidePanel, // anchored right, full height, over a barrier
    Snackbar, // a strip at the top or bottom edge; no barrier, the screen below stays usable
    Overlay, // centred over a barrier, always above dialogs and snackbars (the error card)
};

struct DialogOptions {
    bool barrierDismissible = true; // a tap on the barrier closes the layer
    bool escDismissible = true; // Esc closes the layer while it is the topmost modal one
    QColor barrierColor = Theme::barrier;
    // A failure's global error dialog shows above this one instead of closing it (what it shows stays).
    bool staysUnderErrors = false;

    // Neither a barrier tap nor Esc closes it: whoever opened it closes it.
    static DialogOptions fixed() { return DialogOptions {false, false}; }
    // These options (or the defaults), and a failure's error dialog shows above the layer instead of closing it.
    static DialogOptions underErrors(DialogOptions options)
    {
        options.staysUnderErrors = true;
        return options;
    }
    static DialogOptions underErrors() { return underErrors(DialogOptions {}); }
};

// One modal thing inside the main window: a child widget covering the window (or a strip for snackbars),
// never a top-level window, so stacking is ours to decide and everything works offscreen.
class OverlayLayer : public QWidget {
    Q_OBJECT

public:
    LayerKind kind() const { return m_kind; }
    QWidget* content() const { return m_content; }
    const DialogOptions& options() const { return m_options; }
    bool isClosed() const { return m_closed; }
    bool hasBarrier() const { return m_kind != LayerKind::Snackbar; }
    // While held, a tap on the barrier and Esc leave the layer open and an error dialog shows above it;
    // close() still closes it (a change of route takes it away).
    void setHeld(bool held) { m_held = held; }
    bool isHeld() const { return m_held; }

    // The layer a widget sits in, or nullptr.
    static OverlayLayer* containing(const QWidget* widget);
    // Closes the layer a widget sits in with the result; false when it sits in none.
    static bool closeContaining(const QWidget* widget, const QVariant& result = QVariant());
    // The same, once: false when there is no such layer or it is already closed, so that a second press reaching a
    // closed dialog in the same pass does nothing more.
    static bool closeContainingOnce(const QWidget* widget, const QVariant& result = QVariant());

    // Closes once; later calls do nothing. The layer deletes itself (and its content) afterwards.
    void close(const QVariant& result = QVariant());

    // False for the double-click interval after the layer opened: a press on its barrier or a key then was meant for
    // what was there before (the second click of a double click, an Enter right after a click), not for this layer.
    bool isSettled() const;

Q_SIGNALS:
    void closed(const QVariant& result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class OverlayHost;
    OverlayLayer(OverlayHost* host, LayerKind kind, QWidget* content, const DialogOptions& options, QWidget* parent);
    void setSidePanelFraction(double fraction);
    void placeSidePanel();
    void focusFirst();
    QList<QWidget*> focusChain() const;
    // Whether an input that reaches the layer began before it was shown, and so is not the operator's answer to it.
    bool beganBefore(const QMouseEvent* press) const;
    bool beganBefore(const QKeyEvent* key) const;
    // Once the operator has acted on the card, it keeps its top when it grows.
    void keepCardTop();

    QPointer<OverlayHost> m_host;
    LayerKind m_kind;
    QPointer<QWidget> m_content;
    DialogOptions m_options;
    QPointer<QWidget> m_previousFocus;
    double m_panelFraction = 0.6;
    int m_slideOffset = 0;
    bool m_atTop = false;
    QVariantAnimation* m_slide = nullptr;
    bool m_closed = false;
    bool m_held = false;
    // When it opened, and the operator's last press or key before that (steady clock, milliseconds); the last
    // press's own time stamp too, to tell the second click of a double click that began before it.
    qint64 m_openedAt = 0;
    qint64 m_inputBeforeAt = -1;
    std::optional<quint64> m_pressStampBefore;
    QList<int> m_keysSeen;
};

// Keeps the layers of one window sized with it and stacked: dialogs and side panels in the order they
// opened, snackbars above them, overlays above everything.
class OverlayHost : public QObject {
    Q_OBJECT

public:
    explicit OverlayHost(QWidget* window);

    OverlayLayer* open(LayerKind kind, QWidget* content, const DialogOptions& options = DialogOptions());
    OverlayLayer* openSidePanel(QWidget* content, double widthFraction, const DialogOptions& options);
    OverlayLayer* openSnackbar(QWidget* content, bool atTop);

    // Open layers, bottom to top.
    QList<OverlayLayer*> layers() const;
    QList<OverlayLayer*> layers(LayerKind kind) const;
    OverlayLayer* topmost(LayerKind kind) const;
    // The topmost layer that has a barrier (what Esc and the keyboard belong to).
    OverlayLayer* topmostModal() const;

    // Closes the topmost modal layer when it allows Esc; true when a modal layer took the key.
    bool handleEscape();
    void relayout();

    QWidget* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class OverlayLayer;
    void place(OverlayLayer* layer);
    // Presses and keys of the whole program pass here: they act on the topmost layer only, and not at all when they
    // began before it was shown.
    bool filterInput(QObject* watched, QEvent* event);
    void restack();
    void forget(OverlayLayer* layer);

    QWidget* m_window;
    QList<QPointer<OverlayLayer>> m_layers;
    qint64 m_lastInputAt = -1;
    std::optional<quint64> m_lastPressStamp;
    Qt::MouseButtons m_heldButtons;
    bool m_redirecting = false;
};
