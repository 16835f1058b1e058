#include "app/controllers/appointment_controller.h"
#include "app/helpers/route_names.h"
#include "app/routes/app_pages.h"
#include "app/services/api_address.h"
#include "app/views/appointments/appointment_screens_opener.h"
#include "platform/ui/brisanel_application.h"
#ifdef BRISANEL_AUTOMATION
#include "app/services/automation.h"
#endif
#include "app/services/error_dialog_service.h"
#include "app/services/global_error_dialog.h"
#include "app/services/startup_notices.h"
#include "platform/app_settings.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/local_store.h"
#include "platform/ui/first_frame.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "platform/ui/theme.h"
#include "platform/ui/window_control.h"
#include "platform/updater.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryFile>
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

// A message before any window exists; its text, which may hold a path, is never read as markup.
void tellBeforeStart(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, QStringLiteral("Brisanel PDV"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    if (qEnvironmentVariableIsSet("BRISANEL_QUIT_AFTER_SHOW")) {
        // The start-up test reads what was shown instead of pressing OK.
        QTimer::singleShot(0, &box, [&box] {
            std::printf("message-shown: %s\n", qUtf8Printable(box.text()));
            std::fflush(stdout);
            box.accept();
        });
    }
    box.exec();
}

// Whether a file can be made in the folder now (and gone again at once).
bool folderTakesFiles(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/brisanel-pdv.probe-XXXXXX"));
    return probe.open();
}
} // namespace

int main(int argc, char* argv[])
{
    BrisanelApplication app(argc, argv);

    // One instance per profile: two would each rewrite the whole store from their own memory, and share
    // one token in the keychain. Held until the program ends.
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataDir);
    QLockFile profileLock(dataDir + QStringLiteral("/brisanel-pdv.lock"));
    // A live owner keeps the lock however long it runs; only a dead owner's lock is taken over.
    profileLock.setStaleLockTime(0);
    if (!profileLock.tryLock(0)) {
        // A lock left by an instance that ended without unlocking is taken over only where a file can be made: in a
        // folder made read-only since, it reads as held, though nothing runs.
        if (profileLock.error() == QLockFile::LockFailedError && folderTakesFiles(dataDir)) {
            tellBeforeStart(
                QMessageBox::Information, QStringLiteral("O Brisanel PDV já está aberto neste computador."));
            return 0;
        }
        // Without the lock nothing stops a second instance (a full disk, a folder without write access):
        // refuse rather than risk two of them rewriting the same store.
        tellBeforeStart(QMessageBox::Critical,
            QStringLiteral("Não foi possível iniciar o Brisanel PDV: a trava que impede que ele seja aberto duas "
                           "vezes não pôde ser gravada em %1.\n\nVerifique se há espaço livre no disco e permissão "
                           "de escrita nessa pasta.")
                .arg(QDir::toNativeSeparators(dataDir)));
        return 1;
    }

    LocalStore& store = LocalStore::instance();
    if (!store.open()) {
        tellBeforeStart(QMessageBox::Critical,
            QStringLiteral("Não foi possível abrir os dados locais do aplicativo.\n\n%1").arg(store.errorString()));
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
    ErrorDialogService::installUnreadableLoginCard();
    try {
        WindowControl(&root).setMinimumSize(WindowControl::minimumSize);
        // HTTP: Qt's defaults validate every certificate, and nothing in the program relaxes that.
        applyApiAddress();
    } catch (...) {
        UncaughtErrors::report(std::current_exception());
    }

    ControllerRegistry::instance().put(std::make_unique<AppointmentController>());
    ScheduleOpener::setCurrent(&AppointmentScreensOpener::instance());
    AppPages::installScreenLinks();

    root.setWindowTitle(QStringLiteral("Brisanel PDV"));
    Navigator::instance().setRoutes(AppPages::routes());
    Navigator::instance().replaceAllNamed(Routes::login);
    WindowControl(&root).resizeAndCenter(WindowControl::minimumSize);
    root.show();
#ifdef BRISANEL_AUTOMATION
    Automation::startIfAsked();
#endif

    // Only once the first frame is on the screen: nothing slow may delay it.
    FirstFrame::whenPainted(&root, [recovered] {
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
