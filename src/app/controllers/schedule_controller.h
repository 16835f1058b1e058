#pragma once

#include "app/controllers/appointment_data_source.h"
#include "app/controllers/schedule_opener.h"
#include "app/helpers/schedule_items.h"
#include "app/models/professional.h"
#include "platform/load_state.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <chrono>
#include <optional>
#include <vector>

class QTimer;

// The schedule section's state: the selected date, professional and refresh interval, the calendar items and
// their reloads, and where a tap on the calendar leads.
class ScheduleController : public QObject {
    Q_OBJECT

public:
    struct RefreshOption {
        const char* label;
        int seconds;
    };
    static constexpr std::array<RefreshOption, 4> refreshOptions {
        {{"1 min", 60}, {"5 min", 300}, {"15 min", 900}, {"30 min", 1800}}};

    // Which view a tap came from: the reload after a change differs.
    enum class TapSource { TimeGrid, Month, DayAgenda };

    explicit ScheduleController(QObject* parent = nullptr);
    ~ScheduleController() override;

    // Reads the stored interval, starts the reload of all professionals and the periodic reload.
    void start();

    QDateTime selectedDate() const { return m_selectedDate; }
    void setSelectedDate(const QDateTime& date);
    bool isDayAgendaShown() const { return m_dayAgenda; }
    void setDayAgendaShown(bool shown);

    AppointmentDataSource* dataSource() const { return m_dataSource; }
    const std::vector<CalendarItem>& items() const { return m_dataSource->items(); }
    // The items' load: loading until the newest reload answers; a failure keeps the items shown.
    const LoadState& itemsLoad() const { return m_itemsLoad; }
    bool isLoadingItems() const { return m_itemsLoad.phase() == LoadState::Phase::Loading; }
    bool isLoadingProfessionals() const { return m_loadingProfessionals; }

    // Absent until loaded once; then "Todos os Profissionais" and the unit's professionals.
    const std::optional<std::vector<Professional>>& professionals() const { return m_professionals; }
    int selectedProfessionalRow() const { return m_selectedRow; }
    std::optional<qint64> selectedProfessionalId() const;
    // A tap on a row of the list: it becomes the selected one, and its items are loaded.
    void selectProfessional(int row);
    // "Atualizar": no professional selected, every professional's items.
    void refreshAll();

    int refreshOptionIndex() const { return m_refreshIndex; }
    void onRefreshOptionSelected(int index);
    void startRefreshTimer();
    const QTimer* refreshTimer() const { return m_timer; }

    // Replaces the items with those of the professional (all without one). A failure keeps the items shown.
    QCoro::Task<void> loadCalendarAppointments(std::optional<qint64> selectedProfessionalId = std::nullopt);
    // A failed request gives an empty list (and the reloadFailed message); nothing is kept, so the next call asks
    // again.
    QCoro::Task<std::vector<Professional>> fetchProfessionals();
    QCoro::Task<std::vector<CalendarItem>> getCalendarAppointments(std::optional<qint64> professionalId);
    void reloadWithSelected();
    void reloadAll();

    void tapItem(const CalendarItem& item, TapSource source);
    void tapSlot(const QDateTime& start);
    void tapDay(const QDate& day);
    // "Novo Agendamento": the form at the selected date, its minute cut down to a multiple of 5.
    void newAppointment();

    // Tests only: the length of one second of the refresh interval.

Q_SIGNALS:
    void itemsChanged();
    void professionalsChanged();
    void selectedDateChanged();
    void dayAgendaChanged();
    void refreshOptionChanged();
    void reloadFailed(const QString& message);
    void professionalsSettled();

private:
    void setLoadingProfessionals(bool loading);
    ScheduleOpener::Changed reloadCallback(bool withSelected);

    QDateTime m_selectedDate;
    AppointmentDataSource* m_dataSource;
    int m_selectedRow = -1;
    bool m_loadingProfessionals = true;
    bool m_dayAgenda = false;
    int m_refreshIndex = 0;
    QTimer* m_timer;
    std::optional<std::vector<Professional>> m_professionals;
    bool m_fetchingProfessionals = false;
    LoadState m_itemsLoad;
};
