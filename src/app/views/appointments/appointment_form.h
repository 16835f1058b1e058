/*
 * Holds the values of an appointment or a schedule block in plain members, apart from the widgets
 * that display them, and gathers them into one draft for saving. A record given at construction
 * marks an edit, and a mode flag picks between the two kinds of entry. Saving, fetching names and
 * picking a date are coroutines, so the event loop can run while they wait and other input may
 * reach the form in between.
 */
#pragma once

#include "app/controllers/appointment_save.h"
#include "app/models/appointment.h"

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Pointers are all this header needs of these classes, so incomplete types do. The save
// controller's header has to be included, because its nested Draft, Span and Checks are used by
// value.
class OverlayLayer;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QToolButton;
class QWidget;

// Creates or edits an appointment or a schedule block. Checks run on save only; the save refuses a collision
// and closes the form, with the dialogs it was opened over, once the back-end took it.
class AppointmentForm : public QFrame {
    Q_OBJECT

public:
    using Saved = std::function<void()>;

    AppointmentForm(
        const QDateTime& initial, std::optional<Appointment> record, Saved onSaved, QWidget* parent = nullptr);

    // Opens the form as a dialog; `under` are the dialogs a successful save closes with it.
    static OverlayLayer* show(const QDateTime& initial, std::optional<Appointment> record, Saved onSaved,
        QList<QPointer<OverlayLayer>> under = {});

    // An edit is told from a new entry only by the presence of a record; callers pass std::nullopt
    // to create one.
    bool isEditing() const { return m_record.has_value(); }
    bool isBlockMode() const { return !m_appointmentMode; }
    void setBlockMode(bool block);
    bool isSaving() const { return m_saving; }

    // The form's values now, as the save would send them.
    AppointmentSave::Draft draft() const;
    AppointmentSave::Span span() const { return m_span; }
    int durationMinutes() const { return m_duration; }

    // Id and name are passed as a pair, since the id alone gives nothing to display; the optional
    // allows for no choice.
    void setCustomer(std::optional<qint64> id, const QString& name);
    void setProfessional(std::optional<qint64> id, const QString& name);
    void setService(std::optional<qint64> id, const QString& name);
    void setDate(const QDate& date);
    void setTime(const QTime& time);
    void setDuration(int minutes);
    void setAllDay(bool allDay);

    void save();

    static constexpr int maxWidth = 820;
    static constexpr double heightFraction = 0.88;

private:
    void build();
    QWidget* buildHeader();
    QWidget* buildForm();
    QWidget* buildFooter();
    QPushButton* pickerBox(const QString& name);
    QLabel* checkLabel(const QString& name);
    void recompute();
    void refresh();
    void showChecks(const AppointmentSave::Checks& checks);
    // Takes the draft by value: the coroutine frame then owns its copy, which outlives the
    // caller's and stays as it was if the form changes during a wait.
    QCoro::Task<void> saveTask(AppointmentSave::Draft draft);
    QCoro::Task<void> fetchNames();
    QCoro::Task<void> pickDate();

    std::optional<Appointment> m_record;
    Saved m_onSaved;
    // QPointer turns null when its dialog is destroyed, so one closed earlier leaves no dangling
    // pointer here.
    QList<QPointer<OverlayLayer>> m_under;
    bool m_appointmentMode = true;
    std::optional<qint64> m_customerId;
    QString m_customerName;
    std::optional<qint64> m_professionalId;
    QString m_professionalName;
    std::optional<qint64> m_serviceId;
    QString m_serviceName;
    // Default-constructed QDate and QTime are null, so neither holds a usable value until it is
    // assigned.
    QDate m_date;
    QTime m_time;
    int m_duration = AppointmentSave::defaultDurationMinutes;
    bool m_allDay = false;
    // span() returns this as stored, so it is only as current as its last assignment.
    AppointmentSave::Span m_span;
    bool m_saving = false;
    AppointmentSave::Checks m_checks;

    QWidget* m_header = nullptr;
    QLabel* m_headerIcon = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_appointmentTab = nullptr;
    QPushButton* m_blockTab = nullptr;
    QWidget* m_customerRow = nullptr;
    QPushButton* m_customerBox = nullptr;
    QLabel* m_customerCheck = nullptr;
    QWidget* m_everyoneRow = nullptr;
    QPushButton* m_everyoneButton = nullptr;
    QPushButton* m_professionalBox = nullptr;
    QLabel* m_professionalCheck = nullptr;
    QWidget* m_serviceRow = nullptr;
    QPushButton* m_serviceBox = nullptr;
    QLabel* m_serviceCheck = nullptr;
    QPushButton* m_dateButton = nullptr;
    QTimeEdit* m_timeEdit = nullptr;
    QComboBox* m_durationBox = nullptr;
    QLineEdit* m_endField = nullptr;
    QWidget* m_allDayRow = nullptr;
    QCheckBox* m_allDaySwitch = nullptr;
    QLabel* m_noteCaption = nullptr;
    // The note has no value member beside it, unlike the customer or the date.
    QPlainTextEdit* m_note = nullptr;
    QPushButton* m_saveButton = nullptr;
};
