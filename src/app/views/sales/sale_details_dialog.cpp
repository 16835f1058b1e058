/*
 * Lays out one sale as a header, two scrolling columns and a footer, and starts the actions its
 * buttons offer. The constructor stores the sale and creates a controller before it calls the
 * builders, because they read both. The widgets are filled once from m_sale, and nothing here
 * refreshes them later. Clicks go to the controller, to spawned WhatsApp tasks or to the browser,
 * and the controller's changed signal comes back through holdWhile to switch buttons on and off.
 * Work started here can outlast the window, so callbacks that reach the dialog from outside must
 * check that it still exists.
 */
#include "app/views/sales/sale_details_dialog.h"

#include "app/controllers/application_controller.h"
#include "app/controllers/sales_controller.h"
#include "app/helpers/text_masks.h"
#include "app/services/sale_whatsapp_share_service.h"
#include "app/services/whatsapp_service.h"
#include "app/views/sales/sale_info_table.h"
#include "app/widgets/app_icons.h"
#include "platform/async.h"
#include "platform/cents.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/navigator.h"
#include "platform/ui/open_url.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Keeps ASCII digits alone: QChar::isDigit also accepts digits of other scripts, and the bound of
// 128 drops those. Callers count the result, formatPhone to choose a mask and the tax id block to
// choose a caption, so an extra character would change their choice.
QString infoDigits(const QString& text)
{
    QString digits;
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
    }
    return digits;
}

// Only an absent text gives the fallback. A present but empty text comes back empty and leaves the
// value blank; where blank must count as missing, infoFilled is the test to use.
QString infoOr(const std::optional<QString>& text, const QString& fallback = QStringLiteral("-"))
{
    return text ? *text : fallback;
}

// The access key and the NFS-e number go through this test to decide whether a document was
// issued. The fiscal section, its cards and the footer buttons all rest on that same answer, so a
// change to it moves them together.
bool infoFilled(const std::optional<QString>& text) { return text && !text->isEmpty(); }

TextStyle::Style infoStyle(int px, const QColor& color, bool bold)
{
    return {.pixelSize = px, .weight = TextStyle::weightOf(bold), .colour = color};
}

// The small bold grey caption over a value.
const TextStyle::Style infoCaptionStyle = infoStyle(10, Theme::textMuted, true);

// QString::arg writes the alpha with a decimal point whatever the locale, so 0.04 ends the text as
// ",0.04)". A decimal comma would read as a fifth component.
QString infoRgba(const QColor& color, double alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

// The table of items or payments, in a bordered box.
SaleInfoTable* infoTable(std::vector<int> widths, const QString& name)
{
    // Made without a parent: the layout in buildDetails that receives the table gives it one. The
    // object name and the stylesheet selector below must stay the same text, or the border is
    // lost.
    auto* table = new SaleInfoTable(std::move(widths));
    table->setObjectName(name);
    table->setStyleSheet(
        Theme::rule(QStringLiteral("QFrame#") + name, {.border = Theme::border, .radius = Theme::Radius::field}));
    return table;
}

QWidget* infoSectionLabel(const QString& text, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 8, 0, 4);
    layout->setSpacing(4);
    layout->addWidget(TextStyle::label(text, infoStyle(11, Theme::textMuted, true), box));
    auto* line = new QFrame(box);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::border)));
    layout->addWidget(line);
    return box;
}

// The second rule gives a disabled button a paler shade of its own colour, which is how a button
// switched off by holdWhile shows that its operation is still running.
QPushButton* infoActionButton(
    const QString& text, const QString& name, AppIcons::Icon icon, const QColor& color, QWidget* parent)
{
    auto* button = new QPushButton(AppIcons::icon(icon, Qt::white, 15), text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(15, 15));
    button->setMinimumHeight(36);
    button->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), color, Theme::Radius::medium,
                              QStringLiteral("6px 14px"), QStringLiteral("600"), QStringLiteral("font-size: 12px;"))
        + Theme::rule(QStringLiteral("QPushButton:disabled"), {.background = color.lighter(160)}));
    return button;
}

} // namespace

// An empty list leaves a default Sale, so the builders still have an object to read. The
// controller is created in the initialiser list because buildFooter asks it for the unit and
// holdWhile connects to its signal while the body runs.
SaleDetailsDialog::SaleDetailsDialog(std::vector<Sale> sales, QWidget* parent)
    : QFrame(parent)
    , m_sale(sales.empty() ? Sale() : std::move(sales.front()))
    , m_controller(new SalesController)
{
    setObjectName(QStringLiteral("salesInfo"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(Theme::rule(QStringLiteral("QFrame#salesInfo"), {.background = Qt::white, .radius = 20}));
    int width = 980;
    int height = 720;
    if (QWidget* window = Navigator::instance().pageParent() ? Navigator::instance().pageParent()->window() : nullptr) {
        width = qMin(980, window->width() - 40);
        height = int(window->height() * 0.9);
    }
    // The floor wins over the window. A window 1200 wide gives 1160, capped at 980; one of 900
    // gives 860; one of 500 gives 460, raised to 600. Without a page parent the defaults of 980 by
    // 720 stand.
    setFixedWidth(qMax(600, width));
    // The scrolling parts ask for little: the dialog takes the height it may have, up to 90 % of the window.
    setFixedHeight(qBound(400, height, 760));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    // The stretch of 1 hands the details whatever height the header and footer leave, and its
    // scroll areas absorb content that does not fit.
    layout->addWidget(buildDetails(), 1);
    layout->addWidget(buildFooter());
}

// The controller has no QObject parent, so closing the dialog would leak it without this call.
// Deleting it directly instead would cut off an emission or print in progress. The QPointer is
// null if the controller has already gone.
SaleDetailsDialog::~SaleDetailsDialog()
{
    if (m_controller)
        m_controller->deleteWhenIdle();
}

// Wraps the sale in a list of one to match the constructor, moving it on the way. The returned
// layer is the one the navigator opened for this dialog.
OverlayLayer* SaleDetailsDialog::show(Sale sale)
{
    std::vector<Sale> sales;
    sales.push_back(std::move(sale));
    return Navigator::instance().showDialog(new SaleDetailsDialog(std::move(sales)));
}

void SaleDetailsDialog::installPresenter() { SalesController::setDetailsPresenter(&SaleDetailsDialog::show); }

// The digits are counted after punctuation is dropped, so a number stored with or without a mask
// looks the same. Eleven digits split into 2, 5 and 4, ten into 2, 4 and 4. Thirteen, as with a
// country code in front, match neither and the stored text is shown untouched.
QString SaleDetailsDialog::formatPhone(const QString& text)
{
    const QString d = infoDigits(text);
    if (d.size() == 11)
        return QStringLiteral("(%1) %2-%3").arg(d.mid(0, 2), d.mid(2, 5), d.mid(7, 4));
    if (d.size() == 10)
        return QStringLiteral("(%1) %2-%3").arg(d.mid(0, 2), d.mid(2, 4), d.mid(6, 4));
    return text;
}

// A present but invalid QDateTime counts as absent, so both give the dash.
QString SaleDetailsDialog::formatDateTime(const std::optional<QDateTime>& moment)
{
    if (!moment || !moment->isValid())
        return QStringLiteral("-");
    return Format::dateTime(*moment);
}

// Only the start of the text is matched, so a time after the day is ignored and no time zone can
// shift the day. The pattern accepts impossible days such as 30 February; QDate refuses those, and
// the text is then returned as it came.
QString SaleDetailsDialog::formatDay(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return QStringLiteral("-");
    static const QRegularExpression day(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
    const auto match = day.match(*text);
    if (!match.hasMatch())
        return *text;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : *text;
}

// In the text standardText writes, the date has dashes and no colon, so the first match is the
// hour and minute: "22:30:15.000" gives "22:30". The seconds are never reached because captured(0)
// is the first match.
QString SaleDetailsDialog::hour(const std::optional<QString>& text)
{
    if (!text)
        return QString();
    static const QRegularExpression hhmm(QStringLiteral("\\d{2}:\\d{2}"));
    const auto match = hhmm.match(*text);
    return match.hasMatch() ? match.captured(0) : QString();
}

// The result is meant to be cut up again by formatDay and hour, which read the characters without
// converting. A moment of 22:30 in a zone three hours behind UTC is therefore written as 01:30 of
// the next day with a "Z", and that day and hour are what the column shows.
QString SaleDetailsDialog::standardText(const QDateTime& moment)
{
    if (moment.timeSpec() == Qt::LocalTime)
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('Z');
}

// Asks the application controller for the whole operator list on every call and searches it in
// order, so the first match wins. A missing id, a thrown std::exception, an absent list and an
// operator without a name all end in an empty text: a failed lookup must not stop the dialog from
// opening.
QString SaleDetailsDialog::canceledByName(std::optional<qint64> employeeId)
{
    if (!employeeId)
        return QString();
    ApplicationController application;
    std::optional<std::vector<Professional>> operators;
    try {
        operators = application.getOperators();
    } catch (const std::exception&) {
        return QString();
    }
    if (!operators)
        return QString();
    for (const Professional& employee : *operators) {
        if (employee.id == employeeId)
            return employee.name.value_or(QString());
    }
    return QString();
}

// The link comes from stored data and is about to be handed to the system, so it is parsed
// strictly and limited to web schemes. Other schemes could start a different program, and
// user-info can make the real host hard to recognise. QUrl lowercases the scheme, so upper-case
// spellings pass as well.
std::optional<QUrl> SaleDetailsDialog::consultableUrl(const std::optional<QString>& link)
{
    if (!link || link->isEmpty())
        return std::nullopt;
    const QUrl url(*link, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    return url;
}

void SaleDetailsDialog::closeDialog() { OverlayLayer::closeContaining(this); }

// The state is worked out again on each changed signal, not at the moment of the click. The button
// is the connection's context, so the connection ends with it even though the controller may live
// on. For the same reason busy should capture the controller and plain values, not the dialog.
void SaleDetailsDialog::holdWhile(QPushButton* button, std::function<bool()> busy)
{
    connect(m_controller, &SalesController::changed, button, [button, busy] { button->setEnabled(!busy()); });
}

// True shares the NFC-e, false the NFS-e. The task is handed to spawn and nothing here waits for
// it or looks at its outcome.
void SaleDetailsDialog::share(bool nfce)
{
    spawn(nfce ? SaleWhatsappShareService::shareNfce(m_sale) : SaleWhatsappShareService::shareNfse(m_sale));
}

QWidget* SaleDetailsDialog::buildHeader()
{
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("salesInfoHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("QFrame#salesInfoHeader { border-top-left-radius: 20px;"
                                         " border-top-right-radius: 20px; background: qlineargradient(x1:0, y1:0,"
                                         " x2:1, y2:0, stop:0 %1, stop:1 %2); }")
                              .arg(Theme::css(Theme::gradientStart), Theme::css(Theme::primary)));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 14, 14, 14);
    row->setSpacing(10);
    row->addWidget(AppIcons::label(AppIcons::Icon::Receipt, Qt::white, 22, header));
    auto* title = TextStyle::label(QStringLiteral("Venda #") + (m_sale.id ? QString::number(*m_sale.id) : QString()),
        infoStyle(17, Theme::white, true), header, QStringLiteral("salesInfoTitle"));
    row->addWidget(title);
    const QString status = m_sale.status.value_or(QString());
    const bool done = status == QLatin1String("DONE");
    const bool canceled = status == QLatin1String("CANCELED");
    // Only these two statuses get a badge. Any other status, or none, leaves the title alone, and
    // the footer then offers just "Fechar".
    if (done || canceled) {
        const QColor fg = done ? Theme::success : Theme::formError;
        TextStyle::Style badgeStyle = infoStyle(11, fg, true);
        badgeStyle.css = Theme::rule({},
            {.background = done ? Theme::successTint : Theme::dangerTint,
                .radius = Theme::Radius::field,
                .padding = QStringLiteral("3px 10px")});
        auto* badge = TextStyle::label(done ? QStringLiteral("Realizada") : QStringLiteral("Cancelada"), badgeStyle,
            header, QStringLiteral("salesInfoBadge"));
        row->addWidget(badge);
    }
    row->addStretch();
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("salesInfoCloseIcon"));
    close->setIcon(AppIcons::icon(AppIcons::Icon::Close, Qt::white, 20));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &SaleDetailsDialog::closeDialog);
    row->addWidget(close);
    return header;
}

QWidget* SaleDetailsDialog::buildInfoColumn()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("salesInfoColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    // Adds a caption with its value below and returns the box, so that a caller can extend it. The
    // caption is item 0 of the box's layout and the value item 1, an order the phone block depends
    // on. Both object names derive from the given name by adding "Label" and "Value".
    auto block = [&](const QString& label, const QString& value, const QString& name, QColor color = Theme::text) {
        auto* box = new QWidget(column);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(TextStyle::label(label, infoCaptionStyle, box, name + QStringLiteral("Label")));
        TextStyle::Style valueStyle = infoStyle(13, color, false);
        valueStyle.wrap = true;
        auto* text = TextStyle::label(value, valueStyle, box, name + QStringLiteral("Value"));
        v->addWidget(text);
        layout->addWidget(box);
        return box;
    };
    // The customer id alone decides whether this is a counter sale. Without it the tax id and
    // phone stay hidden even if those fields hold text; with it but no name, the name shows as a
    // dash.
    const bool hasCustomer = m_sale.customerId.has_value();
    block(QStringLiteral("Cliente"), hasCustomer ? infoOr(m_sale.customerName) : QStringLiteral("Venda Balcão"),
        QStringLiteral("infoCustomer"));
    const QString taxId = m_sale.customerFederalTaxId.value_or(QString());
    if (hasCustomer && !taxId.trimmed().isEmpty()) {
        // A CPF has 11 digits and a CNPJ 14, so the limit of 12 separates them once punctuation is
        // removed.
        block(infoDigits(taxId).size() < 12 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"),
            TextMasks::formatFederalTaxId(taxId), QStringLiteral("infoTaxId"));
    }
    const QString phone = m_sale.customerPhone.value_or(QString());
    if (hasCustomer && !phone.trimmed().isEmpty()) {
        auto* box = block(QStringLiteral("Telefone"), formatPhone(phone), QStringLiteral("infoPhone"));
        auto* chat = new QToolButton(box);
        chat->setObjectName(QStringLiteral("infoPhoneChatButton"));
        chat->setIcon(AppIcons::icon(AppIcons::Icon::Chat, Theme::success, 16));
        chat->setAutoRaise(true);
        chat->setCursor(Qt::PointingHandCursor);
        const QString name = m_sale.customerName.value_or(QString());
        // The greeting is built now and captured by value along with the phone as stored, not the
        // masked text on screen. An empty name gives "Olá!", otherwise the name follows a comma.
        const QString greeting
            = QStringLiteral("Olá") + (name.isEmpty() ? QString() : QStringLiteral(", ") + name) + QStringLiteral("!");
        connect(
            chat, &QToolButton::clicked, this, [greeting, phone] { spawn(WhatsappService::send(greeting, phone)); });
        // Puts the chat button beside the number. The value must be taken out of the vertical
        // layout before it joins the row, since a widget belongs to one layout at a time. Deleting
        // the taken item frees only the layout's wrapper; the label itself stays a child of the
        // box.
        if (auto* v = qobject_cast<QVBoxLayout*>(box->layout())) {
            auto* row = new QHBoxLayout;
            QLayoutItem* value = v->takeAt(1);
            row->addWidget(value->widget());
            delete value;
            row->addWidget(chat);
            row->addStretch();
            v->addLayout(row);
        }
    }
    block(QStringLiteral("Profissional"), infoOr(m_sale.professionalName), QStringLiteral("infoProfessional"));
    block(QStringLiteral("Operador"), infoOr(m_sale.chargedName), QStringLiteral("infoOperator"));
    block(QStringLiteral("Realizada em"), formatDateTime(m_sale.createdAt), QStringLiteral("infoCreatedAt"));
    // An absent status compares unequal to the text, so the optional needs no separate check.
    if (m_sale.status == QStringLiteral("CANCELED")) {
        auto* line = new QFrame(column);
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::border)));
        layout->addWidget(line);
        block(QStringLiteral("Cancelado por"), canceledByName(m_sale.canceledById), QStringLiteral("infoCanceledBy"));
        // This text remains when the cancellation moment is missing or invalid. Otherwise the day
        // and hour are both cut from one standardText result, which keeps them on the same clock.
        QString when = QStringLiteral("- ");
        if (m_sale.canceledAt && m_sale.canceledAt->isValid()) {
            const QString text = standardText(*m_sale.canceledAt);
            when = formatDay(text) + QLatin1Char(' ') + hour(text);
        }
        block(QStringLiteral("Cancelada em"), when, QStringLiteral("infoCanceledAt"));
        block(QStringLiteral("Motivo"), infoOr(m_sale.reason), QStringLiteral("infoReason"), Theme::formError);
    }
    layout->addStretch();
    // The column's layout is complete before setWidget, which Qt needs for the content to be
    // visible. The scroll area also becomes the column's parent. With a resizable widget inside a
    // fixed width, long values wrap and the column grows downwards.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("salesInfoColumnScroll"));
    scroll->setWidget(column);
    scroll->setWidgetResizable(true);
    scroll->setFixedWidth(220);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QWidget#salesInfoColumn { background: %1; }").arg(Theme::css(Theme::coolGrey50)));
    return scroll;
}

// Moves the minus sign ahead of the currency symbol: the sign is cut from the digits and written
// before "R$". An empty result is passed on as it is, so no bare symbol appears.
QString SaleDetailsDialog::formatMoney(double amount)
{
    const QString digits = Format::moneyWithoutSymbol(amount);
    if (digits.isEmpty())
        return digits;
    return digits.startsWith(QLatin1Char('-')) ? QStringLiteral("-R$ ") + digits.mid(1)
                                               : QStringLiteral("R$ ") + digits;
}

QWidget* SaleDetailsDialog::buildItemsTable()
{
    // The leading 0 gives the name column no minimum, as it takes the width left by the others.
    // The number of widths must match the cells in the rows below, because the table ignores cells
    // beyond its columns.
    SaleInfoTable* table = infoTable({0, 80, 50, 90, 90}, QStringLiteral("salesInfoItemsTable"));
    table->addRow({.cells = {QStringLiteral("Item"), QStringLiteral("Preço"), QStringLiteral("Qtd"),
                       QStringLiteral("Desconto"), QStringLiteral("Subtotal")},
        .shaded = true,
        .bold = {true, true, true, true, true}});
    for (const SaleItem& item : m_sale.saleItems) {
        // A missing quantity counts as 0. The discount is subtracted once from the whole line, not
        // per unit: 3 at 10,00 with a discount of 5,00 gives 25,00.
        const qint64 quantity = item.quantity.value_or(0);
        // By the counter's rule, so the line shows what was sold.
        const Cents subtotal = Cents::lineGross(quantity, item.amount) - Cents::fromReais(item.discount);
        table->addRow({.cells = {infoOr(item.itemName), formatMoney(item.amount), QString::number(quantity),
                           formatMoney(item.discount), formatMoney(subtotal.reais())},
            .bold = {false, false, false, false, true}});
    }
    // The totals are the sale's own stored figures, not a sum of the rows above, so a discount
    // given on the sale as a whole can make them differ. Column 3, counted from 0, is the discount
    // and the only cell in red.
    table->addRow({.cells
        = {QStringLiteral("Total"), QString(), QString(), formatMoney(m_sale.discount), formatMoney(m_sale.total)},
        .shaded = true,
        .bold = {true, false, false, false, true},
        .colour = Theme::formError,
        .colourColumn = 3});
    return table;
}

QWidget* SaleDetailsDialog::buildPaymentsTable()
{
    SaleInfoTable* table = infoTable({0, 120}, QStringLiteral("salesInfoPaymentsTable"));
    table->addRow({.cells = {QStringLiteral("Forma de Pagamento"), QStringLiteral("Valor")},
        .shaded = true,
        .bold = {true, true}});
    for (const SalePayment& payment : m_sale.salePayments) {
        // Credit card payments are recognised by this exact name and get their instalments, so 3
        // parcels read "Cartão de Crédito  3x". The comparison must come before the NSU is
        // appended, or it would no longer match.
        QString name = payment.paymentMethodName;
        if (name == QStringLiteral("Cartão de Crédito"))
            name += QStringLiteral("  ") + QString::number(payment.parcels) + QLatin1Char('x');
        if (!payment.nsu.isEmpty())
            name += QStringLiteral("  NSU ") + payment.nsu;
        table->addRow({.cells = {name, formatMoney(payment.amount)}, .bold = {false, false}});
    }
    // Shows the sale's total, not the sum of the payments listed.
    table->addRow(
        {.cells = {QStringLiteral("Total"), formatMoney(m_sale.total)}, .shaded = true, .bold = {true, true}});
    return table;
}

QWidget* SaleDetailsDialog::fiscalCard(bool nfce, bool withShare)
{
    const QColor color = nfce ? Theme::saleBlue : Theme::success;
    auto* card = new QFrame;
    card->setObjectName(nfce ? QStringLiteral("nfceCard") : QStringLiteral("nfseCard"));
    // The selector names this card so that the border does not repeat on the labels inside it. The
    // three-argument arg fills %1 to %3 in one pass, leaving %4 for the radius.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                            .arg(card->objectName(), infoRgba(color, 0.04), infoRgba(color, 0.20))
                            .arg(Theme::Radius::field));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(AppIcons::label(nfce ? AppIcons::Icon::Receipt : AppIcons::Icon::Description, color, 16, card));
    titleRow->addWidget(TextStyle::label(nfce ? QStringLiteral("NFC-e (Produto)") : QStringLiteral("NFS-e (Serviço)"),
        infoStyle(13, color, true), card));
    titleRow->addStretch();
    // The card carries its own share button only when both documents exist, since each button then
    // has to say which one it sends. With a single document the footer has the button instead.
    if (withShare) {
        auto* share = new QPushButton(
            AppIcons::icon(AppIcons::Icon::Chat, Theme::success, 14), QStringLiteral("Compartilhar"), card);
        share->setObjectName(nfce ? QStringLiteral("nfceShareButton") : QStringLiteral("nfseShareButton"));
        share->setFlat(true);
        share->setCursor(Qt::PointingHandCursor);
        share->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-size: 11px; }")
                                 .arg(Theme::css(Theme::success)));
        connect(share, &QPushButton::clicked, this, [this, nfce] { this->share(nfce); });
        titleRow->addWidget(share);
    }
    layout->addLayout(titleRow);
    auto* line = new QFrame(card);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(infoRgba(color, 0.20)));
    layout->addWidget(line);
    // The explicit css keeps each value free of a border and lets the card's tint show through.
    // The access key is passed a smaller size than the default 12 because it is the longest value
    // here.
    auto row = [&](const QString& label, const QString& value, const QString& name, int px = 12) {
        layout->addWidget(TextStyle::label(label, infoCaptionStyle, card));
        TextStyle::Style valueStyle = infoStyle(px, Theme::text, false);
        valueStyle.css = QStringLiteral("border: none; background: transparent;");
        valueStyle.wrap = true;
        auto* text = TextStyle::label(value, valueStyle, card, name);
        layout->addWidget(text);
    };
    if (nfce) {
        row(QStringLiteral("Chave de Acesso"), infoOr(m_sale.accessKey), QStringLiteral("nfceAccessKey"), 11);
        row(QStringLiteral("Número / Série"),
            (m_sale.invoiceNumber ? QString::number(*m_sale.invoiceNumber) : QStringLiteral("-"))
                + QStringLiteral(" / ")
                + (m_sale.invoiceSeries ? QString::number(*m_sale.invoiceSeries) : QStringLiteral("-")),
            QStringLiteral("nfceNumber"));
        row(QStringLiteral("Emissão"), formatDateTime(m_sale.emissionAt), QStringLiteral("nfceEmission"));
        // The protocol row is left out when empty, while the rows above always appear and fall
        // back to a dash.
        if (infoFilled(m_sale.authorizationProtocol))
            row(QStringLiteral("Protocolo"), *m_sale.authorizationProtocol, QStringLiteral("nfceProtocol"));
    } else {
        row(QStringLiteral("Número / Série"),
            infoOr(m_sale.nfseNumber) + QStringLiteral(" / ") + infoOr(m_sale.nfseSeries),
            QStringLiteral("nfseNumber"));
        row(QStringLiteral("RPS"), infoOr(m_sale.nfseRps), QStringLiteral("nfseRps"));
        row(QStringLiteral("Emissão"), formatDateTime(m_sale.nfseIssuedAt), QStringLiteral("nfseEmission"));
        if (infoFilled(m_sale.nfseProtocol))
            row(QStringLiteral("Protocolo"), *m_sale.nfseProtocol, QStringLiteral("nfseProtocol"));
    }
    layout->addStretch();
    return card;
}

QWidget* SaleDetailsDialog::buildFiscalCards()
{
    const bool hasNfce = infoFilled(m_sale.accessKey);
    const bool hasNfse = infoFilled(m_sale.nfseNumber);
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Equal stretch lets two cards share the width in halves and a single card fill it. Both
    // receive the same flag, so either both show a share button or neither does.
    if (hasNfce)
        row->addWidget(fiscalCard(true, hasNfce && hasNfse), 1);
    if (hasNfse)
        row->addWidget(fiscalCard(false, hasNfce && hasNfse), 1);
    return box;
}

QWidget* SaleDetailsDialog::buildDetails()
{
    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildInfoColumn());

    // Created without a parent because the scroll area takes ownership in setWidget, after the
    // sections have been added to its layout.
    auto* right = new QWidget;
    right->setObjectName(QStringLiteral("salesInfoDetails"));
    auto* layout = new QVBoxLayout(right);
    layout->setContentsMargins(20, 12, 20, 16);
    layout->setSpacing(8);
    layout->addWidget(infoSectionLabel(QStringLiteral("Itens"), right));
    layout->addWidget(buildItemsTable());
    layout->addWidget(infoSectionLabel(QStringLiteral("Pagamentos"), right));
    layout->addWidget(buildPaymentsTable());
    // Repeats the test of buildFiscalCards so that a sale without documents shows neither the
    // heading nor an empty box.
    if (infoFilled(m_sale.accessKey) || infoFilled(m_sale.nfseNumber)) {
        layout->addWidget(infoSectionLabel(QStringLiteral("Documentos Fiscais"), right));
        layout->addWidget(buildFiscalCards());
    }
    layout->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("salesInfoDetailsScroll"));
    scroll->setWidget(right);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        Theme::rule(QStringLiteral("QScrollArea, QWidget#salesInfoDetails"), {.background = Qt::white}));
    row->addWidget(scroll, 1);
    return body;
}

QWidget* SaleDetailsDialog::buildFooter()
{
    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("salesInfoFooter"));
    footer->setStyleSheet(
        QStringLiteral("QFrame#salesInfoFooter { border-top: 1px solid %1; }").arg(Theme::css(Theme::border)));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 12, 20, 14);
    row->setSpacing(8);
    auto* close = new QPushButton(QStringLiteral("Fechar"), footer);
    close->setObjectName(QStringLiteral("salesInfoCloseButton"));
    close->setCursor(Qt::PointingHandCursor);
    close->setMinimumHeight(36);
    close->setStyleSheet(Theme::rule(QStringLiteral("QPushButton"),
        {.background = Qt::white,
            .text = Theme::coolGrey700,
            .border = Theme::coolGrey300,
            .radius = Theme::Radius::medium,
            .padding = QStringLiteral("6px 18px")}));
    connect(close, &QPushButton::clicked, this, &SaleDetailsDialog::closeDialog);
    row->addWidget(close);
    row->addStretch();
    // The fiscal actions below are for completed sales. A cancelled sale, or one without a status,
    // keeps just the close button.
    if (m_sale.status != QStringLiteral("DONE"))
        return footer;

    const bool hasNfce = infoFilled(m_sale.accessKey);
    const bool hasNfse = infoFilled(m_sale.nfseNumber);
    const Unit& unit = m_controller->unit();
    // The controller keeps this continuation and may run it after the dialog has been closed and
    // destroyed. The guard is captured instead of a bare pointer, and the dialog is touched only
    // if it still exists.
    LifetimeGuard self {this};
    // "Nova Venda" of a follow-up dialog closes this dialog: the counter may not be under it.
    SalesController::Continuation closeThis = [self] {
        if (!self.gone())
            self->closeDialog();
    };
    if (m_sale.hasProducts() && SalesController::isEnabled(unit.nfce)) {
        // Copied so that the click handlers keep their own configuration and do not refer back
        // into the controller's unit. The dereference relies on the isEnabled check above it.
        const FiscalDocConfig nfce = *unit.nfce;
        if (hasNfce) {
            auto* print = infoActionButton(QStringLiteral("Imprimir NFC-e"), QStringLiteral("printNfceButton"),
                AppIcons::Icon::Receipt, Theme::saleBlue, footer);
            // A sale without an id is sent as 0, here and in the other actions.
            connect(print, &QPushButton::clicked, this,
                [this, nfce] { m_controller->reprint(m_sale.id.value_or(0), m_sale, nfce.printerId()); });
            // Printing is tracked for the controller as a whole, without a sale id. The lambda's
            // copy of the QPointer turns null with the controller, and the button then counts as
            // free.
            holdWhile(print, [controller = m_controller] { return controller && controller->isPrinting(); });
            row->addWidget(print);
        } else {
            auto* emitButton = infoActionButton(QStringLiteral("Emitir NFC-e"), QStringLiteral("emitNfceButton"),
                AppIcons::Icon::Receipt, Theme::saleBlue, footer);
            connect(emitButton, &QPushButton::clicked, this,
                [this, nfce, closeThis] { m_controller->emitNfceManual(m_sale.id.value_or(0), nfce, closeThis); });
            // Emission is asked for by sale and by document: true stands for the NFC-e, false for
            // the NFS-e below. Emitting one therefore does not hold the other's button.
            holdWhile(emitButton, [controller = m_controller, id = m_sale.id.value_or(0)] {
                return controller && controller->isEmitting(id, true);
            });
            row->addWidget(emitButton);
        }
    }
    // Sending by e-mail needs only an issued NFC-e. It stays available when the unit has NFC-e
    // switched off, unlike printing and emitting.
    if (hasNfce) {
        auto* mail = infoActionButton(QStringLiteral("Enviar por e-mail"), QStringLiteral("sendEmailButton"),
            AppIcons::Icon::Mail, Theme::primary, footer);
        connect(
            mail, &QPushButton::clicked, this, [this] { m_controller->sendNfeEmail(m_sale.id.value_or(0), m_sale); });
        row->addWidget(mail);
    }
    // An NFS-e button needs a service together with a valid customer tax id, even when the
    // document already exists and would only be consulted.
    if (m_sale.hasServiceWithValidCustomerTaxId() && SalesController::isEnabled(unit.nfse)) {
        const FiscalDocConfig nfse = *unit.nfse;
        if (hasNfse) {
            auto* consult = infoActionButton(QStringLiteral("Consultar NFS-e"), QStringLiteral("consultNfseButton"),
                AppIcons::Icon::Description, Theme::success, footer);
            // The link is checked at the click, and one that consultableUrl refuses opens nothing.
            connect(consult, &QPushButton::clicked, this, [this] {
                if (const auto url = consultableUrl(m_sale.nfseUrl))
                    OpenUrl::open(*url);
            });
            row->addWidget(consult);
        } else {
            auto* emitButton = infoActionButton(QStringLiteral("Emitir NFS-e"), QStringLiteral("emitNfseButton"),
                AppIcons::Icon::Description, Theme::success, footer);
            connect(emitButton, &QPushButton::clicked, this, [this, nfse, closeThis] {
                m_controller->emitNfseManual(m_sale.id.value_or(0), nfse, false, closeThis);
            });
            holdWhile(emitButton, [controller = m_controller, id = m_sale.id.value_or(0)] {
                return controller && controller->isEmitting(id, false);
            });
            row->addWidget(emitButton);
        }
    }
    // True when exactly one document exists, so hasNfce also says which: true shares the NFC-e,
    // and false can only mean the NFS-e.
    if (hasNfce != hasNfse) {
        auto* share = infoActionButton(QStringLiteral("Compartilhar"), QStringLiteral("shareButton"),
            AppIcons::Icon::Chat, Theme::success, footer);
        connect(share, &QPushButton::clicked, this, [this, hasNfce] { this->share(hasNfce); });
        row->addWidget(share);
    }
    return footer;
}
