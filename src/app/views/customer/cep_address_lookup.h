#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class CustomerFormButtonSpinner;
class QLineEdit;
class QPushButton;

// The postal-code lookup of the customer form: the code typed in its field is looked up, and the address found
// fills the address fields.
class CepAddressLookup : public QObject {
public:
    // The fields a found address fills; the number gets the focus after.
    struct AddressFields {
        QLineEdit* address = nullptr;
        QLineEdit* neighborhood = nullptr;
        QLineEdit* city = nullptr;
        QLineEdit* state = nullptr;
        QLineEdit* number = nullptr;
    };

    // isStillShown: whether the form is still open, for a reply that comes after it closed.
    CepAddressLookup(QLineEdit* cep, QPushButton* button, CustomerFormButtonSpinner* spinner, AddressFields fields,
        std::function<bool()> isStillShown, QObject* parent);

    bool isLookingUp() const { return m_lookingUp; }
    // Looks the code up when it is complete and no lookup runs.
    void lookupCep();

private:
    void setLookingUp(bool lookingUp);
    QCoro::Task<void> lookupCepTask(QString cep);

    QLineEdit* m_cep;
    QPushButton* m_button;
    CustomerFormButtonSpinner* m_spinner;
    AddressFields m_fields;
    std::function<bool()> m_isStillShown;
    bool m_lookingUp = false;
};
