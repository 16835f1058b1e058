#include "receipt_fixtures.h"

#include <QByteArrayList>

QByteArray ReceiptFixtures::fromCommentedHex(const char* text)
{
    QByteArray out;
    for (QByteArray line : QByteArray(text).split('\n')) {
        const qsizetype comment = line.indexOf('#');
        if (comment >= 0)
            line.truncate(comment);
        for (const QByteArray& token : line.simplified().split(' ')) {
            if (token.isEmpty())
                continue;
            const QByteArrayList parts = token.split('*');
            bool ok = false;
            const int byte = parts[0].toInt(&ok, 16);
            const int count = parts.size() > 1 ? parts[1].toInt() : 1;
            if (!ok || parts[0].size() != 2 || count < 1)
                qFatal("bad fixture token %s", token.constData());
            out += QByteArray(count, char(byte));
        }
    }
    return out;
}
