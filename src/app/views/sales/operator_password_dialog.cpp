/*
 * Asks for one employee's password and signs that employee in as the operator. Enter or the submit
 * button runs submit(), which locks the form through setSubmitting() and starts submitTask(). That
 * coroutine awaits the sign-in, then either reports the new operator and closes this dialog and
 * the picker, or shows an error card and unlocks the form. Both dialogs can be destroyed during
 * the wait, so the coroutine works on copies and tests each dialog before touching it.
 */
#include "app/views/sales/operator_password_dialog.h"

#include "app/controllers/application_controller.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
#include "app/widgets/pickers/person_card_delegate.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int operatorHeaderAvatarSide = 64;

// The round avatar of the password dialog: the photo, a grey disc while it comes, else the initial.
QPixmap operatorAvatar(const QString& name, const QPixmap& photo, bool loading, int side)
{
    // Drawn at twice the logical size so that it stays sharp on dense screens: a side of 64 gives
    // a canvas of 128 by 128 pixels, while the painting below still counts in 64 units.
    const qreal ratio = 2.0;
    QPixmap canvas(int(side * ratio), int(side * ratio));
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // One unit in from each edge, because half of the 2-unit ring stroked on this outline falls
    // outside it. With a side of 64 the circle spans 1 to 63 and the ring reaches exactly 0 and
    // 64.
    const QRectF circle(1, 1, side - 2, side - 2);
    QPainterPath clip;
    clip.addEllipse(circle);
    if (!photo.isNull()) {
        painter.setClipPath(clip);
        const QSizeF source = photo.deviceIndependentSize();
        // The larger ratio makes the photo cover the circle, and the clip cuts the excess. A photo
        // of 200 by 100 in the 62-unit circle takes max(0.31, 0.62) and is drawn 124 by 62 around
        // the centre.
        const qreal scale = std::max(circle.width() / source.width(), circle.height() / source.height());
        const QSizeF drawn = source * scale;
        painter.drawPixmap(QRectF(circle.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), photo,
            QRectF(QPointF(0, 0), photo.size()));
        painter.setClipping(false);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(loading ? Theme::grey300 : Theme::avatarFill);
        painter.drawEllipse(circle);
        if (!loading) {
            QFont font;
            font.setBold(true);
            font.setPixelSize(side * 3 / 8);
            painter.setFont(font);
            painter.setPen(Theme::primary);
            painter.drawText(circle, Qt::AlignCenter, PersonCardDelegate::initialOf(name));
        }
    }
    painter.setClipping(false);
    // The ring comes last and unclipped, so it lies over the edge of the photo or disc.
    painter.setPen(QPen(Theme::avatarRing, 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    return canvas;
}
} // namespace

// Takes its own copy of the picker's callback, so the result can be reported even when the picker
// is gone; without a picker the callback is empty. The spinner is a child of m_submit, so m_submit
// has to be declared, and so built, before m_spinner.
OperatorPasswordDialog::OperatorPasswordDialog(NamedEntry employee, OperatorPicker* picker, QWidget* parent)
    : QFrame(parent)
    , m_employee(std::move(employee))
    , m_picker(picker)
    , m_onSelected(picker ? picker->m_onSelected : OperatorPicker::OnSelected {})
    , m_password(new QLineEdit(this))
    , m_cancel(new QPushButton(QStringLiteral("Cancelar"), this))
    , m_submit(new QPushButton(QStringLiteral("Entrar"), this))
    , m_spinner(new BusySpinner(Qt::white, 16, m_submit))
{
    setObjectName(QStringLiteral("operatorPasswordDialog"));
    setFixedWidth(maxWidth);
    setStyleSheet(Theme::rule(
        QStringLiteral("#operatorPasswordDialog"), {.background = Qt::white, .radius = Theme::Radius::sheet}));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(10);

    auto* avatar = new QLabel(this);
    avatar->setObjectName(QStringLiteral("operatorPasswordAvatar"));
    avatar->setAlignment(Qt::AlignCenter);
    const QString name = m_employee.name;
    // Without an avatar address the initial is drawn at once; with one, the grey disc stands until
    // the callback below replaces it. A null photo in that callback would give the initial, as
    // loading is false there.
    avatar->setPixmap(operatorAvatar(name, QPixmap(), !m_employee.avatarUrl.isEmpty(), operatorHeaderAvatarSide));
    if (!m_employee.avatarUrl.isEmpty()) {
        NetworkImageLoader::instance().load(m_employee.avatarUrl, avatar, [avatar, name](const QPixmap& photo) {
            avatar->setPixmap(operatorAvatar(name, photo, false, operatorHeaderAvatarSide));
        });
    }
    layout->addWidget(avatar);
    auto* nameLabel = new QLabel(name, this);
    nameLabel->setObjectName(QStringLiteral("operatorPasswordNameLabel"));
    // Plain text, so a name that contains markup is shown as typed and not rendered.
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setAlignment(Qt::AlignCenter);
    nameLabel->setWordWrap(true);
    nameLabel->setStyleSheet(
        QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(Theme::primary.name()));
    layout->addWidget(nameLabel);
    auto* hint = new QLabel(QStringLiteral("Digite sua senha para continuar"), this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::grey600)));
    layout->addWidget(hint);
    layout->addSpacing(8);

    auto* label = new QLabel(QStringLiteral("Senha"), this);
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(Theme::css(Theme::grey55)));
    layout->addWidget(label);
    m_password->setObjectName(QStringLiteral("operatorPasswordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->addAction(AppIcons::icon(AppIcons::Icon::Lock, Theme::disabled, 20), QLineEdit::LeadingPosition);
    // On focus the padding drops by one pixel a side to make up for the thicker border, which
    // keeps the text in place.
    m_password->setStyleSheet(
        Theme::rule(QStringLiteral("QLineEdit"),
            {.border = Theme::fieldBorder, .radius = Theme::Radius::field, .padding = QStringLiteral("9px 8px")})
        + QStringLiteral("QLineEdit:focus { border: 2px solid %1; padding: 8px 7px; }")
              .arg(Theme::css(Theme::primary)));
    label->setBuddy(m_password);
    layout->addWidget(m_password);
    layout->addSpacing(8);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_cancel->setObjectName(QStringLiteral("operatorPasswordCancelButton"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setStyleSheet(Theme::outlinedButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::medium,
                                QStringLiteral("9px 18px"))
        + QStringLiteral("QPushButton:disabled { color: %1; border-color: %2; }")
              .arg(Theme::css(Theme::grey500), Theme::css(Theme::fieldBorder)));
    m_submit->setObjectName(QStringLiteral("operatorPasswordSubmitButton"));
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setIcon(DialogIcons::icon(DialogIcons::Icon::Login, Qt::white, 18));
    m_submit->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::medium,
                                QStringLiteral("9px 18px"))
        + Theme::rule(QStringLiteral("QPushButton:disabled"), {.background = Theme::primary.lighter(160)}));
    // Hidden by hand, since a child widget would otherwise appear together with its button.
    m_spinner->hide();
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_submit, 1);
    layout->addLayout(buttons);

    setFocusProxy(m_password);
    connect(m_password, &QLineEdit::returnPressed, this, &OperatorPasswordDialog::submit);
    connect(m_submit, &QPushButton::clicked, this, &OperatorPasswordDialog::submit);
    connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
}

// Moves the whole form between idle and running. submit() calls it with true, a refused sign-in
// with false; a successful one leaves the form locked, as the dialog closes.
void OperatorPasswordDialog::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    m_password->setEnabled(!submitting);
    m_cancel->setEnabled(!submitting);
    m_submit->setEnabled(!submitting);
    m_submit->setText(submitting ? QStringLiteral("Entrando...") : QStringLiteral("Entrar"));
    m_submit->setIcon(submitting ? QIcon() : DialogIcons::icon(DialogIcons::Icon::Login, Qt::white, 18));
    if (submitting) {
        // Where the icon stood, left of the text.
        const int textWidth = m_submit->fontMetrics().horizontalAdvance(m_submit->text());
        // Centres the new text and steps 24 pixels left of it: 16 for the spinner and 8 of gap. In
        // a button 160 wide with a text of 80 the spinner starts at 16 and the text at 40. The
        // text must be set before it is measured.
        m_spinner->move((m_submit->width() - textWidth) / 2 - 24, (m_submit->height() - 16) / 2);
    }
    m_spinner->setVisible(submitting);
    // Disabling the field took its focus away. It is given back only after the field is enabled
    // again, as a disabled widget cannot take it.
    if (!submitting)
        m_password->setFocus(Qt::OtherFocusReason);
}

void OperatorPasswordDialog::submit()
{
    // The flag is set before the coroutine starts, so Enter followed by a click still makes one
    // sign-in.
    if (m_submitting)
        return;
    setSubmitting(true);
    spawn(submitTask());
}

QCoro::Task<void> OperatorPasswordDialog::submitTask()
{
    LifetimeGuard self {this};
    // These copies live in the coroutine's frame. After the wait the dialog may be destroyed, and
    // its members could no longer be read.
    const NamedEntry employee = m_employee;
    const OperatorPicker::OnSelected onSelected = m_onSelected;
    // An employee without an id goes on as 0, to the sign-in, the mark and the callback alike.
    const qint64 id = employee.id.value_or(0);
    // The password is read before the coroutine suspends, while the field surely exists.
    const bool signedIn = co_await ApplicationController().switchOperator(employee.username, m_password->text(), id);
    if (signedIn) {
        // When this dialog is gone the picker is treated as gone too, and is neither marked nor
        // closed.
        QPointer<OperatorPicker> picker = !self.gone() ? self->m_picker : QPointer<OperatorPicker>();
        if (picker)
            picker->markOperator(id);
        // Called even when the dialog is gone, because the operator has been switched by then.
        if (onSelected)
            onSelected(id, employee.name, employee.avatarUrl);
        // Tested again, since the callback runs code from outside that may have closed the dialog.
        // The picker's QPointer is tested afresh below for the same reason.
        if (!self.gone())
            OverlayLayer::closeContaining(self.get());
        if (picker)
            picker->closeCard();
        co_return;
    }
    if (self.gone())
        co_return;
    auto* card = DialogCard::message(QStringLiteral("Senha incorreta"),
        QStringLiteral("Senha incorreta, tente novamente."), QStringLiteral("Fechar"),
        {QStringLiteral("wrongPasswordCard"), QStringLiteral("wrongPasswordText"),
            QStringLiteral("wrongPasswordCloseButton")});
    auto* icon = new QLabel(card);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(AppIcons::icon(AppIcons::Icon::Lock, Theme::error, 40).pixmap(40, 40));
    card->body()->insertWidget(0, icon);
    Navigator::instance().showDialog(card);
    // Unlocks the form for another try; the typed password stays in the field.
    self->setSubmitting(false);
}
