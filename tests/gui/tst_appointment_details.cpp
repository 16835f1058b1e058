/*
 * Opens the appointment details over a root window, with a fake back-end serving four fixed
 * appointments, and works its buttons as an operator would. The zone is pinned once for the run;
 * the clock, the replies and the window are set up for each test. Loading and writing are
 * asynchronous, so a test waits for isLoading() to fall before it reads or clicks, and then for
 * the dialog to close or an error to appear. Closing is seen through a QPointer that turns null,
 * reloading through a counter in the callback. Request bodies are read back from the fake
 * back-end.
 */
#include "app/services/global_error_dialog.h"
#include "app/views/appointments/appointment_details.h"
#include "app/views/appointments/appointment_form.h"
#include "app/views/appointments/appointment_history_dialog.h"
#include "platform/app_settings.h"
#include "platform/clock.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "support/time_zone.h"
#include "test_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
// 56 scheduled, ended at 10:30 local; 57 confirmed; 58 canceled elsewhere, without note; 59 scheduled, without note.
const char* appointmentList = R"({"appointments":[
  {"id":56,"professional_id":7,"customer_id":3,"service_id":4,"status":"SCHEDULED","note":"Prefere manhã",
   "customer_name":"Bruna","started_at":"2025-03-05T13:00:00.000Z","ended_at":"2025-03-05T13:30:00.000Z",
   "created_by_id":7,"created_at":"2025-03-01T10:00:00.000Z"},
  {"id":57,"professional_id":9,"status":"CONFIRMED","started_at":"2025-03-05T18:00:00.000Z",
   "ended_at":"2025-03-05T18:30:00.000Z","created_at":"2025-03-01T10:00:00.000Z"},
  {"id":58,"professional_id":7,"status":"CANCELED","started_at":"2025-03-05T18:00:00",
   "ended_at":"2025-03-05T18:30:00","created_at":"2025-03-01T10:00:00.000Z"},
  {"id":59,"professional_id":7,"status":"SCHEDULED","started_at":"2025-03-05T19:00:00.000Z",
   "ended_at":"2025-03-05T19:30:00.000Z","created_at":"2025-03-01T10:00:00.000Z"}
]})";

// A missing label reads as an empty text, so a comparison fails with a message and does not crash.
// The root itself must not be null.
QString labelText(const QWidget* root, const char* name)
{
    auto* label = root->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}
} // namespace

class TestAppointmentDetails : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void statusAndButtons_data();
    void statusAndButtons();
    void missingAppointmentShowsItsError();
    void confirmAwaitsThePutThenReloads();
    void failedConfirmKeepsTheDialog();
    void cancelAfterItsConfirmationClosesBothAndReloads();
    void statusChangeSendsAMissingNoteAsNull_data();
    void statusChangeSendsAMissingNoteAsNull();
    void historyShowsSanitisedChanges();
    void longHistoryIsShownBounded();
    void editOpensTheFormOverTheDetails();
    void screenshots();

private:
    // Gives null when no layer was opened or its content is of another type. A test that expects
    // the dialog to close keeps the result in a QPointer, since the plain pointer would dangle.
    AppointmentDetails* open(qint64 id, AppointmentDetails::Changed onChanged = {})
    {
        OverlayLayer* layer = AppointmentDetails::show(id, std::move(onChanged));
        auto* dialog = layer ? qobject_cast<AppointmentDetails*>(layer->content()) : nullptr;
        return dialog;
    }

    std::unique_ptr<BackendFixture> m_fx;
    QPointer<RootWindow> m_root;
};

void TestAppointmentDetails::initTestCase()
{
    // The expected texts are local: at UTC-3 a start of 13:00Z shows as 10:00. On a machine in
    // another zone they would differ without this.
    pinLocalTimeZone("America/Sao_Paulo");
    GlobalErrorDialog::install();
}

void TestAppointmentDetails::init()
{
    m_fx = std::make_unique<BackendFixture>();
    AppSettings::current().apiUrl = m_fx->backend.apiUrl();
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    m_fx->signIn(QStringLiteral("tok"), 3);
    shortenTimings();
    // The success cards are read after the dialogs close; none of these tests waits for one to go.
    timings().successCard = std::chrono::seconds(30);
    // Noon on the day of the appointments: 56 ended at 10:30 and counts as late, while 59 starts
    // at 16:00 local time and is still to come.
    Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(12, 0)));
    m_fx->backend.on("GET", QStringLiteral("/appointments"), FakeBackend::Reply(200, appointmentList));
    // Professional 7 and service 4 are the only names known, so 57, with professional 9 and no
    // service, has to show "N/A" for both.
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200,
        Json {{"users", Json::array({{{"id", 7}, {"name", "Carla"}, {"profile", "PROFESSIONAL"}}})}});
    m_fx->backend.onJson(
        "GET", QStringLiteral("/services"), 200, Json {{"services", Json::array({{{"id", 4}, {"name", "Corte"}}})}});
    // Changes succeed by default. A test that needs a held or failing answer registers it for the
    // same path after init() and counts on the later one being used.
    m_fx->backend.onJson("PUT", QStringLiteral("/appointments/56"), 200, Json::object());
    m_fx->backend.onJson("PUT", QStringLiteral("/appointments/57"), 200, Json::object());
    m_fx->backend.onJson("PUT", QStringLiteral("/appointments/59"), 200, Json::object());
}

void TestAppointmentDetails::cleanup()
{
    Clock::setNow(QDateTime());
    // As the dialogs live in the window, they go with it, before the back-end they talk to.
    delete m_root;
    m_fx.reset();
}

void TestAppointmentDetails::statusAndButtons_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("pill");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("professional");
    QTest::newRow("scheduled, ended") << qint64(56) << "Atrasado"
                                      << QStringList {"detailsHistoryButton", "detailsCancelButton",
                                             "detailsConfirmButton", "detailsEditButton"}
                                      << "Carla";
    // A confirmed appointment can be reopened or sold; cancelling, confirming and editing are
    // offered while it is scheduled.
    QTest::newRow("confirmed") << qint64(57) << "Confirmado"
                               << QStringList {"detailsHistoryButton", "detailsReopenButton", "detailsNewSaleButton"}
                               << "N/A";
    QTest::newRow("canceled elsewhere") << qint64(58) << "Agendado" << QStringList {"detailsHistoryButton"} << "Carla";
}

void TestAppointmentDetails::statusAndButtons()
{
    QFETCH(qint64, id);
    QFETCH(QString, pill);
    QFETCH(QStringList, buttons);
    QFETCH(QString, professional);
    AppointmentDetails* dialog = open(id);
    // The dialog opens before its appointment has arrived, so labels and buttons are read only
    // once loading is over.
    QTRY_VERIFY(!dialog->isLoading());
    QCOMPARE(labelText(dialog, "appointmentStatusPill"), pill);
    // The lists are compared in order, so a button that moves fails the test as much as one that
    // is missing.
    QCOMPARE(dialog->actionNames(), buttons);
    QCOMPARE(labelText(dialog, "detailsProfessional"), professional);
    QVERIFY(GuiHelpers::labelsArePlain(dialog));
    // Of the three appointments tested here, only 56 has a service and a note.
    if (id == 56) {
        QCOMPARE(labelText(dialog, "detailsTime"), QStringLiteral("05/03/2025 10:00 – 10:30"));
        // Waited for on its own: the service name may arrive after the appointment itself has
        // loaded.
        QTRY_COMPARE(labelText(dialog, "detailsService"), QStringLiteral("Corte"));
        QCOMPARE(labelText(dialog, "detailsNote"), QStringLiteral("Prefere manhã"));
    } else {
        QTRY_COMPARE(labelText(dialog, "detailsService"), QStringLiteral("N/A"));
        // Without a note the label is not created at all, so an empty one would fail here.
        QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("detailsNote")));
    }
}

void TestAppointmentDetails::missingAppointmentShowsItsError()
{
    // 99 is not in the list. The dialog has to close by itself and leave the error dialog in its
    // place.
    QPointer<AppointmentDetails> dialog = open(99);
    QTRY_VERIFY(!dialog);
    QCOMPARE(GuiHelpers::layersWith(QStringLiteral("appointmentMissingDialog")).size(), 1);
}

void TestAppointmentDetails::confirmAwaitsThePutThenReloads()
{
    FakeBackend::Reply put(200, "{}");
    put.hang = true; // held while the dialog is looked at
    m_fx->backend.on("PUT", QStringLiteral("/appointments/56"), put);
    int reloads = 0;
    QPointer<AppointmentDetails> dialog = open(56, [&] { ++reloads; });
    QTRY_VERIFY(!dialog->isLoading());
    GuiHelpers::child<QPushButton>(dialog, "detailsConfirmButton")->click();
    // The request has arrived but its answer is held, so this is the moment to see that the dialog
    // stays open and nothing has reloaded. A dialog that closed on the click would be caught by
    // the next two checks.
    QTRY_COMPARE(m_fx->backend.requestsTo("PUT", QStringLiteral("/appointments/56")).size(), 1);
    QVERIFY(dialog);
    QCOMPARE(reloads, 0);
    // Lets the held answer go; only now may the dialog close and the callback run, and exactly
    // once.
    m_fx->backend.releaseHeld();
    QTRY_VERIFY(!dialog);
    QCOMPARE(reloads, 1);
    // The times go back as they were read.
    QCOMPARE(*m_fx->backend.requestsTo("PUT", QStringLiteral("/appointments/56")).first().json,
        json::parse(QByteArray(R"({"appointment":{"professional_id":7,"note":"Prefere manhã","customer_id":3,
            "status":"CONFIRMED","service_id":4,"started_at":"2025-03-05T13:00:00.000Z",
            "ended_at":"2025-03-05T13:30:00.000Z"}})")));
    QCOMPARE(GuiHelpers::layersWith(QStringLiteral("successCard")).size(), 1);
}

void TestAppointmentDetails::failedConfirmKeepsTheDialog()
{
    // Takes the place of the 200 that init() registered for 57.
    m_fx->backend.onJson("PUT", QStringLiteral("/appointments/57"), 500, Json {{"message", "falhou"}});
    int reloads = 0;
    QPointer<AppointmentDetails> dialog = open(57, [&] { ++reloads; });
    QTRY_VERIFY(!dialog->isLoading());
    GuiHelpers::child<QPushButton>(dialog, "detailsReopenButton")->click();
    // Once the error dialog is up, the failure has been dealt with, so the checks that the details
    // are still open and nothing reloaded are not made too early.
    QTRY_COMPARE(GuiHelpers::layersWith(QStringLiteral("appointmentErrorDialog")).size(), 1);
    QVERIFY(dialog);
    QCOMPARE(reloads, 0);
    // A zone-less text goes back local, a zoned one in UTC.
    QCOMPARE(
        (*m_fx->backend.requestsTo("PUT", QStringLiteral("/appointments/57")).first().json)["appointment"]["status"],
        Json("SCHEDULED"));
}

void TestAppointmentDetails::cancelAfterItsConfirmationClosesBothAndReloads()
{
    int reloads = 0;
    QPointer<AppointmentDetails> dialog = open(56, [&] { ++reloads; });
    QTRY_VERIFY(!dialog->isLoading());
    GuiHelpers::child<QPushButton>(dialog, "detailsCancelButton")->click();
    // Looked up without waiting, as the confirmation has to be open when the click returns.
    // value(0) gives null for an empty list, which the next line reports.
    QPointer<OverlayLayer> confirmation = GuiHelpers::layersWith(QStringLiteral("appointmentCancelConfirm")).value(0);
    QVERIFY(confirmation);
    // Cancelling takes two clicks: the button in the details opens the question, and this one
    // carries it out. Both layers must then close, with a single reload.
    GuiHelpers::child<QPushButton>(confirmation, "cancelConfirmButton")->click();
    QTRY_VERIFY(!dialog);
    QTRY_VERIFY(!confirmation);
    QCOMPARE(reloads, 1);
    QCOMPARE(
        (*m_fx->backend.requestsTo("PUT", QStringLiteral("/appointments/56")).first().json)["appointment"]["status"],
        Json("CANCELED"));
    QCOMPARE(labelText(GuiHelpers::layersWith(QStringLiteral("successCard")).value(0), "successCardLabel"),
        QStringLiteral("Agendamento cancelado com sucesso!"));
}

void TestAppointmentDetails::statusChangeSendsAMissingNoteAsNull_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("status");
    // 57 and 59 are the ones used because they carry no note. 59 is scheduled and can be confirmed
    // or cancelled; 57 is confirmed and can be reopened.
    QTest::newRow("confirm") << qint64(59) << "detailsConfirmButton"
                             << "CONFIRMED";
    QTest::newRow("reopen") << qint64(57) << "detailsReopenButton"
                            << "SCHEDULED";
    QTest::newRow("cancel") << qint64(59) << "detailsCancelButton"
                            << "CANCELED";
}

void TestAppointmentDetails::statusChangeSendsAMissingNoteAsNull()
{
    QFETCH(qint64, id);
    QFETCH(QString, button);
    QFETCH(QString, status);
    QPointer<AppointmentDetails> dialog = open(id, [] {});
    QTRY_VERIFY(!dialog->isLoading());
    // The temporary byte array lives until the end of the full expression, so the name stays valid
    // for the search.
    GuiHelpers::child<QPushButton>(dialog, button.toLatin1().constData())->click();
    // Cancelling alone asks first, so this row needs a second click before a request can be
    // expected.
    if (status == QLatin1String("CANCELED")) {
        OverlayLayer* confirmation = GuiHelpers::layersWith(QStringLiteral("appointmentCancelConfirm")).value(0);
        QVERIFY(confirmation);
        GuiHelpers::child<QPushButton>(confirmation, "cancelConfirmButton")->click();
    }
    QTRY_VERIFY(!dialog);
    // It used to go out as "note": "", which writes an empty note over none.
    const auto puts = m_fx->backend.requestsTo("PUT", QStringLiteral("/appointments/%1").arg(id));
    QCOMPARE(puts.size(), 1);
    const Json sent = (*puts.first().json)["appointment"];
    // Tells a note sent as null from one left out. It also has to come before the next line, since
    // operator[] on a const Json requires the key to exist.
    QVERIFY(sent.contains("note"));
    QCOMPARE(sent["note"], Json(nullptr));
    QCOMPARE(sent["status"], Json(status.toStdString()));
}

void TestAppointmentDetails::historyShowsSanitisedChanges()
{
    // In the raw string the backslash before a quote stays, so the JSON parser reads it as an
    // escaped quote inside the markup.
    m_fx->backend.on("GET", QStringLiteral("/appointments/56/history"),
        FakeBackend::Reply(
            200, R"([{"id":1,"user_name":"Carla","changes_to_text":"<b>Status</b> <img src=\"file:///x\">A & B",
            "created_at":"2025-03-02T10:00:00.000Z"}])"));
    AppointmentDetails* dialog = open(56);
    QTRY_VERIFY(!dialog->isLoading());
    GuiHelpers::child<QPushButton>(dialog, "detailsHistoryButton")->click();
    QTRY_COMPARE(GuiHelpers::layersWith(QStringLiteral("historyModal")).size(), 1);
    QWidget* history = GuiHelpers::layersWith(QStringLiteral("historyModal")).first()->content();
    // One entry takes the singular; the countText() checks below show that 0 takes the plural, as
    // 3 does.
    QCOMPARE(labelText(history, "cardSubtitleLabel"), QStringLiteral("1 registro"));
    auto* change = GuiHelpers::child<QLabel>(history, "historyChangeLabel");
    // Plain formatting such as <b> survives, the image with its file address is dropped, and the
    // lone "&" comes out escaped.
    QCOMPARE(change->text(), QStringLiteral("<b>Status</b> A &amp; B"));
    // With no interaction flags, the text can be neither selected nor followed as a link.
    QCOMPARE(change->textInteractionFlags(), Qt::NoTextInteraction);
    // The hour stands as in the reply, 10:00, and is not moved to the local zone as the
    // appointment's own times are.
    QCOMPARE(labelText(history, "historyMetaLabel"), QStringLiteral("Carla  ·  02/03/2025 10:00"));
    QCOMPARE(AppointmentHistoryDialog::countText(0), QStringLiteral("0 registros"));
    QCOMPARE(AppointmentHistoryDialog::countText(3), QStringLiteral("3 registros"));
}

void TestAppointmentDetails::longHistoryIsShownBounded()
{
    // Laid out whole, 128 KB of unclosed markup would hold the window for half a second.
    Appointment record;
    // 65,536 times the two characters "<a" makes 131,072, the total named in the closing notice.
    QString change;
    for (int i = 0; i < 65536; ++i)
        change += QStringLiteral("<a");
    record.changesToText = change;
    // Built straight from a record, without the back-end, as only the text's treatment matters
    // here.
    AppointmentHistoryDialog dialog({record});
    const QString shown = GuiHelpers::child<QLabel>(&dialog, "historyChangeLabel")->text();
    // The 2,000 characters shown are 1,000 pairs, and escaping turns each "<a" into the five
    // characters "&lt;a". That makes about 5,000 and the notice, well below the limit, whereas the
    // whole text would come to 327,680.
    QVERIFY2(shown.size() < 20000, qPrintable(QString::number(shown.size())));
    // A tag that is not closed is shown as text, not dropped as the image above is.
    QVERIFY(shown.startsWith(QStringLiteral("&lt;a&lt;a")));
    QVERIFY(shown.endsWith(QStringLiteral("(mostrados 2.000 de 131.072 caracteres)")));
}

void TestAppointmentDetails::editOpensTheFormOverTheDetails()
{
    AppointmentDetails* dialog = open(56);
    QTRY_VERIFY(!dialog->isLoading());
    GuiHelpers::child<QPushButton>(dialog, "detailsEditButton")->click();
    // The form is a layer of its own and is there as soon as the click returns, so there is no
    // wait.
    const auto forms = GuiHelpers::layersWith(QStringLiteral("appointmentNew"));
    QCOMPARE(forms.size(), 1);
    auto* form = qobject_cast<AppointmentForm*>(forms.first()->content());
    // The button must open the form to edit this appointment, not to create one or to block a
    // time.
    QVERIFY(form->isEditing());
    QVERIFY(!form->isBlockMode());
    // The draft holds local times: 13:00Z and 13:30Z become 10:00 and 10:30.
    QCOMPARE(form->draft().start, QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    QCOMPARE(form->draft().end, QDateTime(QDate(2025, 3, 5), QTime(10, 30)));
}

void TestAppointmentDetails::screenshots()
{
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    // Without the variable the test counts as skipped, so an ordinary run writes no pictures.
    if (dir.isEmpty())
        QSKIP("set BRISANEL_SCREENSHOT_DIR to write the screenshots");
    // The second entry has no user_name, so the picture also shows how a change without an author
    // looks.
    m_fx->backend.on("GET", QStringLiteral("/appointments/56/history"),
        FakeBackend::Reply(
            200, R"([{"id":1,"user_name":"Carla","changes_to_text":"<b>Status</b>: SCHEDULED → CONFIRMED",
            "created_at":"2025-03-02T10:00:00.000Z"},{"id":2,"changes_to_text":"<p>Horário alterado</p>",
            "created_at":"2025-03-03T10:00:00.000Z"}])"));
    AppointmentDetails* dialog = open(56);
    QTRY_VERIFY(!dialog->isLoading());
    // The service name can arrive late; without this wait the picture might be taken before it is
    // there.
    QTRY_COMPARE(labelText(dialog, "detailsService"), QStringLiteral("Corte"));
    QTest::qWait(100); // screenshots only, never run in CI: the dialog is laid out and painted
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/appointment_details.png")));
    // Opens the history by a direct call; the click on its button is tested in
    // historyShowsSanitisedChanges().
    dialog->showHistory();
    QTRY_COMPARE(GuiHelpers::layersWith(QStringLiteral("historyModal")).size(), 1);
    QTest::qWait(100); // screenshots only: the history is painted
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/history.png")));
}

// Supplies main() and runs the private slots in the order they are declared; those ending in _data
// only feed the test of the same name.
QTEST_MAIN(TestAppointmentDetails)
#include "tst_appointment_details.moc"
