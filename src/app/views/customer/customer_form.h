#pragma once

#include "app/models/customer.h"
#include "platform/json.h"
#include "services/api_service.h"

#include <QFrame>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class CepAddressLookup;
class CustomerChannels;
class CustomerDuplicateChecks;
class CustomerFormButtonSpinner;
class OverlayLayer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace AppIcons {
enum class Icon;
}

// Creates a customer, or edits the one given: personal data, how the customer came, the address with a
// postal-code lookup. Checks run on submit only; the tax id and the phone are checked against the other
// customers before saving. Closes with the customer as the back-end reads it back after saving.
class CustomerForm : public QFrame {
    Q_OBJECT

public:
    // A record with an id is loaded again from the back-end; one without is filled in as it is.
    CustomerForm(std::optional<Customer> customer, bool cpfRequired, QWidget* parent = nullptr);
    ~CustomerForm() override;

    // Opens the form as a dialog over the window; nullptr without a window.
    static OverlayLayer* showDialog(std::optional<Customer> customer, bool cpfRequired);
    // Opens it and waits: the saved customer's map, or none when it was closed without saving.
    static QCoro::Task<std::optional<Json>> open(std::optional<Customer> customer, bool cpfRequired);
    // Makes the customer picker complete and create its customers in this form.
    static void installAsPickerForm();
    // The saved customer carried by a closed layer's result.
    static std::optional<Json> resultCustomer(const QVariant& result);

    bool isEditing() const { return m_customer.has_value(); }
    bool cpfRequired() const { return m_cpfRequired; }
    bool isLoading() const { return m_loading; }
    bool isLookingUp() const;
    bool isSaving() const { return m_saving; }
    bool loadFailed() const { return m_loadFailed; }

    // The main button: validates, checks the duplicates, saves.
    void submit();
    void lookupCep();

    // The sixteen values as they would be sent now.
    CustomerFields fields() const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Field {
        QWidget* box = nullptr;
        QLabel* label = nullptr;
        QLabel* error = nullptr;
    };

    // Starts the loads once the form sits in its dialog.
    void start();
    QWidget* buildHeader();
    QWidget* buildForm();
    QWidget* buildFooter();
    QWidget* sectionHeading(AppIcons::Icon icon, const QString& title, const QString& name);
    Field field(QWidget* input, const QString& label, const QString& name);
    QLineEdit* lineEdit(const QString& name);
    QComboBox* choice(const QString& name, const QString& placeholder);

    void setLoading(bool loading);
    void setSaving(bool saving);
    void updateMainButton();
    void setFieldError(Field& field, const QString& message);
    bool validate();
    bool isStillShown() const;
    void closeWith(const std::optional<Json>& customer);

    void fill(const Json& customer);
    void setChoiceText(QComboBox* box, QString& text, const QString& value, bool byData);

    QCoro::Task<void> fetchCustomer(qint64 id);
    QCoro::Task<void> submitTask();

    std::optional<Customer> m_customer;
    bool m_cpfRequired;
    bool m_loading = true;
    bool m_saving = false;
    bool m_loadFailed = false;
    bool m_focusedOnce = false;

    QString m_loadedCpfDigits;
    QString m_loadedPhoneDigits;
    // The chosen values of the choice lists; a stored value none of them lists is kept and sent.
    QString m_genderText;
    QString m_channelText;
    QString m_countryText;

    QStackedWidget* m_pages = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_cpf = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_birthdate = nullptr;
    QComboBox* m_gender = nullptr;
    QComboBox* m_channel = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QLineEdit* m_cep = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_complement = nullptr;
    QLineEdit* m_neighborhood = nullptr;
    QLineEdit* m_city = nullptr;
    QLineEdit* m_state = nullptr;
    QComboBox* m_country = nullptr;
    Field m_nameField;
    Field m_cpfField;
    Field m_emailField;
    Field m_phoneField;

    QToolButton* m_closeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_mainButton = nullptr;
    QPushButton* m_cepButton = nullptr;
    CustomerFormButtonSpinner* m_mainSpinner = nullptr;
    CustomerChannels* m_channelList = nullptr;
    CepAddressLookup* m_cepLookup = nullptr;
    CustomerDuplicateChecks* m_duplicateChecks = nullptr;
    QPointer<QWidget> m_watchedLayer;
};
