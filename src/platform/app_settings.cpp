/*
 * Fills each setting from the first source that has a non-blank text for it: arguments,
 * environment, then the INI file. pick() makes that choice, and load() runs it once per field and
 * strips the trailing slashes of the values used as bases. current() keeps the result of one
 * load() for the whole run and hands out a mutable reference, so a later edit of the file or the
 * environment does not reach it.
 */
#include "platform/app_settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <optional>

namespace {

// The value after "--name" or in "--name=value"; nullopt when the option is not given.
std::optional<QString> option(const QStringList& arguments, const QString& name)
{
    const QString flag = QStringLiteral("--") + name;
    const QString prefix = flag + QLatin1Char('=');
    // Stays nullopt for a flag that ends the command line with no value after it; "--name=" gives
    // an empty text instead, which pick() passes over.
    std::optional<QString> found;
    // Skip the program name; a later occurrence wins, as with most command lines.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.startsWith(prefix))
            found = argument.mid(prefix.size());
        else if (argument == flag && i + 1 < arguments.size())
            found = arguments.at(++i);
    }
    return found;
}

QString fileValue(const QSettings& file, const QString& key)
{
    // A missing key gives an invalid QVariant, which reads as an empty text below.
    const QVariant value = file.value(key);
    // An unquoted INI value with a comma in it is read as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString pick(const QStringList& arguments, const QString& name, const char* environment, const QSettings& file,
    const QString& key)
{
    if (auto given = option(arguments, name); given && !given->trimmed().isEmpty())
        return given->trimmed();
    if (const QString fromEnvironment = qEnvironmentVariable(environment); !fromEnvironment.trimmed().isEmpty())
        return fromEnvironment.trimmed();
    return fileValue(file, key).trimmed();
}

// Request paths are appended with their own leading "/".
QString withoutTrailingSlash(QString base)
{
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

} // namespace

QString AppSettings::filePath()
{
    // Qt builds this folder from the organization and application names, so they must be set
    // before the first load.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/settings.ini");
}

AppSettings AppSettings::load(const QStringList& arguments)
{
    const QSettings file(filePath(), QSettings::IniFormat);
    AppSettings settings;
    settings.apiUrl = withoutTrailingSlash(
        pick(arguments, QStringLiteral("api-url"), "BRISANEL_API_URL", file, QStringLiteral("apiUrl")));
    // Kept as given, slash included: this is a full address, not a base that paths are appended
    // to.
    settings.updateFeed
        = pick(arguments, QStringLiteral("update-feed"), "BRISANEL_UPDATE_FEED", file, QStringLiteral("updateFeed"));
    settings.cepHost = withoutTrailingSlash(
        pick(arguments, QStringLiteral("cep-host"), "BRISANEL_CEP_HOST", file, QStringLiteral("cepHost")));
    settings.chatHost = withoutTrailingSlash(
        pick(arguments, QStringLiteral("chat-host"), "BRISANEL_CHAT_HOST", file, QStringLiteral("chatHost")));
    settings.shareHost = withoutTrailingSlash(
        pick(arguments, QStringLiteral("share-host"), "BRISANEL_SHARE_HOST", file, QStringLiteral("shareHost")));
    return settings;
}

AppSettings& AppSettings::current()
{
    // Runs once. If the first call comes before the application object exists, the command line
    // stays ignored for the rest of the run.
    static AppSettings settings = load(QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList());
    return settings;
}
