/*
 * Tests an updater that reads a Sparkle appcast, picks the highest version in it and announces it
 * when it is newer than the running program. Parsing and version order are checked by table
 * through direct calls. The network tests publish a feed on a local HTTP server, point the shared
 * Updater instance at it and then wait, either on check() or on the updateAvailable signal. That
 * instance outlives each test, so its feed address and schedule are reset in between.
 */
#include "platform/app_info.h"
#include "platform/updater.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <qcoro/qcorotask.h>

namespace {

// Binds the sparkle prefix that the items rely on; without it their sparkle: names would not be
// well-formed. The items are inserted unescaped, so callers must pass finished XML.
QByteArray appcast(const QByteArray& items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
           "<channel><title>Brisanel PDV</title>\n"
        + items + "\n</channel></rss>\n";
}

QByteArray item(const QByteArray& inner) { return "<item><title>Versão</title>" + inner + "</item>\n"; }

// An empty argument still writes the attribute, with an empty value. Rows use that to show the
// version coming from an element, or the page from a link, instead.
QByteArray enclosure(const QByteArray& version, const QByteArray& url)
{
    return "<enclosure url=\"" + url + "\" sparkle:version=\"" + version
        + "\" length=\"0\" type=\"application/octet-stream\"/>";
}

} // namespace

class TestUpdater : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void newestRelease_data();
    void newestRelease();
    void compareVersions_data();
    void compareVersions();
    void newerFeedIsAnnounced();
    void olderOrFailedFeedsAreSilent();
    void backgroundCheckAndSchedule();
    void clearTextOrOversizedFeedIsNotRead();

private:
    QUrl serve(const QByteArray& path, QByteArray body, QHttpServerResponse::StatusCode status);

    std::unique_ptr<QHttpServer> m_server;
    // Chosen by the system at start-up, so feed addresses must be built through serve() and cannot
    // be constants.
    quint16 m_port = 0;
    // Counts requests to all routes over the whole run and is not reset between tests, so tests
    // compare differences, not totals.
    int m_hits = 0;
};

// Runs once before the first test. Asking for port 0 lets the system pick a free one, and a
// returned 0 means listening failed; the failed check then keeps the tests from running without a
// server.
void TestUpdater::initTestCase()
{
    m_server = std::make_unique<QHttpServer>();
    m_port = m_server->listen(QHostAddress::LocalHost, 0);
    QVERIFY(m_port != 0);
}

// Qt Test calls this after each test and each data row, also after a failed one, so a test that
// returns early cannot leave a schedule running or a feed set for the next.
void TestUpdater::cleanup()
{
    Updater::instance().setScheduledCheckInterval(0);
    Updater::instance().setFeedUrl(QUrl());
}

// Adds a route that counts the hit and answers with a fixed body and status, and returns its
// address. The handler runs later, from the event loop, so it holds its own copies of body and
// status. Routes stay for the life of the server, which is why each caller uses its own path.
QUrl TestUpdater::serve(const QByteArray& path, QByteArray body, QHttpServerResponse::StatusCode status)
{
    m_server->route(QString::fromLatin1(path), [this, body, status] {
        ++m_hits;
        return QHttpServerResponse("application/rss+xml", body, status);
    });
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QString::fromLatin1(path)));
}

// An empty version expects no release at all, and the page is then not compared. A version with an
// empty page expects a release that has no usable address.
void TestUpdater::newestRelease_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("version"); // shown version; empty: no release
    QTest::addColumn<QString>("page");

    QTest::newRow("version on the enclosure, page is the download")
        << appcast(item(enclosure("1.2.0", "https://up.example/pdv-1.2.0.exe"))) << "1.2.0"
        << "https://up.example/pdv-1.2.0.exe";
    QTest::newRow("version element and link")
        << appcast(item("<link>https://up.example/notes/1.3</link><sparkle:version>1.3.0</sparkle:version>"
               + enclosure("", "https://up.example/pdv.exe")))
        << "1.3.0"
        << "https://up.example/notes/1.3";
    QTest::newRow("element beats the enclosure attribute")
        << appcast(item("<sparkle:version>2.0.0</sparkle:version>" + enclosure("1.0.0", "https://up.example/a.exe")))
        << "2.0.0"
        << "https://up.example/a.exe";
    // As text, 1.9.0 would sort above 1.10.0; as numbers, 10 beats 9. The winner stands in the
    // middle, so taking simply the first or the last item would fail too.
    QTest::newRow("highest by number, not by text, in any order")
        << appcast(item(enclosure("1.9.0", "https://up.example/9")) + item(enclosure("1.10.0", "https://up.example/10"))
               + item(enclosure("1.2.0", "https://up.example/2")))
        << "1.10.0"
        << "https://up.example/10";
    QTest::newRow("short version is what is shown") << appcast(item(
        "<sparkle:shortVersionString>1.4</sparkle:shortVersionString>" + enclosure("1.4.0", "https://up.example/x")))
                                                    << "1.4"
                                                    << "https://up.example/x";
    QTest::newRow("item without a version is skipped")
        << appcast(item("<link>https://up.example/none</link>") + item(enclosure("0.9.0", "https://up.example/09")))
        << "0.9.0"
        << "https://up.example/09";
    // The link normally wins over the download address, but one with a file scheme is passed over
    // and the enclosure's address is used.
    QTest::newRow("a local file is never the page") << appcast(
        item("<link>file:///C:/Windows/system32/cmd.exe</link>" + enclosure("1.5.0", "https://up.example/15")))
                                                    << "1.5.0"
                                                    << "https://up.example/15";
    // Neither scheme is a web one, yet the release is still reported, so whoever uses pageUrl must
    // be ready for an empty one.
    QTest::newRow("no web address at all gives no page")
        << appcast(item("<link>javascript:alert(1)</link>" + enclosure("1.6.0", "smb://server/share/setup.exe")))
        << "1.6.0"
        << "";
    // Resolved against the feed address that newestRelease() passes in: the last segment,
    // appcast.xml, gives way to notes/1.7.html.
    QTest::newRow("relative link taken from the feed's address")
        << appcast(item("<link>notes/1.7.html</link>" + enclosure("1.7.0", ""))) << "1.7.0"
        << "https://up.example/brisanel/PDV/notes/1.7.html";
    QTest::newRow("a prefix other than sparkle: counts by its namespace")
        << QByteArray("<rss xmlns:s=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
                      "<item><enclosure url=\"https://up.example/s\" s:version=\"3.1\"/></item></channel></rss>")
        << "3.1"
        << "https://up.example/s";
    QTest::newRow("no items") << appcast("") << ""
                              << "";
    QTest::newRow("not XML") << QByteArray("<html><body>502 Bad Gateway") << ""
                             << "";
    // Byte 200 falls inside the enclosure tag, so the input ends before the version is reached.
    QTest::newRow("document that breaks off")
        << appcast(item(enclosure("1.2.0", "https://up.example/a"))).left(200) << ""
        << "";
    QTest::newRow("empty") << QByteArray() << ""
                           << "";
    const auto nested = [](int levels) -> QByteArray {
        return QByteArray("<x>").repeated(levels) + QByteArray("</x>").repeated(levels);
    };
    // With rss, channel and item around them, 250 levels make a depth of 253, which must still be
    // read. The row with 300 levels reaches 303 and must give no release, so the limit has to stay
    // between the two.
    QTest::newRow("deep nesting within the limit")
        << appcast(item(nested(250) + enclosure("1.8.0", "https://up.example/18"))) << "1.8.0"
        << "https://up.example/18";
    // Its internal entities used to be expanded: "&v;" offered 9.9.9.
    const QByteArray declared = "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY v \"9.9.9\">]>\n"
                                "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
                                "<item><enclosure url=\"https://up.example/x\" sparkle:version=\"&v;\"/></item>"
                                "</channel></rss>";
    QTest::newRow("document type declaring an entity") << declared << ""
                                                       << "";
    // The text being replaced occurs once, at the end of the XML declaration, so the type
    // declaration lands right before the root element. It declares no entity, and the feed is
    // still refused as a whole.
    QTest::newRow("bare document type declaration")
        << appcast(item(enclosure("1.2.0", "https://up.example/a"))).replace("?>\n", "?>\n<!DOCTYPE rss>\n") << ""
        << "";
    QTest::newRow("nesting beyond the limit")
        << appcast(item(nested(300) + enclosure("1.8.0", "https://up.example/18"))) << ""
        << "";
}

void TestUpdater::newestRelease()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, version);
    QFETCH(QString, page);
    const auto release
        = Updater::newestRelease(document, QUrl(QStringLiteral("https://up.example/brisanel/PDV/appcast.xml")));
    if (version.isEmpty()) {
        QVERIFY(!release);
        return;
    }
    QVERIFY(release);
    QCOMPARE(release->displayVersion(), version);
    // An empty QUrl turns into an empty string, which is what the row without a web address
    // expects.
    QCOMPARE(release->pageUrl.toString(), page);
}

void TestUpdater::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("equal") << "1.2.0"
                           << "1.2.0" << 0;
    QTest::newRow("numbers, not text") << "1.2.0"
                                       << "1.10.0" << -1;
    QTest::newRow("major wins") << "2.0.0"
                                << "1.99.99" << 1;
    QTest::newRow("missing parts are zero") << "1.2"
                                            << "1.2.0" << 0;
    QTest::newRow("a fourth part") << "1.2.0.1"
                                   << "1.2.0" << 1;
    QTest::newRow("leading zeros") << "01.002"
                                   << "1.2" << 0;
    // Only the leading digits of a part count, so 0-beta is read as 0 and a beta ranks level with
    // its final release.
    QTest::newRow("suffix is ignored") << "1.3.0-beta"
                                       << "1.3.0" << 0;
    // The second part, 10 to the power of 23, does not fit in 64 bits. It must still rank above
    // 99999999999, so a conversion that overflows to 0 or wraps round would fail here.
    QTest::newRow("very long part") << "1.100000000000000000000000"
                                    << "1.99999999999" << 1;
    QTest::newRow("build number") << "42"
                                  << "41" << 1;
}

void TestUpdater::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(Updater::compareVersions(a, b), order);
    // Swapping the arguments must flip the sign, so each row also covers the opposite order. The
    // comparison is exact: results have to be -1, 0 or 1, not just any negative or positive
    // number.
    QCOMPARE(Updater::compareVersions(b, a), -order);
}

void TestUpdater::newerFeedIsAnnounced()
{
    Updater& updater = Updater::instance();
    updater.setFeedUrl(serve("/newer/appcast.xml",
        appcast(item("<link>https://up.example/pdv/999</link>" + enclosure("999.0.0", "https://up.example/a.exe"))
            + item(enclosure(AppInfo::version().toLatin1(), "https://up.example/current.exe"))),
        QHttpServerResponse::StatusCode::Ok));
    // Has to exist before the check starts, since a spy records only what is emitted after its
    // creation.
    QSignalSpy spy(&updater, &Updater::updateAvailable);

    // waitFor runs an event loop until the task ends. The server lives in this same thread and
    // needs that loop to answer; blocking in any other way would stall both sides.
    const auto release = QCoro::waitFor(updater.check());
    QVERIFY(release);
    QCOMPARE(release->version, QStringLiteral("999.0.0"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("999.0.0"));
    QCOMPARE(spy.at(0).at(1).toUrl(), QUrl(QStringLiteral("https://up.example/pdv/999")));
}

void TestUpdater::olderOrFailedFeedsAreSilent()
{
    Updater& updater = Updater::instance();
    // One spy watches all the cases below, so a single count at the end proves that none of them
    // announced anything.
    QSignalSpy spy(&updater, &Updater::updateAvailable);

    // The running version itself, and an older one.
    updater.setFeedUrl(serve("/same/appcast.xml",
        appcast(item(enclosure(AppInfo::version().toLatin1(), "https://up.example/same"))
            + item(enclosure("0.0.1", "https://up.example/old"))),
        QHttpServerResponse::StatusCode::Ok));
    // The feed does hold valid releases, but the highest only equals the running version, and
    // check() returns a release only when it is strictly newer.
    QVERIFY(!QCoro::waitFor(updater.check()));

    // A newer release behind an error status is not trusted.
    updater.setFeedUrl(serve("/error/appcast.xml", appcast(item(enclosure("999.0.0", "https://up.example/a"))),
        QHttpServerResponse::StatusCode::InternalServerError));
    QVERIFY(!QCoro::waitFor(updater.check()));

    // Nothing listens on this port.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    // Must be read before close(), after which the server reports port 0. Opening and closing it
    // yields a port number that was free a moment ago, so the connection should be refused.
    const quint16 closedPort = closed.serverPort();
    closed.close();
    updater.setFeedUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(closedPort)));
    QVERIFY(!QCoro::waitFor(updater.check()));

    // With no feed address set, check() still completes, and gives no release.
    updater.setFeedUrl(QUrl());
    QVERIFY(!QCoro::waitFor(updater.check()));

    QCOMPARE(spy.count(), 0);
}

// Follows one feed through a background check, a repeating schedule and its stop. The signal shows
// what was announced, the hit counter what was really requested; both are needed, as a surplus
// request might announce nothing.
void TestUpdater::backgroundCheckAndSchedule()
{
    Updater& updater = Updater::instance();
    updater.setFeedUrl(serve("/scheduled/appcast.xml", appcast(item(enclosure("999.1", "https://up.example/b"))),
        QHttpServerResponse::StatusCode::Ok));
    QSignalSpy spy(&updater, &Updater::updateAvailable);
    const int hitsBefore = m_hits;

    updater.checkInBackground();
    updater.checkInBackground(); // while one runs, no second one
    QCOMPARE(spy.count(), 0); // it returned at once
    // Runs the event loop, in which the request, the answer and the signal take place, and gives
    // up after five seconds.
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("999.1"));
    QTest::qWait(100); // a second check would be a second request, which nothing on this side shows: time to land
    QCOMPARE(m_hits - hitsBefore, 1);

    // The interval is in seconds, and 0 switches the schedule off.
    updater.setScheduledCheckInterval(1);
    QCOMPARE(updater.scheduledCheckInterval(), 1);
    // Stopped as the first scheduled check announces, so that no check is on its way afterwards.
    const QMetaObject::Connection stop
        = connect(&updater, &Updater::updateAvailable, this, [&updater] { updater.setScheduledCheckInterval(0); });
    // The background check already accounts for one signal, so a count of 2 means the schedule has
    // fired. It also shows that a version announced before is announced again.
    QTRY_VERIFY(spy.count() >= 2);
    // The connection's context is the test object, which outlives this function, so without this
    // the lambda would go on resetting the interval in later tests.
    disconnect(stop);
    QVERIFY(m_hits - hitsBefore >= 2);
    QCOMPARE(updater.scheduledCheckInterval(), 0);

    const int settled = m_hits;
    QTest::qWait(1300); // the schedule counts whole seconds: a stopped one shows only as no check past one of them
    QCOMPARE(m_hits, settled);
}

void TestUpdater::clearTextOrOversizedFeedIsNotRead()
{
    Updater& updater = Updater::instance();
    const QByteArray newer = appcast(item(enclosure("999.0.0", "https://up.example/a")));
    // Appends an XML comment, which may follow the root element, so the release stays readable at
    // any size. The 7 is the length of the comment's opening (4) and closing (3) marks, making the
    // result exactly size bytes long. The size must be at least 7 above that of the unpadded feed.
    const auto padded = [&newer](qsizetype size) -> QByteArray {
        return newer + "<!--" + QByteArray(size - newer.size() - 7, 'x') + "-->";
    };
    updater.setFeedUrl(serve("/whole-mebibyte/appcast.xml", padded(1024 * 1024), QHttpServerResponse::StatusCode::Ok));
    // Exactly 1048576 bytes are still accepted; the next feed is one byte longer and must give no
    // release, which pins the limit on both sides.
    QVERIFY(QCoro::waitFor(updater.check()));
    // Used to be read whole, whatever its size (512 MiB took 549 MiB).
    updater.setFeedUrl(serve("/oversized/appcast.xml", padded(1024 * 1024 + 1), QHttpServerResponse::StatusCode::Ok));
    QVERIFY(!QCoro::waitFor(updater.check()));

    // Never fetched: nothing listens there, and a request would fail differently, later.
    QTest::ignoreMessage(QtWarningMsg, "Atualizações: O endereço http://192.0.2.1/appcast.xml deve usar HTTPS.");
    updater.setFeedUrl(QUrl(QStringLiteral("http://192.0.2.1/appcast.xml")));
    // Plain HTTP works for the loopback feeds above but is refused for this other host. The
    // expected warning is part of the test: Qt Test fails it if that exact text does not appear.
    QVERIFY(!QCoro::waitFor(updater.check()));
}

// Creates a main() with a QCoreApplication, which supplies the event loop without needing a
// display. The moc output is included below because the Q_OBJECT class is defined in a source
// file, not a header.
QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
