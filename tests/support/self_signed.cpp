#include "self_signed.h"

namespace {
// Made once with openssl (P-256, a hundred years, CN 127.0.0.1); only tests use it.
const char certificatePem[] = R"(
-----BEGIN CERTIFICATE-----
MIIBfzCCASWgAwIBAgIUHoskBZosC+qmO0bFBmGFONv6KokwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxODA2NDMzNVoYDzIxMjYxMTI0
MDY0MzM1WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQS2X1ZfBXopiq8Y9/SPC/X7ZS2//+Au/jwazCgEWHnmHJdXP6EXCWA
WGo1oNfvcAMSjiMOxkyJEL3XwXRH14Meo1MwUTAdBgNVHQ4EFgQUKvhWzh+tKXOz
sQnj4iZSXiUcedUwHwYDVR0jBBgwFoAUKvhWzh+tKXOzsQnj4iZSXiUcedUwDwYD
VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNIADBFAiBAEwnvxSEtz3To5vh5rgqw
s8/p7s8xO9jvvcx5GVy3ewIhAMS6thmFoW5fhie5ThgoV/bDIo+l1Cq89tK2rEx+
eOnt
-----END CERTIFICATE-----
)";

const char keyPem[] = R"(
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg4yxmcRLetBRHuvXx
U9/pDYQGm0Af4QdzsLyhzUGaVu2hRANCAAQS2X1ZfBXopiq8Y9/SPC/X7ZS2//+A
u/jwazCgEWHnmHJdXP6EXCWAWGo1oNfvcAMSjiMOxkyJEL3XwXRH14Me
-----END PRIVATE KEY-----
)";
} // namespace

QSslCertificate SelfSigned::certificate() { return QSslCertificate(QByteArray(certificatePem).trimmed(), QSsl::Pem); }

QSslKey SelfSigned::key() { return QSslKey(QByteArray(keyPem).trimmed(), QSsl::Ec, QSsl::Pem); }
