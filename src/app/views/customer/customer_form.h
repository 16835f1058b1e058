#pragma once

#include "app/models/channel.h"
#include "app/models/customer.h"
#include "platform/input_mask.h"
#include "platform/json.h"
#include "services/api_service.h"

#include <QFrame>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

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
    bool isLookingUp() const { return m_lookingUp; }
    bool isSaving() const { return m_saving; }
    bool loadFailed() const { return m_loadFailed; }

    // The main button: validates, checks the duplicates, saves.
    void submit();
    void lookupCep();

    // The sixteen values as they would be sent now.
    CustomerFields fields() const;

    static const InputMask& cpfMask();
    static const InputMask& birthdateMask();
    static const InputMask& phoneMask();
    static const InputMask& cepMask();

    // "M", "F", and "O" for anything else.
    static QString genderCode(const QString& choice);
    // A stored value shown through the mask when it holds exactly eleven digits, else as stored.
    static QString maskIfNeeded(const QString& value, const InputMask& mask);
    // A stored birth date ("1990-01-05", a date-time, or "05/01/1990") as "dd/MM/yyyy"; empty when unreadable.
    static QString birthdateText(const QString& stored);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class ButtonSpinner;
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
    void setLookingUp(bool lookingUp);
    void updateMainButton();
    void setFieldError(Field& field, const QString& message);
    bool validate();
    bool isStillShown() const;
    void closeWith(const std::optional<Json>& customer);

    void fill(const Json& customer);
    void setChoiceText(QComboBox* box, QString& text, const QString& value, bool byData);
    void applyChannels(const std::vector<Channel>& channels);

    QCoro::Task<void> fetchChannels();
    QCoro::Task<void> fetchCustomer(qint64 id);
    QCoro::Task<void> lookupCepTask(QString cep);
    QCoro::Task<void> submitTask();
    QCoro::Task<void> showCpfDuplicateDialog();
    QCoro::Task<bool> showPhoneDuplicateWarning();

    std::optional<Customer> m_customer;
    bool m_cpfRequired;
    bool m_loading = true;
    bool m_lookingUp = false;
    bool m_saving = false;
    bool m_loadFailed = false;
    bool m_focusedOnce = false;

    std::vector<Channel> m_channels;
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
    ButtonSpinner* m_mainSpinner = nullptr;
    ButtonSpinner* m_cepSpinner = nullptr;
    QPointer<QWidget> m_watchedLayer;
};
