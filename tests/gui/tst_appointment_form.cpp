/*
 * Drives the appointment form in a root window against a fake back-end, and checks what it shows,
 * what span it would save and what it sends. Tests get a form from open(), act on it through its
 * setters or by clicking its widgets, then compare the widgets, read by object name, with the
 * expected text. init() builds the back-end, the window and the sign-in anew for every test and
 * cleanup() takes them down, so no state passes between tests. Service and professional names of
 * an edited record arrive by reply, so those checks retry until the reply is in.
 */
#include "app/views/appointments/appointment_form.h"
#include "platform/app_settings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "support/time_zone.h"
#include "test_helpers.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

namespace {

// Despite the name the day is fixed, 5 March 2025, so results do not depend on when the tests run.
// The value is in local time, as are the form's own times.
QDateTime todayAt(int hour, int minute) { return QDateTime(QDate(2025, 3, 5), QTime(hour, minute)); }

// Takes times with seconds, such as "10:00:00", and puts the fixed day before them. The customer's
// name is set here, but service 4 and professional 7 are ids only: their names have to come from
// the lists that init() serves.
Appointment storedAppointment(const QString& from, const QString& to)
{
    Appointment record = Appointment::build(56, 7, QStringLiteral("Prefere manhã"), QStringLiteral("SCHEDULED"),
        QStringLiteral("2025-03-05T") + from, QStringLiteral("2025-03-05T") + to);
    record.customerId = 3;
    record.customerName = QStringLiteral("Bruna");
    record.serviceId = 4;
    return record;
}

} // namespace

class TestAppointmentForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every time here is local, so the zone is set once, before the first test builds a date; the
    // machine's own zone then has no effect.
    void initTestCase() { pinLocalTimeZone("America/Sao_Paulo"); }
    void init();
    void cleanup();
    void titlesFollowModeAndRecord();
    void timesFollowTheControls();
    void digitsTypedAfterOneClickReplaceTheSection_data();
    void digitsTypedAfterOneClickReplaceTheSection();
    void editedRecordLoads_data();
    void editedRecordLoads();
    void wholeDayRunsFromMidnightTo2355();
    void emptySaveShowsThreeChecksAndSendsNothing();
    void savedAppointmentClosesTheFormAndTheDialogsUnder();
    void screenshots();

private:
    // Shows the form as an overlay and returns its content, or null when there is no layer or its
    // content is another type. Callers use the pointer unchecked, so a failure here stops the run
    // at their first use. The model tester is a child of the drop-down and is deleted with it.
    AppointmentForm* open(const QDateTime& initial, std::optional<Appointment> record = std::nullopt,
        AppointmentForm::Saved onSaved = {}, QList<QPointer<OverlayLayer>> under = {})
    {
        OverlayLayer* layer = AppointmentForm::show(initial, std::move(record), std::move(onSaved), std::move(under));
        auto* form = layer ? qobject_cast<AppointmentForm*>(layer->content()) : nullptr;
        // The durations are listed as the form is built; what it changes later is checked from here.
        if (auto* durations = form ? form->findChild<QComboBox*>(QStringLiteral("appointmentDurationBox")) : nullptr)
            new QAbstractItemModelTester(
                durations->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, durations);
        return form;
    }
    // Tries a label, then a line edit, then a button. A hidden label reads as empty, so an empty
    // result can mean either no text or not shown. An unknown name gives "<missing>", which
    // matches no expected text, so a renamed widget fails its check instead of passing as blank.
    static QString text(const QWidget* form, const char* name)
    {
        if (auto* label = form->findChild<QLabel*>(QString::fromLatin1(name)))
            return label->isVisibleTo(form) ? label->text() : QString();
        if (auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(name)))
            return edit->text();
        if (auto* button = form->findChild<QPushButton*>(QString::fromLatin1(name)))
            return button->text();
        return QStringLiteral("<missing>");
    }

    std::unique_ptr<BackendFixture> m_fx;
    // Guarded, so that deleting it in cleanup() is harmless even if the window is already gone.
    QPointer<RootWindow> m_root;
};

void TestAppointmentForm::init()
{
    // The back-end has to exist first: its address goes into the settings before the window and
    // the form can send anything.
    m_fx = std::make_unique<BackendFixture>();
    AppSettings::current().apiUrl = m_fx->backend.apiUrl();
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    m_fx->signIn(QStringLiteral("tok"), 3);
    // Runs before the test body, so a test that needs a longer time can still set its own
    // afterwards, as the saving test does with the success card.
    shortenTimings();
    // Ids 7 and 4 are the ones in storedAppointment(), which is how an edited record comes to show
    // "Carla" and "Corte".
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200,
        Json {{"users", Json::array({{{"id", 7}, {"name", "Carla"}, {"profile", "PROFESSIONAL"}}})}});
    m_fx->backend.onJson(
        "GET", QStringLiteral("/services"), 200, Json {{"services", Json::array({{{"id", 4}, {"name", "Corte"}}})}});
    // Both lists are empty, so a save finds nothing that overlaps it.
    m_fx->backend.on("GET", QStringLiteral("/appointments"), FakeBackend::Reply(200, R"({"appointments":[]})"));
    m_fx->backend.on("GET", QStringLiteral("/appointments/appointment_blocks"), FakeBackend::Reply(200, "[]"));
}

void TestAppointmentForm::cleanup()
{
    // The window and its forms go before the back-end they talk to.
    delete m_root;
    m_fx.reset();
}

void TestAppointmentForm::titlesFollowModeAndRecord()
{
    AppointmentForm* form = open(todayAt(10, 7));
    QCOMPARE(text(form, "appointmentTitleLabel"), QStringLiteral("Novo Agendamento"));
    QCOMPARE(text(form, "appointmentSaveButton"), QStringLiteral("Criar Agendamento"));
    QCOMPARE(text(form, "appointmentCustomerBox"), QStringLiteral("Buscar cliente"));
    form->setCustomer(3, QStringLiteral("Bruna"));
    GuiHelpers::child<QPushButton>(form, "blockModeTab")->click();
    QCOMPARE(text(form, "appointmentTitleLabel"), QStringLiteral("Novo Bloqueio"));
    QCOMPARE(text(form, "appointmentSaveButton"), QStringLiteral("Criar Bloqueio"));
    QVERIFY(!GuiHelpers::child<QWidget>(form, "appointmentCustomerBox")->isVisibleTo(form));
    QVERIFY(GuiHelpers::child<QWidget>(form, "appointmentEveryoneButton")->isVisibleTo(form));
    GuiHelpers::child<QPushButton>(form, "appointmentModeTab")->click();
    // Choices of the other mode stay.
    QCOMPARE(text(form, "appointmentCustomerBox"), QStringLiteral("Bruna"));

    // Opened while the first form is still up. Both hold widgets with the same names, so each
    // lookup starts from its own form and not from the window.
    AppointmentForm* edit = open(todayAt(10, 0), storedAppointment("10:00:00", "10:30:00"));
    QCOMPARE(text(edit, "appointmentTitleLabel"), QStringLiteral("Editar Agendamento"));
    QCOMPARE(text(edit, "appointmentSaveButton"), QStringLiteral("Salvar Agendamento"));
    // findChild() would find a hidden tab too, so this asks that the tab does not exist: an edited
    // record cannot change its mode.
    QVERIFY(!edit->findChild<QPushButton*>(QStringLiteral("blockModeTab")));
    QTRY_COMPARE(text(edit, "appointmentServiceBox"), QStringLiteral("Corte"));
    QCOMPARE(text(edit, "appointmentProfessionalBox"), QStringLiteral("Carla"));
}

void TestAppointmentForm::timesFollowTheControls()
{
    AppointmentForm* form = open(todayAt(14, 30));
    // A new form starts with a quarter of an hour: 14:30 gives 14:45.
    QCOMPARE(text(form, "appointmentEndField"), QStringLiteral("14:45"));
    form->setTime(QTime(10, 7));
    auto* duration = GuiHelpers::child<QComboBox>(form, "appointmentDurationBox");
    const int half = duration->findText(QStringLiteral("00:30"));
    duration->setCurrentIndex(half);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // test emits it to stand for that choice.
    Q_EMIT duration->activated(half);
    // The start comes down to a step of five minutes: 10:07 becomes 10:05, and 30 minutes more
    // give 10:35. Counting from the raw time would give 10:37.
    QCOMPARE(form->span().start, todayAt(10, 5));
    QCOMPARE(form->span().end, todayAt(10, 35));
    QCOMPARE(text(form, "appointmentEndField"), QStringLiteral("10:35"));
    QCOMPARE(duration->count(), 43);
}

void TestAppointmentForm::digitsTypedAfterOneClickReplaceTheSection_data()
{
    QTest::addColumn<int>("clickedAt"); // the character of "14:30" clicked on
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QTime>("start");

    // Position 1 falls inside "14" and position 4 inside "30". Only the clicked section may
    // change: 14:30 becomes 16:30 in the first row and 14:45 in the second.
    QTest::newRow("hour") << 1 << QStringLiteral("16") << QTime(16, 30);
    QTest::newRow("minutes") << 4 << QStringLiteral("45") << QTime(14, 45);
}

void TestAppointmentForm::digitsTypedAfterOneClickReplaceTheSection()
{
    QFETCH(int, clickedAt);
    QFETCH(QString, typed);
    QFETCH(QTime, start);

    AppointmentForm* form = open(todayAt(14, 30));
    auto* time = GuiHelpers::child<QTimeEdit>(form, "appointmentTimeEdit");
    // The line edit inside the time edit; in this function its name hides the text() helper.
    auto* text = time->findChild<QLineEdit*>();
    QVERIFY(text);
    QCOMPARE(text->text(), QStringLiteral("14:30"));
    text->setCursorPosition(clickedAt);
    // The cursor is placed only to learn the pixel of that character, then sent back to 0, so that
    // the section is picked by the click and not by a position left over from here.
    const QPoint at = text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    text->setCursorPosition(0);
    QTest::mouseClick(text, Qt::LeftButton, {}, at);
    // The digits wait for both focus and selection; typed any sooner, they would have nothing to
    // replace.
    QTRY_VERIFY(time->hasFocus());
    QTRY_VERIFY(text->hasSelectedText());
    QTest::keyClicks(time, typed);
    QTRY_COMPARE(form->span().start, QDateTime(QDate(2025, 3, 5), start));
}

void TestAppointmentForm::editedRecordLoads_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("duration"); // as the drop-down shows it
    QTest::addColumn<QString>("end");
    // The drop-down can only come near a length it does not list: these 50 minutes show as 00:45,
    // yet the end must stay 22:20.
    QTest::newRow("21:30 to 22:20") << "21:30:00"
                                    << "22:20:00"
                                    << "00:45"
                                    << "22:20";
    // For 7 h 45 min the drop-down is expected to show nothing at all, while the end is still the
    // stored one.
    QTest::newRow("7 h 45 min") << "08:00:00"
                                << "15:45:00" << QString() << "15:45";
    QTest::newRow("7 minutes") << "10:00:00"
                               << "10:07:00"
                               << "00:15"
                               << "10:07";
}

void TestAppointmentForm::editedRecordLoads()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, duration);
    QFETCH(QString, end);
    AppointmentForm* form = open(todayAt(10, 0), storedAppointment(from, to));
    QCOMPARE(GuiHelpers::child<QComboBox>(form, "appointmentDurationBox")->currentText(), duration);
    QCOMPARE(text(form, "appointmentEndField"), end);
    // The draft must keep the stored end. Working it out from the duration shown would turn 21:30
    // to 22:20 into 21:30 to 22:15, and saving an untouched record would shorten it.
    QCOMPARE(form->draft().end.time().toString(QStringLiteral("HH:mm")), end);
    QTRY_COMPARE(text(form, "appointmentServiceBox"), QStringLiteral("Corte")); // the names' replies are in
}

void TestAppointmentForm::wholeDayRunsFromMidnightTo2355()
{
    AppointmentForm* form = open(todayAt(9, 40));
    form->setBlockMode(true);
    GuiHelpers::child<QCheckBox>(form, "appointmentAllDaySwitch")->click();
    auto* duration = GuiHelpers::child<QComboBox>(form, "appointmentDurationBox");
    QVERIFY(!duration->isEnabled());
    // The drop-down is switched off but keeps its 00:15, so it no longer tells the length: the
    // span runs from 00:00 to 23:55, and the 9:40 the form was opened with is dropped.
    QCOMPARE(duration->currentText(), QStringLiteral("00:15"));
    QCOMPARE(form->span().start, todayAt(0, 0));
    QCOMPARE(text(form, "appointmentEndField"), QStringLiteral("23:55"));

    // The way back: a stored block with exactly the whole-day span must turn the switch on again,
    // and its "[BLOCK] " prefix must not show up in the note.
    Appointment block = Appointment::build(12, 7, QStringLiteral("[BLOCK] Folga"), QStringLiteral("BLOCKED"),
        QStringLiteral("2025-03-05T00:00:00"), QStringLiteral("2025-03-05T23:55:00"));
    AppointmentForm* edit = open(todayAt(0, 0), block);
    QVERIFY(edit->isBlockMode());
    QCOMPARE(text(edit, "appointmentTitleLabel"), QStringLiteral("Editar Bloqueio"));
    QVERIFY(GuiHelpers::child<QCheckBox>(edit, "appointmentAllDaySwitch")->isChecked());
    QCOMPARE(text(edit, "appointmentEndField"), QStringLiteral("23:55"));
    QCOMPARE(edit->draft().note, QStringLiteral("Folga"));
    QTRY_COMPARE(text(edit, "appointmentProfessionalBox"), QStringLiteral("Carla")); // the names' reply is in
}

void TestAppointmentForm::emptySaveShowsThreeChecksAndSendsNothing()
{
    AppointmentForm* form = open(todayAt(10, 0));
    QCOMPARE(text(form, "appointmentCustomerCheck"), QString());
    GuiHelpers::child<QPushButton>(form, "appointmentSaveButton")->click();
    // Compared straight after the click, without a wait: the checks are made on the spot, before
    // any request.
    QCOMPARE(text(form, "appointmentCustomerCheck"), QStringLiteral("Selecione um cliente"));
    QCOMPARE(text(form, "appointmentProfessionalCheck"), QStringLiteral("Selecione um profissional."));
    QCOMPARE(text(form, "appointmentServiceCheck"), QStringLiteral("Selecione um serviço."));
    // "Todos os profissionais" is no professional for an appointment.
    form->setProfessional(0, QStringLiteral("Todos os profissionais"));
    GuiHelpers::child<QPushButton>(form, "appointmentSaveButton")->click();
    QCOMPARE(text(form, "appointmentProfessionalCheck"), QStringLiteral("Selecione um profissional."));
    QVERIFY(!form->isSaving()); // a save would have started at once
    // This counts reads as well as writes, so opening a new form and setting a professional must
    // not fetch anything either.
    QVERIFY(m_fx->backend.requests().isEmpty());
}

// Holds the reply to the POST so that the form can be examined in mid-save, then releases it and
// follows the closing of the form, the dialog under it and the call to the saved handler.
void TestAppointmentForm::savedAppointmentClosesTheFormAndTheDialogsUnder()
{
    FakeBackend::Reply posted(200, "{}");
    posted.hang = true; // held while the form is looked at
    m_fx->backend.on("POST", QStringLiteral("/appointments"), posted);
    timings().successCard = std::chrono::seconds(30); // read below; it closes with the window
    QPointer<OverlayLayer> details = Navigator::instance().showDialog(new QLabel(QStringLiteral("detalhes")));
    int reloads = 0;
    // The guarded pointer turns null when the form is destroyed, which the wait below relies on; a
    // plain pointer would be left dangling. The handler counts its calls through a reference to
    // the local counter.
    QPointer<AppointmentForm> form = open(todayAt(10, 0), std::nullopt, [&] { ++reloads; }, {details});
    form->setCustomer(3, QStringLiteral("Bruna"));
    form->setProfessional(7, QStringLiteral("Carla"));
    form->setService(4, QStringLiteral("Corte"));
    GuiHelpers::child<QPushButton>(form, "appointmentSaveButton")->click();
    QVERIFY(form->isSaving());
    // A second click during the save must not post again. The count is 1 here and is checked once
    // more after the form has closed, when a late second request would show.
    GuiHelpers::child<QPushButton>(form, "appointmentSaveButton")->click();
    QTRY_COMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/appointments")).size(), 1);
    // Still open while the request runs.
    QVERIFY(form);
    QCOMPARE(reloads, 0);
    m_fx->backend.releaseHeld();
    QTRY_VERIFY(!form);
    QTRY_VERIFY(!details);
    QCOMPARE(reloads, 1);
    QCOMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/appointments")).size(), 1);
    QCOMPARE(GuiHelpers::layersWith(QStringLiteral("successCard")).size(), 1);
}

void TestAppointmentForm::screenshots()
{
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    // Without the directory the test is skipped, not failed. The directory has to exist already,
    // since saving a picture does not create it and the check on save() would then fail.
    if (dir.isEmpty())
        QSKIP("set BRISANEL_SCREENSHOT_DIR to write the screenshots");
    // In the program's own look, style sheet included.
    const GuiHelpers::ProgramLook look;
    AppointmentForm* form = open(todayAt(10, 7));
    form->setCustomer(3, QStringLiteral("Bruna Almeida"));
    QTest::qWait(100); // screenshots only, never run in CI: the form is laid out and painted
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/appointment_new.png")));
    form->setBlockMode(true);
    form->setProfessional(0, QStringLiteral("Todos os profissionais"));
    QTest::qWait(100); // screenshots only: the block mode is painted
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/block_new.png")));
    // Closes the first form so that the last picture shows only the edited record.
    OverlayLayer::closeContaining(form);
    AppointmentForm* edit = open(todayAt(21, 30), storedAppointment("21:30:00", "22:20:00"));
    QTRY_COMPARE(text(edit, "appointmentServiceBox"), QStringLiteral("Corte"));
    QTest::qWait(100); // screenshots only: the loaded names are painted
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/appointment_edit.png")));
}

// Supplies main() with an application object for the widgets. The .moc include after it is needed
// because the class with Q_OBJECT is declared in a source file; Qt Test finds the test slots
// through that meta-object.
QTEST_MAIN(TestAppointmentForm)
#include "tst_appointment_form.moc"
