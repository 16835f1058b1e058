/*
 * Shows one appointment in a dialog, fetched by its id, and runs the actions its status allows.
 * The first show starts load(), which finds the appointment in the full list, then gets the
 * professionals, and only then lets fill() swap the spinner for the card. The service name comes
 * last, through loadService(), into a label that fill() has made. Status changes meet in
 * changeStatus(), and m_busy keeps a second one out while the first waits. The widget can be
 * deleted during a wait, so each coroutine holds a LifetimeGuard and asks it before touching
 * members again.
 */
#include "app/views/appointments/appointment_details.h"

#include "app/controllers/appointment_controller.h"
#include "app/helpers/route_names.h"
#include "app/models/date_read.h"
#include "app/views/appointments/appointment_details_look.h"
#include "app/views/appointments/appointment_form.h"
#include "app/views/appointments/appointment_history_dialog.h"
#include "app/views/appointments/schedule_confirm_card.h"
#include "app/widgets/app_icons.h"
#include "platform/async.h"
#include "platform/clock.h"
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
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A zoned text is moved to local time: 12:00Z reads as 09:00 on a machine at UTC-3. When nothing
// can be read the result is an invalid QDateTime, which prints as empty text and which
// statusLabel() tests for.
QDateTime detailsLocal(const std::optional<QString>& text)
{
    const std::optional<QDateTime> read = dates::parseIso(text.value_or(QString()));
    return read ? read->toLocalTime() : QDateTime();
}

// The status colour, its lightness lowered by 0.15, to the colour itself.

// The rows of the appointment's cards.
const DetailsRowLook appointmentRow {
    .iconSize = 20, .iconColour = Theme::primary, .margin = 5, .spacing = 1, .valuePixelSize = 14};

} // namespace

// Only the spinner page is made here; the requests wait for the first show event. onChanged may be
// empty, as changeStatus() tests it before the call.
AppointmentDetails::AppointmentDetails(qint64 appointmentId, Changed onChanged, QWidget* parent)
    : QFrame(parent)
    , m_appointmentId(appointmentId)
    , m_onChanged(std::move(onChanged))
    , m_pages(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("appointmentDetails"));
    auto* spinnerPage = new QWidget(this);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new BusySpinner(Theme::primary, 40, spinnerPage), 0, Qt::AlignCenter);
    m_pages->addWidget(spinnerPage);
}

// The details are made without a parent, and nothing is requested until the navigator shows them
// and showEvent() runs.
OverlayLayer* AppointmentDetails::show(qint64 appointmentId, Changed onChanged)
{
    // A failed history request reports itself above the details.
    return Navigator::instance().showDialog(
        new AppointmentDetails(appointmentId, std::move(onChanged)), DialogOptions::underErrors());
}

// The end must be strictly before now to be late: with an end of 10:00, a scheduled appointment is
// "Agendado" at 10:00 and "Atrasado" a moment later. A confirmed one is never late, and a missing
// or other status falls through to "Agendado".
QString AppointmentDetails::statusLabel(const Appointment& appointment, const QDateTime& end, const QDateTime& now)
{
    if (appointment.status == QStringLiteral("CONFIRMED"))
        return QStringLiteral("Confirmado");
    // An invalid QDateTime sorts before every valid one, so without isValid() an appointment with
    // no readable end would count as late.
    if (appointment.status == QStringLiteral("SCHEDULED") && end.isValid() && end < now)
        return QStringLiteral("Atrasado");
    return QStringLiteral("Agendado");
}

// The colour is chosen by the label's text, so a label reworded in statusLabel() must be reworded
// here too, or it falls through to blue.
QColor AppointmentDetails::statusColor(const Appointment& appointment, const QDateTime& end, const QDateTime& now)
{
    const QString label = statusLabel(appointment, end, now);
    if (label == QLatin1String("Confirmado"))
        return Theme::success;
    if (label == QLatin1String("Atrasado"))
        return Theme::formError;
    return Theme::blueA200;
}

// Empty until fill() has run. It holds the buttons made by fill()'s add, so "Fechar", which is
// made apart from them, is not in it.
QStringList AppointmentDetails::actionNames() const { return m_actions; }

// A widget can be shown more than once, for example after being hidden; m_started lets only the
// first show start the requests.
void AppointmentDetails::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    spawn(load());
}

// The two requests fail differently. A failed appointment list is logged and leaves the list
// empty, which ends like an unknown id; a failed professionals list is thrown on while the dialog
// is still there.
QCoro::Task<void> AppointmentDetails::load()
{
    // Made before the first wait, so that it can tell afterwards whether the widget was deleted in
    // the meantime. Past that point members are reached through self.
    LifetimeGuard self {this};
    std::vector<Appointment> appointments;
    try {
        appointments = co_await ApiService::getAppointments();
    } catch (...) {
        Log::caught("Detalhes do agendamento");
    }
    if (self.gone())
        co_return;
    for (const Appointment& appointment : appointments) {
        // The id is optional, and an empty one equals no number, so an appointment without an id
        // is passed over.
        if (appointment.id == self->m_appointmentId) {
            self->m_appointment = appointment;
            break;
        }
    }
    // Reached for an id that is not in the list and also after a failed request, since both leave
    // m_appointment empty.
    if (!self->m_appointment) {
        Navigator::instance().showDialog(DialogCard::message(QStringLiteral("Erro"),
            QStringLiteral("Agendamento não encontrado."), QStringLiteral("Fechar"),
            {QStringLiteral("appointmentMissingDialog"), QStringLiteral("appointmentMissingText"),
                QStringLiteral("appointmentMissingCloseButton")}));
        // The message has a dialog of its own, so it stays up when the details close beneath it.
        OverlayLayer::closeContaining(self.get());
        co_return;
    }
    if (!self->m_professionals) {
        // Without the professionals the spinner stays until the dialog is closed.
        std::vector<Professional> employees;
        try {
            employees = co_await ApiService::getProfessionals();
        } catch (...) {
            // With the widget alive the error goes on to whoever runs the task, and m_loading
            // stays true. Once the widget is gone, the error is only logged.
            if (!self.gone())
                throw;
            Log::caught("Profissionais do agendamento");
            co_return;
        }
        if (self.gone())
            co_return;
        self->m_professionals = std::move(employees);
    }
    // isLoading() turns false only here, when both the appointment and the professionals are in
    // place for fill().
    self->m_loading = false;
    self->fill();
}

// Serves both the professional and the creator of the appointment. "N/A" covers a missing id, a
// list not yet loaded, an id not in the list and an employee without a name.
QString AppointmentDetails::professionalName(const std::optional<qint64>& id) const
{
    if (id && m_professionals) {
        for (const Professional& employee : *m_professionals) {
            if (employee.id == id)
                return employee.name.value_or(QStringLiteral("N/A"));
        }
    }
    return QStringLiteral("N/A");
}

// Needs m_appointment to be set, as it is read without a test, and m_professionals for the names.
// It builds a whole new card on each call instead of updating the old one.
void AppointmentDetails::fill()
{
    const Appointment& appointment = *m_appointment;
    const QDateTime start = detailsLocal(appointment.startedAt);
    const QDateTime end = detailsLocal(appointment.endedAt);
    // Read once and used for both the colour and the pill, so the two cannot disagree when the end
    // passes while the card is being built.
    const QDateTime now = Clock::now();
    const QColor colour = statusColor(appointment, end, now);

    // removeWidget() only takes the old card out of the layout; deleteLater() then frees it from
    // the event loop. m_serviceLabel points into the old card until it is set again below.
    if (m_card) {
        m_pages->removeWidget(m_card);
        m_card->deleteLater();
    }
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("appointmentDetailsCard"));
    // The selector names the card, so the background and the round corners do not spread to the
    // widgets inside it.
    m_card->setStyleSheet(
        QStringLiteral("#appointmentDetailsCard { background: %1; border-radius: 20px; }").arg(Theme::css(Qt::white)));
    auto* layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // From a shade 15 % darker to the status colour.
    const QColor hsl = colour.toHsl();
    // A lightness of 0.50 becomes 0.35. One of 0.10 would become -0.05, outside the range
    // fromHslF() accepts, so it is held at 0.
    const QColor dark = QColor::fromHslF(
        hsl.hslHueF(), hsl.hslSaturationF(), std::clamp(hsl.lightnessF() - 0.15f, 0.0f, 1.0f), hsl.alphaF());
    auto* band = new DetailsBand(dark, colour, m_card);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(20, 16, 14, 16);
    auto* icon = new QLabel(band);
    icon->setPixmap(AppIcons::icon(AppIcons::Icon::Calendar, Qt::white, 24).pixmap(24, 24));
    bandLayout->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Detalhes do Agendamento"), band);
    title->setStyleSheet(Theme::rule(
        {}, {.text = Qt::white, .weight = QStringLiteral("bold"), .more = QStringLiteral("font-size: 18px;")}));
    bandLayout->addWidget(title);
    auto* pill = new QLabel(statusLabel(appointment, end, now), band);
    pill->setObjectName(QStringLiteral("appointmentStatusPill"));
    pill->setStyleSheet(Theme::rule({},
        {.background = Theme::whiteAlpha60,
            .text = Qt::white,
            .radius = Theme::Radius::field,
            .padding = QStringLiteral("3px 10px"),
            .weight = QStringLiteral("bold"),
            .more = QStringLiteral("font-size: 12px;")}));
    bandLayout->addWidget(pill);
    bandLayout->addStretch(1);
    auto* close = new QToolButton(band);
    close->setObjectName(QStringLiteral("appointmentDetailsCloseButton"));
    close->setIcon(AppIcons::icon(AppIcons::Icon::Close, Qt::white, 22));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    bandLayout->addWidget(close);
    layout->addWidget(band);

    auto* scroll = new QScrollArea(m_card);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("appointmentDetailsBody"));
    // Set on the scroll area, the rule reaches the body by its object name; the name here and the
    // body's must stay the same.
    scroll->setStyleSheet(
        Theme::rule(QStringLiteral("QScrollArea, #appointmentDetailsBody"), {.background = Qt::white}));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(20, 14, 20, 8);
    bodyLayout->setSpacing(10);
    // Stands for a missing value only; a customer field that is present but empty shows as empty.
    const QString dash = QStringLiteral("-");
    QWidget* people = detailsCard(body);
    people->layout()->addWidget(detailsRow(appointmentRow, AppIcons::Icon::Person, QStringLiteral("Cliente"),
        appointment.customerName.value_or(dash), QStringLiteral("detailsCustomer"), people));
    people->layout()->addWidget(detailsRow(appointmentRow, AppIcons::Icon::Clipboard, QStringLiteral("Telefone"),
        appointment.customerPhone.value_or(dash), QStringLiteral("detailsPhone"), people));
    people->layout()->addWidget(detailsRow(appointmentRow, AppIcons::Icon::List, QStringLiteral("E-mail"),
        appointment.customerEmail.value_or(dash), QStringLiteral("detailsEmail"), people));
    people->layout()->addWidget(detailsRow(appointmentRow, AppIcons::Icon::People, QStringLiteral("Profissional"),
        professionalName(appointment.professionalId), QStringLiteral("detailsProfessional"), people));
    // The end gives its time alone, as in "09:00 – 10:00" after the start's date. A time that
    // could not be read leaves its side of the dash empty.
    people->layout()->addWidget(detailsRow(appointmentRow, AppIcons::Icon::Clock, QStringLiteral("Horário"),
        start.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" – ")
            + end.toString(QStringLiteral("HH:mm")),
        QStringLiteral("detailsTime"), people));
    bodyLayout->addWidget(people);
    QWidget* service = detailsCard(body);
    QWidget* serviceRow = detailsRow(appointmentRow, AppIcons::Icon::Tag, QStringLiteral("Serviço"),
        QStringLiteral("Carregando..."), QStringLiteral("detailsService"), service);
    // Found by the object name just given to detailsRow(). If the two names differed, the pointer
    // would be null, and the branch without a service at the end uses it untested.
    m_serviceLabel = serviceRow->findChild<QLabel*>(QStringLiteral("detailsService"));
    service->layout()->addWidget(serviceRow);
    bodyLayout->addWidget(service);
    // A note that holds nothing but the tag becomes empty here, so it gets no card.
    const QString note = withoutBlockTag(appointment.note.value_or(QString()));
    if (!note.isEmpty()) {
        QWidget* noteCard = detailsCard(body);
        noteCard->layout()->addWidget(detailsRow(appointmentRow, AppIcons::Icon::Pencil, QStringLiteral("Observações"),
            note, QStringLiteral("detailsNote"), noteCard));
        bodyLayout->addWidget(noteCard);
    }
    QWidget* created = detailsCard(body);
    created->layout()->addWidget(detailsRow(appointmentRow, AppIcons::Icon::Person, QStringLiteral("Criado por"),
        professionalName(appointment.createdById), QStringLiteral("detailsCreatedBy"), created));
    created->layout()->addWidget(detailsRow(appointmentRow, AppIcons::Icon::Calendar, QStringLiteral("Criado em"),
        appointment.createdAt ? appointment.createdAt->toString(QStringLiteral("dd/MM/yyyy HH:mm")) : dash,
        QStringLiteral("detailsCreatedAt"), created));
    bodyLayout->addWidget(created);
    bodyLayout->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 10, 20, 16);
    footer->setSpacing(8);
    auto* closeButton
        = detailsButton(QStringLiteral("Fechar"), QStringLiteral("detailsFecharButton"), Theme::grey700, false, m_card);
    connect(closeButton, &QPushButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    footer->addWidget(closeButton);
    footer->addStretch(1);
    // Cleared so that a second fill() does not list the previous card's buttons as well.
    m_actions.clear();
    // Making the button, connecting it and noting its name in one place keeps actionNames() in
    // step with the footer. The details are the connection's context, so no slot runs after they
    // are deleted.
    auto add = [&](const QString& text, const QString& name, const QColor& c, bool filled, auto slot) {
        QPushButton* button = detailsButton(text, name, c, filled, m_card);
        connect(button, &QPushButton::clicked, this, slot);
        footer->addWidget(button);
        m_actions << name;
    };
    add(QStringLiteral("Histórico"), QStringLiteral("detailsHistoryButton"), Theme::primary, false,
        [this] { showHistory(); });
    // A missing status or any other, such as CANCELED, adds nothing, which leaves only closing and
    // the history.
    const QString status = appointment.status.value_or(QString());
    if (status == QLatin1String("CONFIRMED")) {
        add(QStringLiteral("Reabrir"), QStringLiteral("detailsReopenButton"), Theme::primary, false,
            [this] { setStatus(QStringLiteral("SCHEDULED")); });
        add(QStringLiteral("Nova Venda"), QStringLiteral("detailsNewSaleButton"), Theme::success, true,
            [this] { newSale(); });
    } else if (status == QLatin1String("SCHEDULED")) {
        add(QStringLiteral("Cancelar"), QStringLiteral("detailsCancelButton"), Theme::formError, false,
            [this] { confirmCancel(); });
        add(QStringLiteral("Confirmar"), QStringLiteral("detailsConfirmButton"), Theme::success, true,
            [this] { setStatus(QStringLiteral("CONFIRMED")); });
        add(QStringLiteral("Editar"), QStringLiteral("detailsEditButton"), Theme::primary, true, [this] { edit(); });
    }
    layout->addLayout(footer);
    m_pages->addWidget(m_card);
    m_pages->setCurrentWidget(m_card);
    setFixedWidth(maxWidth);
    // The height follows the content up to 85 % of the parent. In a parent 800 px high the limit
    // is 680: a band of 56 and a body of 400 give 526, which is used; a body of 700 gives 826, so
    // 680 is used and the body scrolls. Without a parent no height is fixed.
    if (parentWidget())
        setFixedHeight(std::min(int(parentWidget()->height() * heightFraction),
            band->sizeHint().height() + body->sizeHint().height() + 70));

    // Kept last because both branches write to the label made above. Without a service id there is
    // nothing to ask for, and the loading text is replaced at once.
    if (appointment.serviceId)
        spawn(loadService(*appointment.serviceId));
    else
        m_serviceLabel->setText(QStringLiteral("N/A"));
}

// The service's name is an extra: a failed request is logged and not passed on, and the label then
// shows "N/A", as it does for an unknown id or a service without a name. The rest of the card can
// be used while this waits.
QCoro::Task<void> AppointmentDetails::loadService(qint64 serviceId)
{
    LifetimeGuard self {this};
    QString name = QStringLiteral("N/A");
    try {
        const std::vector<Service> services = co_await ApiService::getServices();
        for (const Service& service : services) {
            if (service.id == serviceId && service.name) {
                name = *service.name;
                break;
            }
        }
    } catch (...) {
        Log::caught("Serviço do agendamento");
    }
    if (!self.gone() && self->m_serviceLabel)
        self->m_serviceLabel->setText(name);
}

// Used by the buttons that need no confirmation, hence the null layer. Calls before the
// appointment is loaded, or while another change is being saved, are ignored.
void AppointmentDetails::setStatus(const QString& status)
{
    if (!m_appointment || m_busy)
        return;
    spawn(changeStatus(status, nullptr));
}

// Callers make sure that m_appointment is set and m_busy is false. The status is taken by value
// because a reference to the caller's temporary would dangle after the first wait. The QPointer
// turns null if the confirmation is deleted in the meantime.
QCoro::Task<void> AppointmentDetails::changeStatus(QString status, QPointer<OverlayLayer> confirmation)
{
    LifetimeGuard self {this};
    const Appointment appointment = *m_appointment;
    // Copied because the details may be deleted during the wait, while a change that was saved
    // must still be reported.
    const Changed onChanged = m_onChanged;
    // Set before the wait, so a second click cannot start another change in between.
    m_busy = true;
    // Disabling the card disables all its buttons, the closing ones included.
    if (m_card)
        m_card->setEnabled(false);
    // The times go back as they were read: a zoned text in UTC, a zone-less one local.
    const QDateTime start = dates::parseIso(appointment.startedAt.value_or(QString())).value_or(QDateTime());
    const QDateTime end = dates::parseIso(appointment.endedAt.value_or(QString())).value_or(QDateTime());
    // The update takes the appointment's other fields along with the status, so they are sent back
    // as they were loaded. A missing id is sent as "0".
    const bool saved = co_await AppointmentController::shared().updateAppointment(
        QString::number(appointment.id.value_or(0)), appointment.professionalId, appointment.note,
        appointment.customerId, status, appointment.serviceId, start, end);
    // Done whatever the result, so that after a failure the card can be used again.
    if (!self.gone()) {
        self->m_busy = false;
        if (self->m_card)
            self->m_card->setEnabled(true);
    }
    // After a failure neither dialog is closed and onChanged is not called.
    if (!saved)
        co_return;
    if (confirmation)
        confirmation->close();
    if (!self.gone())
        OverlayLayer::closeContaining(self.get());
    // Outside the test for a deleted widget on purpose: the saved change concerns the caller even
    // when the details were closed first.
    if (onChanged)
        onChanged();
}

// Only asks; the appointment changes when the confirming button is clicked. Returns the
// confirmation's layer, or null before the appointment is loaded.
OverlayLayer* AppointmentDetails::confirmCancel()
{
    if (!m_appointment)
        return nullptr;
    auto* back = detailsButton(
        QStringLiteral("Voltar"), QStringLiteral("cancelConfirmBackButton"), Theme::grey700, false, nullptr);
    auto* confirm = detailsButton(
        QStringLiteral("Confirmar"), QStringLiteral("cancelConfirmButton"), Theme::formError, true, nullptr);
    DialogCard* card = ScheduleConfirmCard::build(
        {QStringLiteral("appointmentCancelConfirm"), QStringLiteral("cancelConfirmCloseButton"), AppIcons::Icon::Close,
            Theme::formError, QStringLiteral("Cancelar agendamento"),
            QStringLiteral("Deseja realmente cancelar este agendamento?")},
        back, confirm);
    // Held as a QPointer because the layer may be gone by the time changeStatus() wants to close
    // it.
    QPointer<OverlayLayer> layer = Navigator::instance().showDialog(card);
    // With the details as context, the connection ends when they are deleted, so the captured this
    // is valid whenever the slot runs.
    connect(confirm, &QPushButton::clicked, this, [this, layer, confirm] {
        if (m_busy)
            return;
        // This button lies outside m_card, so the disabling in changeStatus() does not reach it.
        confirm->setEnabled(false);
        spawn(changeStatus(QStringLiteral("CANCELED"), layer));
    });
    return layer;
}

// The form receives this dialog's own layer and closes it after a successful save, so the old
// values do not stay on screen. m_onChanged is then called by the form instead of by
// changeStatus().
void AppointmentDetails::edit()
{
    if (!m_appointment)
        return;
    AppointmentForm::show(
        detailsLocal(m_appointment->startedAt), m_appointment, m_onChanged, {OverlayLayer::containing(this)});
}

void AppointmentDetails::newSale() { Navigator::instance().pushNamed(Routes::home, 0); }

void AppointmentDetails::showHistory() { spawn(historyTask()); }

// Works from the id alone, so it does not need the loaded appointment. A failure is passed on
// while the details are there and only logged once they are gone.
QCoro::Task<void> AppointmentDetails::historyTask()
{
    LifetimeGuard self {this};
    std::vector<Appointment> records;
    try {
        records = co_await ApiService::getHistoryAppointment(m_appointmentId);
    } catch (...) {
        if (!self.gone())
            throw;
        Log::caught("Histórico do agendamento");
        co_return;
    }
    // Details closed during the wait open no history afterwards.
    if (self.gone())
        co_return;
    Navigator::instance().showDialog(new AppointmentHistoryDialog(std::move(records)));
}
