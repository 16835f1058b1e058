#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <stdexcept>

// A file of the per-user application-data folder could not be written.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text files in the application's per-user data folder (copies of fiscal XML documents).
class AppDataFiles {
public:
    // Writes the text in UTF-8 under that name, creating or replacing the file, and completes with its full path.
    // The old file stays whole until the new one is complete. The name must be a plain file name (no folders,
    // no "..") so that no outside text can move the write elsewhere. Throws FileWriteError.
    static QCoro::Task<QString> write(QString fileName, QString text);

    // Whether a name can be written by write(): not empty, no separators, not "." or "..".
    static bool isPlainFileName(const QString& fileName);
};
