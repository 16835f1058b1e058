#include "platform/ui/brisanel_application.h"

#include "platform/async.h"

BrisanelApplication::BrisanelApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Brisanel"));
    setApplicationName(QStringLiteral("BrisanelPDV"));
    setApplicationDisplayName(QStringLiteral("Brisanel PDV"));
    setApplicationVersion(QStringLiteral(BRISANEL_VERSION));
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
