/*
 * Shows the schedule block details dialog in a real root window and checks its texts and its
 * remove and edit buttons against a fake backend. Before each test, init() builds a fresh backend,
 * window and signed-in session, and registers the replies that the dialog and the form ask for. A
 * test then opens a block by id, waits for loading to end, and clicks through the overlay layers.
 * Dialogs close by themselves, so the tests hold them in QPointers and read null as closed.
 */
#include "app/services/global_error_dialog.h"
#include "app/views/appointments/appointment_form.h"
#include "app/views/appointments/schedule_block_details.h"
#include "platform/app_settings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "support/time_zone.h"
#include "test_helpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
// Times are in UTC and the tests run in São Paulo time, three hours behind: 15:00Z shows as 12:00,
// and block 13 runs from 00:00 to 23:55 on 5 March although its end is dated the 6th. Block 13 has
// no professional_id and nothing after its tag, which gives the "every professional" and empty
// reason cases.
const char* blockList = R"([
  {"id":12,"professional_id":7,"started_at":"2025-03-05T15:00:00.000Z","ended_at":"2025-03-05T16:00:00.000Z",
   "reason":"[BLOCK] Almoço","all_day":false},
  {"id":13,"started_at":"2025-03-05T03:00:00.000Z","ended_at":"2025-03-06T02:55:00.000Z",
   "reason":"[BLOCK] ","all_day":true}
])";

// A missing label reads as an empty string, so a comparison with an empty expected text also
// passes when the dialog has no such label.
QString rowText(const QWidget* dialog, const char* name)
{
    auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}
} // namespace

class TestBlockDetails : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheBlock_data();
    void showsTheBlock();
    void missingBlockClosesSilently();
    void removeThenRemoveClosesBothAndReloads();
    void failedRemovalKeepsBothUnderTheErrorDialog();
    void editOpensTheFormInBlockMode();
    void screenshot();

private:
    // Takes the dialog out of the layer that holds it. The result is null when no layer was made
    // or when its content is of another type.
    ScheduleBlockDetails* open(qint64 id, ScheduleBlockDetails::Changed onChanged = {})
    {
        OverlayLayer* layer = ScheduleBlockDetails::show(id, std::move(onChanged));
        return layer ? qobject_cast<ScheduleBlockDetails*>(layer->content()) : nullptr;
    }

    // The fixture is owned here. The window is only watched: cleanup() deletes it by hand, and the
    // QPointer then turns null.
    std::unique_ptr<BackendFixture> m_fx;
    QPointer<RootWindow> m_root;
};

void TestBlockDetails::initTestCase()
{
    pinLocalTimeZone("America/Sao_Paulo");
    GlobalErrorDialog::install();
}

void TestBlockDetails::init()
{
    m_fx = std::make_unique<BackendFixture>();
    // The address must be set before a dialog opens, since its first request goes out on opening.
    AppSettings::current().apiUrl = m_fx->backend.apiUrl();
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    m_fx->signIn(QStringLiteral("tok"), 3);
    shortenTimings();
    m_fx->backend.on("GET", QStringLiteral("/appointments/appointment_blocks"), FakeBackend::Reply(200, blockList));
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200,
        Json {{"users", Json::array({{{"id", 7}, {"name", "Carla"}, {"profile", "PROFESSIONAL"}}})}});
    m_fx->backend.onJson("GET", QStringLiteral("/services"), 200, Json {{"services", Json::array()}});
}

void TestBlockDetails::cleanup()
{
    // The window goes first, so that its dialogs are destroyed while the backend they talk to
    // still exists.
    delete m_root;
    m_fx.reset();
}

void TestBlockDetails::showsTheBlock_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("professional");
    QTest::addColumn<QString>("span");
    QTest::addColumn<QString>("reason");
    QTest::newRow("partial") << qint64(12) << "Parcial"
                             << "Carla"
                             << "05/03/2025 12:00 – 13:00"
                             << "Almoço";
    QTest::newRow("whole day, every professional, tag alone") << qint64(13) << "Dia inteiro"
                                                              << "Todos os profissionais"
                                                              << "05/03/2025 — Dia inteiro" << QString();
}

void TestBlockDetails::showsTheBlock()
{
    QFETCH(qint64, id);
    QFETCH(QString, chip);
    QFETCH(QString, professional);
    QFETCH(QString, span);
    QFETCH(QString, reason);
    ScheduleBlockDetails* dialog = open(id);
    // No event loop has run since the dialog opened, so the reply cannot have been handled yet and
    // the loading state can be checked without a race.
    QVERIFY(dialog->isLoading());
    QTRY_VERIFY(!dialog->isLoading());
    QCOMPARE(rowText(dialog, "blockDetailsChip"), chip);
    QCOMPARE(rowText(dialog, "blockDetailsProfessional"), professional);
    QCOMPARE(rowText(dialog, "blockDetailsSpan"), span);
    QCOMPARE(rowText(dialog, "blockDetailsReason"), reason);
}

void TestBlockDetails::missingBlockClosesSilently()
{
    // Id 99 is not in the list the backend returns. The dialog has to delete itself and leave no
    // layer behind, so an error dialog would fail the test too.
    QPointer<ScheduleBlockDetails> dialog = open(99);
    QTRY_VERIFY(!dialog);
    QVERIFY(Navigator::instance().layers().isEmpty());
}

void TestBlockDetails::removeThenRemoveClosesBothAndReloads()
{
    m_fx->backend.onJson("DELETE", QStringLiteral("/appointments/12/destroy_block"), 200, Json::object());
    int reloads = 0;
    QPointer<ScheduleBlockDetails> dialog = open(12, [&] { ++reloads; });
    QTRY_VERIFY(!dialog->isLoading());
    GuiHelpers::child<QPushButton>(dialog, "blockDetailsRemoveButton")->click();
    // value(0) gives null on an empty list, so a confirmation that did not open fails the check
    // below instead of asserting inside first().
    QPointer<OverlayLayer> confirmation = GuiHelpers::layersWith(QStringLiteral("blockRemoveConfirm")).value(0);
    QVERIFY(confirmation);
    GuiHelpers::child<QPushButton>(confirmation, "blockRemoveConfirmButton")->click();
    QTRY_VERIFY(!dialog);
    QTRY_VERIFY(!confirmation);
    QCOMPARE(reloads, 1);
    QCOMPARE(m_fx->backend.requestsTo("DELETE", QStringLiteral("/appointments/12/destroy_block")).size(), 1);
}

void TestBlockDetails::failedRemovalKeepsBothUnderTheErrorDialog()
{
    // The body is HTML, not JSON, so the failure has to be handled without a readable message from
    // the server.
    m_fx->backend.onText(
        "DELETE", QStringLiteral("/appointments/12/destroy_block"), 500, "<html>erro</html>", "text/html");
    int reloads = 0;
    QPointer<ScheduleBlockDetails> dialog = open(12, [&] { ++reloads; });
    QTRY_VERIFY(!dialog->isLoading());
    GuiHelpers::child<QPushButton>(dialog, "blockDetailsRemoveButton")->click();
    QPointer<OverlayLayer> confirmation = GuiHelpers::layersWith(QStringLiteral("blockRemoveConfirm")).value(0);
    GuiHelpers::child<QPushButton>(confirmation, "blockRemoveConfirmButton")->click();
    QTRY_COMPARE(GuiHelpers::layersWith(QStringLiteral("globalErrorDialog")).size(), 1);
    auto* error = GuiHelpers::layersWith(QStringLiteral("globalErrorDialog")).first();
    QVERIFY(error->findChild<QLabel*>()->text().contains(QStringLiteral("Erro")));
    QVERIFY(dialog);
    QVERIFY(confirmation);
    // An enabled button lets the operator try the removal again from the same confirmation.
    QVERIFY(GuiHelpers::child<QPushButton>(confirmation, "blockRemoveConfirmButton")->isEnabled());
    QCOMPARE(reloads, 0);
}

void TestBlockDetails::editOpensTheFormInBlockMode()
{
    QPointer<ScheduleBlockDetails> dialog = open(12);
    QTRY_VERIFY(!dialog->isLoading());
    GuiHelpers::child<QPushButton>(dialog, "blockDetailsEditButton")->click();
    QTRY_VERIFY(!dialog);
    const auto forms = GuiHelpers::layersWith(QStringLiteral("appointmentNew"));
    QCOMPARE(forms.size(), 1);
    auto* form = qobject_cast<AppointmentForm*>(forms.first()->content());
    QVERIFY(form->isBlockMode());
    QVERIFY(form->isEditing());
    const AppointmentSave::Draft draft = form->draft();
    // The form gets the reason without its "[BLOCK] " tag, and the times already turned to local:
    // 15:00Z becomes 12:00.
    QCOMPARE(draft.note, QStringLiteral("Almoço"));
    QCOMPARE(draft.professionalId, std::optional<qint64>(7));
    QCOMPARE(draft.start, QDateTime(QDate(2025, 3, 5), QTime(12, 0)));
    QCOMPARE(draft.end, QDateTime(QDate(2025, 3, 5), QTime(13, 0)));
    QVERIFY(!GuiHelpers::child<QCheckBox>(form, "appointmentAllDaySwitch")->isChecked());
}

void TestBlockDetails::screenshot()
{
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set BRISANEL_SCREENSHOT_DIR to write the screenshots");
    const GuiHelpers::ProgramLook look;
    m_root->resize(1400, 800);
    ScheduleBlockDetails* dialog = open(12);
    QTRY_VERIFY(!dialog->isLoading());
    QTest::qWait(100); // screenshots only, never run in CI: the dialog is laid out and painted
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/block_details.png")));
    // A button with the keyboard's focus.
    GuiHelpers::child<QPushButton>(dialog, "blockDetailsEditButton")->setFocus(Qt::TabFocusReason);
    QTest::qWait(100); // as above
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/block_details_focus.png")));
}

QTEST_MAIN(TestBlockDetails)
#include "tst_block_details.moc"
