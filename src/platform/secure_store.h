#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

// The sign-in token in the platform's protected storage (Credential Manager, Secret Service, KWallet).
// BRISANEL_SECRET_STORE=memory picks an in-process store for tests; nothing ever falls back to a plain file.
class SecureStore {
public:
    // nullopt when nothing is stored under the key.
    static QCoro::Task<std::optional<QString>> read(QString key);
    // Throw SecureStoreError when the protected storage refuses.
    static QCoro::Task<void> write(QString key, QString value);
    static QCoro::Task<void> remove(QString key);

    static bool usesMemoryBackend();
    // Tests only: empties the memory backend.
    static void clearMemoryForTests();
};

class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
