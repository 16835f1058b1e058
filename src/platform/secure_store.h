#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

// The sign-in token in the platform's protected storage (Credential Manager, Secret Service, KWallet).
// BRISANEL_SECRET_STORE=memory picks an in-process store for tests; nothing ever falls back to a plain file.
class SecureStore {
public:
    // nullopt when nothing is stored under the key. A key this run wrote and did not remove that reads as absent
    // throws SecureStoreError (Withheld): a locked Secret Service collection answers so instead of refusing.
    static QCoro::Task<std::optional<QString>> read(QString key);
    // Throw SecureStoreError when the protected storage refuses.
    static QCoro::Task<void> write(QString key, QString value);
    static QCoro::Task<void> remove(QString key);

    static bool usesMemoryBackend();
    // Tests only: empties the memory backend and ends failFromNowForTests().
    static void clearMemoryForTests();
    // Tests only: every call of the memory backend fails as the keychain does with this QKeychain::Error code
    // and text (0, its NoError: none fails). EntryNotFound makes every read answer that nothing is stored, as a
    // locked collection of the Secret Service does; removals then pass and writes fail.
    static void failFromNowForTests(int keychainError, const QString& text = QString());
};

class SecureStoreError : public std::runtime_error {
public:
    // Why the protected storage refused, as QtKeychain tells it apart.
    enum class Kind {
        NoBackend, // no keychain service (Secret Service, KWallet) can be reached, or none on this platform
        AccessDenied, // the keychain is locked and cannot be unlocked here
        Canceled, // the operator dismissed the unlock prompt
        Withheld, // a value written in this run reads as absent: the keychain is locked and keeps it back
        Other, // any other refusal; the system's text tells more
    };

    // From a QKeychain::Error code (neither NoError nor EntryNotFound) and the job's errorString().
    static SecureStoreError fromKeychain(int keychainError, const QString& systemText);

    SecureStoreError(Kind kind, const QString& systemText);

    Kind kind() const { return m_kind; }
    // The keychain's own text, as it reported it (often in English).
    QString systemText() const { return m_systemText; }
    // What went wrong, in a sentence for the operator.
    QString reason() const;
    // Already told by a card of its own (the stored login that cannot be read): nobody shows it again.
    bool told() const { return m_told; }
    void markTold() { m_told = true; }

private:
    Kind m_kind;
    QString m_systemText;
    bool m_told = false;
};
