#pragma once

#include "services/api_service.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QLineEdit;

// Before a save: the tax id and the phone checked against the other customers, each only when it differs from
// what the record was loaded with. A taken tax id stops the save; a taken phone asks whether to go on.
class CustomerDuplicateChecks : public QObject {
public:
    // cpf: selected after the taken tax id's notice; isStillShown: whether the form is still open; setSaving: the
    // form's saving state, turned off when the checks stop the save or fail.
    CustomerDuplicateChecks(
        QLineEdit* cpf, std::function<bool()> isStillShown, std::function<void(bool)> setSaving, QObject* parent);

    // Whether the save may go on. False when a duplicate stopped it or the form closed meanwhile; a failed check
    // throws.
    QCoro::Task<bool> allowSave(CustomerFields values, QString loadedCpfDigits, QString loadedPhoneDigits);

private:
    QCoro::Task<void> showCpfDuplicateDialog();
    QCoro::Task<bool> showPhoneDuplicateWarning();

    QLineEdit* m_cpf;
    std::function<bool()> m_isStillShown;
    std::function<void(bool)> m_setSaving;
};
