/*
 * Builds the whole history view once, in the constructor: a scrolling column with one card per
 * record in the order given, above a footer that stays put. Each card has a change text when there
 * is one, then a line with the user and the time. The records are read only while building and are
 * not kept, so later changes need a new dialog.
 */
#include "app/views/appointments/appointment_history_dialog.h"

#include "app/helpers/history_html.h"
#include "app/views/appointments/appointment_details_look.h"
#include "app/widgets/app_icons.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Only 1 takes the singular, so an empty history reads "0 registros".
QString AppointmentHistoryDialog::countText(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" registro") : QStringLiteral(" registros"));
}

AppointmentHistoryDialog::AppointmentHistoryDialog(std::vector<Appointment> records, QWidget* parent)
    : BrandCard(AppIcons::icon(AppIcons::Icon::Clock, Qt::white, 24), QStringLiteral("Histórico"), parent)
{
    setObjectName(QStringLiteral("historyModal"));
    subtitleLabel()->setText(countText(int(records.size())));
    subtitleLabel()->show();
    auto* scroll = new QScrollArea(this);
    // Lets the list follow the viewport's width, which the word-wrapped labels need to break their
    // lines instead of widening the list.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("historyList"));
    // The selector finds the list by its object name, so the two strings must stay the same or the
    // list loses its white background.
    scroll->setStyleSheet(Theme::rule(QStringLiteral("QScrollArea, #historyList"), {.background = Qt::white}));
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(10);
    if (records.empty()) {
        auto* empty = new QLabel(QStringLiteral("Nenhum histórico encontrado"), list);
        empty->setObjectName(QStringLiteral("historyEmptyLabel"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(Theme::css(Theme::grey600)));
        // Together with the stretch added after the loop, this one centres the message vertically.
        layout->addStretch(1);
        layout->addWidget(empty);
    }
    for (const Appointment& record : records) {
        QWidget* card = detailsCard(list);
        const QString change = record.changesToText.value_or(QString());
        // A missing change and an empty one are treated alike, and the card then carries only the
        // user and time. The text is shortened before it is sanitised, so the label gets the
        // sanitiser's own output even where the cut fell inside a tag.
        if (!change.isEmpty()) {
            // A long change shows its head and its length, as a long text in a card does.
            auto* text = new QLabel(HistoryHtml::sanitize(boundedText(change)), card);
            text->setObjectName(QStringLiteral("historyChangeLabel"));
            // Sanitised markup, with no links to follow nor pictures to fetch.
            text->setTextFormat(Qt::RichText);
            text->setTextInteractionFlags(Qt::NoTextInteraction);
            text->setOpenExternalLinks(false);
            text->setWordWrap(true);
            card->layout()->addWidget(text);
        }
        // Both values go into a single arg call, which fills the places in one pass: a user name
        // containing "%2" is left as it is. With neither value the line reads "-  ·  -".
        auto* meta
            = new QLabel(QStringLiteral("%1  ·  %2")
                             .arg(record.userName.value_or(QStringLiteral("-")),
                                 record.createdAt ? record.createdAt->toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                                  : QStringLiteral("-")),
                card);
        meta->setObjectName(QStringLiteral("historyMetaLabel"));
        // Without this QLabel guesses the format, and a user name that looks like markup would be
        // rendered as such.
        meta->setTextFormat(Qt::PlainText);
        meta->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::css(Theme::grey600)));
        card->layout()->addWidget(meta);
        layout->addWidget(card);
    }
    // Takes up the spare height, so a few cards stay at the top at their own size.
    layout->addStretch(1);
    // The list goes in once its layout is in place, as QScrollArea requires; the scroll area then
    // owns it.
    scroll->setWidget(list);
    body()->addWidget(scroll, 1);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 8, 20, 16);
    footer->addStretch(1);
    auto* close
        = detailsButton(QStringLiteral("Fechar"), QStringLiteral("historyCloseButton"), Theme::primary, false, this);
    connect(close, &QPushButton::clicked, this, [this] { closeCard(); });
    footer->addWidget(close);
    body()->addLayout(footer);
    setSizeLimits(maxWidth, heightFraction);
}
