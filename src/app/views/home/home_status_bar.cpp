/*
 * Paints a one-line bar that polls the stored sign-in state and follows the network signal. The
 * constructor builds the labels once, then a one-second timer and setConnected() both end in
 * refresh(), which rewrites every text. Operator and unit are looked up by their stored ids in the
 * stored lists, and a read failure becomes a fallback text plus a warning, so it does not stop the
 * timer. The Wi-Fi icon is a private widget that redraws itself when given the new state.
 */
#include "app/views/home/home_status_bar.h"

#include "app/controllers/application_controller.h"
#include "platform/app_info.h"
#include "platform/connectivity.h"
#include "platform/format.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <exception>

namespace {

constexpr int iconSize = 20;

// The white Wi-Fi fan, crossed out while offline.
class WifiIcon : public QWidget {
public:
    explicit WifiIcon(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(iconSize, iconSize);
    }

    void setOnline(bool online)
    {
        m_online = online;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // With the 20-pixel size the base point is (10, 16.4) and the radii are 4.4, 8.4 and 12.4,
        // so the top of the outer arc lies at y = 4.
        const qreal w = width();
        const QPointF base(w / 2.0, height() * 0.82);
        QPen pen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (qreal r : {w * 0.22, w * 0.42, w * 0.62}) {
            const QRectF circle(base.x() - r, base.y() - r, 2 * r, 2 * r);
            // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock:
            // from 45 degrees, spanning 90, this is the quarter that faces up.
            p.drawArc(circle, 45 * 16, 90 * 16);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(base, 1.6, 1.6);
        if (!m_online) {
            // A slash with a dark rim, so it reads over the arcs.
            const QLineF slash(w * 0.12, height() * 0.08, w * 0.88, height() * 0.92);
            // The wide stroke has to come first: the 2-pixel white line drawn over it leaves 1
            // pixel of the bar's colour on each side.
            p.setPen(QPen(Theme::statusBar, 4.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(slash);
            p.setPen(pen);
            p.drawLine(slash);
        }
    }

private:
    bool m_online = true;
};

// Empty without a stored operator id; "Operador não encontrado" when the list is missing, unreadable or lacks the id.
QString operatorName(ApplicationController& controller, QString& readError)
{
    const std::optional<qint64> id = controller.getOperatorId();
    if (!id)
        return QString();
    // Declared outside the try block, so a failed read leaves it empty and falls through to the
    // not-found text.
    std::optional<std::vector<Professional>> operators;
    try {
        operators = controller.getOperators();
    } catch (const std::exception& e) {
        readError = QString::fromUtf8(e.what());
    }
    if (operators) {
        for (const Professional& p : *operators) {
            // The first match wins, and an operator found without a name gives an empty text
            // rather than the not-found one.
            if (p.id == *id)
                return p.name.value_or(QString());
        }
    }
    return QStringLiteral("Operador não encontrado");
}

// Empty without a stored unit id, and when the stored units are unreadable or none has that id.
QString unitName(ApplicationController& controller, QString& readError)
{
    const std::optional<qint64> id = controller.getUnitId();
    if (!id)
        return QString();
    try {
        const std::optional<std::vector<Unit>> units = controller.getUnits();
        if (units) {
            for (const Unit& u : *units) {
                if (u.id == *id)
                    return u.name.value_or(QString());
            }
        }
    } catch (const std::exception& e) {
        // Both lookups share readError, so when both fail the unit's message replaces the
        // operator's.
        readError = QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

HomeStatusBar::HomeStatusBar(QWidget* parent)
    : QFrame(parent)
    , m_timer(new QTimer(this))
    , m_connected(Connectivity::instance().isUp())
    , m_version(AppInfo::version())
{
    setObjectName(QStringLiteral("customFooter"));
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background on the bar itself, while the QLabel rule reaches every
    // label inside it.
    setStyleSheet(QStringLiteral("#customFooter { background: %1; } QLabel { color: %2; font-size: 14px; }")
                      .arg(Theme::statusBar.name(), Theme::statusBarText.name()));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(10);
    // The leading stretch takes the spare width and pushes the whole line to the right.
    row->addStretch(1);
    auto separator = [this, row] {
        auto* bar = new QLabel(QStringLiteral("|"), this);
        row->addWidget(bar);
    };

    m_operator = TextStyle::label(QString(), {}, this, QStringLiteral("footerOperatorLabel"));
    m_unit = TextStyle::label(QString(), {}, this, QStringLiteral("footerUnitLabel"));
    auto* icon = new WifiIcon(this);
    icon->setObjectName(QStringLiteral("footerNetworkIcon"));
    m_networkIcon = icon;
    m_network = TextStyle::label(QString(), {}, this, QStringLiteral("footerNetworkLabel"));
    m_versionLabel = TextStyle::label(QString(), {}, this, QStringLiteral("footerVersionLabel"));
    m_clock = TextStyle::label(QString(), {}, this, QStringLiteral("footerClockLabel"));

    // A nested row with 5 pixels of spacing keeps the icon close to its text, where the outer row
    // leaves 10 between items.
    auto* network = new QHBoxLayout;
    network->setContentsMargins(0, 0, 0, 0);
    network->setSpacing(5);
    network->addWidget(m_networkIcon);
    network->addWidget(m_network);

    separator();
    row->addWidget(m_operator);
    separator();
    row->addWidget(m_unit);
    separator();
    row->addLayout(network);
    separator();
    row->addWidget(m_versionLabel);
    separator();
    row->addWidget(m_clock);

    connect(&Connectivity::instance(), &Connectivity::changed, this, &HomeStatusBar::setConnected);
    connect(m_timer, &QTimer::timeout, this, &HomeStatusBar::refresh);
    // The first timeout comes after a second, so refresh() is also called directly to avoid empty
    // labels until then. It needs all the labels to exist, hence its place at the end.
    m_timer->start(1000);
    refresh();
}

// Refreshes at once instead of leaving the old state on screen until the next tick.
void HomeStatusBar::setConnected(bool up)
{
    m_connected = up;
    refresh();
}

void HomeStatusBar::refresh()
{
    // Fresh controllers: their caches must not hide a write made since the last tick.
    QString readError;
    ApplicationController controller;
    const QString operatorText = operatorName(controller, readError);
    const QString unitText = unitName(controller, readError);
    // Compared with the last message, because a lasting failure would otherwise log a warning
    // every second. Success stores an empty text, so the same failure is logged again if it
    // returns later.
    if (readError != m_lastReadError) {
        m_lastReadError = readError;
        if (!readError.isEmpty())
            qWarning("footer: stored sign-in state unreadable: %s", qUtf8Printable(readError));
    }

    m_operator->setText(QStringLiteral("Usuário: ") + operatorText);
    m_unit->setText(QStringLiteral("Unidade: ") + unitText);
    // The cast holds because the constructor stores a WifiIcon in this member, and nothing
    // reassigns it.
    static_cast<WifiIcon*>(m_networkIcon)->setOnline(m_connected);
    m_network->setText(m_connected ? QStringLiteral("Online") : QStringLiteral("Ofline"));
    m_versionLabel->setText(QStringLiteral("Versão: ") + m_version);
    m_clock->setText(Format::dateTime(QDateTime::currentDateTime()));
}
