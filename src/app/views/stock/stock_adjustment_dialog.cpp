/*
 * Builds a form that records stock coming in or going out, with a quantity and a reason, and posts
 * it through StockAdjustmentController. setEntry holds the chosen direction in m_entry and matches
 * the buttons and caption to it. save checks both texts, locks the save button, hands the
 * adjustment over and starts a timer that closes the dialog and runs the callback without waiting
 * for a reply. show is the way in: it places the form in an overlay and focuses the quantity.
 */
#include "app/views/stock/stock_adjustment_dialog.h"

#include "app/controllers/stock_adjustment_controller.h"
#include "platform/lifetime_guard.h"
#include "platform/timings.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds bare declarations without a selector, so it can be set directly on the quantity field and
// also wrapped in a selector block for the reason field.
const QString fitFieldStyle = QStringLiteral("border: 1px solid grey; border-radius: %1px; padding: 6px 10px;"
                                             " background: %2;")
                                  .arg(Theme::Radius::card)
                                  .arg(Theme::css(Qt::white));

const TextStyle::Style fitCaption {.pixelSize = 16};
const TextStyle::Style fitError {.colour = Theme::formError};

void showFitError(QLabel* label, const QString& text)
{
    label->setText(text);
    // An empty text hides the label, so it takes no room in the layout.
    label->setVisible(!text.isEmpty());
}

} // namespace

StockAdjustmentDialog::StockAdjustmentDialog(
    qint64 itemId, QString itemType, std::function<void()> callback, QWidget* parent)
    : QFrame(parent)
    , m_itemId(itemId)
    , m_itemType(std::move(itemType))
    , m_callback(std::move(callback))
{
    setObjectName(QStringLiteral("fitDialog"));
    StockAdjustmentController::instance();
    auto* card = new DialogCard(QString(), this);
    card->titleLabel()->hide();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    QVBoxLayout* body = card->body();
    body->setSpacing(8);

    body->addWidget(TextStyle::label(QStringLiteral("Selecione a operação:"), fitCaption, card));
    auto* choice = new QHBoxLayout;
    choice->setSpacing(8);
    m_in = new QPushButton(QStringLiteral("Entrada"), card);
    m_in->setObjectName(QStringLiteral("fitEntryButton"));
    m_out = new QPushButton(QStringLiteral("Saída"), card);
    m_out->setObjectName(QStringLiteral("fitExitButton"));
    for (QPushButton* button : {m_in, m_out}) {
        button->setFixedHeight(30);
        button->setMinimumWidth(110);
        button->setCursor(Qt::PointingHandCursor);
        choice->addWidget(button);
    }
    choice->addStretch(1);
    body->addLayout(choice);

    m_quantityCaption = TextStyle::label(QString(), fitCaption, card);
    m_quantityCaption->setObjectName(QStringLiteral("fitQuantityCaption"));
    body->addWidget(m_quantityCaption);
    m_quantity = new QLineEdit(card);
    m_quantity->setObjectName(QStringLiteral("fitQuantityLineEdit"));
    m_quantity->setPlaceholderText(QStringLiteral("Ex: 56"));
    m_quantity->setFixedWidth(400);
    m_quantity->setStyleSheet(fitFieldStyle);
    // Keeps letters and signs out but lets separators in, so "2,5" can be typed and then answered
    // with a message on saving instead of its comma silently vanishing.
    m_quantity->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,.]*")), m_quantity));
    body->addWidget(m_quantity);
    m_quantityError = TextStyle::label(QString(), fitError, card, QStringLiteral("fitQuantityErrorLabel"));
    m_quantityError->hide();
    body->addWidget(m_quantityError);

    body->addWidget(TextStyle::label(QStringLiteral("Motivo (opcional)"), fitCaption, card));
    m_reason = new QPlainTextEdit(card);
    m_reason->setObjectName(QStringLiteral("fitReasonTextEdit"));
    m_reason->setPlaceholderText(QStringLiteral("Ex: Nova entrega de produtos..."));
    // Tab moves on to the next control instead of inserting a tab character into the reason.
    m_reason->setTabChangesFocus(true);
    m_reason->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(fitFieldStyle));
    // The box holds between four and ten lines of its font plus 20 px: a 16 px line gives 84 to
    // 180 px.
    const int line = m_reason->fontMetrics().lineSpacing();
    m_reason->setMinimumHeight(line * 4 + 20);
    m_reason->setMaximumHeight(line * 10 + 20);
    m_reason->setFixedWidth(400);
    body->addWidget(m_reason);
    m_reasonError = TextStyle::label(QString(), fitError, card, QStringLiteral("fitReasonErrorLabel"));
    m_reasonError->hide();
    body->addWidget(m_reasonError);

    QPushButton* cancel = card->addButton(
        QStringLiteral("CANCELAR"), QStringLiteral("fitCancelButton"), DialogCard::ButtonRole::Cancel);
    // Both text buttons get the same room around their text: the wider "CANCELAR" used to touch its frame.
    cancel->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; padding: 0 16px; }").arg(Theme::css(Theme::grey800)));
    m_save = card->addButton(QStringLiteral("SALVAR"), QStringLiteral("fitSaveButton"), DialogCard::ButtonRole::Cancel);
    m_save->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; padding: 0 16px; } QPushButton:disabled { color: %2; }")
            .arg(Theme::css(Theme::lightPrimary), Theme::css(Theme::disabled)));
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    connect(m_save, &QPushButton::clicked, this, &StockAdjustmentDialog::save);
    connect(m_in, &QPushButton::clicked, this, [this] { setEntry(true); });
    connect(m_out, &QPushButton::clicked, this, [this] { setEntry(false); });
    // Needs both buttons and the caption to exist, as it writes to all three; it gives the dialog
    // its starting direction.
    setEntry(true);
    setFocusProxy(m_quantity);
}

OverlayLayer* StockAdjustmentDialog::show(qint64 itemId, QString itemType, std::function<void()> callback)
{
    OverlayLayer* layer
        = Navigator::instance().showDialog(new StockAdjustmentDialog(itemId, std::move(itemType), std::move(callback)));
    // The field is found by the object name set in the constructor; if the two names differ, the
    // dialog still opens but the field is not focused here.
    if (layer && layer->content())
        if (auto* field = layer->content()->findChild<QLineEdit*>(QStringLiteral("fitQuantityLineEdit")))
            field->setFocus();
    return layer;
}

namespace {
// A typed quantity that is refused must not read as an empty field.
QString quantityProblem(const QString& typed)
{
    if (typed.isEmpty())
        return QStringLiteral("Digite a quantidade.");
    // Only called for text that wholeQuantity refused, so plain digits here mean overflow:
    // "9223372036854775808" is one above the 64-bit maximum and reads as too large, while "2,5" is
    // reported as not whole.
    const bool digitsOnly
        = std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit() && c.unicode() <= '9'; });
    return digitsOnly ? QStringLiteral("Quantidade muito grande.") : QStringLiteral("Digite uma quantidade inteira.");
}
} // namespace

std::optional<qint64> StockAdjustmentDialog::wholeQuantity(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Checked character by character because toLongLong alone would also accept a sign or
    // surrounding spaces. isDigit is true for digits of other scripts as well, and the comparison
    // with '9' leaves just 0 to 9. "007" passes and gives 7.
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // A run of digits can still exceed 64 bits, in which case there is no value.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

void StockAdjustmentDialog::setEntry(bool entry)
{
    // save reads this flag to choose between "IN" and "OUT".
    m_entry = entry;
    const QString selector = QStringLiteral("QPushButton");
    const QString padding = QStringLiteral("0 16px");
    const QString selected = Theme::filledButton(selector, Theme::lightPrimary, Theme::Radius::tiny, padding, {});
    const QString other = Theme::filledButton(selector, Theme::grey500Alpha102, Theme::Radius::tiny, padding, {});
    m_in->setStyleSheet(entry ? selected : other);
    m_out->setStyleSheet(entry ? other : selected);
    m_quantityCaption->setText(QStringLiteral("Selecione a quantidade a ser ")
        + (entry ? QStringLiteral("adicionada") : QStringLiteral("retirada")));
}

void StockAdjustmentDialog::save()
{
    // The button's enabled state doubles as the record that an adjustment was already posted.
    if (!m_save->isEnabled())
        return;
    // A text with "," or "." is refused here: the quantity sent is a whole number, never a rounded one.
    const QString typed = m_quantity->text();
    const std::optional<qint64> quantity = wholeQuantity(typed);
    // Both fields are checked before returning, so two errors appear together, and a field that
    // now passes has its old message hidden.
    showFitError(m_quantityError, quantity ? QString() : quantityProblem(typed));
    const QString reason = m_reason->toPlainText();
    showFitError(m_reasonError, reason.isEmpty() ? QStringLiteral("Digite o motivo / razão.") : QString());
    if (!quantity || reason.isEmpty())
        return;
    // One press, one adjustment.
    m_save->setEnabled(false);
    StockAdjustmentController::instance().create(
        m_itemId, m_itemType, reason.trimmed(), m_entry ? QStringLiteral("IN") : QStringLiteral("OUT"), *quantity);
    LifetimeGuard self {this};
    // Copied out of the dialog, because the timer may fire after the dialog and its members are
    // gone.
    std::function<void()> callback = m_callback;
    // The navigator is the timer's context, not the dialog, so closing the dialog early does not
    // cancel the callback and the caller still gets its refresh. The guard then skips just the
    // closing step. The dialog is closed before the callback runs.
    QTimer::singleShot(timings().stockAdjustmentClose, &Navigator::instance(), [self, callback] {
        if (!self.gone())
            OverlayLayer::closeContaining(self.get());
        if (callback)
            callback();
    });
}
