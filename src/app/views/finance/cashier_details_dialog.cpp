/*
 * Builds the two-column dialog for one register run out of loosely typed JSON, putting a dash or a
 * fixed text where a value is missing or unreadable. The constructor adds the header, then
 * fetchCashier keeps the list and lays out its first entry through leftColumn and rightColumn.
 * Both columns read fields with detailsValue and pass them to the small converters for text, dates
 * and money, which return none and do not fail on odd input. Everything is built once; nothing is
 * refreshed later.
 */
#include "app/views/finance/cashier_details_dialog.h"

#include "app/widgets/app_icons.h"
#include "platform/format.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString detailsDash = QStringLiteral("-");

// The value under the key; null when absent.
Json detailsValue(const Json& map, const char* key)
{
    // Anything but an object reads as null, so the columns can ask for keys even when there is no
    // run at all.
    if (!map.is_object())
        return Json(nullptr);
    const auto it = map.find(key);
    return it == map.end() ? Json(nullptr) : *it;
}

// A missing key and an explicit null both give none; other values, numbers included, are turned
// into text.
std::optional<QString> detailsText(const Json& map, const char* key)
{
    const Json value = detailsValue(map, key);
    if (value.is_null())
        return std::nullopt;
    return json::textForm(value);
}

// Lets amounts held as optional text go through the same JSON converters as the fields of the run.
Json detailsOptional(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(nullptr); }

QFrame* detailsCard(const QString& name, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    // The name serves as object name and as style selector, which keeps the border and background
    // off the labels inside the card.
    card->setStyleSheet(
        Theme::card(QStringLiteral("QFrame#") + name, Theme::coolGrey100, Theme::border, Theme::Radius::medium));
    // rightColumn casts the card's layout back to QVBoxLayout, so the kind of layout set here
    // can't change on its own.
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    return card;
}

// A label on the left and an amount on the right.
void detailsPair(QVBoxLayout* column, QLabel* left, QLabel* right)
{
    // The left label takes the spare width, which pushes the amount to the right edge. Callers
    // give both labels a parent beforehand, as the column may not belong to a widget yet.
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
    setStyleSheet(Theme::rule(
        QStringLiteral("QFrame#cashierDetailsModal"), {.background = Qt::white, .radius = Theme::Radius::field}));
    setFixedWidth(dialogWidth);
    m_layout->setContentsMargins(24, 20, 24, 24);
    m_layout->setSpacing(16);
    // Added before the columns so that it stays on top, and so that an empty list still gives a
    // dialog with a title and a close button.
    m_layout->addWidget(header());
    fetchCashier(std::move(list));
}

OverlayLayer* CashierDetailsDialog::show(std::vector<CashierDetails> list)
{
    return Navigator::instance().showDialog(new CashierDetailsDialog(std::move(list)));
}

void CashierDetailsDialog::fetchCashier(std::vector<CashierDetails> list)
{
    // With an empty list m_shown stays unset, and hasShownList() tells the two cases apart.
    if (list.empty())
        return;
    // Stored before the columns are built, because detail refers into the stored list and not into
    // the parameter, which has been moved from. Entries after the first are kept but not shown.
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
    // Searches anywhere in the text: "2024-05-07T14:32:10" gives "14:32", as the date part has no
    // colon to match.
    static const QRegularExpression hourAndMinute(QStringLiteral("\\d{2}:\\d{2}"));
    const QRegularExpressionMatch match = hourAndMinute.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

std::optional<QString> CashierDetailsDialog::dayAndHour(const Json& value)
{
    // A number or a null is not read as a timestamp; the caller shows a dash for it.
    if (!value.is_string())
        return std::nullopt;
    const QString text = json::textForm(value);
    // The lookahead wants the end of the text, a T or a space after the day, so "2024-05-071" is
    // refused and not cut to the 7th.
    static const QRegularExpression day(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?=$|[T ])"));
    const QRegularExpressionMatch match = day.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // The pattern checks digits only; a day such as 2024-02-30 passes it and is turned down here.
    if (!date.isValid())
        return std::nullopt;
    // "2024-05-07T14:32:10Z" becomes "07/05/2024 14:32": the hour is copied from the text, so the
    // Z shifts nothing.
    return Format::date(date) + QLatin1Char(' ') + extractHourFromCreatedAt(text);
}

std::optional<double> CashierDetailsDialog::amountOf(const Json& value)
{
    if (value.is_number()) {
        const double number = value.get<double>();
        // An infinite or NaN number counts as unreadable, so it never reaches the money format.
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (value.is_string())
        return json::parseDecimal(json::textForm(value));
    // Null, booleans, lists and objects hold no amount.
    return std::nullopt;
}

QString CashierDetailsDialog::lenientMoney(const Json& value)
{
    const std::optional<double> amount = amountOf(value);
    // A readable zero is shown as an amount, while a missing value gives "R$ -", so the two can be
    // told apart on screen.
    return QStringLiteral("R$ ") + (amount ? Format::moneyWithoutSymbol(*amount) : detailsDash);
}

QWidget* CashierDetailsDialog::header()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(TextStyle::label(QStringLiteral("Detalhes do Caixa"), {.pixelSize = 20, .weight = QFont::Bold}, bar,
        QStringLiteral("cashierDetailsTitleLabel")));
    row->addStretch(1);
    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("cashierDetailsCloseButton"));
    close->setIcon(AppIcons::icon(AppIcons::Icon::Close, Theme::coolGrey700, 22));
    close->setIconSize(QSize(22, 22));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setToolTip(QStringLiteral("Fechar"));
    // Closes the layer that holds the dialog and not just this frame, which alone would leave the
    // layer behind.
    connect(close, &QToolButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    row->addWidget(close);
    return bar;
}

QWidget* CashierDetailsDialog::leftColumn(const CashierDetails& detail)
{
    // Both arms yield a temporary, which the reference keeps alive to the end of the method. A
    // detail with no run gives null, and lookups in it come back null too.
    const Json& map = detail.cashier.empty() ? Json(nullptr) : detail.cashier.front();
    // A run is closed when closed_by_name has a value. The test decides below whether updated_at
    // may be shown as the closing time.
    const bool closed = !detailsValue(map, "closed_by_name").is_null();
    // Kept as an optional because an unreadable opening amount is shown as a bare dash, not as the
    // "R$ -" of lenientMoney.
    const std::optional<double> start = amountOf(detailsValue(map, "start_amount"));
    const Json deposit = detailsValue(map, "deposit");
    QString depositText = QStringLiteral("CAIXA ABERTO");
    // Three outcomes: no deposit keeps "CAIXA ABERTO", a readable one shows its amount, and one
    // that is present but unreadable shows a dash. The text follows the deposit field alone, not
    // the closed test above.
    if (!deposit.is_null()) {
        const std::optional<double> amount = amountOf(deposit);
        depositText = amount ? QStringLiteral("R$ ") + Format::moneyWithoutSymbol(*amount) : detailsDash;
    }
    struct Line {
        QString label;
        QString value;
        QString name;
    };
    // The order here is the order on screen. The third text of an entry becomes the object name of
    // its value label, by which that label can be found.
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
        // Aligned to the top so that the caption stays beside the first line when a long value,
        // such as a note, wraps.
        row->addWidget(TextStyle::label(line.label, {.pixelSize = 17, .weight = QFont::Bold}, column), 0, Qt::AlignTop);
        QLabel* value = TextStyle::label(line.value, {.pixelSize = 15, .weight = QFont::Normal}, column, line.name);
        value->setWordWrap(true);
        row->addWidget(value, 1, Qt::AlignVCenter);
        layout->addLayout(row);
    }
    // Takes the spare height, so the rows stay together at the top when the other column is
    // taller.
    layout->addStretch(1);
    return column;
}

QWidget* CashierDetailsDialog::rightColumn(const CashierDetails& detail)
{
    // Read as in leftColumn: no run gives null, and the sales total then shows "R$ -".
    const Json& map = detail.cashier.empty() ? Json(nullptr) : detail.cashier.front();
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    layout->addWidget(
        TextStyle::label(QStringLiteral("Operações de Caixa"), {.pixelSize = 23, .weight = QFont::Bold}, column));
    QFrame* operations = detailsCard(QStringLiteral("cashierDetailsOperationsCard"), column);
    // Holds because detailsCard sets a QVBoxLayout on the frame it returns.
    auto* operationsLayout = static_cast<QVBoxLayout*>(operations->layout());
    detailsPair(operationsLayout,
        TextStyle::label(QStringLiteral("Complemento(s)"), {.pixelSize = 17, .weight = QFont::Bold}, operations),
        TextStyle::label(lenientMoney(detailsOptional(detail.complements)), {.pixelSize = 17, .weight = QFont::Bold},
            operations, QStringLiteral("cashierDetailsComplements")));
    detailsPair(operationsLayout,
        TextStyle::label(QStringLiteral("Sangria(s)"),
            {.pixelSize = 17, .weight = QFont::Bold, .colour = Theme::formError}, operations),
        TextStyle::label(lenientMoney(detailsOptional(detail.pickups)),
            {.pixelSize = 17, .weight = QFont::Bold, .colour = Theme::formError}, operations,
            QStringLiteral("cashierDetailsPickups")));
    layout->addWidget(operations);

    layout->addWidget(TextStyle::label(QStringLiteral("Vendas"), {.pixelSize = 23, .weight = QFont::Bold}, column));
    QFrame* sales = detailsCard(QStringLiteral("cashierDetailsPaymentsCard"), column);
    auto* salesLayout = static_cast<QVBoxLayout*>(sales->layout());
    // One line for each payment method, in the order received. The labels of all lines share the
    // same two object names, so finding them takes findChildren and an index. A method without a
    // name still shows its amount, beside an empty label.
    for (const Json& method : detail.paymentMethods) {
        detailsPair(salesLayout,
            TextStyle::label(detailsText(method, "name").value_or(QString()), {.pixelSize = 15, .weight = QFont::Bold},
                sales, QStringLiteral("cashierDetailsPaymentName")),
            TextStyle::label(lenientMoney(detailsValue(method, "amount")), {.pixelSize = 15, .weight = QFont::Bold},
                sales, QStringLiteral("cashierDetailsPaymentAmount")));
    }
    layout->addWidget(sales);

    auto* totals = new QVBoxLayout;
    totals->setSpacing(8);
    const QString family = QStringLiteral("OpenSans");
    // The total is the run's end_amount, the same field as "Valor de Fechamento" on the left; it
    // is not added up from the payment lines above.
    detailsPair(totals,
        TextStyle::label(
            QStringLiteral("TOTAL DE VENDAS"), {.pixelSize = 20, .weight = QFont::Bold, .family = family}, column),
        TextStyle::label(lenientMoney(detailsValue(map, "end_amount")), {.pixelSize = 20, .weight = QFont::Bold},
            column, QStringLiteral("cashierDetailsSalesTotal")));
    // Expenses use Format::money, which is given no "R$ " in front here, and fall back to a bare
    // dash when absent or unreadable.
    const std::optional<double> debits = amountOf(detailsOptional(detail.debits));
    detailsPair(totals,
        TextStyle::label(QStringLiteral("TOTAL DE DESPESAS"),
            {.pixelSize = 20, .weight = QFont::Bold, .family = family, .colour = Theme::formError}, column),
        TextStyle::label(debits ? Format::money(*debits) : detailsDash,
            {.pixelSize = 20, .weight = QFont::Bold, .colour = Theme::formError}, column,
            QStringLiteral("cashierDetailsDebits")));
    layout->addLayout(totals);
    layout->addStretch(1);
    return column;
}
