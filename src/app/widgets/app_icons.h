#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QLabel;
class QWidget;

class QPainter;

// The app's own small outline icons, drawn with the painter in any colour (no icon font needed).
namespace AppIcons {
enum class Icon {
    Menu,
    Cart,
    Receipt,
    Clipboard,
    People,
    Calendar,
    Money,
    Storage,
    Box,
    Tag,
    Chart,
    List,
    Person,
    Lock,
    Exit,
    ChevronDown,
    ChevronUp,
    ChevronLeft,
    ChevronRight,
    Bag,
    Cashier,
    Eye,
    EyeOff,
    Check,
    CheckCircle,
    LocationPin,
    Close,
    Error,
    ArrowBack,
    Refresh,
    Clock,
    Add,
    Circle,
    LockOpen,
    Pencil,
    ArrowUp,
    ArrowDown,
    Warning,
    Tune,
    Mail,
    Chat, // the messaging service's mark
    Coin,
    Description,
    Cancel,
    Dollar, // discount
    Bin, // removal
    Swap, // change the person
    Computer, // a counter sale
    MinusCircle,
    Wallet,
    Trash,
    CheckCircleOutline,
    Search, // magnifier: open the details
    Reply, // curved arrow back: reopen
    Help, // question mark in a circle
    Remove, // a plain minus
    CreditCard, // with its magnetic band filled
    CreditCardOutline,
    QrCode,
    GiftCard,
};

// Draws the icon scaled into rect.
void paint(QPainter& painter, const QRectF& rect, Icon icon, const QColor& color);
QPixmap pixmap(Icon icon, const QColor& color, int size, qreal devicePixelRatio = 2.0);
// Drawn when shown, at the size and pixel ratio it is shown at, and in the same colour in every state:
// a decoration that is not clickable must not look greyed out. The size is the one it reports.
QIcon icon(Icon icon, const QColor& color, int size = 24);
// The icon as a label of exactly its size, centred, that lets clicks through to what it sits on.
QLabel* label(Icon icon, const QColor& color, int size, QWidget* parent = nullptr);
} // namespace AppIcons
