/*
 * Logs a caught exception as one warning: the action under way, the exception's type, then its
 * message.
 */
#include "platform/log.h"

#include "platform/async.h"

#include <QDebug>

Q_LOGGING_CATEGORY(lcApp, "brisanel")

void Log::caught(const char* doing, std::exception_ptr error)
{
    // A null pointer holds no exception to describe.
    if (!error)
        return;
    const QString type = UncaughtErrors::detailsOf(error);
    qCWarning(lcApp).noquote() << doing << ':' << (type.isEmpty() ? QStringLiteral("exceção desconhecida") : type)
                               << UncaughtErrors::messageOf(error);
}
