#pragma once

#include <QString>
#include <QUrl>

// Plain HTTP would carry the token and the update feed in clear text across the network: only this machine
// (a loopback address or "localhost") may be reached that way.
bool isClearTextRemote(const QUrl& url);

// What the operator is told about such an address.
QString httpsRequiredText(const QString& address);
