/*
 * Shows one schedule block in a dialog and lets the user edit or remove it. The first show event
 * starts load(), which fetches the blocks and the professionals, stores the match in m_block and
 * has fill() build the card in place of the spinner. Until then m_block is empty, and edit() and
 * confirmRemoval() do nothing. The dialog may be gone when a request ends, so load() and remove()
 * ask a LifetimeGuard before they go on with it. Both edit() and remove() copy what they still
 * need before closing the dialog.
 */
#include "app/views/appointments/schedule_block_details.h"

#include "app/controllers/appointment_controller.h"
#include "app/models/appointment.h"
#include "app/models/date_read.h"
#include "app/views/appointments/appointment_details_look.h"
#include "app/views/appointments/appointment_form.h"
#include "app/views/appointments/schedule_confirm_card.h"
#include "app/widgets/app_icons.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The rows of the block's card, in the block's red.
const DetailsRowLook blockRow {
    .iconSize = 22, .iconColour = Theme::formError, .margin = 6, .spacing = 2, .valuePixelSize = 15};

// Makes the footer buttons and those of the confirmation, which pass no parent because the card
// takes them in. The red style has its own fill for the disabled state, which the confirming
// button gets while a removal runs.
QPushButton* blockDetailsButton(const QString& text, const QString& name, bool red, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(red ? Theme::filledButton(QStringLiteral("QPushButton"), Theme::formError,
                                    Theme::Radius::medium, QStringLiteral("9px 18px"))
                + Theme::rule(QStringLiteral("QPushButton:disabled"), {.background = Theme::red300})
                              : Theme::quietButton(QStringLiteral("QPushButton"), Theme::grey400, Theme::Radius::medium,
                                  QStringLiteral("8px 18px")));
    return button;
}
} // namespace

ScheduleBlockDetails::ScheduleBlockDetails(qint64 blockId, Changed onChanged, QWidget* parent)
    : QFrame(parent)
    , m_blockId(blockId)
    , m_onChanged(std::move(onChanged))
    , m_pages(new QStackedLayout(this))
    , m_spinner(new BusySpinner(Theme::formError, 40, this))
    , m_card(new QWidget(this))
{
    setObjectName(QStringLiteral("scheduleBlockDetails"));
    m_card->setObjectName(QStringLiteral("scheduleBlockDetailsCard"));
    // A stacked layout stretches its page over the whole area; the extra widget lets the spinner
    // stay centred at its own size. Added first, this page is the one shown until fill() switches.
    auto* spinnerPage = new QWidget(this);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(spinnerPage);
    m_pages->addWidget(m_card);
}

OverlayLayer* ScheduleBlockDetails::show(qint64 blockId, Changed onChanged)
{
    // A failed removal shows the error above both dialogs.
    return Navigator::instance().showDialog(
        new ScheduleBlockDetails(blockId, std::move(onChanged)), DialogOptions::underErrors());
}

void ScheduleBlockDetails::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // A widget can be shown more than once, but a second load() would make fill() put a second
    // layout on m_card.
    if (m_started)
        return;
    m_started = true;
    spawn(load());
}

QCoro::Task<void> ScheduleBlockDetails::load()
{
    LifetimeGuard self {this};
    // Id, block and name are kept in locals, so no member is read between the requests, when the
    // dialog may already be gone.
    const qint64 id = m_blockId;
    std::optional<ScheduleBlock> found;
    QString name;
    try {
        const std::vector<ScheduleBlock> blocks = co_await ApiService::getScheduleBlocks();
        for (const ScheduleBlock& block : blocks) {
            if (block.id == id) {
                found = block;
                break;
            }
        }
        if (found) {
            const std::vector<Professional> employees = co_await ApiService::getProfessionals();
            for (const Professional& employee : employees) {
                // An employee without an id is passed over, so an unset id cannot count as a
                // match.
                if (employee.id && employee.id == found->professionalId) {
                    name = employee.name.value_or(QString());
                    break;
                }
            }
        }
    } catch (...) {
        // A block that cannot be had closes its dialog without a message.
        Log::caught("Detalhes do bloqueio");
        // A failure in the second request lands here too, so a block already found is dropped and
        // the dialog closes.
        found.reset();
    }
    if (self.gone())
        co_return;
    if (!found) {
        OverlayLayer::closeContaining(self.get());
        co_return;
    }
    // Must come before fill(), which dereferences m_block; from here on isLoading() is false.
    self->m_block = ScheduleBlockRecord::fromBlock(*found);
    // Also the text when the block's professional is not in the list or has no name.
    self->m_professionalName = name.isEmpty() ? QStringLiteral("Todos os profissionais") : name;
    self->fill();
}

// Builds the card from m_block, which must be set, and runs once per dialog, at the end of load().
void ScheduleBlockDetails::fill()
{
    const ScheduleBlockRecord& block = *m_block;
    setFixedWidth(maxWidth);
    m_card->setStyleSheet(QStringLiteral("#scheduleBlockDetailsCard { background: %1; border-radius: 20px; }")
                              .arg(Theme::css(Qt::white)));
    auto* layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* band = new DetailsBand(Theme::dangerDeep, Theme::dangerDark, m_card);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(20, 16, 14, 16);
    auto* icon = new QLabel(band);
    icon->setPixmap(AppIcons::icon(AppIcons::Icon::Lock, Qt::white, 24).pixmap(24, 24));
    bandLayout->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Bloqueio de Horário"), band);
    title->setStyleSheet(Theme::rule(
        {}, {.text = Qt::white, .weight = QStringLiteral("bold"), .more = QStringLiteral("font-size: 18px;")}));
    bandLayout->addWidget(title);
    auto* chip = new QLabel(block.allDay ? QStringLiteral("Dia inteiro") : QStringLiteral("Parcial"), band);
    chip->setObjectName(QStringLiteral("blockDetailsChip"));
    chip->setStyleSheet(Theme::chip(Theme::whiteAlpha50, Qt::white, Theme::Radius::field, QStringLiteral("3px 10px"))
        + QStringLiteral(" font-size: 12px;"));
    bandLayout->addWidget(chip);
    bandLayout->addStretch(1);
    auto* close = new QToolButton(band);
    close->setObjectName(QStringLiteral("blockDetailsCloseButton"));
    close->setIcon(AppIcons::icon(AppIcons::Icon::Close, Qt::white, 22));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    bandLayout->addWidget(close);
    layout->addWidget(band);

    auto* body = new QWidget(m_card);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(22, 14, 22, 8);
    const QString dateTime = QStringLiteral("dd/MM/yyyy HH:mm");
    // A partial block from 14:00 to 15:30 reads as its day followed by 14:00 – 15:30; the end
    // gives its time alone, without a day.
    const QString span = block.allDay
        ? QString(block.start.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" — Dia inteiro"))
        : block.start.toString(dateTime) + QStringLiteral(" – ") + block.end.toString(QStringLiteral("HH:mm"));
    bodyLayout->addWidget(detailsRow(blockRow, AppIcons::Icon::Person, QStringLiteral("Profissional"),
        m_professionalName, QStringLiteral("blockDetailsProfessional"), body));
    bodyLayout->addWidget(detailsRow(
        blockRow, AppIcons::Icon::Clock, QStringLiteral("Horário"), span, QStringLiteral("blockDetailsSpan"), body));
    // The tag is stripped for display only: m_block keeps the reason whole. A reason that is empty
    // without it gets no row.
    const QString reason = withoutBlockTag(block.reason);
    if (!reason.isEmpty())
        bodyLayout->addWidget(detailsRow(blockRow, AppIcons::Icon::Clipboard, QStringLiteral("Motivo"), reason,
            QStringLiteral("blockDetailsReason"), body));
    bodyLayout->addWidget(detailsRow(blockRow, AppIcons::Icon::Calendar, QStringLiteral("Criado em"),
        block.start.toString(dateTime), QStringLiteral("blockDetailsCreated"), body));
    layout->addWidget(body);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(22, 8, 22, 18);
    footer->setSpacing(10);
    auto* closeButton
        = blockDetailsButton(QStringLiteral("Fechar"), QStringLiteral("blockDetailsFecharButton"), false, m_card);
    connect(closeButton, &QPushButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    footer->addWidget(closeButton);
    footer->addStretch(1);
    auto* editButton
        = blockDetailsButton(QStringLiteral("Editar"), QStringLiteral("blockDetailsEditButton"), false, m_card);
    connect(editButton, &QPushButton::clicked, this, &ScheduleBlockDetails::edit);
    footer->addWidget(editButton);
    auto* removeButton
        = blockDetailsButton(QStringLiteral("Remover"), QStringLiteral("blockDetailsRemoveButton"), true, m_card);
    removeButton->setIcon(AppIcons::icon(AppIcons::Icon::Bin, Qt::white, 16));
    connect(removeButton, &QPushButton::clicked, this, [this] { confirmRemoval(); });
    footer->addWidget(removeButton);
    layout->addLayout(footer);
    // Switched once the card is complete; adjustSize() then fits the dialog to it at the fixed
    // width.
    m_pages->setCurrentWidget(m_card);
    adjustSize();
}

void ScheduleBlockDetails::edit()
{
    if (!m_block)
        return;
    // Copied because closing the dialog may destroy it, and the form is opened after that.
    const ScheduleBlockRecord block = *m_block;
    // The form is given an appointment, so the block travels as one with the status BLOCKED, its
    // own id and its reason unstripped.
    const Appointment record = Appointment::build(block.id, block.professionalId, block.reason,
        QStringLiteral("BLOCKED"), dates::toLocalIsoMs(block.start), dates::toLocalIsoMs(block.end));
    const Changed onChanged = m_onChanged;
    OverlayLayer::closeContaining(this);
    AppointmentForm::show(block.start, record, onChanged);
}

OverlayLayer* ScheduleBlockDetails::confirmRemoval()
{
    if (!m_block)
        return nullptr;
    auto* cancel
        = blockDetailsButton(QStringLiteral("Cancelar"), QStringLiteral("blockRemoveCancelButton"), false, nullptr);
    auto* confirm
        = blockDetailsButton(QStringLiteral("Remover"), QStringLiteral("blockRemoveConfirmButton"), true, nullptr);
    confirm->setIcon(AppIcons::icon(AppIcons::Icon::Bin, Qt::white, 16));
    DialogCard* card
        = ScheduleConfirmCard::build({QStringLiteral("blockRemoveConfirm"), QStringLiteral("blockRemoveCloseButton"),
                                         AppIcons::Icon::Lock, Theme::formError, QStringLiteral("Remover bloqueio"),
                                         QStringLiteral("Deseja realmente remover este bloqueio de horário?")},
            cancel, confirm);
    // A QPointer, since the confirmation can be closed before the removal ends; it then turns null
    // instead of dangling.
    QPointer<OverlayLayer> layer = Navigator::instance().showDialog(card, DialogOptions::underErrors());
    // With this as context the connection ends with the dialog, so the lambda cannot run on a
    // destroyed one.
    connect(confirm, &QPushButton::clicked, this, [this, layer, confirm] {
        // Holds for a second confirmation opened while the first one's removal still runs, which a
        // disabled button would not cover.
        if (m_removing)
            return;
        confirm->setEnabled(false);
        spawn(remove(layer));
    });
    return layer;
}

// Takes the pointer by value: a coroutine copies its parameters into its own frame, where they
// outlast the click handler that started it.
QCoro::Task<void> ScheduleBlockDetails::remove(QPointer<OverlayLayer> confirmation)
{
    LifetimeGuard self {this};
    m_removing = true;
    try {
        co_await AppointmentController::removeBlock(m_blockId);
    } catch (...) {
        if (!self.gone())
            self->m_removing = false;
        // The button is found by the name given in confirmRemoval(), so the two names must change
        // together. Enabled again, it lets the user retry.
        if (confirmation) {
            if (auto* button = confirmation->findChild<QPushButton*>(QStringLiteral("blockRemoveConfirmButton")))
                button->setEnabled(true);
        }
        // The dialogs stay open and the error goes on to whoever runs the task.
        throw;
    }
    if (self.gone())
        co_return;
    // Copied before the dialogs close, as this object may go with them. The upper dialog closes
    // first, then the one below it, and the callback runs last.
    const Changed onChanged = self->m_onChanged;
    if (confirmation)
        confirmation->close();
    OverlayLayer::closeContaining(self.get());
    if (onChanged)
        onChanged();
}
