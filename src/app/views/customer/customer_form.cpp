/*
 * Shows the dialog that creates or edits a customer, from loading the record to handing the saved
 * one back. showDialog puts the form in an overlay layer and then calls start, which fetches the
 * record by id or, without an id, waits a short settling time; either way the loading page then
 * gives way to the fields. submit validates, and submitTask runs the duplicate checks, saves
 * through CustomerController and closes the layer with the result, which open returns to its
 * caller. The loading, saving and load-failed flags together decide whether the main button works.
 * Code that resumes after a wait first checks that the form is still there.
 */
#include "app/views/customer/customer_form.h"

#include "app/controllers/customer_controller.h"
#include "app/helpers/cpf_check.h"
#include "app/services/error_dialog_service.h"
#include "app/views/customer/cep_address_lookup.h"
#include "app/views/customer/customer_channels.h"
#include "app/views/customer/customer_duplicate_checks.h"
#include "app/views/customer/customer_form_look.h"
#include "app/views/customer/customer_form_shimmer.h"
#include "app/views/customer/customer_form_values.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/form_head.h"
#include "app/widgets/pickers/customer_picker.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/timings.h"
#include "platform/ui/masked_input.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Lets a QVariant carry a Json, which is how closeWith passes the saved customer through the layer
// to resultCustomer.
Q_DECLARE_METATYPE(Json)

namespace {

constexpr double formMaxHeightShare = 0.9;
constexpr int fieldSpacing = 12;

// A value that cannot be read becomes an empty string, so fill clears that field instead of
// leaving older text in it.
QString textUnder(const Json& customer, const char* key) { return json::optAnyText(customer, key).value_or(QString()); }

} // namespace

// The build order matters: buildForm creates m_cpf, which the duplicate checks take, and
// buildFooter creates the main button and its state, which the closing setLoading call updates.
// The loading page is added to m_pages before the scroll area, so it has index 0 and the form
// index 1, as setLoading expects.
CustomerForm::CustomerForm(std::optional<Customer> customer, bool cpfRequired, QWidget* parent)
    : QFrame(parent)
    , m_customer(std::move(customer))
    , m_cpfRequired(cpfRequired)
{
    setObjectName(QStringLiteral("customerForm"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(Theme::rule(
        QStringLiteral("QFrame#customerForm"), {.background = Qt::white, .radius = CustomerFormLook::formRadius}));
    setMaximumWidth(CustomerFormLook::formMaxWidth);
    setMinimumWidth(560);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("customerFormPages"));
    auto* loadingPage = new QWidget(m_pages);
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->setContentsMargins(24, 24, 24, 24);
    loadingLayout->addWidget(new CustomerFormShimmer(loadingPage));
    loadingLayout->addStretch(1);
    m_pages->addWidget(loadingPage);

    auto* scroll = new QScrollArea(m_pages);
    scroll->setObjectName(QStringLiteral("customerFormScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(buildForm());
    // QScrollArea::setWidget turns the widget's background filling on, so it has to be turned off
    // after that call for the form's white to show through.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->widget()->setAutoFillBackground(false);
    m_pages->addWidget(scroll);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buildFooter());
    // The checks are a child of the form, so the captured this does not outlive the object the
    // callbacks use.
    m_duplicateChecks = new CustomerDuplicateChecks(
        m_cpf, [this] { return isStillShown(); }, [this](bool saving) { setSaving(saving); }, this);

    setLoading(true);
}

CustomerForm::~CustomerForm() = default;

// Runs once the form sits in its layer. A customer with an id is fetched fresh, and the values
// passed in are not shown meanwhile; one without an id only prefills the fields and is later
// created as new; no customer at all leaves them empty. The channel list is requested alongside
// and may arrive before or after the record.
void CustomerForm::start()
{
    spawn(m_channelList->fetchChannels());
    if (m_customer && m_customer->id) {
        spawn(fetchCustomer(*m_customer->id));
    } else {
        if (m_customer)
            fill(m_customer->toJson());
        // The form is the timer's context object, so the callback is dropped if the form is
        // destroyed first. The check inside covers a form that still exists but whose layer is
        // already closed.
        QTimer::singleShot(timings().newCustomerSettle, this, [this] {
            if (!isStillShown())
                return;
            setLoading(false);
            m_name->setFocus(Qt::OtherFocusReason);
        });
    }
}

// Returns null without creating a form when there is no root to show it on. start comes after
// showDialog because its later steps give up when isStillShown finds no layer.
OverlayLayer* CustomerForm::showDialog(std::optional<Customer> customer, bool cpfRequired)
{
    if (!Navigator::instance().hasRoot())
        return nullptr;
    auto* dialog = new CustomerForm(std::move(customer), cpfRequired);
    OverlayLayer* layer = Navigator::instance().showDialog(dialog);
    dialog->start();
    return layer;
}

// Waits for the layer to close and gives the saved customer, or nullopt when the form was
// cancelled or closed without saving.
QCoro::Task<std::optional<Json>> CustomerForm::open(std::optional<Customer> customer, bool cpfRequired)
{
    OverlayLayer* layer = showDialog(std::move(customer), cpfRequired);
    const QVariant result = co_await Navigator::closedResult(layer);
    co_return resultCustomer(result);
}

// The picker calls open through this hook, so a change to open's parameters or result has to fit
// what setFormOpener accepts.
void CustomerForm::installAsPickerForm() { CustomerPicker::setFormOpener(&CustomerForm::open); }

// A cancelled form closes with an invalid QVariant. Without the type check, value<Json>() would
// turn that into a default Json, and the caller would take it for a customer.
std::optional<Json> CustomerForm::resultCustomer(const QVariant& result)
{
    if (result.metaType() != QMetaType::fromType<Json>())
        return std::nullopt;
    return result.value<Json>();
}

// The close button ends the form exactly as the cancel button does, with no customer.
QWidget* CustomerForm::buildHeader()
{
    auto* header = new FormHead(
        {CustomerFormLook::formIcon(
             isEditing() ? CustomerFormLook::FormIcon::Edit : CustomerFormLook::FormIcon::PersonAdd, Qt::white, 24),
            QStringLiteral("customerFormTitleIcon"),
            isEditing() ? QStringLiteral("Editar Cliente") : QStringLiteral("Novo Cliente"),
            QStringLiteral("customerFormTitleLabel"), 20, QStringLiteral("customerFormCloseButton"),
            QMargins(24, 18, 16, 18), 12, CustomerFormLook::formRadius},
        this);
    header->setObjectName(QStringLiteral("customerFormHeader"));
    m_closeButton = header->closeButton();
    connect(m_closeButton, &QToolButton::clicked, this, [this] { closeWith(std::nullopt); });
    return header;
}

// The thin line takes all the width the icon and title leave, since it alone has a stretch factor.
QWidget* CustomerForm::sectionHeading(AppIcons::Icon icon, const QString& title, const QString& name)
{
    auto* heading = new QWidget;
    heading->setObjectName(name);
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(8);
    auto* iconLabel = new QLabel(heading);
    iconLabel->setPixmap(AppIcons::pixmap(icon, Theme::primary, 20));
    row->addWidget(iconLabel);
    auto* titleLabel = new QLabel(title, heading);
    titleLabel->setObjectName(name + QStringLiteral("Label"));
    titleLabel->setStyleSheet(
        QStringLiteral("font-size: 16px; font-weight: 700; color: %1;").arg(Theme::primary.name()));
    row->addWidget(titleLabel);
    auto* rule = new QFrame(heading);
    rule->setFrameShape(QFrame::NoFrame);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::border)));
    row->addWidget(rule, 1, Qt::AlignVCenter);
    return heading;
}

// Wraps an input with its caption and a hidden error line. The layout moves the input into the
// box, which setFieldError relies on to find it again. Object names derive from the one given:
// "customerCpf" yields "customerCpfField", "customerCpfLabel" and "customerCpfErrorLabel". The
// closing stretch keeps inputs of one row level when only one of them shows an error.
CustomerForm::Field CustomerForm::field(QWidget* input, const QString& label, const QString& name)
{
    Field f;
    f.box = new QWidget;
    f.box->setObjectName(name + QStringLiteral("Field"));
    auto* column = new QVBoxLayout(f.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    f.label = new QLabel(label, f.box);
    f.label->setObjectName(name + QStringLiteral("Label"));
    f.label->setProperty("role", QStringLiteral("caption"));
    column->addWidget(f.label);
    column->addWidget(input);
    f.error = new QLabel(f.box);
    f.error->setObjectName(name + QStringLiteral("ErrorLabel"));
    f.error->setProperty("role", QStringLiteral("error"));
    f.error->setWordWrap(true);
    f.error->hide();
    column->addWidget(f.error);
    column->addStretch(1);
    return f;
}

QLineEdit* CustomerForm::lineEdit(const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name + QStringLiteral("LineEdit"));
    return edit;
}

QComboBox* CustomerForm::choice(const QString& name, const QString& placeholder)
{
    auto* box = new CustomerChoiceBox;
    box->setObjectName(name + QStringLiteral("ComboBox"));
    box->setPlaceholderText(placeholder);
    box->setCurrentIndex(-1);
    return box;
}

QWidget* CustomerForm::buildForm()
{
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("customerFormBody"));
    form->setStyleSheet(CustomerFormLook::customerFormStyle());
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(24, 14, 24, 14);
    column->setSpacing(8);

    // Each box gets the same stretch factor, so the fields of a row share the spare width evenly.
    auto addRow = [column](std::initializer_list<QWidget*> boxes) {
        auto* row = new QHBoxLayout;
        row->setSpacing(fieldSpacing);
        for (QWidget* box : boxes)
            row->addWidget(box, 1);
        column->addLayout(row);
    };

    column->addWidget(sectionHeading(
        AppIcons::Icon::Person, QStringLiteral("Dados Pessoais"), QStringLiteral("customerPersonalSection")));

    m_name = lineEdit(QStringLiteral("customerName"));
    m_nameField = field(m_name, QStringLiteral("Nome completo*"), QStringLiteral("customerName"));
    m_cpf = lineEdit(QStringLiteral("customerCpf"));
    MaskedInput::attach(m_cpf, CustomerFormValues::cpfMask());
    m_cpfField
        = field(m_cpf, m_cpfRequired ? QStringLiteral("CPF*") : QStringLiteral("CPF"), QStringLiteral("customerCpf"));
    m_email = lineEdit(QStringLiteral("customerEmail"));
    m_emailField = field(m_email, QStringLiteral("E-mail"), QStringLiteral("customerEmail"));
    addRow({m_nameField.box, m_cpfField.box, m_emailField.box});

    m_phone = lineEdit(QStringLiteral("customerPhone"));
    MaskedInput::attach(m_phone, CustomerFormValues::phoneMask());
    m_phoneField = field(m_phone, QStringLiteral("Telefone*"), QStringLiteral("customerPhone"));
    m_birthdate = lineEdit(QStringLiteral("customerBirthdate"));
    MaskedInput::attach(m_birthdate, CustomerFormValues::birthdateMask());
    m_gender = choice(QStringLiteral("customerGender"), QString());
    m_gender->addItems({QStringLiteral("Masculino"), QStringLiteral("Feminino"), QStringLiteral("Outro")});
    // A combo box without a placeholder selects its first item when it is filled. Without this
    // reset it would show "Masculino" while m_genderText is still empty, and the save would send
    // something other than what is seen.
    m_gender->setCurrentIndex(-1);
    // The activated signal comes only from the user's own choice, not from setCurrentIndex, so
    // filling the form does not pass through here; setChoiceText keeps the text in step then.
    connect(m_gender, &QComboBox::activated, this, [this](int index) { m_genderText = m_gender->itemText(index); });
    m_channel = choice(QStringLiteral("customerChannel"), QString());
    // Keeps the item's data, the channel id that fields() sends, and not the name shown in the
    // list.
    connect(m_channel, &QComboBox::activated, this,
        [this](int index) { m_channelText = m_channel->itemData(index).toString(); });
    // The last callback selects the stored channel again. When the record is filled before the box
    // has items, findData matches nothing, but m_channelText still holds the id, so the choice can
    // be restored later.
    m_channelList = new CustomerChannels(
        m_channel, [this] { return isStillShown(); },
        [this] { setChoiceText(m_channel, m_channelText, m_channelText, true); }, this);
    addRow({m_phoneField.box,
        field(m_birthdate, QStringLiteral("Data de Nascimento"), QStringLiteral("customerBirthdate")).box,
        field(m_gender, QStringLiteral("Gênero"), QStringLiteral("customerGender")).box,
        field(m_channel, QStringLiteral("Como nos conheceu"), QStringLiteral("customerChannel")).box});

    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("customerNotePlainTextEdit"));
    m_note->setPlaceholderText(QStringLiteral("Ex: Cliente prefere contato por e-mail, possui restrições..."));
    // Tab moves on to the next field instead of putting a tab character in the note.
    m_note->setTabChangesFocus(true);
    // Room for two lines plus 24 pixels for frame and margins: a line spacing of 18 gives 18 * 2 +
    // 24 = 60.
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 2 + 24);
    column->addWidget(field(m_note, QStringLiteral("Anotações"), QStringLiteral("customerNote")).box);

    column->addSpacing(4);
    column->addWidget(sectionHeading(
        AppIcons::Icon::LocationPin, QStringLiteral("Endereço"), QStringLiteral("customerAddressSection")));

    m_cep = lineEdit(QStringLiteral("customerCep"));
    MaskedInput::attach(m_cep, CustomerFormValues::cepMask());
    Field cepField = field(m_cep, QStringLiteral("CEP"), QStringLiteral("customerCep"));
    cepField.box->setFixedWidth(160);
    m_cepButton = new QPushButton(QStringLiteral("Buscar CEP"));
    m_cepButton->setObjectName(QStringLiteral("customerCepLookupButton"));
    m_cepButton->setCursor(Qt::PointingHandCursor);
    m_cepButton->setMinimumHeight(42);
    m_cepButton->setIconSize(QSize(16, 16));
    m_cepButton->setStyleSheet(CustomerFormLook::filledButtonStyle());
    auto* cepSpinner = new CustomerFormButtonSpinner(
        m_cepButton, QIcon(CustomerFormLook::formIcon(CustomerFormLook::FormIcon::Search, Qt::white, 18)));
    // lookupCep uses m_cepLookup, which is created only at the end of buildForm; no click can
    // arrive before the constructor is done.
    connect(m_cepButton, &QPushButton::clicked, this, &CustomerForm::lookupCep);
    auto* cepRow = new QHBoxLayout;
    cepRow->setSpacing(fieldSpacing);
    cepRow->addWidget(cepField.box);
    // Level with the CEP box, below its caption.
    auto* buttonColumn = new QVBoxLayout;
    // The 4 repeats the spacing that field() puts between caption and input, so the two have to
    // change together. A caption 16 high pushes the button down by 20.
    buttonColumn->addSpacing(cepField.label->sizeHint().height() + 4);
    buttonColumn->addWidget(m_cepButton);
    buttonColumn->addStretch(1);
    cepRow->addLayout(buttonColumn);
    cepRow->addStretch(1);
    column->addLayout(cepRow);

    m_address = lineEdit(QStringLiteral("customerAddress"));
    m_number = lineEdit(QStringLiteral("customerNumber"));
    m_number->setInputMethodHints(Qt::ImhDigitsOnly);
    // Only digits: the number is sent as a whole number, and anything else would be sent as 0.
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_number));
    m_complement = lineEdit(QStringLiteral("customerComplement"));
    addRow({field(m_address, QStringLiteral("Endereço"), QStringLiteral("customerAddress")).box,
        field(m_number, QStringLiteral("Número"), QStringLiteral("customerNumber")).box,
        field(m_complement, QStringLiteral("Complemento"), QStringLiteral("customerComplement")).box});

    m_neighborhood = lineEdit(QStringLiteral("customerNeighborhood"));
    m_city = lineEdit(QStringLiteral("customerCity"));
    m_state = lineEdit(QStringLiteral("customerState"));
    m_country = choice(QStringLiteral("customerCountry"), QString());
    m_country->addItems(
        {QStringLiteral("Brasil"), QStringLiteral("Argentina"), QStringLiteral("Bolivia"), QStringLiteral("Portugal")});
    // Undoes the automatic selection of the first item, as for the gender, so that "Brasil" is not
    // shown while m_countryText is empty.
    m_country->setCurrentIndex(-1);
    connect(m_country, &QComboBox::activated, this, [this](int index) { m_countryText = m_country->itemText(index); });
    addRow({field(m_neighborhood, QStringLiteral("Bairro"), QStringLiteral("customerNeighborhood")).box,
        field(m_city, QStringLiteral("Cidade"), QStringLiteral("customerCity")).box,
        field(m_state, QStringLiteral("Estado"), QStringLiteral("customerState")).box,
        field(m_country, QStringLiteral("País"), QStringLiteral("customerCountry")).box});
    // Created last because it takes the address inputs, the button and its spinner, which must all
    // exist by now.
    m_cepLookup = new CepAddressLookup(
        m_cep, m_cepButton, cepSpinner, {m_address, m_neighborhood, m_city, m_state, m_number},
        [this] { return isStillShown(); }, this);
    column->addStretch(1);
    return form;
}

// The main button's enabled state is left to updateMainButton. The cancel button has no such rule
// and can be used while loading or saving.
QWidget* CustomerForm::buildFooter()
{
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("customerFormFooter"));
    footer->setStyleSheet(
        QStringLiteral("QWidget#customerFormFooter { border-top: 1px solid %1; }").arg(Theme::css(Theme::border)));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 14, 24, 20);
    row->setSpacing(12);

    m_cancelButton = new QPushButton(QStringLiteral("Cancelar"), footer);
    m_cancelButton->setObjectName(QStringLiteral("customerFormCancelButton"));
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    m_cancelButton->setMinimumHeight(42);
    m_cancelButton->setStyleSheet(CustomerFormLook::outlinedButtonStyle());
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
    row->addWidget(m_cancelButton);
    row->addStretch(1);

    m_mainButton = new QPushButton(
        isEditing() ? QStringLiteral("Salvar Alterações") : QStringLiteral("Cadastrar Cliente"), footer);
    m_mainButton->setObjectName(QStringLiteral("customerFormSubmitButton"));
    m_mainButton->setCursor(Qt::PointingHandCursor);
    m_mainButton->setMinimumHeight(42);
    m_mainButton->setIconSize(QSize(16, 16));
    m_mainButton->setStyleSheet(CustomerFormLook::filledButtonStyle());
    m_mainSpinner = new CustomerFormButtonSpinner(m_mainButton, AppIcons::icon(AppIcons::Icon::Check, Qt::white, 18));
    connect(m_mainButton, &QPushButton::clicked, this, &CustomerForm::submit);
    row->addWidget(m_mainButton);
    return footer;
}

// Asks for the height that shows the whole form, up to 90% of the parent's height. The header and
// footer are what remains of the natural height without the pages: 600 - 450 = 150. In a window
// 800 high, a form of 400 gives 550, while one of 700 would need 850 and is held at 720, so it
// scrolls. The form's own hint is used because a scroll area limits the hint it reports.
QSize CustomerForm::sizeHint() const
{
    const QWidget* area = parentWidget();
    const int windowWidth = area ? area->width() : CustomerFormLook::formMaxWidth;
    const int windowHeight = area ? area->height() : 800;
    const QSize natural = QFrame::sizeHint();
    const auto* scroll = m_pages ? m_pages->findChild<QScrollArea*>() : nullptr;
    const int formHeight = scroll && scroll->widget() ? scroll->widget()->sizeHint().height() : natural.height();
    const int chrome = natural.height() - (m_pages ? m_pages->sizeHint().height() : 0);
    const int height = std::min(int(windowHeight * formMaxHeightShare), chrome + formHeight);
    return QSize(std::min(CustomerFormLook::formMaxWidth, windowWidth), height);
}

// Only reacts to the resize and passes the event on, so the watched parent still handles it.
bool CustomerForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedLayer && event->type() == QEvent::Resize)
        updateGeometry(); // the height follows the window's
    return QFrame::eventFilter(watched, event);
}

// The parent is known for sure only once the form is shown, so the filter is installed here. The
// check on m_watchedLayer keeps a later show from repeating it.
void CustomerForm::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (!m_watchedLayer && parentWidget()) {
        m_watchedLayer = parentWidget();
        m_watchedLayer->installEventFilter(this);
        updateGeometry();
    }
}

// The page numbers follow the order in which the constructor added them: 0 is the loading page, 1
// the form.
void CustomerForm::setLoading(bool loading)
{
    m_loading = loading;
    m_pages->setCurrentIndex(loading ? 0 : 1);
    updateMainButton();
}

void CustomerForm::setSaving(bool saving)
{
    m_saving = saving;
    m_mainSpinner->setSpinning(saving);
    updateMainButton();
}

bool CustomerForm::isLookingUp() const { return m_cepLookup->isLookingUp(); }

// Any one of the three flags is enough to disable the button. A postal code lookup in progress is
// not among them.
void CustomerForm::updateMainButton()
{
    // A record that did not load must not be saved: its empty fields would replace the stored customer.
    m_mainButton->setEnabled(!m_saving && !m_loading && !m_loadFailed);
}

// An empty message clears the error and hides its line. The style has to be unpolished and
// polished again because a style sheet does not notice by itself that the "invalid" property it
// may select on has changed.
void CustomerForm::setFieldError(Field& f, const QString& message)
{
    f.error->setText(message);
    f.error->setVisible(!message.isEmpty());
    if (auto* edit = f.box->findChild<QLineEdit*>()) {
        edit->setProperty("invalid", !message.isEmpty());
        edit->style()->unpolish(edit);
        edit->style()->polish(edit);
    }
}

// Works out every error before showing them, so the user sees all problems at once and corrected
// fields lose their old message. An empty CPF is an error only when the form was opened with it
// required, but one that is typed must always be valid. The e-mail is optional and only needs an
// "@": "ana" is refused, "ana@x" passes.
bool CustomerForm::validate()
{
    const QString required = QStringLiteral("Campo obrigatório");
    QString nameError = m_name->text().isEmpty() ? required : QString();

    QString cpfError;
    const QString cpf = m_cpf->text();
    if (!cpf.isEmpty())
        cpfError = CpfCheck::isValid(cpf) ? QString() : QStringLiteral("CPF inválido");
    else if (m_cpfRequired)
        cpfError = required;

    const QString email = m_email->text().trimmed();
    QString emailError
        = !email.isEmpty() && !email.contains(QLatin1Char('@')) ? QStringLiteral("E-mail inválido") : QString();
    QString phoneError = m_phone->text().isEmpty() ? required : QString();

    setFieldError(m_nameField, nameError);
    setFieldError(m_cpfField, cpfError);
    setFieldError(m_emailField, emailError);
    setFieldError(m_phoneField, phoneError);
    return nameError.isEmpty() && cpfError.isEmpty() && emailError.isEmpty() && phoneError.isEmpty();
}

// Gathers what is sent to the server. Phone, CEP and CPF go as digits without their mask. Country,
// gender and channel come from the stored texts and not from the boxes, so a country the list does
// not offer is sent back as it was loaded.
CustomerFields CustomerForm::fields() const
{
    CustomerFields f;
    f.name = m_name->text();
    f.phone = InputMask::digitsOf(m_phone->text());
    f.email = m_email->text();
    f.zip = InputMask::digitsOf(m_cep->text());
    f.address = m_address->text();
    f.city = m_city->text();
    f.country = m_countryText;
    f.state = m_state->text();
    f.neighborhood = m_neighborhood->text();
    bool ok = false;
    const qint64 number = m_number->text().trimmed().toLongLong(&ok);
    // An empty number does not convert and is sent as 0; "120" is sent as 120.
    f.number = ok ? number : 0;
    f.gender = CustomerFormValues::genderCode(m_genderText);
    f.birthdate = m_birthdate->text();
    f.complement = m_complement->text();
    f.federalTaxId = InputMask::digitsOf(m_cpf->text());
    f.channelId = m_channelText;
    f.note = m_note->toPlainText();
    return f;
}

// False both before the form is put in a layer and after that layer has closed, even if the form
// object still exists.
bool CustomerForm::isStillShown() const
{
    const OverlayLayer* layer = OverlayLayer::containing(this);
    return layer && !layer->isClosed();
}

// No customer becomes an invalid QVariant, which resultCustomer reads back as nullopt.
void CustomerForm::closeWith(const std::optional<Json>& customer)
{
    OverlayLayer::closeContaining(this, customer ? QVariant::fromValue(*customer) : QVariant());
}

// The text is stored even when the box has no matching item. For a loaded country "Chile" the box
// shows nothing selected, but m_countryText keeps "Chile". With byData the value is compared with
// the items' data, as the channel ids need, otherwise with their visible text.
void CustomerForm::setChoiceText(QComboBox* box, QString& text, const QString& value, bool byData)
{
    text = value;
    box->setCurrentIndex(value.isEmpty() ? -1 : (byData ? box->findData(value) : box->findText(value)));
}

void CustomerForm::fill(const Json& customer)
{
    m_name->setText(textUnder(customer, "name"));
    m_email->setText(textUnder(customer, "email"));
    m_cep->setText(textUnder(customer, "zip"));
    m_address->setText(textUnder(customer, "address"));
    m_complement->setText(textUnder(customer, "complement"));
    m_neighborhood->setText(textUnder(customer, "neirborhood"));
    // The city under "localidade" wins; "city" is read only when that one is missing.
    m_city->setText(json::optAnyText(customer, "localidade").value_or(textUnder(customer, "city")));
    m_state->setText(textUnder(customer, "state"));
    setChoiceText(m_country, m_countryText, textUnder(customer, "country"), false);
    m_note->setPlainText(textUnder(customer, "note"));
    setChoiceText(m_channel, m_channelText, textUnder(customer, "channel_id"), true);
    m_number->setText(textUnder(customer, "number"));

    const QString cpf = textUnder(customer, "federal_tax_id");
    const QString phone = textUnder(customer, "phone");
    m_cpf->setText(CustomerFormValues::maskIfNeeded(cpf, CustomerFormValues::cpfMask()));
    m_phone->setText(CustomerFormValues::maskIfNeeded(phone, CustomerFormValues::phoneMask()));
    // The digits come from the record itself, not from the masked fields, and are what allowSave
    // compares with later: a loaded "(11) 5555-0000" is kept as "1155550000", so a difference in
    // punctuation alone does not count as a change.
    m_loadedCpfDigits = InputMask::digitsOf(cpf);
    m_loadedPhoneDigits = InputMask::digitsOf(phone);

    const QString gender = textUnder(customer, "gender");
    // The record holds a code while the box lists words, so "M" becomes "Masculino" here and
    // fields() turns the word back into a code.
    setChoiceText(m_gender, m_genderText,
        gender == QStringLiteral("M")       ? QStringLiteral("Masculino")
            : gender == QStringLiteral("F") ? QStringLiteral("Feminino")
                                            : QString(),
        false);
    m_birthdate->setText(CustomerFormValues::birthdateText(textUnder(customer, "birthdate")));
}

// The error text is taken inside the catch, where the exception is current, but shown only after
// the check below, so a form closed during the fetch brings up no error dialog.
QCoro::Task<void> CustomerForm::fetchCustomer(qint64 id)
{
    LifetimeGuard self {this};
    std::optional<Json> customer;
    QString failure;
    try {
        customer = co_await ApiService::getCustomerById(id);
    } catch (...) {
        failure = UncaughtErrors::messageOf(std::current_exception());
    }
    if (self.gone() || !isStillShown())
        co_return;
    if (customer) {
        fill(*customer);
    } else {
        // Must be set before setLoading(false) below, which shows the form and would otherwise
        // enable saving over the stored customer.
        m_loadFailed = true;
        ErrorDialogService::show(QStringLiteral("Não foi possível carregar os dados do cliente."),
            QStringLiteral("Erro ao carregar cliente"), failure);
    }
    setLoading(false);
}

void CustomerForm::lookupCep() { m_cepLookup->lookupCep(); }

void CustomerForm::submit()
{
    // The same three conditions as in updateMainButton, repeated so that a call not coming from
    // the enabled button starts no second save either.
    if (m_saving || m_loading || m_loadFailed)
        return;
    if (!validate())
        return;
    spawn(submitTask());
}

// The fields are copied before the first wait, so what was validated is what gets checked and
// saved, even if the user types meanwhile. Whether it updates or creates depends only on the id of
// the customer the form was opened with.
QCoro::Task<void> CustomerForm::submitTask()
{
    LifetimeGuard self {this};
    const CustomerFields values = fields();
    const std::optional<qint64> id = m_customer ? m_customer->id : std::nullopt;
    setSaving(true);
    // Nothing to reset on false: allowSave has already turned the saving state off if the form is
    // still open.
    if (!co_await m_duplicateChecks->allowSave(values, m_loadedCpfDigits, m_loadedPhoneDigits))
        co_return; // a duplicate stopped it, or the form closed meanwhile

    // The button stays disabled until the save has ended: a second click would create the customer twice.
    CustomerController& controller = CustomerController::shared();
    std::optional<Json> saved;
    if (id)
        saved = co_await controller.updateCustomer(QString::number(*id), values);
    else
        saved = co_await controller.create(values);
    // Past this point members are used, so a form destroyed during the save has to stop here; the
    // save itself has already ended.
    if (self.gone())
        co_return;
    if (saved && isStillShown()) {
        // Closing may lead to the form's destruction, so the coroutine returns right after it
        // without touching a member.
        closeWith(saved);
        co_return;
    }
    // Reached when the save gave no customer back: the form stays open with its values, and the
    // button works again for another try.
    setSaving(false);
}
