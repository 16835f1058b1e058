// Update feeds: the newest release is read or refused, and versions always compare.
#include "platform/updater.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray feed(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto release = Updater::newestRelease(feed, QUrl(QStringLiteral("https://up.example/pdv/appcast.xml")));
    if (release) {
        (void)Updater::compareVersions(release->version, QStringLiteral("1.0.0"));
        (void)release->displayVersion();
        (void)release->pageUrl.toString();
    }
    return 0;
}
