/*
 * Collects the details of a credit card payment: number of installments, card brand and an
 * optional NSU. The amount is parsed once, and updateInstallments derives the labels and the
 * limits of the step buttons from it. The brands come from a coroutine started at the end of the
 * constructor; rebuildFlags then draws the brand area from m_loading, m_flags and m_chosen, and
 * runs again after each choice. confirm packs the choices into text fields, closes the card and
 * only then calls the callback.
 */
#include "app/views/sales/credit_card_dialog.h"

#include "app/widgets/app_icons.h"
#include "platform/async.h"
#include "platform/cents.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int creditMaxWidth = 520;
constexpr int creditFlagsPerRow = 4;
constexpr int creditStepSide = 44;

QPushButton* creditStepButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(creditStepSide, creditStepSide);
    // The disabled rule is added after the filled one, so the greyed look shows when a button
    // reaches its limit.
    button->setCursor(Qt::PointingHandCursor);
    // Round: the radius is half the side.
    button->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary, creditStepSide / 2, {},
                              QStringLiteral("700"), QStringLiteral("font-size: 22px;"))
        + Theme::rule(QStringLiteral("QPushButton:disabled"), {.background = Theme::grey300, .text = Theme::grey500}));
    return button;
}

// Installment share in cents, rounded as the currency format shows it.
Cents creditShare(Cents value, int count)
{
    // 1000 cents in 3 give 333.33 and so 333; 1001 in 2 give 500.5, which llround takes away from
    // zero to 501. The test guards the division: a count of zero or less returns the whole value.
    return count > 0 ? Cents(std::llround(double(value.count()) / count)) : value;
}
} // namespace

// The labels, step buttons and brand layout start as null and are made in the body.
// updateInstallments and rebuildFlags use them unchecked, so both may run only after the layout is
// built.
CreditCardDialog::CreditCardDialog(
    const QString& amount, std::function<void(const CreditCardDetails&)> onConfirm, QWidget* parent)
    : BrandCard(AppIcons::icon(AppIcons::Icon::CreditCard, Qt::white, 26), QStringLiteral("Cartão de Crédito"), parent)
    , m_onConfirm(std::move(onConfirm))
    , m_count(nullptr)
    , m_perInstallment(nullptr)
    , m_line(nullptr)
    , m_minus(nullptr)
    , m_plus(nullptr)
    , m_flagsBox(nullptr)
    , m_flagsLayout(nullptr)
    , m_nsu(new QLineEdit(this))
    , m_confirm(new QPushButton(QStringLiteral("Confirmar"), this))
{
    setObjectName(QStringLiteral("creditDialog"));
    m_value = Cents::fromTyped(amount);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 16, 24, 8);
    layout->setSpacing(10);
    const QColor grey = Theme::grey700;

    auto* valueCard = new QFrame(content);
    valueCard->setObjectName(QStringLiteral("creditValueCard"));
    valueCard->setStyleSheet(Theme::rule(
        QStringLiteral("#creditValueCard"), {.background = Theme::green50, .radius = Theme::Radius::field}));
    auto* valueLayout = new QHBoxLayout(valueCard);
    valueLayout->addWidget(TextStyle::label(
        QStringLiteral("Valor a cobrar"), {.pixelSize = 14, .weight = QFont::Bold, .colour = grey}, valueCard));
    valueLayout->addStretch(1);
    QLabel* valueText = TextStyle::label(
        m_value.money(), {.pixelSize = 20, .weight = QFont::Bold, .colour = Theme::green800}, valueCard);
    valueText->setObjectName(QStringLiteral("creditValueLabel"));
    valueLayout->addWidget(valueText);
    layout->addWidget(valueCard);

    layout->addWidget(TextStyle::label(
        QStringLiteral("Parcelas"), {.pixelSize = 13, .weight = QFont::Bold, .colour = grey}, content));
    auto* stepRow = new QHBoxLayout;
    m_minus = creditStepButton(QStringLiteral("−"), QStringLiteral("installmentsMinusButton"), content);
    m_plus = creditStepButton(QStringLiteral("+"), QStringLiteral("installmentsPlusButton"), content);
    auto* countBox = new QVBoxLayout;
    m_count = TextStyle::label(QString(), {.pixelSize = 22, .weight = QFont::Bold, .colour = Theme::primary}, content);
    m_count->setObjectName(QStringLiteral("installmentsCountLabel"));
    m_count->setAlignment(Qt::AlignCenter);
    m_perInstallment = TextStyle::label(QString(), {.pixelSize = 13, .weight = QFont::Normal, .colour = grey}, content);
    m_perInstallment->setObjectName(QStringLiteral("installmentShareLabel"));
    m_perInstallment->setAlignment(Qt::AlignCenter);
    countBox->addWidget(m_count);
    countBox->addWidget(m_perInstallment);
    stepRow->addStretch(1);
    stepRow->addWidget(m_minus);
    stepRow->addLayout(countBox);
    stepRow->addWidget(m_plus);
    stepRow->addStretch(1);
    layout->addLayout(stepRow);
    m_line = TextStyle::label(QString(), {.pixelSize = 13, .weight = QFont::Normal, .colour = grey}, content);
    m_line->setObjectName(QStringLiteral("installmentLineLabel"));
    m_line->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_line);
    // Neither handler checks the range, since setInstallments ignores a count outside it.
    connect(m_minus, &QPushButton::clicked, this, [this] { setInstallments(m_installments - 1); });
    connect(m_plus, &QPushButton::clicked, this, [this] { setInstallments(m_installments + 1); });

    layout->addWidget(TextStyle::label(
        QStringLiteral("Bandeira do cartão"), {.pixelSize = 13, .weight = QFont::Bold, .colour = grey}, content));
    m_flagsBox = new QWidget(content);
    m_flagsLayout = new QVBoxLayout(m_flagsBox);
    m_flagsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_flagsBox);

    layout->addWidget(TextStyle::label(
        QStringLiteral("NSU (opcional)"), {.pixelSize = 13, .weight = QFont::Bold, .colour = grey}, content));
    m_nsu->setObjectName(QStringLiteral("nsuLineEdit"));
    m_nsu->setPlaceholderText(QStringLiteral("Número sequencial único"));
    m_nsu->addAction(AppIcons::icon(AppIcons::Icon::Tag, grey, 18), QLineEdit::LeadingPosition);
    // textEdited fires for the user's edits only, so the setText below doesn't call this handler
    // again. The text is replaced only when something was filtered out, because setText moves the
    // cursor to the end.
    connect(m_nsu, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString kept = filterNsu(text);
        if (kept != text)
            m_nsu->setText(kept);
    });
    layout->addWidget(m_nsu);
    layout->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("creditScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the dialog; without it the content would keep its own
    // size inside the scroll area.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->setStyleSheet(
        Theme::rule(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"), {.background = Qt::white}));
    // Only the fields scroll. The footer is added to the body beside the scroll area, so its
    // buttons stay in view when the dialog is short.
    body()->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(24, 8, 24, 18);
    footer->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("creditCancelButton"));
    cancel->setStyleSheet(Theme::quietButton(
        QStringLiteral("QPushButton"), Theme::fieldBorder, Theme::Radius::medium, QStringLiteral("9px 20px")));
    connect(cancel, &QPushButton::clicked, this, [this] { closeCard(); });
    footer->addWidget(cancel);
    m_confirm->setObjectName(QStringLiteral("creditConfirmButton"));
    m_confirm->setIcon(AppIcons::icon(AppIcons::Icon::Check, Qt::white, 18));
    m_confirm->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::medium,
                                 QStringLiteral("9px 22px"), QStringLiteral("600"))
        + Theme::rule(QStringLiteral("QPushButton:disabled"), {.background = Theme::grey300, .text = Theme::grey500}));
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    footer->addWidget(m_confirm);
    body()->addLayout(footer);

    setSizeLimits(creditMaxWidth, 0.85);
    // Fills the count, share and line labels, which were created empty, and sets the step buttons
    // for the starting count.
    updateInstallments();
    rebuildFlags();
    // Started last, as the coroutine ends in rebuildFlags and needs the brand layout and the
    // confirm button in place.
    spawn(fetchCredits());
}

// Keeps ASCII letters and digits only: "12-3é A" becomes "123A". The ranges are spelled out
// because QChar's own letter test would also accept accented letters.
QString CreditCardDialog::filterNsu(const QString& text)
{
    QString kept;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            kept.append(c);
    }
    return kept;
}

// A count outside 1 to maxInstallments is ignored, not clamped, and leaves the labels as they are.
void CreditCardDialog::setInstallments(int count)
{
    if (count < 1 || count > maxInstallments)
        return;
    m_installments = count;
    updateInstallments();
}

// The last figure is the amount itself, not the product. For 100,00 in three the line reads 33,33
// × 3 = 100,00 although three rounded shares make 99,99.
QString CreditCardDialog::installmentLine() const
{
    return creditShare(m_value, m_installments).money() + QStringLiteral(" × ") + QString::number(m_installments)
        + QStringLiteral(" = ") + m_value.money();
}

// Must run after each change of m_installments, as it alone keeps the three labels and the step
// buttons in step with it. At 1 the minus button is off, at maxInstallments the plus button.
void CreditCardDialog::updateInstallments()
{
    m_count->setText(QString::number(m_installments) + QStringLiteral("×"));
    m_perInstallment->setText(creditShare(m_value, m_installments).money());
    m_line->setText(installmentLine());
    m_minus->setEnabled(m_installments > 1);
    m_plus->setEnabled(m_installments < maxInstallments);
}

QCoro::Task<void> CreditCardDialog::fetchCredits()
{
    // Taken before the first suspension, while the dialog is certain to exist. The user may close
    // the dialog during the request.
    LifetimeGuard self {this};
    // The result waits in a local, because members may not be touched until the guard has been
    // asked.
    std::vector<CardBrand> flags;
    try {
        flags = co_await ApiService::getCredit();
    } catch (...) {
        flags.clear();
    }
    // From here on the code uses members, so it has to leave first if the dialog was destroyed
    // during the wait.
    if (self.gone())
        co_return;
    m_flags = std::move(flags);
    // Cleared before the rebuild, which would otherwise draw the spinner again and return.
    m_loading = false;
    rebuildFlags();
}

// Empties the brand area and fills it with one of three contents: the spinner, a text for an empty
// list or the grid of cards. The cards carry no state of their own, so a choice is shown by
// building them all again.
void CreditCardDialog::rebuildFlags()
{
    while (QLayoutItem* item = m_flagsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the tree at once; deleted later, as the tapped card may be the sender.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt hands the layout item over to the caller. Deleting it doesn't delete the widget,
        // which is dealt with above.
        delete item;
    }
    // Set before the early returns below, so confirming stays off during loading and for an empty
    // list too.
    m_confirm->setEnabled(m_chosen.has_value());
    if (m_loading) {
        auto* spinner = new BusySpinner(Theme::primary, 26, m_flagsBox);
        spinner->setObjectName(QStringLiteral("creditFlagsSpinner"));
        m_flagsLayout->addWidget(spinner, 0, Qt::AlignCenter);
        return;
    }
    if (m_flags.empty()) {
        QLabel* none = TextStyle::label(QStringLiteral("Nenhuma bandeira disponível"),
            {.pixelSize = 13, .weight = QFont::Normal, .colour = Theme::grey500}, m_flagsBox);
        none->setObjectName(QStringLiteral("noFlagsLabel"));
        m_flagsLayout->addWidget(none);
        return;
    }
    auto* grid = new QWidget(m_flagsBox);
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(10);
    for (size_t i = 0; i < m_flags.size(); ++i) {
        const CardBrand& flag = m_flags[i];
        // m_chosen is an index into m_flags. The test for a value comes first, as an empty
        // optional may not be read.
        const bool chosen = m_chosen && size_t(*m_chosen) == i;
        auto* card = new QPushButton(grid);
        card->setObjectName(QStringLiteral("creditFlag_%1").arg(i));
        card->setFixedSize(82, 54);
        card->setToolTip(flag.name.value_or(QString()).toHtmlEscaped());
        card->setCursor(Qt::PointingHandCursor);
        card->setIconSize(QSize(70, 42));
        // Stands in for the brand's picture, and stays when there is no image address or the
        // picture comes back null.
        card->setIcon(AppIcons::icon(AppIcons::Icon::CreditCardOutline, Theme::grey400, 30));
        card->setStyleSheet(chosen
                ? Theme::rule(QStringLiteral("QPushButton"),
                    {.background = Theme::cardTint,
                        .radius = Theme::Radius::medium,
                        .more = QStringLiteral("border: 2px solid %1;").arg(Theme::css(Theme::primary))})
                : Theme::card(QStringLiteral("QPushButton"), Qt::white, Theme::grey300, Theme::Radius::medium));
        if (flag.imageUrl && !flag.imageUrl->trimmed().isEmpty()) {
            // A card may be replaced by the next rebuild before its picture arrives. The weak
            // pointer turns null then, and the late picture is dropped.
            QPointer<QPushButton> target {card};
            NetworkImageLoader::instance().load(*flag.imageUrl, card, [target](const QPixmap& picture) {
                if (target && !picture.isNull())
                    target->setIcon(QIcon(picture));
            });
        }
        // A copy for the lambda, which runs long after the loop variable is gone.
        const int index = int(i);
        connect(card, &QPushButton::clicked, this, [this, index] { chooseFlag(index); });
        // Fills row by row with four to a row: index 5 goes to row 1, column 1.
        gridLayout->addWidget(card, index / creditFlagsPerRow, index % creditFlagsPerRow);
    }
    // The column after the last card takes the spare width, so the cards stay together on the left
    // instead of spreading out.
    gridLayout->setColumnStretch(creditFlagsPerRow, 1);
    m_flagsLayout->addWidget(grid);
}

// m_flags is filled once, before any card exists, so an accepted index stays valid until confirm
// reads it. The rebuild moves the highlight and turns the confirm button on.
void CreditCardDialog::chooseFlag(int index)
{
    if (index < 0 || size_t(index) >= m_flags.size())
        return;
    m_chosen = index;
    rebuildFlags();
}

void CreditCardDialog::confirm()
{
    // The button is off without a choice, but the index is read below, so the choice is tested
    // here as well.
    if (!m_chosen) {
        auto* card = DialogCard::message(QStringLiteral("Atenção"),
            QStringLiteral("Selecione uma bandeira para continuar."), QStringLiteral("OK"),
            {QStringLiteral("creditFlagAlert"), QStringLiteral("creditFlagAlertText"),
                QStringLiteral("creditFlagAlertButton")});
        Navigator::instance().showDialog(card);
        return;
    }
    const CardBrand& flag = m_flags[size_t(*m_chosen)];
    CreditCardDetails details;
    // A missing image address or id is passed on as the word "null", not as empty text, so the
    // callback has to expect that word in creditType and flagId.
    details.creditType = flag.imageUrl ? *flag.imageUrl : QStringLiteral("null");
    details.flagId = flag.id ? QString::number(*flag.id) : QStringLiteral("null");
    details.installments = QString::number(m_installments);
    details.nsu = m_nsu->text().trimmed();
    // Copied before closing, since closing may end the dialog's life and m_onConfirm with it.
    // details is a local for the same reason, and no member is used after closeCard.
    const auto onConfirm = m_onConfirm;
    closeCard();
    if (onConfirm)
        onConfirm(details);
}
