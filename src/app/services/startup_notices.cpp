/*
 * Shows two notices as navigator dialogs: local data that was set aside, and a newer release. The
 * first opens as soon as it is called; the second waits for the updater's signal, which
 * announceUpdates connects to showUpdate. The connection flag and the set of announced versions
 * last as long as the process, so a restart can announce the same version again.
 */
#include "app/services/startup_notices.h"

#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/open_url.h"
#include "platform/updater.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {
void showUpdate(const QString& version, const QUrl& page)
{
    static QSet<QString> announced;
    // A version that arrives before there is a root window is not recorded, so a later signal can
    // still announce it. Inserting it ahead of this test would lose the notice.
    if (announced.contains(version) || !Navigator::instance().hasRoot())
        return;
    announced.insert(version);

    auto* card = new DialogCard(QStringLiteral("Atualização disponível"));
    card->setObjectName(QStringLiteral("updateDialog"));
    QLabel* text = selectableText(QStringLiteral("A versão %1 do Brisanel PDV está disponível.").arg(version));
    text->setObjectName(QStringLiteral("updateMessageLabel"));
    card->body()->addWidget(text);
    QPushButton* later = card->addButton(
        QStringLiteral("Agora não"), QStringLiteral("updateLaterButton"), DialogCard::ButtonRole::Cancel);
    QObject::connect(later, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
    // Without a usable page the card offers only "Agora não".
    if (page.isValid() && !page.isEmpty()) {
        QPushButton* open = card->addButton(QStringLiteral("Abrir página"), QStringLiteral("updateOpenPageButton"));
        QObject::connect(open, &QPushButton::clicked, card, [card, page] {
            OpenUrl::open(page);
            OverlayLayer::closeContaining(card);
        });
    }
    Navigator::instance().showDialog(card);
}
} // namespace

void StartupNotices::showStoreRecovered(const QString& detail)
{
    Navigator::instance().showDialog(DialogCard::message(QStringLiteral("Dados locais recuperados"),
        QStringLiteral("Os dados locais do aplicativo estavam danificados e foram guardados à parte. "
                       "Entre novamente para continuar.\n\n%1")
            .arg(detail),
        QStringLiteral("OK"),
        {QStringLiteral("storeRecoveredDialog"), QStringLiteral("storeRecoveredMessageLabel"),
            QStringLiteral("storeRecoveredOkButton")}));
}

void StartupNotices::announceUpdates()
{
    static bool connected = false;
    // Later calls return here, so one signal runs showUpdate once.
    if (connected)
        return;
    connected = true;
    QObject::connect(&Updater::instance(), &Updater::updateAvailable, &Updater::instance(), showUpdate);
}
