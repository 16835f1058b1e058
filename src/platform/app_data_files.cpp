/*
 * Writes text files into the application's data folder, creating the folder when needed. write()
 * accepts only a plain file name, builds the full path from it and replaces the target in one
 * step. Failures are thrown as FileWriteError and reach the caller when it awaits the task.
 */
#include "platform/app_data_files.h"

#include <QDebug>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

[[noreturn]] void failWith(const QString& message) { throw FileWriteError(message.toStdString()); }

QString localPath()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (path.isEmpty())
        throw FileWriteError("Pasta de dados do aplicativo não encontrada");
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(path))
        failWith(QStringLiteral("Não foi possível criar a pasta ") + path);
    return path;
}

QString localFile(const QString& fileName)
{
    const QString path = localPath() + QLatin1Char('/') + fileName;
    qDebug().noquote() << path;
    return path;
}

} // namespace

bool AppDataFiles::isPlainFileName(const QString& fileName)
{
    // "." and ".." name folders, not files.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return false;
    for (const QChar c : fileName) {
        // ':' would name a drive or an alternate stream on Windows.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

QCoro::Task<QString> AppDataFiles::write(QString fileName, QString text)
{
    // Checked before the path is built, so a name with separators cannot lead out of the data
    // folder.
    if (!isPlainFileName(fileName))
        failWith(QStringLiteral("Nome de arquivo inválido: ") + fileName);
    const QString path = localFile(fileName);

    // QSaveFile writes beside the target and renames over it only when everything was written.
    QSaveFile file(path);
    // The size check below counts bytes, not characters: "ção" is 3 characters but 5 bytes.
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // Read before cancelWriting(), so the message holds the reason of the step that failed.
        const QString reason = file.errorString();
        file.cancelWriting();
        failWith(QStringLiteral("Não foi possível gravar o arquivo ") + path + QStringLiteral(": ") + reason);
    }
    co_return path;
}
