/*
 * Creates or edits an appointment or a time block in one dialog. The members hold the choices:
 * pickers and fields call a setter, and the setter ends in refresh(), which writes the widgets
 * from the members. The note is the exception and lives in its editor until draft() reads it.
 * Changes of date, time or length pass through recompute() first, so that m_span fits them. save()
 * checks a draft and hands it to saveTask(), which on success closes the form and the layers under
 * it, then tells the caller.
 */
#include "app/views/appointments/appointment_form.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/date_picker_card.h"
#include "app/widgets/dialog_icons.h"
#include "app/widgets/pickers/customer_picker.h"
#include "app/widgets/pickers/professional_picker.h"
#include "app/widgets/pickers/service_picker.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A click in a time field leaves the cursor inside a full section, where a typed digit is refused; the click
// selects the section under it instead, so digits typed next replace it (as after a double-click or Tab).
class SectionOnClick : public QObject {
public:
    // The time field owns the filter, so nobody has to keep or delete it, and both pointers hold
    // for as long as it lives.
    SectionOnClick(QTimeEdit* edit, QLineEdit* text)
        : QObject(edit)
        , m_edit(edit)
        , m_text(text)
    {
        text->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the release of the left button in the inner line edit counts. The zero timer waits
        // until that event has been handled, and with the field as its context the call is dropped
        // if the field is deleted first.
        if (watched == m_text && event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // After the line edit has placed its cursor; a dragged selection is left alone.
            QTimer::singleShot(0, m_edit, [edit = m_edit, text = m_text] {
                // The current section is the one the cursor landed in: a click among the minutes
                // of 09:30 selects "30", and typing then replaces it.
                if (!text->hasSelectedText())
                    edit->setSelectedSection(edit->currentSection());
            });
        }
        // The event is never swallowed here, so the line edit still handles the click itself.
        return QObject::eventFilter(watched, event);
    }

private:
    QTimeEdit* m_edit;
    QLineEdit* m_text;
};

// The header band: the brand gradient for appointments, dark red for blocks.
class AppointmentHeaderBand : public QWidget {
public:
    explicit AppointmentHeaderBand(QWidget* parent)
        : QWidget(parent)
    {
    }
    void setBlock(bool block)
    {
        m_block = block;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, m_block ? Theme::blockRedDeep : Theme::gradientStart);
        gradient.setColorAt(1, m_block ? Theme::blockRed : Theme::primary);
        QPainterPath path;
        // Drawn 20 px taller than the band and clipped, so only the upper corners look round.
        path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 20), 20, 20);
        p.setClipRect(rect());
        p.fillPath(path, gradient);
    }

private:
    bool m_block = false;
};

const TextStyle::Style appointmentCaption {.pixelSize = 12, .weight = QFont::Bold, .colour = Theme::grey600};
} // namespace

// The order matters: build() reads m_record and m_time, the note's editor exists only after
// build(), and refresh() needs all the widgets and m_span. The names are fetched last, since their
// arrival ends in another refresh().
AppointmentForm::AppointmentForm(
    const QDateTime& initial, std::optional<Appointment> record, Saved onSaved, QWidget* parent)
    : QFrame(parent)
    , m_record(std::move(record))
    , m_onSaved(std::move(onSaved))
{
    setObjectName(QStringLiteral("appointmentNew"));
    const QDateTime local = initial.toLocalTime();
    m_date = local.date();
    // The start for a new entry; a record with a readable date replaces it below.
    m_time = AppointmentSave::floorToFive(local.time());
    if (m_record) {
        const AppointmentSave::Loaded loaded = AppointmentSave::load(*m_record);
        m_appointmentMode = !loaded.blockMode;
        // A whole day exists for blocks only, so the flag is dropped when the record is an
        // appointment.
        m_allDay = loaded.allDay && loaded.blockMode;
        m_customerId = m_record->customerId;
        m_customerName = m_record->customerName.value_or(QString());
        m_professionalId = m_record->professionalId;
        m_serviceId = m_record->serviceId;
        // A record whose date could not be read keeps the date and time the form was opened with.
        if (loaded.date.isValid()) {
            m_date = loaded.date;
            m_time = loaded.time;
        }
        m_duration = loaded.durationMinutes;
        // Taken from the record instead of derived, so the saved span stays as it is until the
        // date, the time or the length is changed and recompute() replaces it.
        m_span = loaded.span;
        build();
        // Only possible after build(), which makes the editor.
        m_note->setPlainText(loaded.note);
    } else {
        // Derived before the first refresh(), which shows the end of the span.
        m_span = AppointmentSave::derive(m_date, m_time, m_duration);
        build();
    }
    refresh();
    spawn(fetchNames());
}

// The layers in under are closed after a successful save only; closing or cancelling the form
// leaves them open.
OverlayLayer* AppointmentForm::show(
    const QDateTime& initial, std::optional<Appointment> record, Saved onSaved, QList<QPointer<OverlayLayer>> under)
{
    auto* form = new AppointmentForm(initial, std::move(record), std::move(onSaved));
    form->m_under = std::move(under);
    // A failed list or block request reports itself above the form, which keeps what was typed.
    OverlayLayer* layer = Navigator::instance().showDialog(form, DialogOptions::underErrors());
    // The size is taken from the window once, at opening. A window 500 px wide leaves at most 452
    // for the form.
    if (layer && layer->parentWidget()) {
        const QSize window = layer->parentWidget()->size();
        form->setFixedSize(std::min(maxWidth, window.width() - 48), int(window.height() * heightFraction));
    }
    return layer;
}

// Runs once, from the constructor. refresh() uses nearly every widget made here without a test, so
// it must not be called earlier.
void AppointmentForm::build()
{
    setStyleSheet(
        QStringLiteral("#appointmentNew { background: %1; border-radius: 20px; }").arg(Theme::css(Qt::white)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("appointmentFormScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildForm());
    scroll->setStyleSheet(Theme::rule(QStringLiteral("QScrollArea, #appointmentFormBody"), {.background = Qt::white}));
    layout->addWidget(scroll, 1);
    layout->addWidget(buildFooter());
}

// The icon and the title stay empty until refresh(), because they depend on the mode.
QWidget* AppointmentForm::buildHeader()
{
    auto* band = new AppointmentHeaderBand(this);
    // refresh() casts m_header back to AppointmentHeaderBand without a check, so no other kind of
    // widget may be stored in it.
    m_header = band;
    band->setObjectName(QStringLiteral("appointmentHeader"));
    auto* column = new QVBoxLayout(band);
    column->setContentsMargins(20, 16, 16, 14);
    auto* row = new QHBoxLayout;
    m_headerIcon = new QLabel(band);
    row->addWidget(m_headerIcon);
    m_title = new QLabel(band);
    m_title->setObjectName(QStringLiteral("appointmentTitleLabel"));
    m_title->setStyleSheet(Theme::rule(
        {}, {.text = Qt::white, .weight = QStringLiteral("bold"), .more = QStringLiteral("font-size: 20px;")}));
    row->addWidget(m_title, 1);
    auto* close = new QToolButton(band);
    close->setObjectName(QStringLiteral("appointmentCloseButton"));
    close->setIcon(AppIcons::icon(AppIcons::Icon::Close, Qt::white, 22));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    row->addWidget(close);
    column->addLayout(row);
    // An existing record keeps its kind: without tabs an appointment cannot be turned into a block
    // or back. refresh() tests for the missing tabs.
    if (!m_record) {
        auto* tabs = new QHBoxLayout;
        tabs->setSpacing(8);
        m_appointmentTab = new QPushButton(QStringLiteral("Agendar Horário"), band);
        m_appointmentTab->setObjectName(QStringLiteral("appointmentModeTab"));
        m_blockTab = new QPushButton(QStringLiteral("Bloquear Horário"), band);
        m_blockTab->setObjectName(QStringLiteral("blockModeTab"));
        for (QPushButton* tab : {m_appointmentTab, m_blockTab}) {
            tab->setCursor(Qt::PointingHandCursor);
            tabs->addWidget(tab, 1);
        }
        connect(m_appointmentTab, &QPushButton::clicked, this, [this] { setBlockMode(false); });
        connect(m_blockTab, &QPushButton::clicked, this, [this] { setBlockMode(true); });
        column->addLayout(tabs);
    }
    return band;
}

// Comes without text or style; refresh() gives it both, by what is chosen and whether its check
// failed.
QPushButton* AppointmentForm::pickerBox(const QString& name)
{
    auto* box = new QPushButton(this);
    box->setObjectName(name);
    box->setCursor(Qt::PointingHandCursor);
    box->setMinimumHeight(44);
    return box;
}

// Stays hidden, and so takes no room, until refresh() has a message for it.
QLabel* AppointmentForm::checkLabel(const QString& name)
{
    QLabel* label
        = TextStyle::label(QString(), {.colour = Theme::error, .css = QStringLiteral("font-size: 12px;")}, this, name);
    label->hide();
    return label;
}

QWidget* AppointmentForm::buildForm()
{
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("appointmentFormBody"));
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(6);
    // The row, the box and the check are references to pointers, so one call fills three
    // variables. In the row's layout the caption is at 0, the box at 1 and the check at 2, which
    // the professional's row relies on below.
    auto section = [&](QWidget*& row, const QString& caption, QPushButton*& box, const QString& boxName, QLabel*& check,
                       const QString& checkName) {
        row = new QWidget(form);
        auto* rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 6, 0, 6);
        rowLayout->setSpacing(6);
        rowLayout->addWidget(TextStyle::label(caption, appointmentCaption, row));
        box = pickerBox(boxName);
        rowLayout->addWidget(box);
        check = checkLabel(checkName);
        rowLayout->addWidget(check);
        layout->addWidget(row);
    };

    section(m_customerRow, QStringLiteral("Cliente"), m_customerBox, QStringLiteral("appointmentCustomerBox"),
        m_customerCheck, QStringLiteral("appointmentCustomerCheck"));
    // The picker may answer after the form was closed, so its callback holds a guard and not a
    // bare this. The other two pickers do the same.
    connect(m_customerBox, &QPushButton::clicked, this, [this] {
        LifetimeGuard self {this};
        CustomerPicker::show(
            [self](std::optional<qint64> id, const QString& name) {
                if (!self.gone())
                    self->setCustomer(id, name);
            },
            false);
    });

    QWidget* professionalRow = nullptr;
    section(professionalRow, QStringLiteral("Profissional"), m_professionalBox,
        QStringLiteral("appointmentProfessionalBox"), m_professionalCheck,
        QStringLiteral("appointmentProfessionalCheck"));
    m_everyoneRow = new QWidget(professionalRow);
    auto* everyoneLayout = new QVBoxLayout(m_everyoneRow);
    everyoneLayout->setContentsMargins(0, 0, 0, 0);
    m_everyoneButton = new QPushButton(QStringLiteral("Todos os profissionais"), m_everyoneRow);
    m_everyoneButton->setObjectName(QStringLiteral("appointmentEveryoneButton"));
    m_everyoneButton->setIcon(AppIcons::icon(AppIcons::Icon::People, Theme::primary, 20));
    m_everyoneButton->setCursor(Qt::PointingHandCursor);
    m_everyoneButton->setMinimumHeight(44);
    everyoneLayout->addWidget(m_everyoneButton);
    auto* orLabel = new QLabel(QStringLiteral("ou"), m_everyoneRow);
    orLabel->setAlignment(Qt::AlignCenter);
    orLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::grey500)));
    everyoneLayout->addWidget(orLabel);
    // Position 1 puts the button and the "ou" between the caption and the professional's box.
    static_cast<QVBoxLayout*>(professionalRow->layout())->insertWidget(1, m_everyoneRow);
    // Id 0 stands for all the professionals. It is a choice of its own, different from an empty
    // id, which means that nobody has been chosen.
    connect(m_everyoneButton, &QPushButton::clicked, this,
        [this] { setProfessional(0, QStringLiteral("Todos os profissionais")); });
    connect(m_professionalBox, &QPushButton::clicked, this, [this] {
        LifetimeGuard self {this};
        Navigator::instance().showDialog(new ProfessionalPicker([self](qint64 id, const QString& name, const QString&) {
            if (!self.gone())
                self->setProfessional(id, name);
        }));
    });

    section(m_serviceRow, QStringLiteral("Serviço"), m_serviceBox, QStringLiteral("appointmentServiceBox"),
        m_serviceCheck, QStringLiteral("appointmentServiceCheck"));
    connect(m_serviceBox, &QPushButton::clicked, this, [this] {
        LifetimeGuard self {this};
        Navigator::instance().showDialog(new ServicePicker([self](qint64 id, const QString& name) {
            if (!self.gone())
                self->setService(id, name);
        }));
    });

    // Made without a selector, so each field below can wrap the same declarations in a selector of
    // its own.
    const QString fieldStyle = Theme::field({}, Theme::fieldBorder, Theme::Radius::field, QStringLiteral("8px 10px"),
        QStringLiteral("color: %1;").arg(Theme::css(Theme::grey900)));
    layout->addWidget(TextStyle::label(QStringLiteral("Data e Horário"), appointmentCaption, form));
    auto* when = new QHBoxLayout;
    m_dateButton = new QPushButton(form);
    m_dateButton->setObjectName(QStringLiteral("appointmentDateButton"));
    m_dateButton->setIcon(AppIcons::icon(AppIcons::Icon::Calendar, Theme::primary, 18));
    m_dateButton->setFixedWidth(200);
    m_dateButton->setCursor(Qt::PointingHandCursor);
    m_dateButton->setStyleSheet(QStringLiteral("QPushButton { %1 text-align: left; }").arg(fieldStyle));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { spawn(pickDate()); });
    when->addWidget(m_dateButton);
    m_timeEdit = new QTimeEdit(form);
    m_timeEdit->setObjectName(QStringLiteral("appointmentTimeEdit"));
    m_timeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    m_timeEdit->setFixedWidth(200);
    // Typed or turned with the arrow keys and the wheel; styled arrows would lose their look.
    m_timeEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_timeEdit->setStyleSheet(QStringLiteral("QTimeEdit { %1 }").arg(fieldStyle));
    // Set before timeChanged is connected, so the first value does not come back as a change.
    m_timeEdit->setTime(m_time);
    // The line edit belongs to the time field itself and is not offered directly, so it is looked
    // up among its children.
    if (auto* timeText = m_timeEdit->findChild<QLineEdit*>())
        new SectionOnClick(m_timeEdit, timeText);
    // The comparison lets only real changes through; a time the form already holds would otherwise
    // start another round of recompute() and refresh().
    connect(m_timeEdit, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
        if (time != m_time)
            setTime(time);
    });
    when->addWidget(m_timeEdit);
    when->addStretch(1);
    layout->addLayout(when);

    layout->addSpacing(6);
    layout->addWidget(TextStyle::label(QStringLiteral("Duração"), appointmentCaption, form));
    auto* length = new QHBoxLayout;
    m_durationBox = new QComboBox(form);
    m_durationBox->setObjectName(QStringLiteral("appointmentDurationBox"));
    m_durationBox->setFixedWidth(200);
    // The shared style goes in with the last arg() call. Put in earlier, a percent sign followed
    // by a digit in it could be taken for a placeholder.
    m_durationBox->setStyleSheet(QStringLiteral("QComboBox { %3 } QComboBox:disabled { background: %1; color: %2; }")
                                     .arg(Theme::css(Theme::fieldDisabledFill), Theme::css(Theme::grey500))
                                     .arg(fieldStyle));
    // The minutes travel as the item's data; the label is only for reading and is never parsed
    // back.
    for (int minutes : AppointmentSave::durations())
        m_durationBox->addItem(AppointmentSave::durationLabel(minutes), minutes);
    // activated comes only from the user's choice, so the setCurrentIndex() in refresh() does not
    // come back here.
    connect(m_durationBox, &QComboBox::activated, this,
        [this](int index) { setDuration(m_durationBox->itemData(index).toInt()); });
    length->addWidget(m_durationBox);
    // Only displays the end of m_span: it is read-only and takes no focus, since the end follows
    // from the start and the length.
    m_endField = new QLineEdit(form);
    m_endField->setObjectName(QStringLiteral("appointmentEndField"));
    m_endField->setReadOnly(true);
    m_endField->setFocusPolicy(Qt::NoFocus);
    m_endField->setFixedWidth(200);
    m_endField->addAction(AppIcons::icon(AppIcons::Icon::Clock, Theme::disabled, 18), QLineEdit::LeadingPosition);
    m_endField->setStyleSheet(
        QStringLiteral("QLineEdit { %2 background: %1; }").arg(Theme::css(Theme::fieldDisabledFill)).arg(fieldStyle));
    length->addWidget(m_endField);
    length->addStretch(1);
    layout->addLayout(length);

    m_allDayRow = new QWidget(form);
    auto* allDayLayout = new QHBoxLayout(m_allDayRow);
    allDayLayout->setContentsMargins(0, 8, 0, 0);
    m_allDaySwitch = new QCheckBox(QStringLiteral("Dia inteiro"), m_allDayRow);
    m_allDaySwitch->setObjectName(QStringLiteral("appointmentAllDaySwitch"));
    connect(m_allDaySwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_allDay)
            setAllDay(on);
    });
    allDayLayout->addWidget(m_allDaySwitch);
    allDayLayout->addStretch(1);
    layout->addWidget(m_allDayRow);

    layout->addSpacing(6);
    m_noteCaption = TextStyle::label(QString(), appointmentCaption, form);
    layout->addWidget(m_noteCaption);
    m_note = new QPlainTextEdit(form);
    m_note->setObjectName(QStringLiteral("appointmentNoteEdit"));
    // Room for three lines of the editor's font plus 24 px, so the height follows the font size.
    m_note->setFixedHeight(QFontMetrics(m_note->font()).lineSpacing() * 3 + 24);
    m_note->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(fieldStyle));
    layout->addWidget(m_note);
    layout->addStretch(1);
    return form;
}

// The save button gets its text, colour and enabled state in refresh(), by mode and by m_saving.
QWidget* AppointmentForm::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(24, 12, 24, 18);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), footer);
    cancel->setObjectName(QStringLiteral("appointmentCancelButton"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(Theme::quietButton(
        QStringLiteral("QPushButton"), Theme::grey400, Theme::Radius::medium, QStringLiteral("9px 20px")));
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    layout->addStretch(1);
    layout->addWidget(cancel);
    m_saveButton = new QPushButton(footer);
    m_saveButton->setObjectName(QStringLiteral("appointmentSaveButton"));
    m_saveButton->setCursor(Qt::PointingHandCursor);
    m_saveButton->setIcon(AppIcons::icon(AppIcons::Icon::Check, Qt::white, 18));
    connect(m_saveButton, &QPushButton::clicked, this, &AppointmentForm::save);
    layout->addWidget(m_saveButton);
    return footer;
}

// What was chosen in the rows that are now hidden is kept, so it is there again after switching
// back.
void AppointmentForm::setBlockMode(bool block)
{
    m_appointmentMode = !block;
    refresh();
}

// The name can come without an id; the box then shows the name but without the look of a made
// choice.
void AppointmentForm::setCustomer(std::optional<qint64> id, const QString& name)
{
    m_customerId = id;
    m_customerName = name;
    refresh();
}

// An id of 0 chooses all the professionals, and the name is then not shown in the picker's box.
void AppointmentForm::setProfessional(std::optional<qint64> id, const QString& name)
{
    m_professionalId = id;
    m_professionalName = name;
    refresh();
}

void AppointmentForm::setService(std::optional<qint64> id, const QString& name)
{
    m_serviceId = id;
    m_serviceName = name;
    refresh();
}

void AppointmentForm::setDate(const QDate& date)
{
    m_date = date;
    recompute();
}

// Seconds are dropped, 09:30:45 becoming 09:30, so the value can equal what the field holds at its
// "HH:mm" precision.
void AppointmentForm::setTime(const QTime& time)
{
    m_time = QTime(time.hour(), time.minute());
    recompute();
}

void AppointmentForm::setDuration(int minutes)
{
    m_duration = minutes;
    recompute();
}

// Switching on moves the start to 00:00 and takes the whole-day length. Switching off restores
// only the default length: the start stays at 00:00, as the earlier time is not kept.
void AppointmentForm::setAllDay(bool allDay)
{
    m_allDay = allDay;
    if (allDay) {
        m_time = QTime(0, 0);
        m_duration = AppointmentSave::wholeDayDurationMinutes;
    } else {
        m_duration = AppointmentSave::defaultDurationMinutes;
    }
    recompute();
}

// Must follow each change of m_date, m_time or m_duration, because the end shown and the times
// saved both come from m_span. Deriving comes before refresh(), which would otherwise show the old
// end.
void AppointmentForm::recompute()
{
    m_span = AppointmentSave::derive(m_date, m_time, m_duration);
    refresh();
}

// May be called at any time after build() and as often as needed, because it only copies members
// into widgets. The note's text is left alone, so what was typed survives.
void AppointmentForm::refresh()
{
    const bool block = !m_appointmentMode;
    static_cast<AppointmentHeaderBand*>(m_header)->setBlock(block);
    m_headerIcon->setPixmap(
        AppIcons::icon(block ? AppIcons::Icon::Lock : AppIcons::Icon::Calendar, Qt::white, 26).pixmap(26, 26));
    m_title->setText(isEditing() ? (block ? QStringLiteral("Editar Bloqueio") : QStringLiteral("Editar Agendamento"))
                                 : (block ? QStringLiteral("Novo Bloqueio") : QStringLiteral("Novo Agendamento")));
    // There are no tabs while a record is edited.
    if (m_appointmentTab) {
        const QString selector = QStringLiteral("QPushButton");
        const QString chosen = Theme::rule(selector,
            {.background = Qt::white,
                .text = block ? Theme::blockRed : Theme::primary,
                .borderless = true,
                .radius = Theme::Radius::medium,
                .padding = QStringLiteral("8px"),
                .weight = QStringLiteral("bold")});
        const QString other
            = Theme::filledButton(selector, Theme::whiteAlpha40, Theme::Radius::medium, QStringLiteral("8px"), {});
        m_appointmentTab->setStyleSheet(block ? other : chosen);
        m_blockTab->setStyleSheet(block ? chosen : other);
    }
    m_customerRow->setVisible(!block);
    m_serviceRow->setVisible(!block);
    m_everyoneRow->setVisible(block);
    m_allDayRow->setVisible(block);

    // The two flags are independent: set gives the tint and the bold text, failed gives the red
    // line. An empty text shows the placeholder even when set is true, as happens while a record's
    // names are still on their way.
    auto boxLook = [](QPushButton* box, const QString& text, const QString& placeholder, bool set, bool failed) {
        box->setText(text.isEmpty() ? placeholder : text);
        // A failed check draws a 2 px line, which Shape's border does not say.
        const QString border = failed ? QStringLiteral("2px solid ") + Theme::css(Theme::error)
                                      : QStringLiteral("1px solid ") + Theme::css(Theme::fieldBorder);
        box->setStyleSheet(Theme::rule(QStringLiteral("QPushButton"),
            {.background = set ? Theme::choiceTint : QColor(Qt::white),
                .text = set ? Theme::blue900 : Theme::grey600,
                .radius = Theme::Radius::field,
                .padding = QStringLiteral("8px 12px"),
                .weight = set ? QStringLiteral("bold") : QStringLiteral("normal"),
                .more = QStringLiteral("text-align: left; border: %1;").arg(border)}));
    };
    // The customer's name shows even without an id; the professional and the service show theirs
    // only with one.
    boxLook(m_customerBox, m_customerName, QStringLiteral("Buscar cliente"), m_customerId.has_value(),
        !m_checks.customer.isEmpty());
    // Id 0 is shown by the button for everyone, so the picker's box goes back to its placeholder.
    const bool realProfessional = m_professionalId && *m_professionalId > 0;
    boxLook(m_professionalBox, realProfessional ? m_professionalName : QString(),
        QStringLiteral("Selecionar profissional"), realProfessional, !m_checks.professional.isEmpty());
    boxLook(m_serviceBox, m_serviceId ? m_serviceName : QString(), QStringLiteral("Selecionar serviço"),
        m_serviceId.has_value(), !m_checks.service.isEmpty());
    // An empty optional does not equal 0, so the button is not marked before a choice has been
    // made.
    const bool everyone = m_professionalId == 0;
    m_everyoneButton->setText(
        everyone ? QStringLiteral("Todos os profissionais  ✓") : QStringLiteral("Todos os profissionais"));
    m_everyoneButton->setStyleSheet(Theme::rule(QStringLiteral("QPushButton"),
        {.background = everyone ? Theme::choiceTint : QColor(Qt::white),
            .text = Theme::blue900,
            .border = everyone ? Theme::blue900 : Theme::fieldBorder,
            .radius = Theme::Radius::field,
            .padding = QStringLiteral("8px 12px"),
            .more = QStringLiteral("text-align: left;")}));
    // A check without text hides its label, which also clears the messages of an earlier attempt.
    for (auto [label, text] : {std::pair {m_customerCheck, m_checks.customer},
             std::pair {m_professionalCheck, m_checks.professional}, std::pair {m_serviceCheck, m_checks.service}}) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
    }

    m_dateButton->setText(m_date.toString(QStringLiteral("dd/MM/yyyy")));
    // Written only when different, so a field being typed into keeps its cursor and selection. The
    // blocker stops timeChanged from calling setTime() again.
    if (m_timeEdit->time() != m_time) {
        const QSignalBlocker quiet(m_timeEdit);
        m_timeEdit->setTime(m_time);
    }
    m_durationBox->setEnabled(!m_allDay);
    // For a whole day the disabled box shows the default length, while m_duration keeps the real
    // one. findData() returns -1 for a length that is not offered, and the box then shows no
    // choice.
    const int shownDuration = m_allDay ? AppointmentSave::defaultDurationMinutes : m_duration;
    m_durationBox->setCurrentIndex(m_durationBox->findData(shownDuration));
    m_endField->setText(m_span.endTime().toString(QStringLiteral("HH:mm")));
    // Blocked for the same reason as the time: toggled would lead back into setAllDay().
    if (m_allDaySwitch->isChecked() != m_allDay) {
        const QSignalBlocker quiet(m_allDaySwitch);
        m_allDaySwitch->setChecked(m_allDay);
    }
    m_noteCaption->setText(block ? QStringLiteral("Motivo do bloqueio") : QStringLiteral("Observações"));
    m_note->setPlaceholderText(
        block ? QStringLiteral("Ex: Reunião, folga...") : QStringLiteral("Ex: Cliente prefere horário da manhã..."));
    m_saveButton->setText(isEditing()
            ? (block ? QStringLiteral("Salvar Bloqueio") : QStringLiteral("Salvar Agendamento"))
            : (block ? QStringLiteral("Criar Bloqueio") : QStringLiteral("Criar Agendamento")));
    m_saveButton->setEnabled(!m_saving);
    m_saveButton->setStyleSheet(
        Theme::filledButton(QStringLiteral("QPushButton"), block ? Theme::blockRed : Theme::primary,
            Theme::Radius::medium, QStringLiteral("9px 20px"))
        + Theme::rule(QStringLiteral("QPushButton:disabled"), {.background = Theme::grey500}));
}

// A snapshot of the form: the times come from m_span and the note straight from the editor. edited
// is empty for a new entry.
AppointmentSave::Draft AppointmentForm::draft() const
{
    AppointmentSave::Draft draft;
    draft.blockMode = !m_appointmentMode;
    draft.edited = m_record;
    draft.customerId = m_customerId;
    draft.professionalId = m_professionalId;
    draft.serviceId = m_serviceId;
    draft.note = m_note->toPlainText();
    // The switch may still be on from block mode after changing to an appointment, where it must
    // not count.
    draft.allDay = m_allDay && draft.blockMode;
    draft.start = m_span.start;
    draft.end = m_span.end;
    return draft;
}

void AppointmentForm::showChecks(const AppointmentSave::Checks& checks)
{
    m_checks = checks;
    refresh();
}

// A second click during a save does nothing. The draft that was checked is the one that is saved,
// so typing during the wait does not change what is sent.
void AppointmentForm::save()
{
    if (m_saving)
        return;
    const AppointmentSave::Draft values = draft();
    // Shown even when all is well, so that messages from an earlier attempt disappear.
    showChecks(AppointmentSave::validate(values));
    if (!m_checks.passed())
        return;
    // Set before the task starts; the refresh() after it disables the button.
    m_saving = true;
    refresh();
    spawn(saveTask(values));
}

QCoro::Task<void> AppointmentForm::saveTask(AppointmentSave::Draft draft)
{
    LifetimeGuard self {this};
    // Read now, because the draft is moved into the save call below.
    const bool block = draft.blockMode;
    AppointmentSave::Outcome outcome = AppointmentSave::Outcome::Failed;
    try {
        outcome = co_await AppointmentSave::save(std::move(draft));
    } catch (...) {
        // The button is enabled again before the error goes on, so another attempt can be made
        // from the same form.
        if (!self.gone()) {
            self->m_saving = false;
            self->refresh();
        }
        throw;
    }
    if (self.gone())
        co_return;
    self->m_saving = false;
    self->refresh();
    // Any other outcome leaves the form open with its values and the layers under it untouched.
    if (outcome != AppointmentSave::Outcome::Saved)
        co_return;
    // Copied before closing, since the form and its members may be deleted from then on.
    const Saved onSaved = self->m_onSaved;
    const QList<QPointer<OverlayLayer>> under = self->m_under;
    OverlayLayer::closeContaining(self.get());
    for (const QPointer<OverlayLayer>& layer : under) {
        // Null when that layer has been deleted in the meantime, for example closed during the
        // save.
        if (layer)
            layer->close();
    }
    if (!onSaved)
        co_return;
    // A block is reported after a delay, an appointment at once. The timer hangs on the navigator
    // because the form is closed by then and could not be its context.
    if (block)
        QTimer::singleShot(timings().blockSaveClose, &Navigator::instance(), onSaved);
    else
        onSaved();
}

// A record brings the customer's name but only ids for the professional and the service, so those
// names are looked up. A new entry has nothing to look up, and its names come from the pickers.
QCoro::Task<void> AppointmentForm::fetchNames()
{
    if (!m_record)
        co_return;
    LifetimeGuard self {this};
    const std::optional<qint64> serviceId = m_serviceId;
    std::vector<Professional> employees;
    std::vector<Service> services;
    try {
        employees = co_await ApiService::getProfessionals();
        // Without a service the second request is spared, and its loop below runs over an empty
        // list.
        if (serviceId)
            services = co_await ApiService::getServices();
    } catch (...) {
        // Reported only while the form is there to be told about.
        if (!self.gone())
            throw;
        Log::caught("Nomes do agendamento");
        co_return;
    }
    if (self.gone())
        co_return;
    for (const Professional& employee : employees) {
        // Compared with the current id, not the one at the start, because another professional may
        // have been picked during the wait. An employee with an empty name is passed over, which
        // leaves the placeholder.
        if (employee.id == self->m_professionalId && !employee.name.value_or(QString()).isEmpty()) {
            self->m_professionalName = *employee.name;
            break;
        }
    }
    for (const Service& service : services) {
        if (service.id == serviceId && !service.name.value_or(QString()).isEmpty()) {
            self->m_serviceName = *service.name;
            break;
        }
    }
    self->refresh();
}

// The calendar opens on the form's current date. When it closes without a date, nothing changes.
QCoro::Task<void> AppointmentForm::pickDate()
{
    LifetimeGuard self {this};
    const std::optional<QDate> picked = co_await DatePickerCard::pick(m_date);
    if (!self.gone() && picked)
        self->setDate(*picked);
}
