#include "app/views/cashier/cashier_dialog_frame.h"

#include "app/widgets/money_input_formatter.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int cashierCardRadius = 16;

// The brand gradient, rounded at the top like the card.
class CashierHeaderBand : public QWidget {
public:
    using QWidget::QWidget;

    // Empty colours keep the brand gradient.
    QColor from;
    QColor to;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QPainterPath path;
        path.moveTo(r.bottomLeft());
        path.lineTo(r.left(), r.top() + cashierCardRadius);
        path.arcTo(QRectF(r.left(), r.top(), 2 * cashierCardRadius, 2 * cashierCardRadius), 180, -90);
        path.lineTo(r.right() - cashierCardRadius, r.top());
        path.arcTo(
            QRectF(r.right() - 2 * cashierCardRadius, r.top(), 2 * cashierCardRadius, 2 * cashierCardRadius), 90, -90);
        path.lineTo(r.bottomRight());
        path.closeSubpath();
        if (from.isValid() && to.isValid()) {
            QLinearGradient gradient(r.topLeft(), r.bottomRight());
            gradient.setColorAt(0.0, from);
            gradient.setColorAt(1.0, to);
            p.fillPath(path, gradient);
        } else {
            p.fillPath(path, Theme::brandGradient(r));
        }
    }
};

} // namespace

CashierDialogFrame::CashierDialogFrame(AppIcons::Icon icon, const QString& title, int maxWidth, QWidget* parent)
    : QFrame(parent)
    , m_body(new QVBoxLayout)
    , m_footer(new QHBoxLayout)
    , m_close(nullptr)
    , m_icon(icon)
{
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("cashierDialog"));
    // By type: the dialogs give themselves their own object names.
    setStyleSheet(
        QStringLiteral("CashierDialogFrame { background: white; border-radius: %1px; }").arg(cashierCardRadius));
    setMaximumWidth(maxWidth);
    setMinimumWidth(std::min(maxWidth, 360));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new CashierHeaderBand(this);
    m_header = header;
    header->setObjectName(QStringLiteral("cashierDialogHeader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 14, 12, 14);
    headerRow->setSpacing(10);
    auto* iconLabel = new QLabel(header);
    iconLabel->setObjectName(QStringLiteral("cashierDialogIconLabel"));
    iconLabel->setPixmap(AppIcons::pixmap(icon, Qt::white, 24));
    headerRow->addWidget(iconLabel);
    auto* titleLabel = new QLabel(title, header);
    titleLabel->setObjectName(QStringLiteral("cashierDialogTitleLabel"));
    titleLabel->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(titleLabel);
    m_subtitle = new QLabel(header);
    m_subtitle->setObjectName(QStringLiteral("cashierDialogSubtitleLabel"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(Theme::css(Theme::whiteAlpha200)));
    m_subtitle->hide();
    titles->addWidget(m_subtitle);
    headerRow->addLayout(titles, 1);
    m_close = new QToolButton(header);
    m_close->setObjectName(QStringLiteral("cashierDialogCloseButton"));
    m_close->setIcon(AppIcons::icon(AppIcons::Icon::Close, Qt::white, 20));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setToolTip(QStringLiteral("Fechar"));
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 4px; border-radius: 14px; }"
                                          "QToolButton:hover, QToolButton:focus { background: %1; }")
                               .arg(Theme::css(Theme::whiteAlpha40)));
    headerRow->addWidget(m_close);
    layout->addWidget(header);

    m_body->setContentsMargins(24, 20, 24, 8);
    m_body->setSpacing(8);
    layout->addLayout(m_body);
    m_footer->setContentsMargins(24, 12, 24, 20);
    m_footer->setSpacing(12);
    layout->addLayout(m_footer);
}

void CashierDialogFrame::closeDialog() { OverlayLayer::closeContaining(this); }

void CashierDialogFrame::closeWithResult(const QVariant& result) { OverlayLayer::closeContaining(this, result); }

void CashierDialogFrame::setSubtitle(const QString& text)
{
    m_subtitle->setText(text);
    m_subtitle->setVisible(!text.isEmpty());
}

QString CashierDialogFrame::subtitle() const { return m_subtitle->text(); }

void CashierDialogFrame::setHeaderColors(const QColor& from, const QColor& to)
{
    auto* band = static_cast<CashierHeaderBand*>(m_header);
    band->from = from;
    band->to = to;
    band->update();
}

QWidget* CashierUi::moneyBox(QLineEdit* edit, QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("moneyBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("QFrame#moneyBox { background: %1; border: 1px solid %2;"
                                      " border-radius: 10px; }")
                           .arg(Theme::css(Theme::fieldFill), Theme::css(Theme::slate200)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 6, 14, 6);
    auto* prefix = new QLabel(QStringLiteral("R$"), box);
    prefix->setStyleSheet(
        QStringLiteral("color: %1; font-size: 20px; font-weight: bold;").arg(Theme::css(Theme::slate600)));
    row->addWidget(prefix);
    edit->setParent(box);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setPlaceholderText(QStringLiteral("0,00"));
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; font-size: 28px;"
                                       " font-weight: bold; color: %1; min-height: 44px; }")
                            .arg(Theme::css(Theme::slate900)));
    MoneyInputFormatter::attach(edit);
    row->addWidget(edit, 1);
    return box;
}

QPushButton* CashierUi::outlinedButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1;"
                                         " border-radius: 10px; padding: 0 20px; font-weight: bold; }"
                                         "QPushButton:focus { border-width: 2px; }")
                              .arg(Theme::primary.name()));
    return button;
}

QPushButton* CashierUi::filledButton(
    const QString& text, const QString& objectName, QColor fill, QWidget* parent, std::optional<AppIcons::Icon> icon)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    if (icon)
        button->setIcon(AppIcons::icon(*icon, Qt::white, 18));
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                       " padding: 0 14px; font-weight: bold; }"
                       "QPushButton:focus { background: %2; }"
                       "QPushButton:disabled { background: %3; }")
            .arg(fill.name(), fill.lighter(130).name(), fill.lighter(160).name()));
    return button;
}

void CashierDialogFrame::setHeightFraction(double fraction)
{
    m_heightFraction = fraction;
    applyHeightFraction();
}

void CashierDialogFrame::applyHeightFraction()
{
    const QWidget* area = parentWidget();
    if (!area || m_heightFraction <= 0.0)
        return;
    setFixedHeight(int(area->height() * m_heightFraction));
}

void CashierDialogFrame::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (m_heightFraction <= 0.0)
        return;
    // The layer holding the dialog is the window's size; follow it.
    if (QWidget* area = parentWidget(); area && area != m_watched) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = area;
        area->installEventFilter(this);
    }
    applyHeightFraction();
}

bool CashierDialogFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && event->type() == QEvent::Resize)
        applyHeightFraction();
    return QFrame::eventFilter(watched, event);
}

void CashierDialogFrame::setHeaderTextColor(const QColor& colour)
{
    if (auto* icon = findChild<QLabel*>(QStringLiteral("cashierDialogIconLabel")))
        icon->setPixmap(AppIcons::pixmap(m_icon, colour, 24));
    if (auto* title = findChild<QLabel*>(QStringLiteral("cashierDialogTitleLabel")))
        title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: bold;").arg(colour.name()));
    m_close->setIcon(AppIcons::icon(AppIcons::Icon::Close, colour, 20));
}
