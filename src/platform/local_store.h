#pragma once

#include "platform/json.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The one persisted key-value object of the client (sign-in state and a few preferences).
// Every handle is the same instance, so a write through one is seen by all readers.
class LocalStore : public QObject {
    Q_OBJECT

public:
    static LocalStore& instance();

    // Loads the file (default: the per-user app-data folder). False when it cannot be opened;
    // a file that does not parse is moved aside and reported in errorString(), never emptied silently.
    bool open(const QString& filePath = QString());
    bool isOpen() const;
    QString filePath() const;
    QString errorString() const;
    // A file that did not parse was kept under this name (empty when none).
    QString quarantinedPath() const;

    // nullopt: the key is absent. A present null is a Json null.
    std::optional<Json> get(const QString& key) const;
    bool contains(const QString& key) const;
    Json value(const QString& key, const Json& fallback = Json(nullptr)) const;

    // Each write replaces the file atomically; throws StoreWriteError when it cannot.
    void set(const QString& key, const Json& value);
    void remove(const QString& key);

    // Calls back on every write or removal of one key, while context lives (no context: while the store
    // does); the returned function removes the listener.
    std::function<void()> listen(const QString& key, QObject* context, std::function<void()> callback);

    // Tests only: forget everything in memory and on disk.
    void resetForTests(const QString& filePath);
    // Tests only: a write of a key for which this answers true fails as a full disk would (none: no failures).
    void setWriteFailureForTests(std::function<bool(const QString& key)> fails);

Q_SIGNALS:
    void changed(const QString& key);

private:
    LocalStore() = default;
    // Applies one change and writes the file; on a failed write the change is undone and the error thrown.
    void commit(const QString& key, const std::function<void(Json&)>& change);
    void persist();

    Json m_data = Json::object();
    QString m_path;
    QString m_error;
    QString m_quarantined;
    bool m_open = false;
    std::function<bool(const QString&)> m_failWrite;
};

class StoreWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
