/*
 * Builds the password form as a white card and carries its input to the back-end. The constructor
 * assembles header, three fields and footer once; the mode decides which buttons show and what
 * success does. Enter in the last field and the confirm button both reach submit(), which
 * validates locally and then starts the save() coroutine. During the wait m_saving blocks a second
 * change while a timer turns the button's icon. The dialog can be closed or destroyed meanwhile,
 * so save() checks for both before it touches a member again.
 */
#include "app/views/home/change_password_dialog.h"

#include "app/controllers/login_controller.h"
#include "app/services/error_dialog_service.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/form_head.h"
#include "app/widgets/password_field.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int cardRadius = 20;
constexpr int modalWidth = 420;

// Both 2px rules use 5px of side padding in place of 6px, so the thicker border takes its room
// from the padding. The two selectors weigh the same, so the later one wins: a focused field with
// an error keeps the error colour.
QString passwordFieldStyle()
{
    return Theme::field(QStringLiteral("QLineEdit"), Theme::formFieldBorder, Theme::Radius::field,
               QStringLiteral("0 6px"), QStringLiteral("min-height: 40px;"))
        + QStringLiteral("QLineEdit:focus { border: 2px solid %1; padding: 0 5px; }"
                         "QLineEdit[invalid=\"true\"] { border: 2px solid %2; padding: 0 5px; }")
              .arg(Theme::primary.name(), Theme::formError.name());
}

// Draws one frame in 16 logical units on a 32 x 32 pixel pixmap, sharp on dense screens. Qt counts
// arc angles in sixteenths of a degree, counter-clockwise; the minus sign makes a growing angle
// turn clockwise. An angle of 30 starts at -480 and spans 4320, three quarters of a circle.
QPixmap spinnerFrame(int angle)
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

} // namespace

ChangePasswordDialog::ChangePasswordDialog(Mode mode, QWidget* parent)
    : QFrame(parent)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("changePasswordModal"));
    // The card's background comes from paintEvent(), not from a style sheet.
    setAttribute(Qt::WA_StyledBackground, false);
    setMinimumWidth(320);
    setMaximumWidth(modalWidth);
    // With a vertical Maximum policy the size hint is the upper limit, so a tall parent does not
    // stretch the card beyond its content.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());

    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("changePasswordForm"));
    // Set on the container, so that the one sheet reaches all three inputs below it.
    form->setStyleSheet(passwordFieldStyle());
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(24, 20, 24, 8);
    formLayout->setSpacing(14);
    formLayout->addWidget(buildField(m_current, QStringLiteral("Senha atual"), QStringLiteral("currentPassword")));
    formLayout->addWidget(buildField(m_new, QStringLiteral("Nova senha"), QStringLiteral("newPassword")));
    formLayout->addWidget(
        buildField(m_confirmation, QStringLiteral("Confirmar nova senha"), QStringLiteral("confirmPassword")));
    layout->addWidget(form);
    layout->addWidget(buildFooter());

    // The fields exist only after the buildField() calls above; this connection and the focus
    // proxy have to stay below them.
    connect(m_confirmation.edit, &QLineEdit::returnPressed, this, &ChangePasswordDialog::submit);
    setFocusProxy(m_current.edit);

    m_spinner = new QTimer(this);
    m_spinner->setObjectName(QStringLiteral("changePasswordSpinner"));
    m_spinner->setInterval(60);
    // Each tick adds 30 degrees, so a turn takes 12 ticks of 60 ms, or 720 ms. The remainder takes
    // 330 back to 0.
    connect(m_spinner, &QTimer::timeout, this, [this] {
        m_spinnerAngle = (m_spinnerAngle + 30) % 360;
        m_confirmButton->setIcon(QIcon(spinnerFrame(m_spinnerAngle)));
    });
}

OverlayLayer* ChangePasswordDialog::showDialog()
{
    return Navigator::instance().showDialog(new ChangePasswordDialog(Mode::Dialog));
}

QWidget* ChangePasswordDialog::buildHeader()
{
    auto* header
        = new FormHead({AppIcons::pixmap(AppIcons::Icon::Lock, Qt::white, 22), QString(),
                           QStringLiteral("Alterar Senha"), QStringLiteral("changePasswordTitleLabel"), 18,
                           QStringLiteral("changePasswordCloseButton"), QMargins(20, 16, 12, 16), 10, cardRadius},
            this);
    header->setObjectName(QStringLiteral("changePasswordHeader"));
    m_closeButton = header->closeButton();
    connect(m_closeButton, &QToolButton::clicked, this, &ChangePasswordDialog::closeDialog);
    // The button is built in both modes and just hidden in the body, so m_closeButton is set
    // either way.
    m_closeButton->setVisible(m_mode == Mode::Dialog);
    return header;
}

// Fills the given Field with the input and error label it creates. Object names grow from the name
// argument: "newPassword" gives newPasswordLabel, newPasswordLineEdit and newPasswordErrorLabel,
// so a changed name also changes what finds these widgets by name.
QWidget* ChangePasswordDialog::buildField(Field& field, const QString& label, const QString& name)
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* caption = new QLabel(label, box);
    caption->setObjectName(name + QStringLiteral("Label"));
    caption->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(Theme::css(Theme::coolGrey800)));
    column->addWidget(caption);

    field.edit = new PasswordField(name + QStringLiteral("VisibilityAction"), Theme::textMuted, 18, box);
    field.edit->setObjectName(name + QStringLiteral("LineEdit"));
    column->addWidget(field.edit);

    field.error = new QLabel(box);
    field.error->setObjectName(name + QStringLiteral("ErrorLabel"));
    field.error->setTextFormat(Qt::PlainText);
    field.error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::formError.name()));
    field.error->setWordWrap(true);
    // A hidden label takes no room in the layout; the form grows when setFieldError() shows a
    // message.
    field.error->hide();
    column->addWidget(field.error);
    return box;
}

QWidget* ChangePasswordDialog::buildFooter()
{
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("changePasswordFooter"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 12, 24, 22);
    row->setSpacing(12);

    m_cancelButton = new QPushButton(QStringLiteral("Cancelar"), footer);
    m_cancelButton->setObjectName(QStringLiteral("changePasswordCancelButton"));
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    m_cancelButton->setMinimumHeight(42);
    m_cancelButton->setStyleSheet(Theme::outlinedButton(QStringLiteral("QPushButton"), Theme::primary,
                                      Theme::Radius::field, QStringLiteral("0 20px"), QStringLiteral("600"))
        + QStringLiteral("QPushButton:hover { background: %1; }").arg(Theme::css(Theme::hoverTint)));
    connect(m_cancelButton, &QPushButton::clicked, this, &ChangePasswordDialog::closeDialog);
    m_cancelButton->setVisible(m_mode == Mode::Dialog);
    row->addWidget(m_cancelButton);
    row->addStretch(1);

    m_confirmButton = new QPushButton(QStringLiteral("Confirmar"), footer);
    m_confirmButton->setObjectName(QStringLiteral("changePasswordConfirmButton"));
    m_confirmButton->setCursor(Qt::PointingHandCursor);
    m_confirmButton->setMinimumHeight(42);
    m_confirmButton->setIcon(AppIcons::icon(AppIcons::Icon::Check, Qt::white, 18));
    // Same logical size as a spinner frame, so swapping the icons in setSaving() leaves the
    // button's icon area unchanged.
    m_confirmButton->setIconSize(QSize(16, 16));
    m_confirmButton->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary,
                                       Theme::Radius::field, QStringLiteral("0 22px"), QStringLiteral("600"))
        + QStringLiteral("QPushButton:hover { background: %1; }").arg(Theme::css(Theme::primary.lighter(130)))
        + Theme::rule(
            QStringLiteral("QPushButton:disabled"), {.background = Theme::primary.lighter(170), .text = Qt::white}));
    connect(m_confirmButton, &QPushButton::clicked, this, &ChangePasswordDialog::submit);
    row->addWidget(m_confirmButton);
    return footer;
}

void ChangePasswordDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // In the body the card needs an outline to stand out from the page; in a dialog it is drawn
    // without one.
    p.setPen(m_mode == Mode::Body ? QPen(Theme::border) : Qt::NoPen);
    p.setBrush(Qt::white);
    // A stroke is centred on its path. Moving each edge in by half a pixel keeps a 1px border
    // whole: at width 420 the path runs from 0.5 to 419.5 and the stroke fills 0 to 420.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
}

void ChangePasswordDialog::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Focus is placed on the first show alone, so hiding and showing the form again leaves the
    // user's focus where it was.
    if (m_focusedOnce)
        return;
    m_focusedOnce = true;
    // After the first frame, like the dialog's own focus handling, so nothing takes it back.
    QTimer::singleShot(0, m_current.edit, [edit = QPointer<QLineEdit>(m_current.edit)] {
        if (edit && edit->isVisible())
            edit->setFocus(Qt::OtherFocusReason);
    });
}

QString ChangePasswordDialog::currentPasswordError(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("Informe a senha atual") : QString();
}

QString ChangePasswordDialog::newPasswordError(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("Informe a nova senha");
    // size() counts UTF-16 units, not visible characters: "12345" fails, "123456" passes, and an
    // emoji outside the basic plane counts as two. Spaces count too, as nothing is trimmed.
    if (text.size() < 6)
        return QStringLiteral("Mínimo de 6 caracteres");
    return QString();
}

QString ChangePasswordDialog::confirmationError(const QString& confirmation, const QString& newPassword)
{
    // Tested before the comparison, because two empty fields are equal and would otherwise pass
    // here.
    if (confirmation.isEmpty())
        return QStringLiteral("Confirme a nova senha");
    if (confirmation != newPassword)
        return QStringLiteral("As senhas não coincidem");
    return QString();
}

// Shows or clears one field's error; an empty message means the field is valid. Qt does not
// reapply a style sheet when a dynamic property changes, so without the unpolish and polish pair
// the [invalid="true"] border would not follow the property.
void ChangePasswordDialog::setFieldError(Field& field, const QString& message)
{
    field.error->setText(message);
    field.error->setVisible(!message.isEmpty());
    field.edit->setProperty("invalid", !message.isEmpty());
    field.edit->style()->unpolish(field.edit);
    field.edit->style()->polish(field.edit);
}

// Checks all three fields before deciding, so every problem shows at once and old messages
// disappear. With an empty current password and "abc" typed twice, the first two fields get
// messages, the confirmation is cleared, and the result is false.
bool ChangePasswordDialog::validate()
{
    setFieldError(m_current, currentPasswordError(m_current.edit->text()));
    setFieldError(m_new, newPasswordError(m_new.edit->text()));
    setFieldError(m_confirmation, confirmationError(m_confirmation.edit->text(), m_new.edit->text()));
    return m_current.error->text().isEmpty() && m_new.error->text().isEmpty() && m_confirmation.error->text().isEmpty();
}

void ChangePasswordDialog::submit()
{
    // Enter in the confirmation arrives here too: one change at a time.
    if (m_saving || !validate())
        return;
    // A QCoro task starts running at the call, so setSaving(true) has taken effect before another
    // click or Enter can be handled. The texts are passed by value and stay as they were when
    // submitted, whatever is typed during the wait.
    spawn(save(m_current.edit->text(), m_new.edit->text()));
}

void ChangePasswordDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_confirmButton->setEnabled(!saving);
    m_confirmButton->setText(saving ? QStringLiteral("Salvando...") : QStringLiteral("Confirmar"));
    if (saving) {
        m_spinnerAngle = 0;
        // The first timer tick comes 60 ms later, so the first frame is set by hand to replace the
        // check icon at once.
        m_confirmButton->setIcon(QIcon(spinnerFrame(0)));
        m_spinner->start();
    } else {
        m_spinner->stop();
        m_confirmButton->setIcon(AppIcons::icon(AppIcons::Icon::Check, Qt::white, 18));
    }
}

// Tells whether the result of a save still has somewhere to be shown. The body has no overlay
// layer to ask; a dialog counts as shown while a layer contains it and that layer is not closed,
// which can differ from the object still being alive.
bool ChangePasswordDialog::isStillShown() const
{
    if (m_mode == Mode::Body)
        return true;
    const OverlayLayer* layer = OverlayLayer::containing(this);
    return layer && !layer->isClosed();
}

void ChangePasswordDialog::closeDialog()
{
    if (m_mode == Mode::Dialog)
        OverlayLayer::closeContaining(this);
}

QCoro::Task<void> ChangePasswordDialog::save(QString currentPassword, QString newPassword)
{
    // Created before the first suspension, since this may be destroyed while the coroutine waits
    // and must not be used without asking the guard.
    LifetimeGuard self {this};
    setSaving(true);
    bool changed = false;
    bool failed = false;
    try {
        // There are three outcomes: true is success, false is reported as a wrong current
        // password, and an exception becomes the general failure message.
        changed = co_await LoginController::changePassword(std::move(currentPassword), std::move(newPassword));
    } catch (...) {
        Log::caught("Troca de senha");
        failed = true;
    }
    // The order matters: isStillShown() reads members, so gone() has to be ruled out first.
    if (self.gone() || !self->isStillShown())
        co_return; // closed meanwhile: no dialog and no snackbar
    if (failed) {
        showError(QStringLiteral("Não foi possível alterar a senha."));
    } else if (!changed) {
        showError(QStringLiteral("Senha atual incorreta. Verifique e tente novamente."));
    } else {
        if (m_mode == Mode::Dialog) {
            closeDialog();
        } else {
            // The body stays on screen: the old password must not be left behind in it.
            for (Field* field : {&m_current, &m_new, &m_confirmation})
                field->edit->clear();
        }
        SnackbarStyle style;
        style.color = Theme::success;
        style.durationMs = 3000;
        Navigator::instance().showSnackbar(QString(), QStringLiteral("Senha alterada com sucesso!"), style);
    }
    // closeDialog() may have ended the dialog's life, so the guard is asked again before the
    // button is restored. The snackbar in between uses no member.
    if (!self.gone())
        setSaving(false);
}

// Static, so the error card depends on no state of the form. The form stays open beneath it with
// its input kept for another try.
void ChangePasswordDialog::showError(const QString& message)
{
    ErrorDialogService::Card card;
    card.title = QStringLiteral("Erro");
    card.message = message;
    card.button = QStringLiteral("OK");
    card.name = QStringLiteral("changePasswordErrorDialog");
    card.partPrefix = QStringLiteral("changePasswordError");
    card.buttonName = QStringLiteral("changePasswordErrorOkButton");
    card.iconColor = Theme::formError;
    card.radius = Theme::Radius::dialog;
    card.maxWidth = 420;
    Navigator::instance().showDialog(ErrorDialogService::build(card));
}
