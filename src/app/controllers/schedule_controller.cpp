/*
 * Loads appointments, blocks and professionals, turns them into calendar items and passes taps on
 * the calendar to whichever opener is installed. Each reload, from the timer, a selection or a
 * closed dialog, ends in loadCalendarAppointments, which takes a ticket so that overlapping
 * reloads do not overwrite newer items. The professionals are fetched once and shared by reloads
 * that run at the same time. start() has to be called before the timer runs, since the constructor
 * only connects it. Code that resumes after a wait checks a lifetime guard before it touches
 * members.
 */
#include "app/controllers/schedule_controller.h"

#include "platform/async.h"
#include "platform/clock.h"
#include "platform/lifetime_guard.h"
#include "platform/local_store.h"
#include "platform/off_thread.h"
#include "platform/timings.h"
#include "services/api_error.h"
#include "services/api_service.h"
#include "services/store_keys.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

namespace {

ScheduleOpener*& currentOpener()
{
    static ScheduleOpener* opener = nullptr;
    return opener;
}

// Up to this many appointments and blocks cost less made into items on the spot than handed to a worker.
constexpr size_t itemsBuiltOnTheSpot = 2000;

// Not a coroutine: no frame holds the worker's lambda (GCC 12 destroys a lambda temporary of a co_await twice).
QCoro::Task<std::vector<CalendarItem>> itemsOnWorker(std::vector<Appointment> appointments,
    std::vector<ScheduleBlock> blocks, std::vector<Professional> professionals, std::optional<qint64> professionalId,
    QDateTime now)
{
    // The worker's function owns its lists, so it reads nothing of the controller, which may be
    // destroyed while the items are being built.
    return OffThread::run([appointments = std::move(appointments), blocks = std::move(blocks),
                              professionals = std::move(professionals), professionalId, now] {
        return ScheduleItems::build(appointments, blocks, professionals, professionalId, now);
    });
}

} // namespace

ScheduleOpener* ScheduleOpener::current() { return currentOpener(); }

// The pointer is neither owned nor watched, so whoever installs an opener must set another one or
// null before destroying it.
void ScheduleOpener::setCurrent(ScheduleOpener* opener) { currentOpener() = opener; }

ScheduleController::ScheduleController(QObject* parent)
    : QObject(parent)
    , m_selectedDate(Clock::now())
    , m_dataSource(new AppointmentDataSource(this))
    , m_timer(new QTimer(this))
{
    connect(m_dataSource, &ScheduleModel::reset, this, &ScheduleController::itemsChanged);
    connect(m_timer, &QTimer::timeout, this, &ScheduleController::reloadWithSelected);
}

ScheduleController::~ScheduleController() = default;

void ScheduleController::start()
{
    const Json stored = LocalStore::instance().value(QString(StoreKey::scheduleRefreshSeconds));
    m_refreshIndex = 0;
    // The store holds the seconds and not the index, so a value that is absent, not an integer or
    // no longer offered leaves option 0 chosen.
    for (int i = 0; i < int(refreshOptions.size()); ++i) {
        if (stored.is_number_integer() && stored.get<qint64>() == refreshOptions[size_t(i)].seconds)
            m_refreshIndex = i;
    }
    Q_EMIT refreshOptionChanged();
    reloadAll();
    startRefreshTimer();
}

void ScheduleController::setSelectedDate(const QDateTime& date)
{
    if (date == m_selectedDate)
        return;
    m_selectedDate = date;
    Q_EMIT selectedDateChanged();
}

void ScheduleController::setDayAgendaShown(bool shown)
{
    if (shown == m_dayAgenda)
        return;
    m_dayAgenda = shown;
    Q_EMIT dayAgendaChanged();
}

std::optional<qint64> ScheduleController::selectedProfessionalId() const
{
    // No id means no filter by professional: that is the answer before the list has arrived and
    // while the row is -1, as refreshAll leaves it.
    if (!m_professionals || m_selectedRow < 0 || m_selectedRow >= int(m_professionals->size()))
        return std::nullopt;
    return (*m_professionals)[size_t(m_selectedRow)].id;
}

void ScheduleController::selectProfessional(int row)
{
    if (!m_professionals || row < 0 || row >= int(m_professionals->size()))
        return;
    m_selectedRow = row;
    Q_EMIT professionalsChanged();
    spawn(loadCalendarAppointments(selectedProfessionalId()));
}

void ScheduleController::refreshAll()
{
    if (isLoadingItems())
        return;
    m_selectedRow = -1;
    Q_EMIT professionalsChanged();
    reloadAll();
}

void ScheduleController::onRefreshOptionSelected(int index)
{
    if (index < 0 || index >= int(refreshOptions.size()) || index == m_refreshIndex)
        return;
    // Set before the write, so a store failure is reported but the chosen interval still applies
    // until the controller goes.
    m_refreshIndex = index;
    Q_EMIT refreshOptionChanged();
    try {
        LocalStore::instance().set(QString(StoreKey::scheduleRefreshSeconds), refreshOptions[size_t(index)].seconds);
    } catch (const StoreWriteError& e) {
        qWarning().noquote() << QStringLiteral("Falha ao salvar o intervalo de atualização: ")
                + QString::fromUtf8(e.what());
        Q_EMIT reloadFailed(QStringLiteral("Não foi possível salvar o intervalo de atualização."));
    }
    startRefreshTimer();
}

void ScheduleController::startRefreshTimer()
{
    m_timer->stop();
    // An option of 30 seconds waits 30 times timings().scheduleSecond. Stopping and starting again
    // makes a new choice begin with a full interval.
    m_timer->setInterval(timings().scheduleSecond * refreshOptions[size_t(m_refreshIndex)].seconds);
    m_timer->start();
}

void ScheduleController::reloadWithSelected() { spawn(loadCalendarAppointments(selectedProfessionalId())); }

// Asks for every professional's items without touching m_selectedRow, so the next timer reload
// filters by the selected row again.
void ScheduleController::reloadAll() { spawn(loadCalendarAppointments(std::nullopt)); }

void ScheduleController::setLoadingProfessionals(bool loading)
{
    if (loading == m_loadingProfessionals)
        return;
    m_loadingProfessionals = loading;
    Q_EMIT professionalsChanged();
}

QCoro::Task<void> ScheduleController::loadCalendarAppointments(std::optional<qint64> selectedProfessionalId)
{
    const LoadState::Ticket ticket = m_itemsLoad.begin();
    LifetimeGuard self {this};
    std::optional<std::vector<CalendarItem>> built;
    try {
        built = co_await LoadState::answer(
            ticket, getCalendarAppointments(selectedProfessionalId), "Agenda de uma atualização já refeita");
    } catch (...) {
        // Only the newest reload's failure gets here, and the items stay.
        if (self.gone())
            co_return;
        const QString text = UncaughtErrors::messageOf(std::current_exception());
        qWarning().noquote() << QStringLiteral("Error fetching calendar data: ") + text;
        Q_EMIT reloadFailed(text);
        co_return;
    }
    // No value means this reload has nothing to show, so the present items stay.
    if (!built)
        co_return;
    m_dataSource->setItems(std::move(*built));
    m_itemsLoad.show(ticket);
}

QCoro::Task<std::vector<Professional>> ScheduleController::fetchProfessionals()
{
    // Copies: the task's promise moves from what it is handed.
    if (m_professionals)
        co_return std::vector<Professional>(*m_professionals);
    LifetimeGuard self {this};
    if (m_fetchingProfessionals) {
        // One request for the employees, however many reloads wait for it.
        co_await qCoro(this, &ScheduleController::professionalsSettled);
        if (self.gone())
            co_return std::vector<Professional> {};
        // The signal comes after a failure as well, so the list may still be missing here; the
        // waiting reload then goes on with an empty one.
        if (m_professionals)
            co_return std::vector<Professional>(*m_professionals);
        co_return std::vector<Professional> {};
    }
    m_fetchingProfessionals = true;
    setLoadingProfessionals(true);
    std::vector<Professional> employees;
    std::exception_ptr error;
    try {
        employees = co_await ApiService::getProfessionals();
    } catch (...) {
        error = std::current_exception();
    }
    if (self.gone())
        co_return std::vector<Professional> {};
    // Cleared before professionalsSettled is emitted. If it were left set after a failure, the
    // next reload would wait for a signal that no request is going to send.
    m_fetchingProfessionals = false;
    if (error) {
        // An empty list, not a failed build: the blocks still show, and nothing is kept, so the next reload asks
        // again.
        const QString text = UncaughtErrors::messageOf(error);
        qWarning().noquote() << QStringLiteral("Falha ao buscar os profissionais: ") + text;
        setLoadingProfessionals(false);
        // Needed on this path too, or the reloads waiting in the branch above would never resume.
        Q_EMIT professionalsSettled();
        Q_EMIT reloadFailed(QStringLiteral("Não foi possível carregar os profissionais: ") + text);
        co_return std::vector<Professional> {};
    }
    std::vector<Professional> list;
    // Becomes row 0 with only a name. Employees with another profile are left out, so rows index
    // this list and not the service's reply.
    Professional everyone;
    everyone.name = QStringLiteral("Todos os Profissionais");
    list.push_back(std::move(everyone));
    for (Professional& employee : employees) {
        if (employee.profile == QLatin1String("PROFESSIONAL"))
            list.push_back(std::move(employee));
    }
    m_professionals = list;
    // Set directly and not through setLoadingProfessionals, so that one professionalsChanged()
    // announces both the list and the end of loading.
    m_loadingProfessionals = false;
    Q_EMIT professionalsChanged();
    Q_EMIT professionalsSettled();
    co_return list;
}

QCoro::Task<std::vector<CalendarItem>> ScheduleController::getCalendarAppointments(std::optional<qint64> professionalId)
{
    LifetimeGuard self {this};
    // The requests run one after another. A failure of this one or of the blocks leaves as an
    // exception and is reported by loadCalendarAppointments, while fetchProfessionals answers its
    // own failure with an empty list, so the items are still built.
    std::vector<Appointment> appointments = co_await ApiService::getAppointments();
    if (self.gone())
        co_return std::vector<CalendarItem> {};
    std::vector<ScheduleBlock> blocks = co_await ApiService::getScheduleBlocks();
    if (self.gone())
        co_return std::vector<CalendarItem> {};
    std::vector<Professional> professionals = co_await fetchProfessionals();
    if (self.gone())
        co_return std::vector<CalendarItem> {};
    // The limit is inclusive: 1,500 appointments and 500 blocks are built here, and one more of
    // either sends the work to the worker.
    if (appointments.size() + blocks.size() <= itemsBuiltOnTheSpot)
        co_return ScheduleItems::build(appointments, blocks, professionals, professionalId, Clock::now());
    co_return co_await itemsOnWorker(
        std::move(appointments), std::move(blocks), std::move(professionals), professionalId, Clock::now());
}

ScheduleOpener::Changed ScheduleController::reloadCallback(bool withSelected)
{
    // The callback holds the guard because a dialog may call it after the controller is gone; it
    // then does nothing.
    LifetimeGuard self {this};
    return [self, withSelected] {
        if (self.gone())
            return;
        if (withSelected)
            self->reloadWithSelected();
        else
            self->reloadAll();
    };
}

void ScheduleController::tapItem(const CalendarItem& item, TapSource source)
{
    ScheduleOpener* opener = ScheduleOpener::current();
    if (!opener)
        return;
    // The notes carry the id: a block has the prefix and then its number, an appointment the
    // number alone. Text that is not a number opens nothing.
    if (item.notes.startsWith(ScheduleItems::blockPrefix)) {
        bool ok = false;
        const qint64 id = item.notes.mid(ScheduleItems::blockPrefix.size()).toLongLong(&ok);
        if (ok)
            opener->openBlockDetails(id, reloadCallback(true));
        // Returns even when the number cannot be read, so a block is never taken for an
        // appointment.
        return;
    }
    bool ok = false;
    const qint64 id = item.notes.toLongLong(&ok);
    if (ok)
        opener->openAppointmentDetails(id, reloadCallback(source == TapSource::DayAgenda));
}

void ScheduleController::tapSlot(const QDateTime& start)
{
    // The date is selected even when no opener is installed, and the new appointment starts from
    // this rounded value.
    setSelectedDate(ScheduleItems::floorToFiveMinutes(start));
    if (ScheduleOpener* opener = ScheduleOpener::current())
        opener->openAppointmentNew(m_selectedDate, reloadCallback(true));
}

void ScheduleController::tapDay(const QDate& day)
{
    const QDateTime tapped = ScheduleItems::floorToFiveMinutes(QDateTime(day, QTime(0, 0)));
    // A second tap on the day whose agenda is open closes it and keeps the selected date and time.
    // With the 5th open, tapping the 5th closes it, while tapping the 6th moves the agenda there.
    if (m_dayAgenda && day == m_selectedDate.date()) {
        setDayAgendaShown(false);
        return;
    }
    // Selected before the agenda is shown, so that listeners to dayAgendaChanged() already find
    // the new day.
    setSelectedDate(tapped);
    setDayAgendaShown(true);
}

void ScheduleController::newAppointment()
{
    // Rounded here because m_selectedDate starts as the current time and may hold any minute; the
    // selection itself is not changed.
    if (ScheduleOpener* opener = ScheduleOpener::current())
        opener->openAppointmentNew(ScheduleItems::floorToFiveMinutes(m_selectedDate), reloadCallback(true));
}
