#include "app/views/customer/customer_form_look.h"

#include "app/widgets/app_icons.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

QPixmap CustomerFormLook::formIcon(FormIcon icon, const QColor& color, int size)
{
    QPixmap pm(QSize(size, size) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case FormIcon::Edit: {
        QPainterPath pencil;
        pencil.moveTo(4, 20);
        pencil.lineTo(4.5, 16);
        pencil.lineTo(15.5, 5);
        pencil.lineTo(19, 8.5);
        pencil.lineTo(8, 19.5);
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
        break;
    }
    case FormIcon::PersonAdd:
        p.drawEllipse(QPointF(10, 8), 3.8, 3.8);
        p.drawArc(QRectF(3, 14.5, 14, 12), 0, 180 * 16);
        p.drawLine(QPointF(19, 7), QPointF(19, 13));
        p.drawLine(QPointF(16, 10), QPointF(22, 10));
        break;
    case FormIcon::Search:
        p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
        break;
    case FormIcon::Warning: {
        QPainterPath triangle;
        triangle.moveTo(12, 3);
        triangle.lineTo(22, 20.5);
        triangle.lineTo(2, 20.5);
        triangle.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(triangle);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        p.drawPoint(QPointF(12, 17.5));
        break;
    }
    }
    return pm;
}

QPixmap CustomerFormLook::whiteSpinnerFrame(int angle)
{
    constexpr int size = 16;
    QPixmap pm(QSize(size, size) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(2, 2, size - 4, size - 4), -angle * 16, 270 * 16);
    return pm;
}

QString CustomerFormLook::customerFormStyle()
{
    return QStringLiteral(
        "QLabel[role=\"caption\"] { font-weight: 600; color: %1; }"
        "QLabel[role=\"error\"] { color: %4; font-size: 12px; }"
        "%2"
        "QComboBox::drop-down { border: none; width: 28px; } QComboBox::down-arrow { image: none; }"
        "QPlainTextEdit { padding: 6px 4px; }"
        "QLineEdit:focus, QComboBox:focus, QPlainTextEdit:focus { border: 2px solid %3; padding: 0 7px; }"
        "QPlainTextEdit:focus { padding: 5px 3px; }"
        "QLineEdit[invalid=\"true\"] { border: 2px solid %4; padding: 0 7px; }")
        .arg(Theme::css(Theme::coolGrey800),
            Theme::field(QStringLiteral("QLineEdit, QComboBox, QPlainTextEdit"), Theme::formFieldBorder,
                Theme::Radius::field, QStringLiteral("0 8px"), QStringLiteral("min-height: 40px;")),
            Theme::primary.name(), Theme::formError.name());
}

QString CustomerFormLook::filledButtonStyle()
{
    return Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::field,
               QStringLiteral("0 22px"), QStringLiteral("600"))
        + QStringLiteral("QPushButton:hover { background: %1; }").arg(Theme::css(Theme::primary.lighter(130)))
        + Theme::rule(
            QStringLiteral("QPushButton:disabled"), {.background = Theme::primary.lighter(170), .text = Qt::white});
}

QString CustomerFormLook::outlinedButtonStyle()
{
    return Theme::outlinedButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::field,
               QStringLiteral("0 20px"), QStringLiteral("600"))
        + QStringLiteral("QPushButton:hover { background: %1; }").arg(Theme::css(Theme::hoverTint));
}

DialogCard* CustomerFormLook::noticeCard(
    const QPixmap& icon, const QString& title, const QString& text, const QString& name)
{
    DialogCardSetup setup;
    setup.objectName = name;
    setup.background = QColor(Qt::white);
    setup.radius = 14;
    setup.minWidth = 360;
    setup.maxWidth = 460;
    setup.margins = QMargins(24, 20, 24, 18);
    setup.spacing = 14;
    setup.text = DialogCardSetup::Text(text).named(name + QStringLiteral("TextLabel")).aligned({});
    setup.buttonRow = DialogCardSetup::ButtonRow::Trailing;
    setup.buttonSpacing = 10;
    auto* card = new DialogCard(setup);
    // The icon sits beside the title, not above it.
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* iconLabel = new QLabel(card);
    iconLabel->setPixmap(icon);
    titleRow->addWidget(iconLabel);
    QLabel* titleLabel = TextStyle::label(
        title, {.pixelSize = 18, .weight = QFont::DemiBold}, card, name + QStringLiteral("TitleLabel"));
    titleRow->addWidget(titleLabel, 1);
    static_cast<QVBoxLayout*>(card->layout())->insertLayout(0, titleRow);
    return card;
}

QPushButton* CustomerFormLook::noticeButton(DialogCard* card, const QString& text, const QString& name, bool filled)
{
    auto* button = new QPushButton(text, card);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(38);
    button->setStyleSheet(filled ? filledButtonStyle() : outlinedButtonStyle());
    card->addButton({button, false});
    return button;
}

void CustomerChoiceBox::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    AppIcons::paint(
        p, QRectF(width() - 28, (height() - 18) / 2.0, 18, 18), AppIcons::Icon::ChevronDown, Theme::textMuted);
}

CustomerFormButtonSpinner::CustomerFormButtonSpinner(QPushButton* button, QIcon idle)
    : QObject(button)
    , m_button(button)
    , m_idle(std::move(idle))
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(60);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        m_button->setIcon(QIcon(CustomerFormLook::whiteSpinnerFrame(m_angle)));
    });
    m_button->setIcon(m_idle);
}

void CustomerFormButtonSpinner::setSpinning(bool spinning)
{
    if (spinning == m_timer->isActive())
        return;
    if (spinning) {
        m_angle = 0;
        m_button->setIcon(QIcon(CustomerFormLook::whiteSpinnerFrame(0)));
        m_timer->start();
    } else {
        m_timer->stop();
        m_button->setIcon(m_idle);
    }
}

bool CustomerFormButtonSpinner::isSpinning() const { return m_timer->isActive(); }
