/*
 * Checks how the API client uses HTTP connections, by pointing ApiCore::api at a small local
 * server that numbers its connections and records which one each request came on. The tests warm
 * the pool with a read, change the token, the server's closing behaviour, the session or the unit,
 * then send again and compare connection numbers. The server lives in the test's own thread, so it
 * answers while await runs the event loop. Pooled connections are dropped before and after each
 * row, which keeps one row's sockets out of the next.
 */
#include "services/api_service.h"
#include "test_helpers.h"

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

// A keep-alive HTTP/1.1 server on 127.0.0.1 that knows which connection each request came on, and can close its
// connections the way a back-end does: while idle, or as a request arrives on a connection that served one before.
class ConnectionServer : public QObject {
public:
    // One entry per complete request, dropped ones included, so the tests can count attempts as
    // well as answers.
    struct Seen {
        QByteArray method;
        QByteArray path;
        int connection = 0;
        QByteArray authorization;
        QByteArray cookie;
        bool answered = false;
    };

    ConnectionServer()
    {
        // One signal may stand for several waiting connections, hence the loop. Numbers start at 1
        // and aren't reused, so a different number proves a different connection.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_open[socket].number = ++m_connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    m_open.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }

    ~ConnectionServer() override
    {
        // The server's sockets go after the members their signals reach.
        for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>())
            socket->disconnect(this);
    }

    // Port 0 lets the system pick a free port, so apiUrl is usable once this has succeeded.
    bool start() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString apiUrl() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(m_server.serverPort()); }
    int connections() const { return m_connections; }
    const QList<Seen>& seen() const { return m_seen; }
    QList<Seen> seenOf(const QByteArray& method) const
    {
        QList<Seen> out;
        for (const Seen& s : m_seen)
            if (s.method == method)
                out << s;
        return out;
    }

    // A request that arrives on a connection that has already served one is closed unanswered.
    bool dropReused = false;
    // Every reply sets a cookie.
    bool setsCookie = false;

    void closeIdleConnections()
    {
        // keys() is a copy, so a disconnected handler that removes its entry during the loop
        // doesn't disturb the iteration.
        for (QTcpSocket* socket : m_open.keys())
            socket->disconnectFromHost();
    }

private:
    struct Connection {
        int number = 0;
        int served = 0;
        QByteArray buffer;
    };

    // Parses requests out of the connection's buffer, since one readyRead may bring part of a
    // request or more than one. An incomplete request stays buffered and is parsed again from its
    // start when more bytes arrive.
    void read(QTcpSocket* socket)
    {
        auto it = m_open.find(socket);
        if (it == m_open.end())
            return;
        it->buffer += socket->readAll();
        for (;;) {
            const qsizetype headEnd = it->buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QList<QByteArray> lines = it->buffer.left(headEnd).split('\n');
            Seen seen;
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            seen.method = requestLine.value(0);
            seen.path = requestLine.value(1);
            seen.connection = it->number;
            // Stays 0 for a request without a Content-Length, which then ends at its blank line.
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                const QByteArray name = line.left(colon).trimmed().toLower();
                const QByteArray value = line.mid(colon + 1).trimmed();
                if (name == "content-length")
                    length = value.toLongLong();
                else if (name == "authorization")
                    seen.authorization = value;
                else if (name == "cookie")
                    seen.cookie = value;
            }
            // The 4 is the length of the \r\n\r\n marker. With a 120-byte head and a 30-byte body,
            // 154 bytes must be there before the request counts.
            if (it->buffer.size() < headEnd + 4 + length)
                return;
            it->buffer.remove(0, headEnd + 4 + length);
            // served is read before it is raised, so the first request on a connection is answered
            // and the second is the earliest that can be dropped.
            const bool drop = dropReused && it->served > 0;
            ++it->served;
            seen.answered = !drop;
            m_seen << seen;
            if (drop) {
                // Goes before abort(), which can emit disconnected at once; that handler removes
                // the same entry, and the iterator would then be stale.
                m_open.erase(it);
                socket->abort();
                socket->deleteLater();
                return;
            }
            // One body serves every path; its unit id 6 is the one signOutAndUnitChangeDropThePool
            // switches to.
            const QByteArray body = R"({"ok":true,"unit":{"id":6,"name":"Sul"},"accesses":{}})";
            QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n";
            // The request is already in m_seen, so the first reply sets from-1 and the second
            // from-2.
            if (setsCookie)
                reply += "Set-Cookie: session=from-" + QByteArray::number(m_seen.size()) + "; Path=/\r\n";
            socket->write(reply + "\r\n" + body);
        }
    }

    // Declared before m_open and so destroyed after it, together with the sockets it owns.
    QTcpServer m_server;
    QHash<QTcpSocket*, Connection> m_open;
    QList<Seen> m_seen;
    int m_connections = 0;
};

class TestApiConnections : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readsShareOneConnectionHeadersGoPerRequest();
    void readsSurviveAClosedConnection_data();
    void readsSurviveAClosedConnection();
    void writesOpenAConnectionEachAndGoOnce_data();
    void writesOpenAConnectionEachAndGoOnce();
    void signOutAndUnitChangeDropThePool_data();
    void signOutAndUnitChangeDropThePool();

private:
    ApiReply get(const QString& path) { return await(ApiService::sendAuthorized(ApiRequest::get(path))); }

    std::unique_ptr<BackendFixture> m_fx;
    std::unique_ptr<ConnectionServer> m_server;
};

void TestApiConnections::init()
{
    m_fx = std::make_unique<BackendFixture>();
    m_server = std::make_unique<ConnectionServer>();
    QVERIFY(m_server->start());
    // Must follow start(), because the port isn't known before it.
    ApiCore::api = m_server->apiUrl();
    // Each case starts on a pool of its own.
    ApiCore::dropConnections();
}

void TestApiConnections::cleanup()
{
    ApiCore::dropConnections();
    m_server.reset();
    m_fx.reset();
}

void TestApiConnections::readsShareOneConnectionHeadersGoPerRequest()
{
    m_server->setsCookie = true;
    m_fx->setToken(QStringLiteral("primeiro"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(get(QStringLiteral("/items")).status, 200);
    // The token changes while the connection stays open: the fourth read must carry the new one on
    // connection 1.
    m_fx->setToken(QStringLiteral("segundo"));
    QCOMPARE(get(QStringLiteral("/items")).status, 200);

    QCOMPARE(m_server->connections(), 1);
    const QList<ConnectionServer::Seen> seen = m_server->seen();
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen[2].authorization, QByteArray("primeiro"));
    QCOMPARE(seen[3].authorization, QByteArray("segundo"));
    for (const ConnectionServer::Seen& s : seen)
        QVERIFY2(s.cookie.isEmpty(), "a cookie the back-end set is never sent back");
}

void TestApiConnections::readsSurviveAClosedConnection_data()
{
    QTest::addColumn<bool>("closedWhileIdle");
    QTest::newRow("closed while idle") << true;
    QTest::newRow("closed as the read arrives") << false;
}

void TestApiConnections::readsSurviveAClosedConnection()
{
    QFETCH(bool, closedWhileIdle);
    // Opens the connection that the next read finds closed. It also brings served to 1, without
    // which dropReused would have nothing to drop.
    QCOMPARE(get(QStringLiteral("/items")).status, 200);
    if (closedWhileIdle)
        m_server->closeIdleConnections();
    else
        m_server->dropReused = true;

    // The read is answered on a new connection, once.
    QCOMPARE(get(QStringLiteral("/customers")).status, 200);
    const QList<ConnectionServer::Seen> seen = m_server->seen();
    QCOMPARE(seen.last().path, QByteArray("/api/v1/customers"));
    QVERIFY(seen.last().answered);
    QVERIFY(seen.last().connection != seen.first().connection);
    // In the second row the same read can be recorded twice, first unanswered and then answered,
    // so answers are counted rather than entries.
    int answered = 0;
    for (const ConnectionServer::Seen& s : seen)
        answered += s.path == "/api/v1/customers" && s.answered;
    QCOMPARE(answered, 1);
}

void TestApiConnections::writesOpenAConnectionEachAndGoOnce_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("withBody");
    QTest::newRow("POST") << QByteArray("POST") << true;
    QTest::newRow("PUT") << QByteArray("PUT") << true;
    QTest::newRow("PATCH") << QByteArray("PATCH") << true;
    QTest::newRow("DELETE") << QByteArray("DELETE") << false;
}

void TestApiConnections::writesOpenAConnectionEachAndGoOnce()
{
    QFETCH(QByteArray, method);
    QFETCH(bool, withBody);
    // Reads leave an idle connection behind; a write that took it would arrive where the back-end closes it.
    QCOMPARE(get(QStringLiteral("/items")).status, 200);
    // From here a request on a used connection gets no reply, so each write needs a new connection
    // to be answered.
    m_server->dropReused = true;
    for (int i = 0; i < 2; ++i) {
        ApiRequest request {method, QStringLiteral("/sales")};
        if (withBody)
            request.body = Json {{"sale", {{"total", 10.0}}}};
        QCOMPARE(await(ApiService::sendAuthorized(request)).status, 200);
    }

    const QList<ConnectionServer::Seen> writes = m_server->seenOf(method);
    // A write sent again after a dropped connection would make this 3. Repeating a read changes
    // nothing, but repeating a sale could record it twice.
    QCOMPARE(writes.size(), 2);
    QVERIFY(writes[0].answered && writes[1].answered);
    QVERIFY(writes[0].connection != writes[1].connection);
    QVERIFY(writes[0].connection != m_server->seen().first().connection);
}

void TestApiConnections::signOutAndUnitChangeDropThePool_data()
{
    QTest::addColumn<bool>("signOut");
    QTest::newRow("sign-out") << true;
    QTest::newRow("unit change") << false;
}

void TestApiConnections::signOutAndUnitChangeDropThePool()
{
    QFETCH(bool, signOut);
    m_fx->setToken(QStringLiteral("tok"));
    QCOMPARE(get(QStringLiteral("/items")).status, 200);
    if (signOut)
        await(ApiService::removeSessionToken());
    else
        QVERIFY(await(ApiService::postChangeUnit(6)));

    QCOMPARE(get(QStringLiteral("/items")).status, 200);
    // Counts the reads alone, leaving out the request the unit change sends itself.
    const QList<ConnectionServer::Seen> reads = m_server->seenOf("GET");
    QCOMPARE(reads.size(), 2);
    // Without the drop, the second read would reuse the first one's connection, as in
    // readsShareOneConnectionHeadersGoPerRequest.
    QVERIFY(reads[1].connection != reads[0].connection);
    if (signOut)
        QVERIFY(reads[1].authorization.isEmpty()); // the token went with the session: no header at all
}

QTEST_GUILESS_MAIN(TestApiConnections)
#include "tst_api_connections.moc"
