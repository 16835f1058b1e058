#include "app/brisanel_application.h"
#include "app/controllers/appointment_controller.h"
#include "app/routes/app_pages.h"
#include "app/routes/route_names.h"
#include "app/services/api_pointer.h"
#ifdef BRISANEL_AUTOMATION
#include "app/services/automation.h"
#endif
#include "app/services/global_error_dialog.h"
#include "app/services/startup_notices.h"
#include "platform/app_settings.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/local_store.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "platform/ui/theme.h"
#include "platform/ui/window_control.h"
#include "platform/updater.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {
void checkForUpdates()
{
    const QString feed = AppSettings::current().updateFeed;
    if (feed.isEmpty())
        return;
    Updater& updater = Updater::instance();
    updater.setFeedUrl(QUrl(feed));
    updater.checkInBackground();
    updater.setScheduledCheckInterval(3600);
}
} // namespace

int main(int argc, char* argv[])
{
    BrisanelApplication app(argc, argv);

    LocalStore& store = LocalStore::instance();
    if (!store.open()) {
        QMessageBox::critical(nullptr, QStringLiteral("Brisanel PDV"),
                              QStringLiteral("Não foi possível abrir os dados locais do aplicativo.\n\n%1")
                                  .arg(store.errorString()));
        return 1;
    }
    const QString recovered = store.quarantinedPath().isEmpty() ? QString() : store.errorString();

    Theme::apply(app);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);

    RootWindow root;
    GlobalErrorDialog::install();
    try {
        WindowControl(&root).setMinimumSize(WindowControl::minimumSize);
        // HTTP: Qt's defaults validate every certificate, and nothing in the program relaxes that.
        loadApiPointer();
    } catch (...) {
        UncaughtErrors::report(std::current_exception());
    }

    ControllerRegistry::instance().put(std::make_unique<AppointmentController>());

    root.setWindowTitle(QStringLiteral("Brisanel PDV"));
    Navigator::instance().setRoutes(AppPages::routes());
    Navigator::instance().replaceAllNamed(Routes::login);
    WindowControl(&root).resizeAndCenter(WindowControl::minimumSize);
    root.show();
#ifdef BRISANEL_AUTOMATION
    Automation::startIfAsked();
#endif

    // Only once the first window is up: nothing slow may delay it.
    QTimer::singleShot(0, &root, [recovered] {
        if (qEnvironmentVariableIsSet("BRISANEL_QUIT_AFTER_SHOW")) {
            std::printf("first-window-shown\n");
            std::fflush(stdout);
            QCoreApplication::quit();
            return;
        }
        if (!recovered.isEmpty())
            StartupNotices::showStoreRecovered(recovered);
        StartupNotices::announceUpdates();
        checkForUpdates();
    });
    return app.exec();
}
