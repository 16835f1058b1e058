#pragma once

#include "platform/json.h"
#include "services/api_service.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

class OverlayLayer;

// Saves a customer of the customer form and tells the operator how it went. Holds no data of its own;
// one instance is shared through the controller registry.
class CustomerController : public QObject {
    Q_OBJECT

public:
    explicit CustomerController(QObject* parent = nullptr);

    // The registered instance, registered first when there is none. An instance already registered is kept:
    // a form closed while saving may still be running a save on it.
    static CustomerController& shared();

    // The customer as the back-end reads it back after saving, or none after a failure, once the error
    // dialog is showing. A success shows its card for 2 s before the result comes.
    QCoro::Task<std::optional<Json>> create(CustomerFields customer);
    QCoro::Task<std::optional<Json>> updateCustomer(QString id, CustomerFields customer);

    bool isSaving() const { return m_saving; }

    static OverlayLayer* showSuccessDialog();
    static void showErrorDialog(std::exception_ptr error);
    // A save whose outcome is unknown and whose customer was not found stored: never told as failed.
    static void showUnconfirmedDialog(std::exception_ptr error, bool searched);
    // The customer stored under the CPF typed, else under the phone typed (digits only): a new customer whose save
    // was not confirmed may be there.
    static QCoro::Task<std::optional<Json>> findStored(QString taxId, QString phone);
    static QString digitsOf(const QString& text);
    // The text the error dialog shows: the back-end's message, list or map of messages, one per line.
    static QString extractErrorMessage(std::exception_ptr error);
    static QString extractErrorMessage(const Json& value);

Q_SIGNALS:
    // A save started or ended.
    void changed();

private:
    QCoro::Task<std::optional<Json>> save(std::optional<QString> id, CustomerFields customer);

    bool m_saving = false;
};
