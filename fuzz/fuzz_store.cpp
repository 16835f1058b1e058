// The store file as found on disk: it opens (or is set aside), reads back and writes again, whatever it holds.
#include "platform/local_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    LocalStore& store = LocalStore::instance();
    if (store.open(path)) {
        for (const QString key : {QStringLiteral("userId"), QStringLiteral("units"), QStringLiteral("accesses")})
            (void)store.value(key);
        try {
            store.set(QStringLiteral("unitId"), 3);
            store.remove(QStringLiteral("userId"));
        } catch (const StoreWriteError&) {
        }
    }
    // Whatever was set aside goes too: every run starts from an empty folder.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        QFile::remove(dir.filePath(name));
    return 0;
}
