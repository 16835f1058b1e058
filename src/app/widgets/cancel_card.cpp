/*
 * Prepares the look of a cancellation card as plain settings, and adds a field for a reason to a
 * card already built from them. setup only fills a DialogCardSetup and creates no widget, while
 * addReason needs the finished DialogCard because it puts its widgets into that card's body.
 */
#include "app/widgets/cancel_card.h"

#include "platform/ui/text_style.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
constexpr int cancelCardRadius = 16;
constexpr int cancelCardInset = 16;
} // namespace

DialogCardSetup CancelCard::setup(const Look& look)
{
    DialogCardSetup setup;
    setup.objectName = look.cardName;
    setup.background = QColor(Qt::white);
    setup.radius = cancelCardRadius;
    setup.fixedWidth = look.width;
    // No side margins here, so each part brings its own inset: the head, the button row and the
    // box in addReason all use cancelCardInset.
    setup.margins = QMargins(0, 0, 0, cancelCardInset);
    setup.spacing = 12;
    DialogCardSetup::Head head {look.head, AppIcons::pixmap(look.icon, look.red, 22),
        AppIcons::icon(AppIcons::Icon::Close, look.red, 20), look.closeName};
    head.margins = QMargins(cancelCardInset, 12, 10, 12);
    setup.head = head;
    setup.title = DialogCardSetup::Text(look.title)
                      .styled(QStringLiteral("color: %1; font-weight: bold; font-size: 16px;").arg(look.red.name()))
                      .unwrapped()
                      .aligned({});
    setup.buttonRow = DialogCardSetup::ButtonRow::Trailing;
    setup.buttonSpacing = -1;
    setup.buttonMargins = QMargins(cancelCardInset, 0, cancelCardInset, 0);
    return setup;
}

CancelCard::Reason CancelCard::addReason(DialogCard* card, const ReasonLook& look)
{
    auto* box = new QVBoxLayout;
    box->setContentsMargins(cancelCardInset, 0, cancelCardInset, 0);
    box->setSpacing(6);
    Reason reason;
    reason.field = new QPlainTextEdit(card);
    reason.field->setObjectName(look.fieldName);
    reason.field->setPlaceholderText(look.hint);
    reason.field->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 10px;"
                                               " padding: 4px; background: white; }")
                                    .arg(Theme::css(Theme::coolGrey300)));
    // Three text lines plus the frame and 8 pixels at top and bottom: a line spacing of 17 and a
    // frame of 1 give 51 + 18 = 69.
    reason.field->setFixedHeight(3 * reason.field->fontMetrics().lineSpacing() + 2 * (reason.field->frameWidth() + 8));
    box->addWidget(reason.field);
    // Without an error text the returned error stays null, so callers test it before showing it.
    if (!look.errorText.isEmpty()) {
        reason.error = TextStyle::label(
            look.errorText, {.pixelSize = 12, .colour = Theme::formError, .wrap = true}, card, look.errorName);
        reason.error->hide();
        box->addWidget(reason.error);
    }
    card->body()->addLayout(box);
    // Focus given to the card goes on to the field, so typing can start at once.
    card->setFocusProxy(reason.field);
    return reason;
}
