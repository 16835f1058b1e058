#pragma once

#include <QSslCertificate>
#include <QSslKey>

// A certificate signed by its own key, for a loopback TLS server: a client that checks certificates, as the
// program does, refuses it.
namespace SelfSigned {
QSslCertificate certificate();
QSslKey key();
} // namespace SelfSigned
