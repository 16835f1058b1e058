/*
 * Tests the image loader singleton against a fake back-end: a picture is fetched once, then served
 * from memory or from a cache folder on disk, and asks for the same address share one request.
 * Results come through a callback tied to a context object, and a failure comes as a null pixmap.
 * Since the loader outlives each test, init empties its memory and points it at a new temporary
 * folder. The count of requests the back-end received shows whether an answer came from the
 * network or a cache.
 */
#include "platform/ui/network_image.h"
#include "test_helpers.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {
// Encodes a 6 x 4 picture of one colour in memory. That small, uneven size is what the tests look
// for to know the picture came through unscaled.
QByteArray pngBytes(const QColor& color)
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

FakeBackend::Reply png(const QColor& color)
{
    FakeBackend::Reply reply(200, pngBytes(color));
    reply.headers = {{"Content-Type", "image/png"}};
    return reply;
}
} // namespace

class TestNetworkImage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fetchedOnceThenFromMemoryThenFromDisk();
    void concurrentAsksShareOneRequest();
    void failuresGiveANullPixmap_data();
    void failuresGiveANullPixmap();
    void noCallbackOnceTheContextIsGone();
    void picturesAreReadNoLargerThanShown_data();
    void picturesAreReadNoLargerThanShown();

private:
    // Turns the callback into a plain return value by running the event loop until it is called.
    // The optional tells "answered with a null pixmap" from "not answered yet". A timeout also
    // returns a null pixmap, and then the warning is the only difference. The context ends with
    // the function, so an answer after a timeout has no receiver and cannot write to the dead
    // local.
    QPixmap loadNow(const QString& address, QSize shownAt)
    {
        QObject context;
        std::optional<QPixmap> got;
        NetworkImageLoader::instance().load(
            address, &context, [&got](const QPixmap& p) { got = p; }, shownAt);
        if (!QTest::qWaitFor([&got] { return got.has_value(); }, TestWaits::limitMs))
            qWarning("no answer for %s", qPrintable(address));
        return got.value_or(QPixmap());
    }
    // The picture load hands over, waiting for it when it is not at hand.
    QPixmap loadNow(const QString& address)
    {
        QObject context;
        std::optional<QPixmap> got;
        NetworkImageLoader::instance().load(address, &context, [&got](const QPixmap& p) { got = p; });
        if (!QTest::qWaitFor([&got] { return got.has_value(); }, TestWaits::limitMs))
            qWarning("no answer for %s", qPrintable(address));
        return got.value_or(QPixmap());
    }

    std::unique_ptr<BackendFixture> m_fx;
    std::unique_ptr<QTemporaryDir> m_cache;
};

void TestNetworkImage::init()
{
    m_fx = std::make_unique<BackendFixture>();
    m_cache = std::make_unique<QTemporaryDir>();
    // Given a folder, the call also sets where disk copies go; without one, as used later to
    // imitate a new run, the folder stays and only the memory is emptied.
    NetworkImageLoader::instance().clearMemoryForTests(m_cache->path());
}

void TestNetworkImage::cleanup()
{
    m_fx.reset();
    m_cache.reset();
}

void TestNetworkImage::fetchedOnceThenFromMemoryThenFromDisk()
{
    m_fx->backend.on("GET", QStringLiteral("/logo.png"), png(Qt::red));
    const QString address = m_fx->backend.rootUrl() + QStringLiteral("/logo.png");
    const QPixmap first = loadNow(address);
    QCOMPARE(first.size(), QSize(6, 4));
    QCOMPARE(first.toImage().pixelColor(0, 0), QColor(Qt::red));

    // In memory: handed over before load returns, without asking again.
    QObject context;
    QPixmap again;
    NetworkImageLoader::instance().load(address, &context, [&again](const QPixmap& p) { again = p; });
    // Nothing runs the event loop between load and this check, so the callback must have been
    // called inside load itself.
    QCOMPARE(again.size(), QSize(6, 4));

    // A later run finds the disk copy.
    NetworkImageLoader::instance().clearMemoryForTests();
    // From here the back-end would answer with an error, so a good picture can only be the disk
    // copy, and the request count must stay at 1.
    m_fx->backend.on("GET", QStringLiteral("/logo.png"), FakeBackend::Reply(500, QByteArray()));
    QCOMPARE(loadNow(address).size(), QSize(6, 4));
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/logo.png")).size(), 1);
    // Only digests name the files in the cache folder.
    for (const QString& name : QDir(m_cache->path()).entryList(QDir::Files))
        QVERIFY2(!name.contains(QLatin1String("logo")), qPrintable(name));
}

void TestNetworkImage::concurrentAsksShareOneRequest()
{
    FakeBackend::Reply slow = png(Qt::blue);
    // The delay keeps the first request open while the second ask comes in, so there is one to
    // share.
    slow.delayMs = 150;
    m_fx->backend.on("GET", QStringLiteral("/shared.png"), slow);
    const QString address = m_fx->backend.rootUrl() + QStringLiteral("/shared.png");
    QObject a;
    QObject b;
    int answers = 0;
    // A null pixmap adds 0, so the count reaches 2 only if both callers get a real picture.
    NetworkImageLoader::instance().load(address, &a, [&answers](const QPixmap& p) { answers += p.isNull() ? 0 : 1; });
    NetworkImageLoader::instance().load(address, &b, [&answers](const QPixmap& p) { answers += p.isNull() ? 0 : 1; });
    QTRY_COMPARE(answers, 2);
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/shared.png")).size(), 1);
}

void TestNetworkImage::failuresGiveANullPixmap_data()
{
    // A row fills either path, which is joined to the back-end's root URL known only at run time,
    // or address, which is used as it stands. The last row leaves both empty to ask for an empty
    // address.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("address");
    QTest::newRow("404") << QStringLiteral("/missing.png") << QString();
    QTest::newRow("not an image") << QStringLiteral("/page.html") << QString();
    QTest::newRow("local file") << QString() << QStringLiteral("file:///etc/hostname");
    QTest::newRow("resource") << QString() << QStringLiteral("qrc:/assets/images/logo.svg");
    QTest::newRow("not an address") << QString() << QStringLiteral("logo sem endereço");
    QTest::newRow("empty") << QString() << QString();
}

void TestNetworkImage::failuresGiveANullPixmap()
{
    QFETCH(QString, path);
    QFETCH(QString, address);
    // This answer has status 200, so it fails only because its body cannot be read as a picture.
    m_fx->backend.onText("GET", QStringLiteral("/page.html"), 200, "<html>erro</html>", "text/html");
    if (!path.isEmpty())
        address = m_fx->backend.rootUrl() + path;
    QVERIFY(loadNow(address).isNull());
    // A failure is not remembered: the next ask tries again.
    if (!path.isEmpty()) {
        QVERIFY(loadNow(address).isNull());
        QCOMPARE(m_fx->backend.requestsTo("GET", path).size(), 2);
    } else {
        // Addresses that do not lead to the back-end must be turned down without a request
        // reaching it.
        QVERIFY(m_fx->backend.requests().isEmpty());
    }
}

void TestNetworkImage::noCallbackOnceTheContextIsGone()
{
    FakeBackend::Reply slow = png(Qt::green);
    slow.delayMs = 100;
    m_fx->backend.on("GET", QStringLiteral("/late.png"), slow);
    const QString address = m_fx->backend.rootUrl() + QStringLiteral("/late.png");
    bool called = false;
    auto context = std::make_unique<QObject>();
    NetworkImageLoader::instance().load(address, context.get(), [&called](const QPixmap&) { called = true; });
    // The context goes before the event loop runs again, so the answer cannot have arrived yet.
    // The request must still be sent, as the next line checks.
    context.reset();
    QTRY_COMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/late.png")).size(), 1);
    // The answer arrives after the view is gone; it still fills the cache for the next one.
    QTRY_VERIFY(!loadNow(address).isNull());
    // Checked last, when a picture for the same address has come through and the first answer has
    // had time to arrive.
    QVERIFY(!called);
}

void TestNetworkImage::picturesAreReadNoLargerThanShown_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shownAt");
    QTest::addColumn<QSize>("read"); // 0 x 0: refused
    QTest::newRow("small, as it is") << QSize(60, 40) << QSize() << QSize(60, 40);
    // With no shown size the longer side is limited to 1024: 3000 x 1500 shrinks to 1024 x 512 and
    // keeps its 2:1 shape.
    QTest::newRow("large, within the largest side") << QSize(3000, 1500) << QSize() << QSize(1024, 512);
    // To cover 400 x 100 the larger of the two scales counts, 400/3000 rather than 100/1500. That
    // gives 400 x 200, which fills the width and is higher than needed.
    QTest::newRow("large, covering where it is shown") << QSize(3000, 1500) << QSize(400, 100) << QSize(400, 200);
    QTest::newRow("never scaled up") << QSize(60, 40) << QSize(400, 164) << QSize(60, 40);
    // 25 million pixels are refused outright instead of being scaled down, while the 4.5 million
    // of the rows above are accepted.
    QTest::newRow("too many pixels") << QSize(5000, 5000) << QSize(400, 164) << QSize(0, 0);
}

void TestNetworkImage::picturesAreReadNoLargerThanShown()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, shownAt);
    QFETCH(QSize, read);
    // One bit a pixel keeps a huge picture small in the test.
    QImage image(picture, QImage::Format_Mono);
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "PNG"));
    FakeBackend::Reply reply(200, bytes);
    reply.headers = {{"Content-Type", "image/png"}};
    m_fx->backend.on("GET", QStringLiteral("/big.png"), reply);
    const QPixmap got = loadNow(m_fx->backend.rootUrl() + QStringLiteral("/big.png"), shownAt);
    // A null pixmap has the size 0 x 0, so the refused row needs no check of its own.
    QCOMPARE(got.size(), read);
}

QTEST_MAIN(TestNetworkImage)
#include "tst_network_image.moc"
