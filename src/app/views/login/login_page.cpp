/*
 * Builds the sign-in screen and ties it to a LoginController that it creates and puts in the
 * controller registry. Text from the two fields goes to the controller through textChanged; the
 * button, or Enter in the password field, asks it to submit. Answers come back as signals:
 * validated makes the page read the error texts again, loadingChanged swaps the button's caption
 * for a spinner. The controller must exist before the form, which connects to it, and the form
 * before those signals are connected, since their handlers use its widgets.
 */
#include "app/views/login/login_page.h"

#include "app/controllers/login_controller.h"
#include "app/services/api_address.h"
#include "app/views/login/login_brand_panel.h"
#include "app/views/login/login_look.h"
#include "app/views/login/unit_selection_dialog.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/password_field.h"
#include "platform/controller_registry.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/navigator.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int formMaxWidth = 420;
constexpr int formSideMargin = 64;

// The order of the rules matters: :focus and [invalid="true"] weigh the same in a style sheet, so
// the later one wins and a wrong field keeps its error border while it has the focus. Both trade a
// pixel of padding for the thicker border: 2 + 11 = 13 px, the same as a 1 px border with 12 px of
// padding, which would keep the text from shifting.
QString fieldStyle()
{
    return Theme::rule(QStringLiteral("QLineEdit"),
               {.background = Theme::loginFieldFill,
                   .text = Theme::grey1A,
                   .border = Theme::loginFieldBorder,
                   .radius = Theme::Radius::field,
                   .padding = QStringLiteral("0 12px"),
                   .more = QStringLiteral("font-size: 15px; selection-background-color: %1; selection-color: %2;")
                               .arg(Theme::css(Theme::loginSelection), Theme::css(Theme::grey1A))})
        + QStringLiteral("QLineEdit:focus { border: 2px solid %1; padding: 0 11px; }"
                         "QLineEdit[invalid=\"true\"] { border: 2px solid %2; padding: 0 11px; }")
              .arg(Theme::primary.name(), Theme::error.name());
}
} // namespace

LoginPage::LoginPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    // Start-up may not have set it yet, and "Sair" comes back here: set it on every visit.
    applyApiAddress();

    // Ownership goes to the registry; the page keeps a QPointer, which turns null by itself if the
    // controller is destroyed first. This has to come before buildForm(), which passes the pointer
    // to connect().
    m_controller = &ControllerRegistry::instance().put(std::make_unique<LoginController>());
    // The chooser captures nothing from the page, so it can still open the dialog after this page
    // is gone.
    m_controller->setUnitChooser(
        [](const std::vector<Unit>& units) { Navigator::instance().showDialog(new UnitSelectionDialog(units)); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* brand = new LoginBrandPanel(this);
    // With the Ignored policy the size hints of the two halves do not count, and the width is
    // shared by stretch alone, 45 to 55. In a window 1200 px wide the brand panel gets 540 px and
    // the form panel 660 px.
    QSizePolicy brandPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    brandPolicy.setHorizontalStretch(45);
    brand->setSizePolicy(brandPolicy);
    layout->addWidget(brand);

    auto* formPanel = new QWidget(this);
    formPanel->setObjectName(QStringLiteral("loginFormPanel"));
    formPanel->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the white on this panel. A bare QWidget rule would cascade to the
    // widgets inside it.
    formPanel->setStyleSheet(Theme::rule(QStringLiteral("QWidget#loginFormPanel"), {.background = Qt::white}));
    QSizePolicy formPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    formPolicy.setHorizontalStretch(55);
    formPanel->setSizePolicy(formPolicy);
    auto* panelLayout = new QVBoxLayout(formPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);

    // Scrolls when the window is too low for the form.
    auto* scroll = new QScrollArea(formPanel);
    scroll->setObjectName(QStringLiteral("loginFormScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content widget grow with the viewport. Without it the widget would stay at its own
    // size and the stretches around the form would have no room to centre it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // Every widget is made in its final parent: moving a built tree under a styled one restyles all of it.
    auto* centre = new QWidget;
    centre->setObjectName(QStringLiteral("loginFormCentre"));
    centre->setAttribute(Qt::WA_StyledBackground);
    centre->setStyleSheet(Theme::rule(QStringLiteral("QWidget#loginFormCentre"), {.background = Qt::white}));
    scroll->setWidget(centre);
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(formSideMargin, 40, formSideMargin, 40);
    centreLayout->addStretch(1);
    // As wide as it may be up to its limit, centred in what is left.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // The weight of 100 against 1 and 1 gives the form nearly the whole row until its maximum
    // stops it. In a 660 px panel the margins leave 660 - 2 * 64 = 532 px; the form stops at 420
    // and the remaining 112 px become 56 on each side.
    row->addWidget(buildForm(centre), 100);
    row->addStretch(1);
    centreLayout->addLayout(row);
    centreLayout->addStretch(1);
    panelLayout->addWidget(scroll);
    layout->addWidget(formPanel);

    // Connected after buildForm(), because both handlers use the labels, fields and buttons made
    // there without checking them for null.
    connect(m_controller.data(), &LoginController::validated, this, &LoginPage::showValidation);
    connect(m_controller.data(), &LoginController::loadingChanged, this, &LoginPage::showLoading);

    // After the first frame, and only if the screen is still up.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            m_user->setFocus(Qt::OtherFocusReason);
    });
}

LoginPage::~LoginPage()
{
    // A newer login screen may have registered its own controller meanwhile: only take ours away.
    ControllerRegistry& registry = ControllerRegistry::instance();
    // m_controller is null when the controller has already been destroyed, and then there is
    // nothing to take away. The comparison by address matters because the registry is searched by
    // type and would otherwise give up the controller of another page.
    if (m_controller && registry.find<LoginController>() == m_controller.data())
        registry.remove<LoginController>();
}

// Null once the controller has been destroyed, so callers have to check it.
LoginController* LoginPage::controller() const { return m_controller.data(); }

bool LoginPage::isPasswordShown() const { return m_password->isShown(); }

// Creates the widgets behind the member pointers and connects them to the controller, which
// therefore has to be set already. Each widget gets the form as its parent at once and is deleted
// with it.
QWidget* LoginPage::buildForm(QWidget* parent)
{
    auto* form = new QWidget(parent);
    form->setObjectName(QStringLiteral("loginForm"));
    form->setMaximumWidth(formMaxWidth);
    form->setMinimumWidth(300);
    form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(TextStyle::label(QStringLiteral("Bem-vindo de volta"),
        loginTextStyle(30, true, Theme::loginHeading), form, QStringLiteral("loginHeadingLabel")));
    layout->addSpacing(8);
    layout->addWidget(TextStyle::label(QStringLiteral("Entre com suas credenciais para continuar"),
        loginTextStyle(15, false, Theme::loginSubtitle), form, QStringLiteral("loginSubtitleLabel")));
    layout->addSpacing(36);

    layout->addWidget(TextStyle::label(QStringLiteral("Usuário"), loginTextStyle(13, true, Theme::loginCaption), form,
        QStringLiteral("loginUserCaptionLabel")));
    layout->addSpacing(8);
    m_user = buildField(
        QStringLiteral("loginUserLineEdit"), QStringLiteral("seu.email@empresa.com.br"), AppIcons::Icon::Person, form);
    layout->addWidget(m_user);
    m_userError = buildErrorLabel(QStringLiteral("loginUserErrorLabel"), form);
    layout->addWidget(m_userError);
    layout->addSpacing(20);

    layout->addWidget(TextStyle::label(QStringLiteral("Senha"), loginTextStyle(13, true, Theme::loginCaption), form,
        QStringLiteral("loginPasswordCaptionLabel")));
    layout->addSpacing(8);
    // Made here and not in buildField(), which creates a plain QLineEdit with a leading icon;
    // styleField() gives both fields the same look.
    m_password = new PasswordField(QStringLiteral("actionTogglePassword"), Theme::loginIcon, 20, form);
    styleField(m_password, QStringLiteral("loginPasswordLineEdit"), QStringLiteral("••••••••"));
    layout->addWidget(m_password);
    m_passwordError = buildErrorLabel(QStringLiteral("loginPasswordErrorLabel"), form);
    layout->addWidget(m_passwordError);
    layout->addSpacing(32);

    m_submit = new QPushButton(QStringLiteral("ENTRAR"), form);
    m_submit->setObjectName(QStringLiteral("loginSubmitButton"));
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setFixedHeight(52);
    // The disabled rule stands after hover and focus: with equal weight the last matching rule
    // decides, so a disabled button keeps its disabled colour under the mouse.
    m_submit->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::field, {},
                                QStringLiteral("bold"), QStringLiteral("font-size: 15px; letter-spacing: 1px;"))
        + QStringLiteral("QPushButton:hover, QPushButton:focus { background: %1; }"
                         "QPushButton:disabled { background: %2; }")
              .arg(Theme::primaryBright.name(), Theme::css(Theme::loginDisabled)));
    // A layout inside the button keeps the spinner centred over it. The button draws its caption
    // itself, outside this layout, which is why showLoading() has to empty the caption. The fixed
    // height keeps the button from changing height when it does.
    auto* submitLayout = new QHBoxLayout(m_submit);
    submitLayout->setContentsMargins(0, 0, 0, 0);
    m_submitSpinner = new BusySpinner(Qt::white, 22, m_submit);
    m_submitSpinner->setObjectName(QStringLiteral("loginSubmitSpinner"));
    m_submitSpinner->hide();
    submitLayout->addWidget(m_submitSpinner, 0, Qt::AlignCenter);
    connect(m_submit, &QPushButton::clicked, m_controller.data(), &LoginController::submit);
    layout->addWidget(m_submit);
    layout->addSpacing(16);

    auto* forgot = m_forgot = new QPushButton(QStringLiteral("Esqueceu a senha?"), form);
    forgot->setObjectName(QStringLiteral("forgotPasswordButton"));
    forgot->setCursor(Qt::PointingHandCursor);
    forgot->setFlat(true);
    forgot->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1;"
                                         " font-size: 14px; font-weight: 600; padding: 8px 12px; }"
                                         "QPushButton:hover, QPushButton:focus { text-decoration: underline; }"
                                         "QPushButton:disabled { color: %2; }")
                              .arg(Theme::primary.name(), Theme::disabled.name()));
    connect(forgot, &QPushButton::clicked, m_controller.data(), &LoginController::goToForgetPassword);
    layout->addWidget(forgot, 0, Qt::AlignHCenter);

    // textChanged is emitted for text set by code as well as for typed text, unlike textEdited, so
    // the controller follows whatever the fields contain.
    connect(m_user, &QLineEdit::textChanged, m_controller.data(), &LoginController::setUser);
    connect(m_password, &QLineEdit::textChanged, m_controller.data(), &LoginController::setPassword);
    // Enter in "Senha" submits (the controller refuses a second run); Enter in "Usuário" only ends the editing.
    connect(m_password, &QLineEdit::returnPressed, m_controller.data(), &LoginController::submit);
    return form;
}

QLineEdit* LoginPage::buildField(
    const QString& objectName, const QString& placeholder, AppIcons::Icon icon, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    styleField(field, objectName, placeholder);
    QAction* lead = field->addAction(AppIcons::icon(icon, Theme::loginIcon, 20), QLineEdit::LeadingPosition);
    // The icon is decoration: as a disabled action it takes no click.
    lead->setEnabled(false);
    return field;
}

void LoginPage::styleField(QLineEdit* field, const QString& objectName, const QString& placeholder)
{
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    // A fixed height, so the thicker border of a focused or invalid field does not move the
    // widgets below it.
    field->setFixedHeight(48);
    field->setStyleSheet(fieldStyle());
}

// Starts hidden and so takes no room in the form until showValidation() has a text for it. The
// left margin of 12 px matches the side padding of the fields.
QLabel* LoginPage::buildErrorLabel(const QString& objectName, QWidget* parent)
{
    QLabel* label = TextStyle::label(QString(), loginTextStyle(12, false, Theme::error), parent, objectName);
    label->setContentsMargins(12, 6, 0, 0);
    label->hide();
    return label;
}

// Runs on the controller's own signal, so m_controller is not checked here. Both fields are
// refreshed each time, and an empty error text clears an earlier mark: with an error for the user
// alone, the user field is marked and the password field goes back to normal.
void LoginPage::showValidation()
{
    const auto apply = [](QLineEdit* field, QLabel* label, const QString& error) {
        label->setText(error);
        label->setVisible(!error.isEmpty());
        field->setProperty("invalid", !error.isEmpty());
        // A style sheet does not re-evaluate its [invalid="true"] selector when a dynamic property
        // changes. Taking the style off and putting it on again makes the new border appear.
        field->style()->unpolish(field);
        field->style()->polish(field);
        field->update();
    };
    apply(m_user, m_userError, m_controller->userError());
    apply(m_password, m_passwordError, m_controller->passwordError());
}

// The same call serves both directions, so loading must be reported as false at the end of a run
// to give the buttons and the caption back. The two text fields are left enabled.
void LoginPage::showLoading(bool loading)
{
    m_submit->setEnabled(!loading);
    // Nothing else leaves the screen while the sign-in runs.
    m_forgot->setEnabled(!loading);
    m_submit->setText(loading ? QString() : QStringLiteral("ENTRAR"));
    m_submitSpinner->setVisible(loading);
}
