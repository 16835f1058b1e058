#pragma once

#include <QString>
#include <QStringList>

// The configuration outside the local store. Each value comes from the command line
// ("--api-url URL" or "--api-url=URL", "--update-feed", "--cep-host", "--chat-host", "--share-host"), else from
// the environment (BRISANEL_API_URL, BRISANEL_UPDATE_FEED, BRISANEL_CEP_HOST, BRISANEL_CHAT_HOST,
// BRISANEL_SHARE_HOST), else from settings.ini in the per-user config folder (keys apiUrl, updateFeed, cepHost,
// chatHost, shareHost). Nothing is built in: unset values are empty.
struct AppSettings {
    QString apiUrl; // the back-end base URL, "https://host/api/v1"
    QString updateFeed; // the appcast address
    QString cepHost; // scheme and host of the postal-code service, "https://host"
    QString chatHost; // the messaging service's chat links, "https://host"
    QString shareHost; // the messaging service's share links, "https://host"

    static AppSettings load(const QStringList& arguments);
    // The settings of this run; loaded from the application's arguments on first use.
    static AppSettings& current();
    // Where the settings file is looked for.
    static QString filePath();
};
