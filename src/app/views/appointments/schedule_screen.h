#pragma once

#include "app/controllers/schedule_controller.h"
#include "platform/ui/calendar_item.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <vector>

class BusyIcon;
class DayAgendaList;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class ScheduleView;

// True when the date-time falls on today's local date.
bool isToday(const QDateTime& dateTime);

// How a month day cell looks.
struct DayCellLook {
    bool shaded = false; // a whole-day block falls on it
    QColor border;
    int borderWidth = 1;
    QColor dayColor;
    QFont::Weight dayWeight = QFont::DemiBold;
};
DayCellLook dayCellLook(const QDate& day, const std::vector<CalendarItem>& items);

// Draws one item: a grey bar for a block, a white box with the colour at its left, the avatar and the text for
// an appointment.
void paintCalendarItem(QPainter& painter, const QRectF& rect, const CalendarItem& item, const QPixmap& avatar);

// The home page's schedule section: the professionals with the refresh controls and the legend beside the
// day, week and month views.
class ScheduleScreen : public QWidget {
    Q_OBJECT

public:
    explicit ScheduleScreen(QWidget* parent = nullptr);
    ~ScheduleScreen() override;

    ScheduleController* controller() const { return m_controller; }
    ScheduleView* dayView() const { return m_dayView; }
    ScheduleView* weekView() const { return m_weekView; }
    ScheduleView* monthView() const { return m_monthView; }
    DayAgendaList* agendaList() const { return m_agendaList; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSidePanel();
    QWidget* buildCalendar();
    QWidget* buildDayAgenda();
    void placeFloating();
    void showLoading();
    void showProfessionals();
    void showRefreshOption();
    void showDayAgenda();
    void showItems();
    void showFailure(const QString& message);
    void onTabChanged(int index);
    const QPixmap& avatarFor(const QString& url);
    void paintItem(QPainter& painter, const QRectF& rect, const CalendarItem& item);

    ScheduleController* m_controller;
    ScheduleView* m_dayView = nullptr;
    ScheduleView* m_weekView = nullptr;
    ScheduleView* m_monthView = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_views = nullptr;
    QWidget* m_calendar = nullptr;
    QWidget* m_loading = nullptr;
    QPushButton* m_newButton = nullptr;
    QWidget* m_agenda = nullptr;
    QLabel* m_agendaWeekday = nullptr;
    QLabel* m_agendaDay = nullptr;
    QStackedWidget* m_agendaBody = nullptr;
    DayAgendaList* m_agendaList = nullptr;
    QPushButton* m_refreshButton = nullptr;
    BusyIcon* m_refreshIcon = nullptr;
    QToolButton* m_intervalButton = nullptr;
    QMenu* m_intervalMenu = nullptr;
    QStackedWidget* m_professionalsBody = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QHash<QString, QPixmap> m_avatars;
};
