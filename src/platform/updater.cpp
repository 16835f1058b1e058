/*
 * Fetches an appcast, picks the highest version in it and emits updateAvailable when that is newer
 * than the running one. The timer and outside callers enter through checkInBackground(), which
 * lets one background check run at a time; runCheck() awaits check() and then frees the slot.
 * check() does the download and passes the bytes to newestRelease(), which reads the XML twice:
 * once to refuse unwanted structure, once to collect items. The feed address must be set before a
 * check can find anything.
 */
#include "platform/updater.h"
#include "platform/lifetime_guard.h"

#include "platform/app_info.h"
#include "platform/async.h"
#include "platform/log.h"
#include "platform/secure_address.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QXmlStreamReader>

#include <qcoro/qcoronetworkreply.h>

#include <climits>
#include <memory>

namespace {

// Compared as text to recognise elements, whatever prefix the feed binds to it; nothing is fetched
// from it.
const QString sparkleNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");
constexpr int fetchTimeoutMs = 30000;
// An appcast is a few kilobytes: a larger one is not read, let alone kept in memory.
constexpr qint64 maxFeedBytes = 1024 * 1024;
// Far deeper than any appcast; refused before anything is read from the document.
constexpr int maxFeedDepth = 256;

bool isSparkle(const QXmlStreamReader& xml) { return xml.namespaceUri() == sparkleNamespace; }

QString sparkleAttribute(const QXmlStreamAttributes& attributes, const QString& name)
{
    return attributes.value(sparkleNamespace, name).toString().trimmed();
}

// The feed names the page the operator may open: only web addresses, so a feed can never
// point the system's handler at a local file or a program.
QUrl webUrl(const QString& text, const QUrl& base)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QUrl url(trimmed, QUrl::StrictMode);
    // A relative link is completed from the feed's address: "notes.html" in a feed at
    // /app/feed.xml becomes /app/notes.html on the same host. Without a valid base it has no host
    // and is refused below.
    if (url.isRelative() && base.isValid())
        url = base.resolved(url);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return {};
    return url;
}

// The numeric parts of a version; empty when it does not begin with a number.
QStringList versionParts(const QString& version)
{
    QStringList parts;
    for (const QString& piece : version.trimmed().split(QLatin1Char('.'))) {
        qsizetype digits = 0;
        // isDigit() also accepts digits of other scripts; the limit of 128 keeps to 0-9, which
        // compareVersions() relies on when it compares parts as text.
        while (digits < piece.size() && piece.at(digits).isDigit() && piece.at(digits).unicode() < 128)
            ++digits;
        if (parts.isEmpty() && digits == 0)
            return {};
        QString number = piece.left(digits);
        // Stops at one character, so "007" becomes "7" and "000" becomes "0".
        while (number.size() > 1 && number.startsWith(QLatin1Char('0')))
            number.remove(0, 1);
        // A later part without digits counts as 0: "1..2" gives 1, 0, 2, while "1.x.3" gives 1, 0
        // and ends there.
        parts.append(number.isEmpty() ? QStringLiteral("0") : number);
        if (digits < piece.size())
            break; // "1.2.0-beta": the rest is not numbered
    }
    return parts;
}

bool isVersion(const QString& version) { return !versionParts(version).isEmpty(); }

// Within the depth limit and without a document type declaration: an appcast needs none, and its entities
// would be expanded into what the feed offers.
bool readableFeed(const QByteArray& document)
{
    // Malformed XML also ends this loop and returns true; newestRelease() finds that error in its
    // own pass.
    QXmlStreamReader xml(document);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            return false;
        if (token == QXmlStreamReader::StartElement && ++depth > maxFeedDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return true;
}

struct Item {
    QString version;
    QString shortVersion;
    QString link;
    QString enclosureUrl;
};

// Expects the reader on the item's start tag and leaves it on the matching end tag, or in an error
// state the caller must check. Each branch has to consume its whole child element, or the loop
// would go down into that child and take its end for the item's.
void readItem(QXmlStreamReader& xml, Item& item)
{
    while (xml.readNextStartElement()) {
        if (isSparkle(xml) && xml.name() == QLatin1String("version")) {
            item.version = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        } else if (isSparkle(xml) && xml.name() == QLatin1String("shortVersionString")) {
            item.shortVersion = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        } else if (xml.namespaceUri().isEmpty() && xml.name() == QLatin1String("link")) {
            item.link = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        } else if (xml.namespaceUri().isEmpty() && xml.name() == QLatin1String("enclosure")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            // The first enclosure with an address wins; later ones are passed over.
            if (item.enclosureUrl.isEmpty()) {
                item.enclosureUrl = attributes.value(QLatin1String("url")).toString().trimmed();
                // The item's own elements, read before or after, take precedence.
                const QString version = sparkleAttribute(attributes, QStringLiteral("version"));
                const QString shortVersion = sparkleAttribute(attributes, QStringLiteral("shortVersionString"));
                if (item.version.isEmpty())
                    item.version = version;
                if (item.shortVersion.isEmpty())
                    item.shortVersion = shortVersion;
            }
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
}

} // namespace

Updater& Updater::instance()
{
    static Updater updater;
    return updater;
}

Updater::Updater() = default;

void Updater::setFeedUrl(const QUrl& url) { m_feedUrl = url; }

QUrl Updater::feedUrl() const { return m_feedUrl; }

void Updater::checkInBackground()
{
    if (m_checking)
        return;
    // Set before runCheck() is called, because that coroutine starts at once and may finish
    // without suspending, for instance when no feed address is set. Set afterwards, the flag would
    // stay true and block later checks.
    m_checking = true;
    spawn(runCheck());
}

QCoro::Task<void> Updater::runCheck()
{
    LifetimeGuard self {this};
    co_await check();
    // The updater may have been destroyed during the wait, so no member is touched before this
    // test.
    if (self.gone())
        co_return;
    m_checking = false;
}

void Updater::setScheduledCheckInterval(int seconds)
{
    m_intervalSeconds = qMax(0, seconds);
    if (m_intervalSeconds == 0) {
        // The timer is stopped but kept, so a later interval reuses it and its one connection.
        if (m_schedule)
            m_schedule->stop();
        return;
    }
    if (!m_schedule) {
        m_schedule = new QTimer(QCoreApplication::instance());
        connect(m_schedule, &QTimer::timeout, this, &Updater::checkInBackground);
    }
    // Starting a running timer begins a full new interval. From 2147483 seconds up the product is
    // replaced by INT_MAX milliseconds, about 24.8 days, so it cannot overflow; 86400 seconds
    // simply become 86400000.
    m_schedule->start(m_intervalSeconds >= INT_MAX / 1000 ? INT_MAX : m_intervalSeconds * 1000);
}

int Updater::scheduledCheckInterval() const { return m_intervalSeconds; }

// Does not look at m_checking, so a direct call can run beside a background check.
QCoro::Task<std::optional<Updater::Release>> Updater::check()
{
    const QUrl url = m_feedUrl;
    if (!url.isValid() || url.scheme().isEmpty())
        co_return std::nullopt;
    if (isClearTextRemote(url)) {
        qWarning("%s", qUtf8Printable(QStringLiteral("Atualizações: ") + httpsRequiredText(url.toDisplayString())));
        co_return std::nullopt;
    }
    LifetimeGuard self {this};
    std::optional<Release> newer;
    try {
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        // Limits the time without any data arriving, not the whole download.
        request.setTransferTimeout(fetchTimeoutMs);
        std::unique_ptr<QNetworkReply> reply(manager.get(request));
        bool tooLarge = false;
        QNetworkReply* r = reply.get();
        QObject::connect(r, &QNetworkReply::downloadProgress, r, [r, &tooLarge](qint64 received, qint64 total) {
            // The total is -1 while the length is unknown, so the bytes received are tested too. A
            // feed announcing 5 MiB is aborted at the first progress report, one without a length
            // once it passes 1048576 bytes.
            if (received > maxFeedBytes || total > maxFeedBytes) {
                tooLarge = true;
                r->abort();
            }
        });
        co_await qCoro(reply.get()).waitForFinished();
        // Nothing below suspends again, so this one test also covers the signal emitted at the
        // end.
        if (self.gone())
            co_return std::nullopt;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Any status but 200 means no update. A reply without an HTTP status reads as 0 and is
        // refused too.
        if (tooLarge || reply->error() != QNetworkReply::NoError || status != 200)
            co_return std::nullopt;
        // The reply's own address is the one reached after redirects, so relative links resolve
        // against where the feed really came from.
        std::optional<Release> newest = newestRelease(reply->readAll(), reply->url());
        if (newest && compareVersions(newest->version, AppInfo::version()) > 0)
            newer = std::move(newest);
    } catch (...) {
        // An update check never disturbs the operator: every failure means "no update".
        Log::caught("Verificação de atualização");
        newer.reset();
    }
    if (newer)
        Q_EMIT updateAvailable(newer->displayVersion(), newer->pageUrl);
    co_return newer;
}

std::optional<Updater::Release> Updater::newestRelease(const QByteArray& appcast, const QUrl& feedUrl)
{
    if (!readableFeed(appcast))
        return std::nullopt;
    QXmlStreamReader xml(appcast);
    std::optional<Release> newest;
    while (!xml.atEnd()) {
        // Only items in no namespace count, as in plain RSS.
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("item")
            || !xml.namespaceUri().isEmpty())
            continue;
        Item item;
        readItem(xml, item);
        if (xml.hasError())
            break;
        if (!isVersion(item.version))
            continue;
        // The order of the feed does not matter, and of equal versions the first stays: from 1.2,
        // 1.10 and 1.10.0 the result is 1.10.
        if (newest && compareVersions(item.version, newest->version) <= 0)
            continue;
        Release release;
        release.version = item.version;
        release.shortVersion = item.shortVersion;
        release.pageUrl = webUrl(item.link, feedUrl);
        // The download stands in when the item has no usable page. If both are refused, the
        // release is still returned, with an empty address.
        if (release.pageUrl.isEmpty())
            release.pageUrl = webUrl(item.enclosureUrl, feedUrl);
        newest = std::move(release);
    }
    // A document that breaks off is not trusted, not even in its readable part.
    if (xml.hasError())
        return std::nullopt;
    return newest;
}

int Updater::compareVersions(const QString& a, const QString& b)
{
    // A version without a leading number gives an empty list and so compares like 0. Text after
    // the numbers is ignored: "1.2.0-beta" equals "1.2.0".
    const QStringList left = versionParts(a);
    const QStringList right = versionParts(b);
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const QString x = i < left.size() ? left.at(i) : QStringLiteral("0");
        // For 1.10 against 1.9 the first parts match, then "10" is longer than "9", so the result
        // is 1. Parts of equal length hold only ASCII digits, so their text order is their numeric
        // order.
        const QString y = i < right.size() ? right.at(i) : QStringLiteral("0");
        // Without leading zeros a longer number is the larger one: no overflow for long parts.
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        if (const int order = x.compare(y); order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}
