#pragma once

#include "app/views/sales/operator_picker.h"
#include "app/widgets/pickers/named_entry_model.h"

#include <QFrame>
#include <QPointer>

#include <qcoro/qcorotask.h>

class BusySpinner;
class QLineEdit;
class QPushButton;

// The password of one employee; "Entrar" signs that employee in. One sign-in at a time: the field and both
// buttons are off while it runs.
class OperatorPasswordDialog : public QFrame {
    Q_OBJECT

public:
    OperatorPasswordDialog(NamedEntry employee, OperatorPicker* picker, QWidget* parent = nullptr);

    QLineEdit* passwordEdit() const { return m_password; }
    QPushButton* submitButton() const { return m_submit; }
    QPushButton* cancelButton() const { return m_cancel; }
    bool isSubmitting() const { return m_submitting; }

    void submit();

    static constexpr int maxWidth = 380;

private:
    QCoro::Task<void> submitTask();
    void setSubmitting(bool submitting);

    NamedEntry m_employee;
    QPointer<OperatorPicker> m_picker;
    OperatorPicker::OnSelected m_onSelected;
    QLineEdit* m_password;
    QPushButton* m_cancel;
    QPushButton* m_submit;
    BusySpinner* m_spinner;
    bool m_submitting = false;
};
