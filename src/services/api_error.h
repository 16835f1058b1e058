#pragma once

#include "platform/json.h"

#include <QNetworkReply>
#include <QString>

#include <exception>
#include <string>

// Every failure of a back-end operation, whatever form its operation names.
class ApiError : public std::exception {
public:
    enum class Kind {
        BackendValue, // the back-end's own value, exactly as sent: text, list or object
        Generic, // an error reply without the key the operation reads
        FixedText, // the operation's own text ("Falha ao carregar comandas")
        Parse, // a body that is not JSON (an HTML error page, an empty body): told by its status
        Type, // a reply or a record of the wrong shape
        Transport, // the HTTP client's own error (no connection, refused certificate), its text kept as sent
        NotConfigured, // no usable back-end address: none set, malformed, or plain HTTP to another machine
        False, // the boolean false itself (cancelSale, cancelEntry)
        Timeout, // a whole-request limit expired
        Storage, // the local or the protected storage refused a write
        InvalidInput, // a caller's value that cannot go into a request (an id that is not all digits)
    };

    ApiError(Kind kind, QString text, int status = 0);
    static ApiError backendValue(Json value, int status);
    static ApiError transport(QNetworkReply::NetworkError code, QString text);

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    // The back-end's value as sent (BackendValue only; null otherwise).
    const Json& value() const { return m_value; }
    QNetworkReply::NetworkError networkError() const { return m_networkError; }
    // Free text: the fixed text, the parse or type error, the transport error.
    const QString& text() const { return m_text; }

    // What a screen shows for it, in Portuguese where the text is ours.
    QString displayText() const;
    // What an HTTP status says when its body cannot be read ("... (status 503). ...").
    static QString statusText(int status);
    const char* what() const noexcept override;

private:
    Kind m_kind;
    QString m_text;
    int m_status = 0;
    Json m_value;
    QNetworkReply::NetworkError m_networkError = QNetworkReply::NoError;
    std::string m_what;
};

// The NFS-e send ran past its limit; the note may still have been issued.
class NfseTimeoutException : public ApiError {
public:
    explicit NfseTimeoutException(int seconds);
};
