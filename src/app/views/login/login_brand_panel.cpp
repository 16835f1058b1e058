/*
 * Shows the logo, brand name, tagline and version in one column over a painted backdrop. The
 * constructor builds the labels once, while paintEvent() works out the gradient and circles from
 * the current size, so a resize needs no stored geometry. Equal stretches above the logo and below
 * the tagline centre the brand block and keep the version at the bottom.
 */
#include "app/views/login/login_brand_panel.h"

#include "app/views/login/login_look.h"
#include "platform/app_info.h"
#include "platform/ui/svg_image.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int loginLogoWidth = 96;
} // namespace

LoginBrandPanel::LoginBrandPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loginBrandPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 28);
    layout->setSpacing(0);
    layout->addStretch(1);

    auto* logo
        = new SvgPicture(QStringLiteral(":/assets/images/logo-white.svg"), QSize(loginLogoWidth, loginLogoWidth), this);
    logo->setObjectName(QStringLiteral("loginLogo"));
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addSpacing(28);

    QLabel* title = TextStyle::label(QStringLiteral("Brisanel PDV"), loginTextStyle(38, true, Theme::white), this,
        QStringLiteral("loginBrandTitleLabel"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addSpacing(14);

    QLabel* tagline = TextStyle::label(QStringLiteral("Ponto de venda inteligente\npara o seu negócio"),
        loginTextStyle(17, false, Theme::whiteAlpha180), this, QStringLiteral("loginTaglineLabel"));
    tagline->setAlignment(Qt::AlignCenter);
    layout->addWidget(tagline);
    layout->addStretch(1);

    const QString version = AppInfo::version();
    QLabel* versionLabel = TextStyle::label(QStringLiteral("v") + version,
        loginTextStyle(12, false, Theme::whiteAlpha130), this, QStringLiteral("loginVersionLabel"));
    versionLabel->setAlignment(Qt::AlignCenter);
    // With an empty version the label would read just "v", so it is hidden, and the layout then
    // gives it no space.
    versionLabel->setVisible(!version.isEmpty());
    layout->addWidget(versionLabel);
}

void LoginBrandPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The brand gradient, running on to the brighter blue.
    QLinearGradient gradient = Theme::brandGradient(rect());
    // setColorAt() replaces a stop already at that position and otherwise adds one; stops
    // elsewhere in the brand gradient stay.
    gradient.setColorAt(0.5, Theme::primary);
    gradient.setColorAt(1.0, Theme::primaryBright);
    painter.fillRect(rect(), gradient);

    // Three faint circles, placed by the panel's size so they keep their places when it grows.
    painter.setPen(Qt::NoPen);
    const qreal w = width();
    const qreal h = height();
    painter.setBrush(Theme::whiteAlpha13);
    // Both radii come from the width, which keeps the shape round whatever the height. At 500 px
    // wide the centre is at x = 40 with a radius of 160, so the left part is clipped by the
    // panel's edge.
    painter.drawEllipse(QPointF(w * 0.08, h * 0.1), w * 0.32, w * 0.32);
    painter.setBrush(Theme::whiteAlpha10);
    painter.drawEllipse(QPointF(w * 0.95, h * 0.88), w * 0.42, w * 0.42);
    painter.setBrush(Theme::whiteAlpha16);
    // Reaches from 0.77 to 0.95 of the width, so unlike the other two it is not cut at the side.
    painter.drawEllipse(QPointF(w * 0.86, h * 0.22), w * 0.09, w * 0.09);
}
