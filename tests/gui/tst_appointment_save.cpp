/*
 * Runs whole saves of appointments and blocks against a fake back-end and checks the outcome, the
 * requests sent and the card, snackbar or dialog shown. A draft goes through validation, then a
 * fresh read of the appointments and blocks, then the conflict check, and only then the write; the
 * tests stop it at each of these points. init() sets replies under which a valid draft succeeds,
 * and a test replaces just the reply it is about. The success and cancel cards are tested on the
 * controller directly.
 */
#include "app/controllers/appointment_controller.h"
#include "app/controllers/appointment_save.h"
#include "platform/app_settings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "support/time_zone.h"
#include "test_helpers.h"

#include <QLabel>
#include <QtTest>

namespace {

// Local time on a fixed day. In the pinned zone, three hours behind UTC on that day, 10:00 here is
// 13:00Z in a request.
QDateTime todayAt(int hour, int minute) { return QDateTime(QDate(2025, 3, 5), QTime(hour, minute)); }

// Reads the label from the first layer of that name. With no such layer or label it returns an
// empty string, so a comparison with the expected text fails cleanly instead of using a null
// pointer.
QString shownLabel(const char* layer, const char* label)
{
    const QList<OverlayLayer*> layers = GuiHelpers::layersWith(QString::fromLatin1(layer));
    if (layers.isEmpty())
        return QString();
    auto* found = layers.first()->findChild<QLabel*>(QString::fromLatin1(label));
    return found ? found->text() : QString();
}

// A complete draft that passes validation. It has no edited record, so saving it creates an
// appointment; tests change only the fields they are about.
AppointmentSave::Draft appointmentDraft()
{
    AppointmentSave::Draft draft;
    draft.professionalId = 7;
    draft.customerId = 3;
    draft.serviceId = 4;
    draft.note = QStringLiteral("Prefere manhã");
    draft.start = todayAt(10, 0);
    draft.end = todayAt(10, 30);
    return draft;
}

} // namespace

class TestAppointmentSave : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected bodies hold UTC times worked out for this zone; in another zone the same drafts
    // would send other hours.
    void initTestCase() { pinLocalTimeZone("America/Sao_Paulo"); }
    void init();
    void cleanup();
    void requestBodies_data();
    void requestBodies();
    void emptySaveSendsNothing();
    void conflictShowsTheRedSnackbarAndSendsNothing_data();
    void conflictShowsTheRedSnackbarAndSendsNothing();
    void controllerCardsCloseThemselves_data();
    void controllerCardsCloseThemselves();
    void failedAppointmentShowsTheErrorDialog();
    void failedListStopsTheSave();

private:
    // The two lists differ in shape: appointments are wrapped in an object, blocks are a bare
    // array. A test may call this again after init(), and its replies then take the place of the
    // earlier ones.
    void serveLists(const QByteArray& appointments = "[]", const QByteArray& blocks = "[]")
    {
        m_fx->backend.on("GET", QStringLiteral("/appointments"),
            FakeBackend::Reply(200, R"({"appointments":)" + appointments + "}"));
        m_fx->backend.on("GET", QStringLiteral("/appointments/appointment_blocks"), FakeBackend::Reply(200, blocks));
    }
    // Counts whatever is not a GET, so a write to an unexpected path or by another method is
    // noticed too. Each comparison adds 0 or 1.
    int writes() const
    {
        int count = 0;
        for (const auto& request : m_fx->backend.requests())
            count += request.method != "GET";
        return count;
    }

    std::unique_ptr<BackendFixture> m_fx;
    QPointer<RootWindow> m_root;
};

void TestAppointmentSave::init()
{
    m_fx = std::make_unique<BackendFixture>();
    AppSettings::current().apiUrl = m_fx->backend.apiUrl();
    m_root = GuiHelpers::showRoot();
    m_fx->signIn(QStringLiteral("tok"), 3);
    shortenTimings();
    serveLists();
    // Ids 56 and 12 in these paths are those of the edited records in requestBodies(); a save that
    // took the id from elsewhere would not find its reply.
    m_fx->backend.onJson("POST", QStringLiteral("/appointments"), 200, Json {{"id", 90}});
    m_fx->backend.onJson("PUT", QStringLiteral("/appointments/56"), 200, Json {{"id", 56}});
    m_fx->backend.onJson("POST", QStringLiteral("/appointments/create_block"), 201, Json::object());
    m_fx->backend.onJson("PATCH", QStringLiteral("/appointments/12/update_block"), 200, Json::object());
}

void TestAppointmentSave::cleanup()
{
    // The window goes first, while the back-end its widgets may use is still there.
    delete m_root;
    m_fx.reset();
}

void TestAppointmentSave::requestBodies_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // The bodies are parsed before they are compared, so line breaks and the order of keys do not
    // count, but each key and value does.
    QTest::newRow("new appointment 10:00 to 10:30")
        << "appointment" << QByteArray("POST") << "/appointments"
        << QByteArray(R"({"appointment":{"professional_id":7,"note":"Prefere manhã","customer_id":3,
            "status":"SCHEDULED","service_id":4,"started_at":"2025-03-05T13:00:00.000Z",
            "ended_at":"2025-03-05T13:30:00.000Z"}})");
    QTest::newRow("edited appointment") << "edited appointment" << QByteArray("PUT") << "/appointments/56"
                                        << QByteArray(R"({"appointment":{"professional_id":7,"note":"Prefere manhã",
            "customer_id":3,"status":"SCHEDULED","service_id":4,"started_at":"2025-03-05T13:00:00.000Z",
            "ended_at":"2025-03-05T13:30:00.000Z"}})");
    // Midnight to 23:55 local crosses into the next day in UTC: 03:00Z on the 5th to 02:55Z on the
    // 6th.
    QTest::newRow("whole-day block") << "block" << QByteArray("POST") << "/appointments/create_block"
                                     << QByteArray(R"({"appointment_block":{"professional_id":7,
            "reason":"[BLOCK] Folga","started_at":"2025-03-05T03:00:00.000Z","ended_at":"2025-03-06T02:55:00.000Z",
            "all_day":true}})");
    QTest::newRow("edited block") << "edited block" << QByteArray("PATCH") << "/appointments/12/update_block"
                                  << QByteArray(R"({"appointment_block":{"professional_id":0,
            "started_at":"2025-03-05T13:00:00.000Z","ended_at":"2025-03-05T13:30:00.000Z",
            "reason":"[BLOCK] Reunião","all_day":false}})");
}

void TestAppointmentSave::requestBodies()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    AppointmentSave::Draft draft = appointmentDraft();
    // The record says 09:00 to 09:30 and the draft 10:00 to 10:30. The expected body has 13:00Z,
    // so it proves that the draft's times are sent and not the stored ones.
    if (kind == QLatin1String("edited appointment"))
        draft.edited = Appointment::build(56, 7, std::nullopt, QStringLiteral("SCHEDULED"),
            QStringLiteral("2025-03-05T09:00:00"), QStringLiteral("2025-03-05T09:30:00"));
    // Matches both "block" and "edited block"; the exact comparisons further down tell them apart.
    // A block has no customer or service, and its body has no keys for them.
    if (kind.endsWith(QLatin1String("block"))) {
        draft.blockMode = true;
        draft.customerId.reset();
        draft.serviceId.reset();
    }
    if (kind == QLatin1String("block")) {
        // The spaces around the note must be gone from the reason, which is sent as "[BLOCK]
        // Folga".
        draft.note = QStringLiteral(" Folga ");
        draft.allDay = true;
        const auto span
            = AppointmentSave::derive(QDate(2025, 3, 5), QTime(0, 0), AppointmentSave::wholeDayDurationMinutes);
        draft.start = span.start;
        draft.end = span.end;
    }
    if (kind == QLatin1String("edited block")) {
        // Zero is a real value for a block and has to reach the body as 0, not be left out or
        // refused as it is for an appointment.
        draft.professionalId = 0;
        draft.note = QStringLiteral("Reunião");
        // The stored reason already has the prefix and the draft's note does not; the body must
        // carry it exactly once.
        draft.edited = Appointment::build(12, 0, QStringLiteral("[BLOCK] Reunião"), QStringLiteral("BLOCKED"),
            QStringLiteral("2025-03-05T10:00:00"), QStringLiteral("2025-03-05T10:30:00"));
    }
    QCOMPARE(await(AppointmentSave::save(draft)), AppointmentSave::Outcome::Saved);
    const auto sent = m_fx->backend.requestsTo(method, path);
    // Checked before first() is used, which needs a list that is not empty.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(*sent.first().json, json::parse(body));
    // The lists are read fresh at every save, before the write.
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/appointments")).size(), 1);
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/appointments/appointment_blocks")).size(), 1);
}

void TestAppointmentSave::emptySaveSendsNothing()
{
    // An empty draft is refused before the lists are read, so not even a GET goes out.
    QCOMPARE(await(AppointmentSave::save(AppointmentSave::Draft {})), AppointmentSave::Outcome::Invalid);
    // The save has ended: anything it had asked for and waited on would have reached the back-end.
    QVERIFY(m_fx->backend.requests().isEmpty());
}

void TestAppointmentSave::conflictShowsTheRedSnackbarAndSendsNothing_data()
{
    QTest::addColumn<bool>("blockMode");
    QTest::addColumn<QString>("text");
    // The two texts differ only in the full stop at the end of the one for blocks.
    QTest::newRow("appointment") << false << "Este profissional já possui um agendamento ou bloqueio neste horário";
    QTest::newRow("block") << true << "Este profissional já possui um agendamento ou bloqueio neste horário.";
}

void TestAppointmentSave::conflictShowsTheRedSnackbarAndSendsNothing()
{
    QFETCH(bool, blockMode);
    QFETCH(QString, text);
    // In local time this appointment runs from 10:15 to 11:00, for the same professional 7. The
    // draft runs from 10:00 to 10:30, so they share 10:15 to 10:30; a partial overlap is enough
    // for a conflict.
    serveLists(R"([{"id":1,"professional_id":7,"status":"SCHEDULED","started_at":"2025-03-05T13:15:00.000Z",
        "ended_at":"2025-03-05T14:00:00.000Z","created_at":"2025-03-01T10:00:00.000Z"}])");
    AppointmentSave::Draft draft = appointmentDraft();
    draft.blockMode = blockMode;
    QCOMPARE(await(AppointmentSave::save(draft)), AppointmentSave::Outcome::Conflict);
    QCOMPARE(shownLabel("snackbar", "snackbarMessageLabel"), text);
    // Only writes are counted, since the lists had to be read to find the conflict.
    QCOMPARE(writes(), 0);
}

void TestAppointmentSave::controllerCardsCloseThemselves_data()
{
    QTest::addColumn<QString>("status"); // empty: a creation
    QTest::addColumn<QString>("text");
    QTest::newRow("created") << QString() << "Agendamento concluído com sucesso!";
    QTest::newRow("confirmed") << "CONFIRMED"
                               << "Agendamento concluído com sucesso!";
    QTest::newRow("canceled") << "CANCELED"
                              << "Agendamento cancelado com sucesso!";
}

void TestAppointmentSave::controllerCardsCloseThemselves()
{
    QFETCH(QString, status);
    QFETCH(QString, text);
    // Long enough to read the card and open a dialog over it as the save returns, short enough to wait for.
    timings().successCard = std::chrono::milliseconds(300);
    AppointmentController& controller = AppointmentController::shared();
    // An empty status picks the creation, any other an update of appointment 56 with that status.
    // The controller is given UTC times here, so the local ones are converted first.
    const bool saved = status.isEmpty()
        ? await(controller.create(7, QString(), 3, 4, todayAt(10, 0).toUTC(), todayAt(10, 30).toUTC()))
        : await(controller.updateAppointment(
            QStringLiteral("56"), 7, QString(), 3, status, 4, todayAt(10, 0).toUTC(), todayAt(10, 30).toUTC()));
    QVERIFY(saved);
    QCOMPARE(shownLabel("successCard", "successCardLabel"), text);
    // A dialog opened over the card meanwhile stays: the card closes by its own handle.
    Navigator::instance().showDialog(new QLabel(QStringLiteral("por cima")));
    QTRY_VERIFY(GuiHelpers::layersWith(QStringLiteral("successCard")).isEmpty());
    // The one layer left is the dialog. Had the card's timer closed the topmost layer, the dialog
    // would have gone and the card stayed.
    QCOMPARE(Navigator::instance().layers().size(), 1);
    // The chosen status must reach the body unchanged; a creation sends no PUT, so it has nothing
    // to check here.
    if (!status.isEmpty())
        QCOMPARE((*m_fx->backend.requestsTo("PUT", QStringLiteral("/appointments/56")).first().json)["appointment"]
                                                                                                    ["status"],
            Json(status.toStdString()));
}

void TestAppointmentSave::failedAppointmentShowsTheErrorDialog()
{
    // Replaces the good reply from init(). The dialog is expected to show its own general text,
    // not the message from this reply.
    m_fx->backend.onJson("POST", QStringLiteral("/appointments"), 422, Json {{"messages", "horário ocupado"}});
    QCOMPARE(await(AppointmentSave::save(appointmentDraft())), AppointmentSave::Outcome::Failed);
    QCOMPARE(shownLabel("appointmentErrorDialog", "appointmentErrorText"),
        QStringLiteral("Não foi possível realizar o cadastro!"));
    QVERIFY(GuiHelpers::layersWith(QStringLiteral("successCard")).isEmpty());
}

void TestAppointmentSave::failedListStopsTheSave()
{
    m_fx->backend.onText(
        "GET", QStringLiteral("/appointments/appointment_blocks"), 500, "<html>erro</html>", "text/html");
    // Unlike a refused write, which ends as an outcome, a list that cannot be read ends the save
    // with an error. Its text comes from the status code and not from the HTML body, and without
    // the blocks no conflict can be ruled out, so nothing is written.
    const auto error = awaitError(AppointmentSave::save(appointmentDraft()));
    QVERIFY(error);
    QCOMPARE(error->displayText(), QStringLiteral("Erro ao buscar bloqueios (500)"));
    QCOMPARE(writes(), 0);
}

QTEST_MAIN(TestAppointmentSave)
#include "tst_appointment_save.moc"
