#include "app/views/customer/customer_form.h"

#include "app/controllers/customer_controller.h"
#include "app/helpers/cpf_check.h"
#include "app/services/error_dialog_service.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/pickers/customer_picker.h"
#include "platform/async.h"
#include "platform/log.h"
#include "platform/timings.h"
#include "platform/ui/masked_input.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"
#include "services/cep_lookup.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

Q_DECLARE_METATYPE(Json)

namespace {

constexpr int formRadius = 16;
constexpr int formMaxWidth = 900;
constexpr double formMaxHeightShare = 0.9;
constexpr int fieldSpacing = 12;
const QColor formErrorRed = QColor::fromRgba(0xFFDC2626);
const QColor formWarningAmber = QColor::fromRgba(0xFFF59E0B);
const QColor formMuted = QColor(0x6B, 0x72, 0x80);

// Icons only this form uses, on the same 24 x 24 grid and 2-unit stroke as AppIcons.
enum class FormIcon { Edit, PersonAdd, Search, Warning };

QPixmap formIcon(FormIcon icon, const QColor& color, int size)
{
    QPixmap pm(QSize(size, size) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case FormIcon::Edit: {
        QPainterPath pencil;
        pencil.moveTo(4, 20);
        pencil.lineTo(4.5, 16);
        pencil.lineTo(15.5, 5);
        pencil.lineTo(19, 8.5);
        pencil.lineTo(8, 19.5);
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
        break;
    }
    case FormIcon::PersonAdd:
        p.drawEllipse(QPointF(10, 8), 3.8, 3.8);
        p.drawArc(QRectF(3, 14.5, 14, 12), 0, 180 * 16);
        p.drawLine(QPointF(19, 7), QPointF(19, 13));
        p.drawLine(QPointF(16, 10), QPointF(22, 10));
        break;
    case FormIcon::Search:
        p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
        break;
    case FormIcon::Warning: {
        QPainterPath triangle;
        triangle.moveTo(12, 3);
        triangle.lineTo(22, 20.5);
        triangle.lineTo(2, 20.5);
        triangle.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(triangle);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        p.drawPoint(QPointF(12, 17.5));
        break;
    }
    }
    return pm;
}

QPixmap whiteSpinnerFrame(int angle)
{
    constexpr int size = 16;
    QPixmap pm(QSize(size, size) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(2, 2, size - 4, size - 4), -angle * 16, 270 * 16);
    return pm;
}

// The dark band across the top, rounded like the card.
class CustomerFormHeader : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QPainterPath path;
        path.moveTo(r.bottomLeft());
        path.lineTo(r.left(), r.top() + formRadius);
        path.arcTo(QRectF(r.left(), r.top(), 2 * formRadius, 2 * formRadius), 180, -90);
        path.lineTo(r.right() - formRadius, r.top());
        path.arcTo(QRectF(r.right() - 2 * formRadius, r.top(), 2 * formRadius, 2 * formRadius), 90, -90);
        path.lineTo(r.bottomRight());
        path.closeSubpath();
        p.fillPath(path, Theme::brandGradient(r));
    }
};

// Four grey bars under a moving light band while the record loads.
class CustomerFormShimmer : public QWidget {
public:
    explicit CustomerFormShimmer(QWidget* parent)
        : QWidget(parent)
        , m_sweep(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("customerFormShimmer"));
        m_sweep->setStartValue(-0.5);
        m_sweep->setEndValue(1.5);
        m_sweep->setDuration(1200);
        m_sweep->setLoopCount(-1);
        connect(m_sweep, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

    QSize sizeHint() const override { return QSize(formMaxWidth, barCount * barHeight + (barCount - 1) * 16); }
    bool isSweeping() const { return m_sweep->state() == QAbstractAnimation::Running; }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        m_sweep->start();
    }
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        m_sweep->stop();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double at = m_sweep->currentValue().toDouble();
        QLinearGradient band(QPointF(width() * (at - 0.3), 0), QPointF(width() * (at + 0.3), 0));
        band.setColorAt(0, QColor(0xE5, 0xE7, 0xEB));
        band.setColorAt(0.5, QColor(0xF3, 0xF4, 0xF6));
        band.setColorAt(1, QColor(0xE5, 0xE7, 0xEB));
        for (int i = 0; i < barCount; ++i) {
            const QRectF bar(0, i * (barHeight + 16), width(), barHeight);
            QPainterPath path;
            path.addRoundedRect(bar, 10, 10);
            p.fillPath(path, band);
        }
    }

private:
    static constexpr int barCount = 4;
    static constexpr int barHeight = 48;
    QVariantAnimation* m_sweep;
};

// A choice list in the look of the form's fields, with its own chevron.
class CustomerChoiceBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QComboBox::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        AppIcons::paint(p, QRectF(width() - 28, (height() - 18) / 2.0, 18, 18), AppIcons::Icon::ChevronDown, formMuted);
    }
};

QString customerFormStyle()
{
    return QStringLiteral(
        "QLabel[role=\"caption\"] { font-weight: 600; color: #1F2937; }"
        "QLabel[role=\"error\"] { color: %2; font-size: 12px; }"
        "QLineEdit, QComboBox, QPlainTextEdit { border: 1px solid #C9CED4; border-radius: 10px;"
        " padding: 0 8px; background: white; min-height: 40px; }"
        "QComboBox::drop-down { border: none; width: 28px; } QComboBox::down-arrow { image: none; }"
        "QPlainTextEdit { padding: 6px 4px; }"
        "QLineEdit:focus, QComboBox:focus, QPlainTextEdit:focus { border: 2px solid %1; padding: 0 7px; }"
        "QPlainTextEdit:focus { padding: 5px 3px; }"
        "QLineEdit[invalid=\"true\"] { border: 2px solid %2; padding: 0 7px; }")
        .arg(Theme::primary.name(), formErrorRed.name());
}

QString filledButtonStyle()
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                          " padding: 0 22px; font-weight: 600; }"
                          "QPushButton:hover { background: %2; }"
                          "QPushButton:disabled { background: %3; color: white; }")
        .arg(Theme::primary.name(), Theme::primary.lighter(130).name(), Theme::primary.lighter(170).name());
}

QString outlinedButtonStyle()
{
    return QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: 10px;"
                          " padding: 0 20px; font-weight: 600; }"
                          "QPushButton:hover { background: #F1F5F7; }")
        .arg(Theme::primary.name());
}

// A small modal notice with an icon beside its title, a text and a row of buttons.
QFrame* noticeCard(const QPixmap& icon, const QString& title, const QString& text, const QString& name)
{
    auto* card = new QFrame;
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border-radius: 14px; }").arg(name));
    card->setMinimumWidth(360);
    card->setMaximumWidth(460);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 18);
    column->setSpacing(14);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* iconLabel = new QLabel(card);
    iconLabel->setPixmap(icon);
    titleRow->addWidget(iconLabel);
    auto* titleLabel = new QLabel(title, card);
    titleLabel->setObjectName(name + QStringLiteral("TitleLabel"));
    titleLabel->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    titleRow->addWidget(titleLabel, 1);
    column->addLayout(titleRow);
    auto* textLabel = new QLabel(text, card);
    textLabel->setObjectName(name + QStringLiteral("TextLabel"));
    textLabel->setWordWrap(true);
    column->addWidget(textLabel);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->addStretch(1);
    buttons->setSpacing(10);
    column->addLayout(buttons);
    return card;
}

QPushButton* noticeButton(QFrame* card, const QString& text, const QString& name, bool filled)
{
    auto* button = new QPushButton(text, card);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(38);
    button->setStyleSheet(filled ? filledButtonStyle() : outlinedButtonStyle());
    if (auto* buttons = card->findChild<QHBoxLayout*>(QStringLiteral("buttons")))
        buttons->addWidget(button);
    return button;
}

QString textUnder(const Json& customer, const char* key) { return json::optAnyText(customer, key).value_or(QString()); }

} // namespace

// Turns a small white arc in place of a button's icon while the button's work runs.
class CustomerForm::ButtonSpinner : public QObject {
public:
    ButtonSpinner(QPushButton* button, QIcon idle)
        : QObject(button)
        , m_button(button)
        , m_idle(std::move(idle))
        , m_timer(new QTimer(this))
    {
        m_timer->setInterval(60);
        connect(m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            m_button->setIcon(QIcon(whiteSpinnerFrame(m_angle)));
        });
        m_button->setIcon(m_idle);
    }

    void setSpinning(bool spinning)
    {
        if (spinning == m_timer->isActive())
            return;
        if (spinning) {
            m_angle = 0;
            m_button->setIcon(QIcon(whiteSpinnerFrame(0)));
            m_timer->start();
        } else {
            m_timer->stop();
            m_button->setIcon(m_idle);
        }
    }
    bool isSpinning() const { return m_timer->isActive(); }

private:
    QPushButton* m_button;
    QIcon m_idle;
    QTimer* m_timer;
    int m_angle = 0;
};

CustomerForm::CustomerForm(std::optional<Customer> customer, bool cpfRequired, QWidget* parent)
    : QFrame(parent)
    , m_customer(std::move(customer))
    , m_cpfRequired(cpfRequired)
{
    setObjectName(QStringLiteral("customerForm"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#customerForm { background: white; border-radius: %1px; }").arg(formRadius));
    setMaximumWidth(formMaxWidth);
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
    scroll->viewport()->setAutoFillBackground(false);
    scroll->widget()->setAutoFillBackground(false);
    m_pages->addWidget(scroll);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buildFooter());

    setLoading(true);
}

CustomerForm::~CustomerForm() = default;

void CustomerForm::start()
{
    spawn(fetchChannels());
    if (m_customer && m_customer->id) {
        spawn(fetchCustomer(*m_customer->id));
    } else {
        if (m_customer)
            fill(m_customer->toJson());
        QTimer::singleShot(timings().newCustomerSettle, this, [this] {
            if (!isStillShown())
                return;
            setLoading(false);
            m_name->setFocus(Qt::OtherFocusReason);
        });
    }
}

OverlayLayer* CustomerForm::showDialog(std::optional<Customer> customer, bool cpfRequired)
{
    if (!Navigator::instance().hasRoot())
        return nullptr;
    auto* dialog = new CustomerForm(std::move(customer), cpfRequired);
    OverlayLayer* layer = Navigator::instance().showDialog(dialog);
    dialog->start();
    return layer;
}

QCoro::Task<std::optional<Json>> CustomerForm::open(std::optional<Customer> customer, bool cpfRequired)
{
    OverlayLayer* layer = showDialog(std::move(customer), cpfRequired);
    const QVariant result = co_await Navigator::closedResult(layer);
    co_return resultCustomer(result);
}

void CustomerForm::installAsPickerForm() { CustomerPicker::setFormOpener(&CustomerForm::open); }

std::optional<Json> CustomerForm::resultCustomer(const QVariant& result)
{
    if (result.metaType() != QMetaType::fromType<Json>())
        return std::nullopt;
    return result.value<Json>();
}

const InputMask& CustomerForm::cpfMask()
{
    static const InputMask mask(QStringLiteral("###.###.###-##"));
    return mask;
}

const InputMask& CustomerForm::birthdateMask()
{
    static const InputMask mask(QStringLiteral("##/##/####"));
    return mask;
}

const InputMask& CustomerForm::phoneMask()
{
    static const InputMask mask(QStringLiteral("(##) #####-####"));
    return mask;
}

const InputMask& CustomerForm::cepMask()
{
    static const InputMask mask(QStringLiteral("#####-###"));
    return mask;
}

QString CustomerForm::genderCode(const QString& choice)
{
    if (choice == QStringLiteral("Masculino"))
        return QStringLiteral("M");
    if (choice == QStringLiteral("Feminino"))
        return QStringLiteral("F");
    return QStringLiteral("O");
}

QString CustomerForm::maskIfNeeded(const QString& value, const InputMask& mask)
{
    if (value.isEmpty())
        return QString();
    const QString digits = InputMask::digitsOf(value);
    return digits.size() == 11 ? mask.format(digits) : value;
}

QString CustomerForm::birthdateText(const QString& stored)
{
    const QString text = stored.trimmed();
    QDate date;
    // A date-time is read for its date as written: moving it to local time could change the day.
    if (text.size() == 10 || (text.size() > 10 && (text.at(10) == QLatin1Char('T') || text.at(10) == QLatin1Char(' '))))
        date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    // The form sends what was typed, so a stored value may be in the form's own shape.
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QWidget* CustomerForm::buildHeader()
{
    auto* header = new CustomerFormHeader(this);
    header->setObjectName(QStringLiteral("customerFormHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(24, 18, 16, 18);
    row->setSpacing(12);

    auto* icon = new QLabel(header);
    icon->setObjectName(QStringLiteral("customerFormTitleIcon"));
    icon->setPixmap(formIcon(isEditing() ? FormIcon::Edit : FormIcon::PersonAdd, Qt::white, 24));
    row->addWidget(icon);

    auto* title = new QLabel(isEditing() ? QStringLiteral("Editar Cliente") : QStringLiteral("Novo Cliente"), header);
    title->setObjectName(QStringLiteral("customerFormTitleLabel"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 600;"));
    row->addWidget(title, 1);

    m_closeButton = new QToolButton(header);
    m_closeButton->setObjectName(QStringLiteral("customerFormCloseButton"));
    m_closeButton->setIcon(AppIcons::icon(AppIcons::Icon::Close, Qt::white, 20));
    m_closeButton->setIconSize(QSize(20, 20));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setToolTip(QStringLiteral("Fechar"));
    m_closeButton->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; padding: 4px; }"
                       "QToolButton:hover { background: rgba(255,255,255,40); border-radius: 14px; }"));
    connect(m_closeButton, &QToolButton::clicked, this, [this] { closeWith(std::nullopt); });
    row->addWidget(m_closeButton);
    return header;
}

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
    rule->setStyleSheet(QStringLiteral("background: #E5E7EB;"));
    row->addWidget(rule, 1, Qt::AlignVCenter);
    return heading;
}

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
    form->setStyleSheet(customerFormStyle());
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(24, 14, 24, 14);
    column->setSpacing(8);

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
    MaskedInput::attach(m_cpf, cpfMask());
    m_cpfField
        = field(m_cpf, m_cpfRequired ? QStringLiteral("CPF*") : QStringLiteral("CPF"), QStringLiteral("customerCpf"));
    m_email = lineEdit(QStringLiteral("customerEmail"));
    m_emailField = field(m_email, QStringLiteral("E-mail"), QStringLiteral("customerEmail"));
    addRow({m_nameField.box, m_cpfField.box, m_emailField.box});

    m_phone = lineEdit(QStringLiteral("customerPhone"));
    MaskedInput::attach(m_phone, phoneMask());
    m_phoneField = field(m_phone, QStringLiteral("Telefone*"), QStringLiteral("customerPhone"));
    m_birthdate = lineEdit(QStringLiteral("customerBirthdate"));
    MaskedInput::attach(m_birthdate, birthdateMask());
    m_gender = choice(QStringLiteral("customerGender"), QString());
    m_gender->addItems({QStringLiteral("Masculino"), QStringLiteral("Feminino"), QStringLiteral("Outro")});
    m_gender->setCurrentIndex(-1);
    connect(m_gender, &QComboBox::activated, this, [this](int index) { m_genderText = m_gender->itemText(index); });
    m_channel = choice(QStringLiteral("customerChannel"), QString());
    connect(m_channel, &QComboBox::activated, this,
        [this](int index) { m_channelText = m_channel->itemData(index).toString(); });
    addRow({m_phoneField.box,
        field(m_birthdate, QStringLiteral("Data de Nascimento"), QStringLiteral("customerBirthdate")).box,
        field(m_gender, QStringLiteral("Gênero"), QStringLiteral("customerGender")).box,
        field(m_channel, QStringLiteral("Como nos conheceu"), QStringLiteral("customerChannel")).box});

    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("customerNotePlainTextEdit"));
    m_note->setPlaceholderText(QStringLiteral("Ex: Cliente prefere contato por e-mail, possui restrições..."));
    m_note->setTabChangesFocus(true);
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 2 + 24);
    column->addWidget(field(m_note, QStringLiteral("Anotações"), QStringLiteral("customerNote")).box);

    column->addSpacing(4);
    column->addWidget(sectionHeading(
        AppIcons::Icon::LocationPin, QStringLiteral("Endereço"), QStringLiteral("customerAddressSection")));

    m_cep = lineEdit(QStringLiteral("customerCep"));
    MaskedInput::attach(m_cep, cepMask());
    Field cepField = field(m_cep, QStringLiteral("CEP"), QStringLiteral("customerCep"));
    cepField.box->setFixedWidth(160);
    m_cepButton = new QPushButton(QStringLiteral("Buscar CEP"));
    m_cepButton->setObjectName(QStringLiteral("customerCepLookupButton"));
    m_cepButton->setCursor(Qt::PointingHandCursor);
    m_cepButton->setMinimumHeight(42);
    m_cepButton->setIconSize(QSize(16, 16));
    m_cepButton->setStyleSheet(filledButtonStyle());
    m_cepSpinner = new ButtonSpinner(m_cepButton, QIcon(formIcon(FormIcon::Search, Qt::white, 18)));
    connect(m_cepButton, &QPushButton::clicked, this, &CustomerForm::lookupCep);
    auto* cepRow = new QHBoxLayout;
    cepRow->setSpacing(fieldSpacing);
    cepRow->addWidget(cepField.box);
    // Level with the CEP box, below its caption.
    auto* buttonColumn = new QVBoxLayout;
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
    m_country->setCurrentIndex(-1);
    connect(m_country, &QComboBox::activated, this, [this](int index) { m_countryText = m_country->itemText(index); });
    addRow({field(m_neighborhood, QStringLiteral("Bairro"), QStringLiteral("customerNeighborhood")).box,
        field(m_city, QStringLiteral("Cidade"), QStringLiteral("customerCity")).box,
        field(m_state, QStringLiteral("Estado"), QStringLiteral("customerState")).box,
        field(m_country, QStringLiteral("País"), QStringLiteral("customerCountry")).box});
    column->addStretch(1);
    return form;
}

QWidget* CustomerForm::buildFooter()
{
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("customerFormFooter"));
    footer->setStyleSheet(QStringLiteral("QWidget#customerFormFooter { border-top: 1px solid #E5E7EB; }"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 14, 24, 20);
    row->setSpacing(12);

    m_cancelButton = new QPushButton(QStringLiteral("Cancelar"), footer);
    m_cancelButton->setObjectName(QStringLiteral("customerFormCancelButton"));
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    m_cancelButton->setMinimumHeight(42);
    m_cancelButton->setStyleSheet(outlinedButtonStyle());
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
    row->addWidget(m_cancelButton);
    row->addStretch(1);

    m_mainButton = new QPushButton(
        isEditing() ? QStringLiteral("Salvar Alterações") : QStringLiteral("Cadastrar Cliente"), footer);
    m_mainButton->setObjectName(QStringLiteral("customerFormSubmitButton"));
    m_mainButton->setCursor(Qt::PointingHandCursor);
    m_mainButton->setMinimumHeight(42);
    m_mainButton->setIconSize(QSize(16, 16));
    m_mainButton->setStyleSheet(filledButtonStyle());
    m_mainSpinner = new ButtonSpinner(m_mainButton, AppIcons::icon(AppIcons::Icon::Check, Qt::white, 18));
    connect(m_mainButton, &QPushButton::clicked, this, &CustomerForm::submit);
    row->addWidget(m_mainButton);
    return footer;
}

QSize CustomerForm::sizeHint() const
{
    const QWidget* area = parentWidget();
    const int windowWidth = area ? area->width() : formMaxWidth;
    const int windowHeight = area ? area->height() : 800;
    const QSize natural = QFrame::sizeHint();
    const auto* scroll = m_pages ? m_pages->findChild<QScrollArea*>() : nullptr;
    const int formHeight = scroll && scroll->widget() ? scroll->widget()->sizeHint().height() : natural.height();
    const int chrome = natural.height() - (m_pages ? m_pages->sizeHint().height() : 0);
    const int height = std::min(int(windowHeight * formMaxHeightShare), chrome + formHeight);
    return QSize(std::min(formMaxWidth, windowWidth), height);
}

bool CustomerForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedLayer && event->type() == QEvent::Resize)
        updateGeometry(); // the height follows the window's
    return QFrame::eventFilter(watched, event);
}

void CustomerForm::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (!m_watchedLayer && parentWidget()) {
        m_watchedLayer = parentWidget();
        m_watchedLayer->installEventFilter(this);
        updateGeometry();
    }
}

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

void CustomerForm::setLookingUp(bool lookingUp)
{
    m_lookingUp = lookingUp;
    m_cepSpinner->setSpinning(lookingUp);
    m_cepButton->setEnabled(!lookingUp);
}

void CustomerForm::updateMainButton()
{
    // A record that did not load must not be saved: its empty fields would replace the stored customer.
    m_mainButton->setEnabled(!m_saving && !m_loading && !m_loadFailed);
}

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
    f.number = ok ? number : 0;
    f.gender = genderCode(m_genderText);
    f.birthdate = m_birthdate->text();
    f.complement = m_complement->text();
    f.federalTaxId = InputMask::digitsOf(m_cpf->text());
    f.channelId = m_channelText;
    f.note = m_note->toPlainText();
    return f;
}

bool CustomerForm::isStillShown() const
{
    const OverlayLayer* layer = OverlayLayer::containing(this);
    return layer && !layer->isClosed();
}

void CustomerForm::closeWith(const std::optional<Json>& customer)
{
    OverlayLayer::closeContaining(this, customer ? QVariant::fromValue(*customer) : QVariant());
}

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
    m_city->setText(json::optAnyText(customer, "localidade").value_or(textUnder(customer, "city")));
    m_state->setText(textUnder(customer, "state"));
    setChoiceText(m_country, m_countryText, textUnder(customer, "country"), false);
    m_note->setPlainText(textUnder(customer, "note"));
    setChoiceText(m_channel, m_channelText, textUnder(customer, "channel_id"), true);
    m_number->setText(textUnder(customer, "number"));

    const QString cpf = textUnder(customer, "federal_tax_id");
    const QString phone = textUnder(customer, "phone");
    m_cpf->setText(maskIfNeeded(cpf, cpfMask()));
    m_phone->setText(maskIfNeeded(phone, phoneMask()));
    m_loadedCpfDigits = InputMask::digitsOf(cpf);
    m_loadedPhoneDigits = InputMask::digitsOf(phone);

    const QString gender = textUnder(customer, "gender");
    setChoiceText(m_gender, m_genderText,
        gender == QStringLiteral("M")       ? QStringLiteral("Masculino")
            : gender == QStringLiteral("F") ? QStringLiteral("Feminino")
                                            : QString(),
        false);
    m_birthdate->setText(birthdateText(textUnder(customer, "birthdate")));
}

void CustomerForm::applyChannels(const std::vector<Channel>& channels)
{
    m_channels = channels;
    m_channel->clear();
    for (const Channel& channel : m_channels)
        m_channel->addItem(channel.name.value_or(QString()), channel.id ? QString::number(*channel.id) : QString());
    setChoiceText(m_channel, m_channelText, m_channelText, true);
}

QCoro::Task<void> CustomerForm::fetchChannels()
{
    QPointer self {this};
    std::optional<std::vector<Channel>> channels;
    try {
        channels = co_await ApiService::getChannels();
    } catch (...) {
        Log::caught("loading the acquisition channels"); // the list stays empty; the rest works without it
    }
    if (!self || !channels || !isStillShown())
        co_return;
    applyChannels(*channels);
}

QCoro::Task<void> CustomerForm::fetchCustomer(qint64 id)
{
    QPointer self {this};
    std::optional<Json> customer;
    QString failure;
    try {
        customer = co_await ApiService::getCustomerById(id);
    } catch (...) {
        failure = UncaughtErrors::messageOf(std::current_exception());
    }
    if (!self || !isStillShown())
        co_return;
    if (customer) {
        fill(*customer);
    } else {
        m_loadFailed = true;
        ErrorDialogService::show(QStringLiteral("Não foi possível carregar os dados do cliente."),
            QStringLiteral("Erro ao carregar cliente"), failure);
    }
    setLoading(false);
}

void CustomerForm::lookupCep()
{
    if (m_lookingUp)
        return;
    const QString digits = InputMask::digitsOf(m_cep->text());
    if (digits.size() != cepMask().capacity())
        return;
    spawn(lookupCepTask(digits));
}

QCoro::Task<void> CustomerForm::lookupCepTask(QString cep)
{
    QPointer self {this};
    setLookingUp(true);
    std::optional<Json> address;
    try {
        address = co_await lookUpCep(std::move(cep));
    } catch (...) {
        Log::caught("looking the postal code up"); // the operator is not told; what is typed stays
    }
    if (!self || !isStillShown())
        co_return;
    if (address) {
        try {
            const QString street = json::optString(*address, "logradouro").value_or(QString());
            const QString district = json::optString(*address, "bairro").value_or(QString());
            const QString city = json::optString(*address, "localidade").value_or(QString());
            const QString state = json::optString(*address, "uf").value_or(QString());
            m_address->setText(street);
            m_neighborhood->setText(district);
            m_city->setText(city);
            m_state->setText(state);
            m_number->setFocus(Qt::OtherFocusReason);
        } catch (const JsonTypeError&) {
            Log::caught("reading the postal-code reply"); // ignored like a failed lookup
        }
    }
    setLookingUp(false);
}

void CustomerForm::submit()
{
    if (m_saving || m_loading || m_loadFailed)
        return;
    if (!validate())
        return;
    spawn(submitTask());
}

QCoro::Task<void> CustomerForm::submitTask()
{
    QPointer self {this};
    const CustomerFields values = fields();
    const std::optional<qint64> id = m_customer ? m_customer->id : std::nullopt;
    setSaving(true);
    try {
        if (!values.federalTaxId.isEmpty() && values.federalTaxId != m_loadedCpfDigits) {
            const bool taken = co_await ApiService::checkFederalTaxIdExists(values.federalTaxId);
            if (!self || !isStillShown())
                co_return; // closed meanwhile: the submit is abandoned
            if (taken) {
                setSaving(false);
                co_await showCpfDuplicateDialog();
                co_return;
            }
        }
        if (values.phone != m_loadedPhoneDigits) {
            const bool taken = co_await ApiService::checkPhoneExists(values.phone);
            if (!self || !isStillShown())
                co_return;
            if (taken) {
                const bool goOn = co_await showPhoneDuplicateWarning();
                if (!self || !isStillShown())
                    co_return;
                if (!goOn) {
                    setSaving(false);
                    co_return;
                }
            }
        }
    } catch (...) {
        if (self)
            setSaving(false);
        throw; // to the global error dialog
    }

    // The button stays disabled until the save has ended: a second click would create the customer twice.
    CustomerController& controller = CustomerController::shared();
    std::optional<Json> saved;
    if (id)
        saved = co_await controller.updateCustomer(QString::number(*id), values);
    else
        saved = co_await controller.create(values);
    if (!self)
        co_return;
    if (saved && isStillShown()) {
        closeWith(saved);
        co_return;
    }
    setSaving(false);
}

QCoro::Task<void> CustomerForm::showCpfDuplicateDialog()
{
    QPointer self {this};
    ErrorDialogService::Card card;
    card.title = QStringLiteral("CPF já cadastrado");
    card.message = QStringLiteral(
        "Já existe um cliente cadastrado com este CPF. Verifique se não é o mesmo cliente antes de continuar.");
    card.button = QStringLiteral("Entendi");
    card.name = QStringLiteral("customerCpfDuplicateDialog");
    card.partPrefix = QStringLiteral("customerCpfDuplicateDialog");
    card.buttonName = QStringLiteral("customerCpfDuplicateOkButton");
    card.iconColor = formErrorRed;
    card.maxWidth = 460;
    OverlayLayer* layer = Navigator::instance().showDialog(ErrorDialogService::build(card));
    co_await Navigator::closedResult(layer);
    if (!self || !isStillShown())
        co_return;
    m_cpf->setFocus(Qt::OtherFocusReason);
    m_cpf->selectAll();
}

QCoro::Task<bool> CustomerForm::showPhoneDuplicateWarning()
{
    QFrame* card
        = noticeCard(formIcon(FormIcon::Warning, formWarningAmber, 28), QStringLiteral("Telefone já cadastrado"),
            QStringLiteral("Já existe um cliente cadastrado com este telefone. Deseja continuar mesmo assim?"),
            QStringLiteral("customerPhoneDuplicateDialog"));
    QPushButton* cancel
        = noticeButton(card, QStringLiteral("Cancelar"), QStringLiteral("customerPhoneDuplicateCancelButton"), false);
    QPushButton* goOn = noticeButton(
        card, QStringLiteral("Continuar mesmo assim"), QStringLiteral("customerPhoneDuplicateContinueButton"), true);
    card->setFocusProxy(cancel);
    OverlayLayer* layer = Navigator::instance().showDialog(card);
    if (layer) {
        connect(cancel, &QPushButton::clicked, layer, [layer] { layer->close(false); });
        connect(goOn, &QPushButton::clicked, layer, [layer] { layer->close(true); });
    }
    const QVariant answer = co_await Navigator::closedResult(layer);
    co_return answer.toBool();
}
