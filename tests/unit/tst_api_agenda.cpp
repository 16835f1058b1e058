#include "services/api_service.h"
#include "support/time_zone.h"
#include "test_helpers.h"

namespace {

QDateTime utcAt(int y, int mo, int d, int h, int mi, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, 0, ms), Qt::UTC);
}

const QByteArray blockList
    = R"([{"id":4,"started_at":"2024-05-01T12:00:00.000Z","ended_at":"2024-05-01T13:00:00.000Z",)"
      R"("professional_id":null,"reason":"[BLOCK] almoço","all_day":false}])";

} // namespace

class TestApiAgenda : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void appointmentReads();
    void appointmentBodies();
    void appointmentIdFromTextMustBeDigits();
    void appointmentRefusalsRaiseMessages();
    void scheduleBlocksListAndConsole();
    void createBlockBody();
    void blockFailures_data();
    void blockFailures();
    void updateBlockBodyAndConsole();
    void deleteBlockIdAndSuccess();

private:
    std::unique_ptr<BackendFixture> m_fx;
};

void TestApiAgenda::initTestCase() { pinLocalTimeZone("America/Sao_Paulo"); }

void TestApiAgenda::init()
{
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok"), 4);
}

void TestApiAgenda::cleanup() { m_fx.reset(); }

void TestApiAgenda::appointmentReads()
{
    const QByteArray one = R"({"id":7,"status":"SCHEDULED","started_at":"2024-05-01T12:00:00.000Z",)"
                           R"("created_at":"2024-04-30T10:00:00.000Z"})";
    m_fx->backend.on(
        "GET", QStringLiteral("/appointments"), FakeBackend::Reply(200, R"({"appointments":[)" + one + "]}"));
    m_fx->backend.on(
        "GET", QStringLiteral("/appointments/7/history"), FakeBackend::Reply(200, "[" + one + "," + one + "]"));
    const auto list = await(ApiService::getAppointments());
    QCOMPARE(list.size(), size_t(1));
    QCOMPARE(*list[0].id, qint64(7));
    QCOMPARE(await(ApiService::getHistoryAppointment(7)).size(), size_t(2));

    // The history is a bare list; the list of appointments is not.
    m_fx->backend.on(
        "GET", QStringLiteral("/appointments/7/history"), FakeBackend::Reply(200, R"({"appointments":[]})"));
    const auto error = awaitError(ApiService::getHistoryAppointment(7));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Type);
    QCOMPARE(m_fx->backend.requests().first().header("Authorization"), QByteArray("tok"));
}

void TestApiAgenda::appointmentBodies()
{
    m_fx->backend.onJson("POST", QStringLiteral("/appointments"), 200, Json::object());
    m_fx->backend.onJson("PUT", QStringLiteral("/appointments/15"), 200, Json::object());
    QVERIFY(await(ApiService::postAppointment(
        6, QStringLiteral("primeira vez"), 8, 3, utcAt(2024, 5, 1, 12, 30), utcAt(2024, 5, 1, 13, 15, 250))));
    QVERIFY(await(
        ApiService::updateAppointment(QStringLiteral("15"), 6, std::nullopt, std::nullopt, QStringLiteral("CONFIRMED"),
            std::nullopt, utcAt(2024, 5, 1, 12, 30), QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::LocalTime))));
    const auto sent = m_fx->backend.requests();
    QCOMPARE(sent[0].body,
        QByteArray(
            R"({"appointment":{"professional_id":6,"note":"primeira vez","customer_id":8,"status":"SCHEDULED",)"
            R"("service_id":3,"started_at":"2024-05-01T12:30:00.000Z","ended_at":"2024-05-01T13:15:00.250Z"}})"));
    // Local values carry no offset.
    QCOMPARE(sent[1].body,
        QByteArray(
            R"({"appointment":{"professional_id":6,"note":null,"customer_id":null,"status":"CONFIRMED",)"
            R"("service_id":null,"started_at":"2024-05-01T12:30:00.000Z","ended_at":"2024-05-01T10:00:00.000"}})"));
    QCOMPARE(sent[1].method, QByteArray("PUT"));
}

void TestApiAgenda::appointmentIdFromTextMustBeDigits()
{
    for (const QString& id :
        {QStringLiteral("15/history"), QStringLiteral("../users"), QStringLiteral(""), QStringLiteral("1?x=2")}) {
        const auto update = awaitError(ApiService::updateAppointment(id, 1, std::nullopt, std::nullopt,
            QStringLiteral("CANCELED"), std::nullopt, utcAt(2024, 5, 1, 12, 0), utcAt(2024, 5, 1, 13, 0)));
        QVERIFY(update);
        QCOMPARE(update->kind(), ApiError::Kind::InvalidInput);
        const auto remove = awaitError(ApiService::deleteBlock(id));
        QVERIFY(remove);
        QCOMPARE(remove->kind(), ApiError::Kind::InvalidInput);
    }
    QVERIFY(m_fx->backend.requests().isEmpty());
}

void TestApiAgenda::appointmentRefusalsRaiseMessages()
{
    m_fx->backend.onJson("POST", QStringLiteral("/appointments"), 422, {{"messages", {"Horário ocupado", "x"}}});
    const auto error = awaitError(
        ApiService::postAppointment(1, std::nullopt, 2, 3, utcAt(2024, 5, 1, 12, 0), utcAt(2024, 5, 1, 13, 0)));
    QVERIFY(error);
    QCOMPARE(error->value(), Json({"Horário ocupado", "x"}));
}

void TestApiAgenda::scheduleBlocksListAndConsole()
{
    m_fx->backend.on("GET", QStringLiteral("/appointments/appointment_blocks"), FakeBackend::Reply(200, blockList));
    {
        ConsoleCapture console;
        const auto blocks = await(ApiService::getScheduleBlocks());
        QCOMPARE(blocks.size(), size_t(1));
        QCOMPARE(blocks[0].id, qint64(4));
        QVERIFY(ConsoleCapture::lines().contains(QStringLiteral("STATUS BLOQUEIOS: 200")));
        QVERIFY(ConsoleCapture::lines().contains(QStringLiteral("BODY BLOQUEIOS: ") + QString::fromUtf8(blockList)));
        QVERIFY(!ConsoleCapture::lines().join(QLatin1Char('\n')).contains(QStringLiteral("tok")));
    }

    // A refusal names only the status, whatever the body says.
    m_fx->backend.onJson("GET", QStringLiteral("/appointments/appointment_blocks"), 500, {{"messages", "x"}});
    auto error = awaitError(ApiService::getScheduleBlocks());
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::FixedText);
    QCOMPARE(error->displayText(), QStringLiteral("Erro ao buscar bloqueios (500)"));
    m_fx->backend.onText(
        "GET", QStringLiteral("/appointments/appointment_blocks"), 404, "<!DOCTYPE html>", "text/html");
    error = awaitError(ApiService::getScheduleBlocks());
    QVERIFY(error);
    QCOMPARE(error->displayText(), QStringLiteral("Erro ao buscar bloqueios (404)"));
}

void TestApiAgenda::createBlockBody()
{
    m_fx->backend.onJson("POST", QStringLiteral("/appointments/create_block"), 201, Json::object());
    QVERIFY(
        await(ApiService::createBlock(utcAt(2024, 5, 1, 12, 0), utcAt(2024, 5, 1, 13, 0), std::nullopt, QString())));
    QVERIFY(await(
        ApiService::createBlock(utcAt(2024, 5, 1, 12, 0), utcAt(2024, 5, 1, 13, 0), 6, QStringLiteral("almoço"))));
    QVERIFY(await(
        ApiService::createBlock(utcAt(2024, 5, 1, 3, 0), utcAt(2024, 5, 2, 2, 55), 6, QStringLiteral("Folga"), true)));
    const auto sent = m_fx->backend.requests();
    QCOMPARE(sent[0].body,
        QByteArray(
            R"({"appointment_block":{"professional_id":0,"reason":"[BLOCK] ","started_at":"2024-05-01T12:00:00.000Z",)"
            R"("ended_at":"2024-05-01T13:00:00.000Z","all_day":false}})"));
    QCOMPARE((*sent[1].json)["appointment_block"]["professional_id"], Json(6));
    QCOMPARE((*sent[1].json)["appointment_block"]["reason"], Json("[BLOCK] almoço"));
    QCOMPARE((*sent[2].json)["appointment_block"]["all_day"], Json(true));
}

void TestApiAgenda::blockFailures_data()
{
    QTest::addColumn<QString>("call"); // create, update or delete
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value"); // the text, or the JSON of a raised back-end value
    using K = ApiError::Kind;
    QTest::newRow("create: html page") << "create" << 404 << QByteArray("<!DOCTYPE html><html></html>")
                                       << int(K::FixedText) << "Servidor retornou HTML. Verifique a rota da API.";
    QTest::newRow("create: page with a leading blank is a parse error")
        << "create" << 404 << QByteArray(" <!DOCTYPE html>") << int(K::Parse) << QString();
    QTest::newRow("create: lower case page is a parse error")
        << "create" << 404 << QByteArray("<!doctype html>") << int(K::Parse) << QString();
    QTest::newRow("create: messages list in its text form")
        << "create" << 422 << QByteArray(R"({"messages":["conflito","x"],"message":"m"})") << int(K::FixedText)
        << R"(["conflito","x"])";
    QTest::newRow("create: message when no messages")
        << "create" << 422 << QByteArray(R"({"messages":null,"message":"m"})") << int(K::FixedText) << "m";
    QTest::newRow("create: fixed text") << "create" << 500 << QByteArray("{}") << int(K::FixedText)
                                        << "Erro ao criar bloqueio";
    QTest::newRow("update: fixed text whatever the body")
        << "update" << 422 << QByteArray(R"({"messages":"x"})") << int(K::FixedText) << "Erro ao atualizar bloqueio";
    QTest::newRow("update: fixed text for a page")
        << "update" << 404 << QByteArray("<!DOCTYPE html>") << int(K::FixedText) << "Erro ao atualizar bloqueio";
    QTest::newRow("update: 201 is refused")
        << "update" << 201 << QByteArray("{}") << int(K::FixedText) << "Erro ao atualizar bloqueio";
    QTest::newRow("delete: html page") << "delete" << 404 << QByteArray("<!DOCTYPE html>") << int(K::FixedText)
                                       << "Servidor retornou HTML. Verifique a rota.";
    QTest::newRow("delete: message before messages")
        << "delete" << 422 << QByteArray(R"({"messages":"ms","message":{"a":1}})") << int(K::BackendValue)
        << R"({"a":1})";
    QTest::newRow("delete: messages as sent")
        << "delete" << 422 << QByteArray(R"({"messages":["a","b"]})") << int(K::BackendValue) << R"(["a","b"])";
    QTest::newRow("delete: fixed text") << "delete" << 500 << QByteArray(R"({"message":null})") << int(K::FixedText)
                                        << "Erro ao remover bloqueio";
    QTest::newRow("delete: other pages are parse errors")
        << "delete" << 500 << QByteArray("<html></html>") << int(K::Parse) << QString();
}

void TestApiAgenda::blockFailures()
{
    QFETCH(QString, call);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, value);
    const FakeBackend::Reply reply(status, body);
    m_fx->backend.on("POST", QStringLiteral("/appointments/create_block"), reply);
    m_fx->backend.on("PATCH", QStringLiteral("/appointments/4/update_block"), reply);
    m_fx->backend.on("DELETE", QStringLiteral("/appointments/4/destroy_block"), reply);
    std::optional<ApiError> error;
    const QDateTime start = utcAt(2024, 5, 1, 12, 0);
    const QDateTime end = utcAt(2024, 5, 1, 13, 0);
    if (call == QLatin1String("create"))
        error = awaitError(ApiService::createBlock(start, end, 6, QStringLiteral("r")));
    else if (call == QLatin1String("update"))
        error = awaitError(ApiService::updateBlock(4, start, end, 6, QStringLiteral("r"), false));
    else
        error = awaitError(ApiService::deleteBlock(QStringLiteral("4")));
    QVERIFY(error);
    QCOMPARE(int(error->kind()), kind);
    if (error->kind() == ApiError::Kind::BackendValue)
        QCOMPARE(error->value(), json::parse(value));
    else if (error->kind() == ApiError::Kind::FixedText)
        QCOMPARE(error->displayText(), value);
}

void TestApiAgenda::updateBlockBodyAndConsole()
{
    m_fx->backend.on("PATCH", QStringLiteral("/appointments/4/update_block"), FakeBackend::Reply(204));
    ConsoleCapture console;
    await(ApiService::updateBlock(
        4, utcAt(2024, 5, 1, 12, 0), utcAt(2024, 5, 2, 12, 0), std::nullopt, QStringLiteral("férias"), true));
    QCOMPARE(m_fx->backend.requests().first().body,
        QByteArray(R"({"appointment_block":{"professional_id":0,"started_at":"2024-05-01T12:00:00.000Z",)"
                   R"("ended_at":"2024-05-02T12:00:00.000Z","reason":"[BLOCK] férias","all_day":true}})"));
    QVERIFY(ConsoleCapture::lines().contains(QStringLiteral("UPDATE BLOCK STATUS: 204")));
    QVERIFY(ConsoleCapture::lines().contains(QStringLiteral("UPDATE BLOCK BODY: ")));

    m_fx->backend.onJson("PATCH", QStringLiteral("/appointments/4/update_block"), 200, {{"id", 4}});
    await(ApiService::updateBlock(4, utcAt(2024, 5, 1, 12, 0), utcAt(2024, 5, 2, 12, 0), 6, QString(), false));
    QVERIFY(ConsoleCapture::lines().contains(QStringLiteral(R"(UPDATE BLOCK BODY: {"id":4})")));
}

void TestApiAgenda::deleteBlockIdAndSuccess()
{
    m_fx->backend.on("DELETE", QStringLiteral("/appointments/4/destroy_block"), FakeBackend::Reply(204));
    QVERIFY(await(ApiService::deleteBlock(QStringLiteral("4"))));
    m_fx->backend.onJson("DELETE", QStringLiteral("/appointments/4/destroy_block"), 200, Json::object());
    QVERIFY(await(ApiService::deleteBlock(QStringLiteral("4"))));
    const auto sent = m_fx->backend.requests();
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent[0].body.isEmpty());
    QCOMPARE(sent[0].header("Authorization"), QByteArray("tok"));
}

QTEST_GUILESS_MAIN(TestApiAgenda)
#include "tst_api_agenda.moc"
