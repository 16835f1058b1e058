/*
 * Lets the user set a discount in reais by typing it or picking a percentage, and hands it out
 * through callbacks. The text of m_value is the one source of the amount: typing, pasting and the
 * quick buttons change that text, and validate() reads it back to set m_valid, the state of
 * "Aplicar", the bar and the share label. apply() repeats the check, reads the same text again and
 * runs the callbacks before it closes the card. The static helpers hold the comparison rules and
 * keep no state.
 */
#include "app/views/sales/discount_dialog.h"

#include "app/views/sales/discount_share_bar.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
#include "platform/cents.h"
#include "platform/format.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int discountMaxWidth = 420;

} // namespace

DiscountDialog::DiscountDialog(std::function<void(double)> onDiscount, std::function<void(double)> onSubtotal,
    std::function<void(const QString&)> onReason, double discount, double maxDiscount, const QString& discountReason,
    QWidget* parent)
    : BrandCard(
        DialogIcons::icon(DialogIcons::Icon::Percent, Qt::white, 26), QStringLiteral("Aplicar Desconto"), parent)
    , m_onDiscount(std::move(onDiscount))
    , m_onSubtotal(std::move(onSubtotal))
    , m_onReason(std::move(onReason))
    , m_maxDiscount(maxDiscount)
    , m_value(new QLineEdit(this))
    , m_bar(new DiscountShareBar(this))
    , m_share(new QLabel(this))
    , m_limit(new QLabel(this))
    , m_reason(new QPlainTextEdit(this))
    , m_apply(new QPushButton(QStringLiteral("Aplicar"), this))
{
    setObjectName(QStringLiteral("discountDialog"));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(24, 20, 24, 8);
    content->setSpacing(8);
    content->addWidget(TextStyle::label(QStringLiteral("Valor do desconto"), TextStyle::fieldCaption, this));

    auto* valueRow = new QHBoxLayout;
    valueRow->setSpacing(10);
    auto* currency = new QLabel(QStringLiteral("R$"), this);
    QFont currencyFont = currency->font();
    currencyFont.setPixelSize(22);
    currencyFont.setBold(true);
    currency->setFont(currencyFont);
    currency->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::grey700)));
    valueRow->addWidget(currency);
    m_value->setObjectName(QStringLiteral("discountValueLineEdit"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setInputMethodHints(Qt::ImhDigitsOnly);
    QFont valueFont = m_value->font();
    valueFont.setPixelSize(26);
    valueFont.setBold(true);
    m_value->setFont(valueFont);
    // Filled in before the signals are connected, so no handler runs on a half-built dialog; the
    // validate() at the end of the constructor judges this first value.
    m_value->setText(Format::moneyField(discount));
    valueRow->addWidget(m_value, 1);
    content->addLayout(valueRow);

    content->addSpacing(4);
    content->addWidget(m_bar);
    auto* shareRow = new QHBoxLayout;
    m_share->setObjectName(QStringLiteral("discountShareLabel"));
    m_limit->setObjectName(QStringLiteral("discountLimitLabel"));
    m_limit->setText(QStringLiteral("Máx: ") + Format::money(maxDiscount));
    m_limit->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::css(Theme::grey600)));
    shareRow->addWidget(m_share);
    shareRow->addStretch(1);
    shareRow->addWidget(m_limit);
    content->addLayout(shareRow);

    auto* quickRow = new QHBoxLayout;
    quickRow->setSpacing(8);
    for (int percent : {5, 10, 25, 50}) {
        auto* quick = new QPushButton(QString::number(percent) + QLatin1Char('%'), this);
        quick->setObjectName(QStringLiteral("quick%1Button").arg(percent));
        quick->setCursor(Qt::PointingHandCursor);
        quick->setStyleSheet(Theme::rule(QStringLiteral("QPushButton"),
                                 {.background = Theme::rowSelected,
                                     .text = Theme::primary,
                                     .border = Theme::fieldBorder,
                                     .radius = Theme::Radius::medium,
                                     .padding = QStringLiteral("7px 0"),
                                     .weight = QStringLiteral("600")})
            + QStringLiteral("QPushButton:hover { border-color: %1; }").arg(Theme::css(Theme::primary)));
        // percent is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(quick, &QPushButton::clicked, this, [this, percent] { setQuick(percent); });
        quickRow->addWidget(quick, 1);
    }
    content->addSpacing(4);
    content->addLayout(quickRow);

    content->addSpacing(8);
    content->addWidget(TextStyle::label(QStringLiteral("Motivo do desconto"), TextStyle::fieldCaption, this));
    m_reason->setObjectName(QStringLiteral("discountReasonEdit"));
    m_reason->setPlaceholderText(QStringLiteral("Ex: Promoção, cliente fiel..."));
    m_reason->setPlainText(discountReason);
    // Without this, Tab would insert a tab character into the reason instead of moving on to the
    // buttons.
    m_reason->setTabChangesFocus(true);
    const int lineHeight = QFontMetrics(m_reason->font()).lineSpacing();
    // Two text lines plus 22 px: a line spacing of 17 gives 56. Longer reasons scroll inside the
    // field.
    m_reason->setFixedHeight(2 * lineHeight + 22);
    content->addWidget(m_reason);
    body()->addLayout(content);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(24, 12, 24, 20);
    footer->setSpacing(10);
    footer->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(Theme::quietButton(
        QStringLiteral("QPushButton"), Theme::fieldBorder, Theme::Radius::medium, QStringLiteral("9px 20px")));
    connect(cancel, &QPushButton::clicked, this, [this] { closeCard(); });
    footer->addWidget(cancel);
    m_apply->setObjectName(QStringLiteral("applyButton"));
    m_apply->setCursor(Qt::PointingHandCursor);
    m_apply->setIcon(AppIcons::icon(AppIcons::Icon::Check, Qt::white, 18));
    m_apply->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::medium,
                               QStringLiteral("9px 22px"), QStringLiteral("600"))
        + Theme::rule(QStringLiteral("QPushButton:disabled"), {.background = Theme::grey300, .text = Theme::grey500}));
    connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
    footer->addWidget(m_apply);
    body()->addLayout(footer);

    // Typed discountCents last; whatever is typed or pasted is reshaped from its digits, the caret at the end.
    connect(m_value, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited comes from user edits only, so the setText below does not call this handler
        // again. The caret is moved even when the text already has the right shape, since the edit
        // may have been made in the middle.
        const QString shaped = Format::typedMoney(text);
        if (shaped != text)
            m_value->setText(shaped);
        m_value->setCursorPosition(int(shaped.size()));
    });
    // Unlike textEdited, this signal also follows setText, so reshaped text and quick amounts
    // reach validate() as well.
    connect(m_value, &QLineEdit::textChanged, this, [this] { validate(); });
    connect(m_value, &QLineEdit::selectionChanged, this, [this] { validate(); });
    setFocusProxy(m_value);
    setSizeLimits(discountMaxWidth);
    // Brings button, bar and labels in line with the starting discount, which no signal has
    // reported. A start value that reads back as 0 leaves "Aplicar" disabled.
    validate();
}

// QObject drops the connections to this object only in its own destructor, which runs after
// QWidget has deleted the child widgets. Until then a signal of m_value would still call the
// lambdas, although the members they use have already ended.
DiscountDialog::~DiscountDialog()
{
    // The field loses the focus while the base class tears it down, and would check a half-gone dialog.
    disconnect(m_value, nullptr, this, nullptr);
}

QString DiscountDialog::shareText(double typed, double maxDiscount)
{
    // Typed 30 with a limit of 80 gives 37.5. A limit of 0, below 0 or NaN takes the 0 branch, and
    // the finite check below catches what an infinite amount would leave.
    const double share = maxDiscount > 0.0 ? typed / maxDiscount * 100.0 : 0.0;
    return QString::number(std::isfinite(share) ? share : 0.0, 'f', 1) + QStringLiteral("% do subtotal");
}

bool DiscountDialog::acceptable(double typed, double maxDiscount)
{
    // Both amounts take the same conversion, so a value equal to the limit passes. With a limit of
    // 50, 50 is accepted, while 50.01 and 0 are not; with a limit of 0 nothing is.
    const Cents cents = Cents::fromReais(typed);
    return cents > Cents() && cents <= Cents::fromReais(maxDiscount);
}

bool DiscountDialog::over(double typed, double maxDiscount)
{
    // Not the opposite of acceptable(): 0 is neither acceptable nor over, so an empty amount
    // disables the button without turning the field red.
    return Cents::fromReais(typed) > Cents::fromReais(maxDiscount);
}

void DiscountDialog::showEvent(QShowEvent* event)
{
    BrandCard::showEvent(event);
    // A later show keeps the focus and selection as the user left them.
    if (m_shown)
        return;
    m_shown = true;
    // After the first frame, so the whole amount is replaced by the first key.
    QTimer::singleShot(0, this, [this] {
        m_value->setFocus(Qt::OtherFocusReason);
        m_value->selectAll();
    });
}

void DiscountDialog::validate()
{
    // Reads the text rather than a stored number, so the result fits what the field shows at this
    // moment.
    const double typed = Format::readTypedMoney(m_value->text());
    const bool isOver = over(typed, m_maxDiscount);
    m_valid = acceptable(typed, m_maxDiscount);
    m_apply->setEnabled(m_valid);
    m_value->setStyleSheet(isOver ? QStringLiteral("QLineEdit { color: %1; }").arg(Theme::red700.name()) : QString());
    // The bar cuts its fraction at 1, so the excess has to be passed separately: 100 typed with a
    // limit of 80 is 1.25, drawn as a full bar in the warning colour.
    m_bar->setShare(m_maxDiscount > 0.0 ? typed / m_maxDiscount : 0.0, isOver);
    if (isOver) {
        m_share->setText(QStringLiteral("Valor acima do permitido"));
        m_share->setStyleSheet(
            QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(Theme::red700.name()));
    } else {
        m_share->setText(shareText(typed, m_maxDiscount));
        m_share->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::css(Theme::grey600)));
    }
}

void DiscountDialog::setQuick(int percent)
{
    // Goes through the field instead of storing the amount, because apply() takes the value from
    // there. 25 percent of a limit of 80 puts 20 into it.
    m_value->setText(Format::moneyField(m_maxDiscount * percent / 100.0));
    validate();
}

void DiscountDialog::apply()
{
    // m_valid is worked out afresh from the current text, so the amount read below is the one that
    // was checked.
    validate();
    if (!m_valid)
        return;
    const double amount = Format::readTypedMoney(m_value->text());
    // Each callback may be left empty by the caller; calling an empty std::function would throw.
    if (m_onDiscount)
        m_onDiscount(amount);
    if (m_onSubtotal)
        m_onSubtotal(0);
    // An emptied reason is passed on too, so the caller learns that an earlier one was removed.
    if (m_onReason)
        m_onReason(m_reason->toPlainText().trimmed());
    closeCard();
}
