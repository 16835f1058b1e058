/*
 * Builds the forgotten-password form and ties it to a controller that does the work. Typed text
 * flows to setEmail(), the field's callback and the button both lead to submit(), and the two back
 * buttons lead to goToLogin(). In the other direction, the controller's changed signal runs
 * showState(), which gives the submit button its action or takes it away. The controller sits in
 * the registry from construction until the destructor removes it.
 */
#include "app/views/login/forgot_password_page.h"

#include "app/controllers/forgot_password_controller.h"
#include "app/views/login/background_shapes.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/labelled_field.h"
#include "app/widgets/submit_button.h"
#include "platform/controller_registry.h"
#include "platform/ui/svg_image.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int logoWidth = 100;
constexpr int formWidth = 300;
} // namespace

// The registry receives the controller through a unique_ptr, so the page keeps only a borrowed
// pointer, usable while the registry holds that entry.
ForgotPasswordPage::ForgotPasswordPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(&ControllerRegistry::instance().put(std::make_unique<ForgotPasswordController>()))
{
    setObjectName(QStringLiteral("forgetPasswordPage"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 8, 0);
    layout->setSpacing(0);

    auto* topRow = new QHBoxLayout;
    topRow->addStretch(1);
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("forgetPasswordBackButton"));
    back->setToolTip(QStringLiteral("Voltar"));
    back->setCursor(Qt::PointingHandCursor);
    back->setIcon(AppIcons::icon(AppIcons::Icon::ArrowBack, Qt::black, 24));
    back->setIconSize(QSize(24, 24));
    const int backSide = 40;
    back->setFixedSize(backSide, backSide);
    // A radius of half the side, 40 / 2 = 20, turns the square button into a circle, which shows
    // when the hover rule fills it.
    back->setStyleSheet(
        Theme::rule(QStringLiteral("QToolButton"),
            {.borderless = true, .radius = backSide / 2, .more = QStringLiteral("background: transparent;")})
        + QStringLiteral("QToolButton:hover { background: %1; }").arg(Theme::css(Theme::blackAlpha20)));
    topRow->addWidget(back);
    layout->addLayout(topRow);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("forgetPasswordScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content grow to the viewport's height, which gives the stretches above and below
    // the form room to centre it. In a window too short for the form, the area scrolls instead.
    scroll->setWidgetResizable(true);
    // The viewport and the content widget would otherwise cover the grey that paintEvent() fills
    // on the page itself.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* centre = new QWidget(scroll);
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->addStretch(1);

    auto* logo = new SvgPicture(QStringLiteral(":/assets/images/logo.svg"), QSize(logoWidth, logoWidth), centre);
    logo->setObjectName(QStringLiteral("forgetPasswordLogo"));
    centreLayout->addWidget(logo, 0, Qt::AlignHCenter);
    centreLayout->addSpacing(20);

    auto* form = new QWidget(centre);
    form->setObjectName(QStringLiteral("forgetPasswordForm"));
    // The fixed 300 px less the 15 px margins on both sides leaves 270 px for the title, field and
    // button.
    form->setFixedWidth(formWidth);
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(15, 15, 15, 15);
    formLayout->setSpacing(14);

    auto* title = new QLabel(QStringLiteral("Esqueceu a senha?"), form);
    title->setObjectName(QStringLiteral("forgetPasswordTitleLabel"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 22px; font-weight: 600;").arg(Theme::primary.name()));
    formLayout->addWidget(title);

    // A local copy lets the lambdas capture the controller pointer alone instead of the whole
    // page.
    ForgotPasswordController* controller = m_controller;
    m_email = new LabelledField(
        QStringLiteral("E-MAIL"), nullptr, Theme::secondary, Theme::primary, Qt::white,
        [controller](const QString&) { controller->submit(); }, &ForgotPasswordController::validateEmail, form);
    m_email->setObjectName(QStringLiteral("forgetPasswordEmailField"));
    m_email->lineEdit()->setObjectName(QStringLiteral("forgetPasswordEmailLineEdit"));
    formLayout->addWidget(m_email);

    // Starts with an empty action; the showState() call at the end of the constructor supplies the
    // first real one.
    m_submit = new SubmitButton({}, QStringLiteral("Enviar"), Theme::blue500, Theme::disabled, Qt::black, form);
    m_submit->setObjectName(QStringLiteral("forgetPasswordSubmitButton"));
    formLayout->addWidget(m_submit);

    auto* goBack = new QPushButton(QStringLiteral("Voltar"), form);
    goBack->setObjectName(QStringLiteral("forgetPasswordVoltarButton"));
    goBack->setCursor(Qt::PointingHandCursor);
    goBack->setFlat(true);
    goBack->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent;"
                                         " padding: 8px; font-weight: 600; }")
                              .arg(Theme::primary.name())
        + Theme::rule(QStringLiteral("QPushButton:hover"),
            {.background = Theme::primaryAlpha20, .radius = Theme::Radius::small}));
    formLayout->addWidget(goBack, 0, Qt::AlignHCenter);

    centreLayout->addWidget(form, 0, Qt::AlignHCenter);
    centreLayout->addStretch(1);
    scroll->setWidget(centre);
    layout->addWidget(scroll, 1);

    connect(m_email->lineEdit(), &QLineEdit::textChanged, controller, &ForgotPasswordController::setEmail);
    // The controller checks the form through this callback, so it needs no knowledge of the
    // widgets. The lambda borrows the field, a child of the page, and must not run once the page
    // is gone.
    controller->setFormValidator([field = m_email] { return field->validate(); });
    connect(controller, &ApplicationController::changed, this, &ForgotPasswordPage::showState);
    connect(back, &QToolButton::clicked, controller, &ForgotPasswordController::goToLogin);
    connect(goBack, &QPushButton::clicked, controller, &ForgotPasswordController::goToLogin);
    // No changed signal has reached the page yet, so without this call the submit button would
    // keep its empty action until the first one.
    showState();
}

ForgotPasswordPage::~ForgotPasswordPage()
{
    // Only ours: a newer screen may already have put its own controller there.
    if (ControllerRegistry::instance().find<ForgotPasswordController>() == m_controller)
        ControllerRegistry::instance().remove<ForgotPasswordController>();
}

// Derives the button's action from isLoading() alone, so it can run any number of times. While
// loading, the action is empty and a tap on the button does not call submit() again; the next
// change after loading puts it back.
void ForgotPasswordPage::showState()
{
    ForgotPasswordController* controller = m_controller;
    if (controller->isLoading())
        m_submit->setAction({});
    else
        m_submit->setAction([controller] { controller->submit(); });
}

void ForgotPasswordPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The fill has to come first, since anything BackgroundShapes draws belongs on top of it.
    p.fillRect(rect(), Theme::greyF0);
    BackgroundShapes().paint(p, size());
}
