/*
 * Declares the calls for stock, people and reference lists, together with the set of values a
 * customer form sends. Lists come back as typed records, while a single customer stays raw Json. A
 * caller fills CustomerFields and passes it to a create or an update, and both return the customer
 * as read back from the back-end.
 */
#pragma once

#include "platform/json.h"
#include "platform/supersession.h"

#include "app/models/card_brand.h"
#include "app/models/catalogue_item.h"
#include "app/models/channel.h"
#include "app/models/customer.h"
#include "app/models/payment_method.h"
#include "app/models/product.h"
#include "app/models/professional.h"
#include "app/models/service.h"
#include "app/models/supply.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

// The sixteen customer values, in the order the back-end's customer body lists them.
struct CustomerFields {
    QString name;
    QString phone;
    QString email;
    QString zip;
    QString address;
    QString city;
    QString country;
    QString state;
    QString neighborhood;
    // Optional because a number has no empty form, while an unfilled text field is simply an empty
    // QString.
    std::optional<qint64> number;
    QString gender;
    QString birthdate;
    QString complement;
    QString federalTaxId;
    QString channelId;
    QString note;

    // Puts the values under "customer", ready to be sent as they are.
    Json toBody() const;
};

// The unit's catalogue, its people and the reference lists.
class CatalogueOperations {
public:
    static QCoro::Task<std::vector<CatalogueItem>> getItems();
    static QCoro::Task<std::vector<Service>> getServices();
    static QCoro::Task<std::vector<Product>> getProducts();
    static QCoro::Task<std::vector<Supply>> getSupplies();
    static QCoro::Task<bool> postSupply(QString name, qint64 initialQuantity, qint64 minimumQuantity);
    // quantity is text and goes out as text; the caller has to make sure it is a number.
    static QCoro::Task<bool> postAdjusts(
        qint64 itemId, QString itemType, QString reason, QString operation, QString quantity);
    static QCoro::Task<std::vector<Professional>> getProfessionals();
    // A search superseded on its way (a newer keystroke) stops, its download too.
    static QCoro::Task<std::vector<Customer>> getCustomers(
        QString search, std::shared_ptr<const Supersession> supersession = {});
    // Gives the object found under "customer", or raises a Type error when there is none.
    static QCoro::Task<Json> getCustomerById(qint64 id);
    static QCoro::Task<Json> postCustomers(CustomerFields customer);
    // `id` must be all digits, or InvalidInput is raised and nothing is sent.
    static QCoro::Task<Json> updateCustomers(QString id, CustomerFields customer);
    // False also when the back-end refuses the check, so it is a hint for the form and no
    // guarantee.
    static QCoro::Task<bool> checkPhoneExists(QString phone);
    static QCoro::Task<bool> checkFederalTaxIdExists(QString federalTaxId);
    static QCoro::Task<std::vector<Channel>> getChannels();
    static QCoro::Task<std::vector<PaymentMethod>> getPayment();
    static QCoro::Task<std::vector<CardBrand>> getCredit();
};
