#include "platform/ui/brisanel_application.h"

#include "platform/async.h"

#include <QThreadPool>

BrisanelApplication::BrisanelApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Brisanel"));
    setApplicationName(QStringLiteral("BrisanelPDV"));
    setApplicationDisplayName(QStringLiteral("Brisanel PDV"));
    setApplicationVersion(QStringLiteral(BRISANEL_VERSION));
    // Qt's raster engine cuts a large fill into parts, hands them to the global pool and waits for all of them: on
    // a busy machine each part waits for a core of its own. One thread there: the window waits for one core at
    // most, and the parts are small. The program's own workers have a pool of their own (OffThread::pool).
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

bool BrisanelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        UncaughtErrors::report(std::current_exception());
        return false;
    }
}
