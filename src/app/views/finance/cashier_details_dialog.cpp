#include "app/views/finance/cashier_details_dialog.h"

#include "app/widgets/app_icons.h"
#include "platform/format.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor detailsRed = QColor::fromRgba(0xFFDC2626);
const QString detailsDash = QStringLiteral("-");

// The value under the key; null when absent.
Json detailsValue(const Json& map, const char* key)
{
    if (!map.is_object())
        return Json(nullptr);
    const auto it = map.find(key);
    return it == map.end() ? Json(nullptr) : *it;
}

std::optional<QString> detailsText(const Json& map, const char* key)
{
    const Json value = detailsValue(map, key);
    if (value.is_null())
        return std::nullopt;
    return json::textForm(value);
}

Json detailsOptional(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(nullptr); }

QLabel* detailsLabel(const QString& text, int pixelSize, bool bold, QWidget* parent, const QString& name = QString(),
    const QColor& colour = QColor(), const QString& family = QString())
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    QFont font = label->font();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    if (colour.isValid())
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

QFrame* detailsCard(const QString& name, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: #F3F4F6; border: 1px solid #E5E7EB; border-radius: 8px; }").arg(name));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    return card;
}

// A label on the left and an amount on the right.
void detailsPair(QVBoxLayout* column, QLabel* left, QLabel* right)
{
    auto* row = new QHBoxLayout;
    row->addWidget(left, 1);
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(right);
    column->addLayout(row);
}

} // namespace

CashierDetailsDialog::CashierDetailsDialog(std::vector<CashierDetails> list, QWidget* parent)
    : QFrame(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("cashierDetailsModal"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#cashierDetailsModal { background: white; border-radius: 10px; }"));
    setFixedWidth(dialogWidth);
    m_layout->setContentsMargins(24, 20, 24, 24);
    m_layout->setSpacing(16);
    m_layout->addWidget(header());
    fetchCashier(std::move(list));
}

OverlayLayer* CashierDetailsDialog::show(std::vector<CashierDetails> list)
{
    return Navigator::instance().showDialog(new CashierDetailsDialog(std::move(list)));
}

void CashierDetailsDialog::fetchCashier(std::vector<CashierDetails> list)
{
    if (list.empty())
        return;
    m_shown = std::move(list);
    const CashierDetails& detail = m_shown->front();
    auto* columns = new QHBoxLayout;
    columns->setSpacing(32);
    columns->addWidget(leftColumn(detail), 1);
    columns->addWidget(rightColumn(detail), 1);
    m_layout->addLayout(columns);
}

QString CashierDetailsDialog::extractHourFromCreatedAt(const QString& text)
{
    static const QRegularExpression hourAndMinute(QStringLiteral("\\d{2}:\\d{2}"));
    const QRegularExpressionMatch match = hourAndMinute.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

std::optional<QString> CashierDetailsDialog::dayAndHour(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    const QString text = json::textForm(value);
    static const QRegularExpression day(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?=$|[T ])"));
    const QRegularExpressionMatch match = day.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return Format::date(date) + QLatin1Char(' ') + extractHourFromCreatedAt(text);
}

std::optional<double> CashierDetailsDialog::amountOf(const Json& value)
{
    if (value.is_number()) {
        const double number = value.get<double>();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (value.is_string())
        return json::parseDecimal(json::textForm(value));
    return std::nullopt;
}

QString CashierDetailsDialog::lenientMoney(const Json& value)
{
    const std::optional<double> amount = amountOf(value);
    return QStringLiteral("R$ ") + (amount ? Format::moneyWithoutSymbol(*amount) : detailsDash);
}

QWidget* CashierDetailsDialog::header()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(
        detailsLabel(QStringLiteral("Detalhes do Caixa"), 20, true, bar, QStringLiteral("cashierDetailsTitleLabel")));
    row->addStretch(1);
    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("cashierDetailsCloseButton"));
    close->setIcon(AppIcons::icon(AppIcons::Icon::Close, QColor(0x37, 0x41, 0x51), 22));
    close->setIconSize(QSize(22, 22));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setToolTip(QStringLiteral("Fechar"));
    connect(close, &QToolButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    row->addWidget(close);
    return bar;
}

QWidget* CashierDetailsDialog::leftColumn(const CashierDetails& detail)
{
    const Json& map = detail.cashier.empty() ? Json(nullptr) : detail.cashier.front();
    const bool closed = !detailsValue(map, "closed_by_name").is_null();
    const std::optional<double> start = amountOf(detailsValue(map, "start_amount"));
    const Json deposit = detailsValue(map, "deposit");
    QString depositText = QStringLiteral("CAIXA ABERTO");
    if (!deposit.is_null()) {
        const std::optional<double> amount = amountOf(deposit);
        depositText = amount ? QStringLiteral("R$ ") + Format::moneyWithoutSymbol(*amount) : detailsDash;
    }
    struct Line {
        QString label;
        QString value;
        QString name;
    };
    const std::vector<Line> lines {
        {QStringLiteral("Aberto em:"), dayAndHour(detailsValue(map, "created_at")).value_or(detailsDash),
            QStringLiteral("cashierDetailsOpenedAt")},
        {QStringLiteral("Aberto Por:"), detailsText(map, "opened_by_name").value_or(detailsDash),
            QStringLiteral("cashierDetailsOpenedBy")},
        {QStringLiteral("Valor de Abertura:"),
            start ? QStringLiteral("R$ ") + Format::moneyWithoutSymbol(*start) : detailsDash,
            QStringLiteral("cashierDetailsStartAmount")},
        {QStringLiteral("Fechado em:"),
            closed ? dayAndHour(detailsValue(map, "updated_at")).value_or(detailsDash) : detailsDash,
            QStringLiteral("cashierDetailsClosedAt")},
        {QStringLiteral("Fechado Por:"), detailsText(map, "closed_by_name").value_or(detailsDash),
            QStringLiteral("cashierDetailsClosedBy")},
        {QStringLiteral("Valor de Depósito:"), depositText, QStringLiteral("cashierDetailsDeposit")},
        {QStringLiteral("Valor de Fechamento:"), lenientMoney(detailsValue(map, "end_amount")),
            QStringLiteral("cashierDetailsEndAmount")},
        {QStringLiteral("Anotações:"), detailsText(map, "note").value_or(detailsDash),
            QStringLiteral("cashierDetailsNote")},
    };
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (const Line& line : lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(detailsLabel(line.label, 17, true, column), 0, Qt::AlignTop);
        QLabel* value = detailsLabel(line.value, 15, false, column, line.name);
        value->setWordWrap(true);
        row->addWidget(value, 1, Qt::AlignVCenter);
        layout->addLayout(row);
    }
    layout->addStretch(1);
    return column;
}

QWidget* CashierDetailsDialog::rightColumn(const CashierDetails& detail)
{
    const Json& map = detail.cashier.empty() ? Json(nullptr) : detail.cashier.front();
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    layout->addWidget(detailsLabel(QStringLiteral("Operações de Caixa"), 23, true, column));
    QFrame* operations = detailsCard(QStringLiteral("cashierDetailsOperationsCard"), column);
    auto* operationsLayout = static_cast<QVBoxLayout*>(operations->layout());
    detailsPair(operationsLayout, detailsLabel(QStringLiteral("Complemento(s)"), 17, true, operations),
        detailsLabel(lenientMoney(detailsOptional(detail.complements)), 17, true, operations,
            QStringLiteral("cashierDetailsComplements")));
    detailsPair(operationsLayout, detailsLabel(QStringLiteral("Sangria(s)"), 17, true, operations, {}, detailsRed),
        detailsLabel(lenientMoney(detailsOptional(detail.pickups)), 17, true, operations,
            QStringLiteral("cashierDetailsPickups"), detailsRed));
    layout->addWidget(operations);

    layout->addWidget(detailsLabel(QStringLiteral("Vendas"), 23, true, column));
    QFrame* sales = detailsCard(QStringLiteral("cashierDetailsPaymentsCard"), column);
    auto* salesLayout = static_cast<QVBoxLayout*>(sales->layout());
    for (const Json& method : detail.paymentMethods) {
        detailsPair(salesLayout,
            detailsLabel(detailsText(method, "name").value_or(QString()), 15, true, sales,
                QStringLiteral("cashierDetailsPaymentName")),
            detailsLabel(lenientMoney(detailsValue(method, "amount")), 15, true, sales,
                QStringLiteral("cashierDetailsPaymentAmount")));
    }
    layout->addWidget(sales);

    auto* totals = new QVBoxLayout;
    totals->setSpacing(8);
    const QString family = QStringLiteral("OpenSans");
    detailsPair(totals, detailsLabel(QStringLiteral("TOTAL DE VENDAS"), 20, true, column, {}, {}, family),
        detailsLabel(lenientMoney(detailsValue(map, "end_amount")), 20, true, column,
            QStringLiteral("cashierDetailsSalesTotal")));
    const std::optional<double> debits = amountOf(detailsOptional(detail.debits));
    detailsPair(totals, detailsLabel(QStringLiteral("TOTAL DE DESPESAS"), 20, true, column, {}, detailsRed, family),
        detailsLabel(debits ? Format::money(*debits) : detailsDash, 20, true, column,
            QStringLiteral("cashierDetailsDebits"), detailsRed));
    layout->addLayout(totals);
    layout->addStretch(1);
    return column;
}
