/*
 * Turns a ReceiptModel into one ESC/POS byte string, written top to bottom into a local
 * EscPosBuilder: issuer, consumer and dates, items, totals, payments, access key with QR code,
 * extra text, cut. Figures arrive as text, so each passes through number, which checks it, and
 * then through quantity or the money helpers, which fit it to its column. A value that fails
 * either step throws PrintFailure, and since the bytes leave the builder only at the final take, a
 * failed receipt yields none. The widths passed to capacity have to match those of the rows being
 * built.
 */
#include "app/helpers/receipt_layout.h"

#include "app/helpers/text_masks.h"
#include "platform/format.h"
#include "platform/printing/escpos_builder.h"
#include "platform/printing/print_failure.h"
#include "platform/printing/receipt_rules.h"

#include <cmath>

namespace {

using Align = EscPosBuilder::Align;
using Column = EscPosBuilder::Column;

const QString dateTimePattern = QStringLiteral("dd/MM/yyyy HH:mm:ss");
// Printed for an item whose discount is absent or empty; a discount written as zero is formatted
// as money like any other amount.
const QString noDiscount = QStringLiteral("R$ 00,00");

// Makes absent and empty the same, so callers test isEmpty once, and a non-empty result also
// proves that the optional may be dereferenced.
QString text(const std::optional<QString>& value) { return value.value_or(QString()); }

// The document's text read as a number; the receipt fails for anything else.
double number(const std::optional<QString>& value, const QString& what)
{
    bool ok = false;
    const double read = value ? value->toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(read)) {
        throw PrintFailure(QStringLiteral("Valor inválido no documento fiscal (") + what + QStringLiteral("): ")
            + (value ? QStringLiteral("\"") + *value + QStringLiteral("\"") : QStringLiteral("ausente")));
    }
    return read;
}

// "###.##": up to two decimals, none written when zero, no grouping.
QString quantity(double value)
{
    // Two decimals are always written first, so the zero trimming stops at the point at the
    // latest: 2.5 goes "2.50", "2.5", and 100 goes "100.00", "100.", "100" with its own zeros
    // kept.
    QString out = QString::number(value, 'f', 2);
    while (out.endsWith(QLatin1Char('0')))
        out.chop(1);
    if (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    // A tiny negative such as -0.001 rounds to "-0.00" and is trimmed to "-0", which is printed as
    // a plain zero.
    return out == QLatin1String("-0") ? QStringLiteral("0") : out;
}

// Builds the message only; callers throw it. It names both the field and the value so that the
// user can find the entry in the document.
QString tooWide(const QString& what, const QString& printed)
{
    return QStringLiteral("O valor ") + printed + QStringLiteral(" (") + what
        + QStringLiteral(") não cabe na largura do cupom.");
}

// The amount as money, without "R$ " when only that way it fits in `room` characters; nullopt when it never fits.
std::optional<QString> fittedMoney(double amount, int room)
{
    // Tested on the magnitude, so large negative amounts are refused too, and before formatting,
    // so such an amount never reaches Format::money.
    if (std::fabs(amount) >= ReceiptRules::largestAmount)
        return std::nullopt;
    QString money = Format::money(amount);
    if (money.size() <= room)
        return money;
    // Dropping the prefix gains three characters. Digits are never cut: if the bare amount is
    // still too long, the caller decides between another layout and failing.
    money.remove(QStringLiteral("R$ "));
    if (money.size() <= room)
        return money;
    return std::nullopt;
}

// The strict form of fittedMoney, for places with no wider layout left to try. The message shows
// the plain number, 1234.5 as "1234.50", because there may be no money text for an amount that was
// refused.
QString moneyIn(double amount, int room, const QString& what)
{
    if (std::optional<QString> fitted = fittedMoney(amount, room))
        return *fitted;
    throw PrintFailure(tooWide(what, QString::number(amount, 'f', 2)));
}

// Index 10 is the character just after a yyyy-MM-dd date. Only the copy is altered, so the error
// message quotes the text as the document had it.
QString emissionDateTime(const QString& isoText)
{
    QString iso = isoText;
    // The CF-e text has a space where ISO 8601 has its "T".
    if (iso.size() > 10 && iso[10] == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    const QDateTime at = QDateTime::fromString(iso, Qt::ISODate);
    if (!at.isValid())
        throw PrintFailure(
            QStringLiteral("Data de emissão inválida no documento fiscal: \"") + isoText + QStringLiteral("\""));
    // Printed in the offset it was written with: the time at the till, not in UTC.
    return at.toString(dateTimePattern);
}

QString grouped(const QString& key)
{
    QStringList groups;
    // mid stops at the end of the text, so a length that is no multiple of four leaves a shorter
    // last group: "123456789" becomes "1234 5678 9".
    for (qsizetype i = 0; i < key.size(); i += 4)
        groups << key.mid(i, 4);
    return groups.join(QLatin1Char(' '));
}

// Reads and checks all figures of the item before adding a row, then tries the one-line layout and
// falls back to two rows when a figure does not fit. The label is the item's position and serves
// only the error messages.
void itemRows(EscPosBuilder& out, const ReceiptItem& item, const QString& label)
{
    const QString description = text(item.description);
    const double qty = number(item.quantity, QStringLiteral("quantidade do item ") + label);
    const double unit = number(item.unitPrice, QStringLiteral("valor unitário do item ") + label);
    // An empty discount counts as none here, whereas an empty quantity, unit price or value is an
    // error.
    const bool hasDiscount = item.discount && !item.discount->isEmpty();
    const double discount = hasDiscount ? number(item.discount, QStringLiteral("desconto do item ") + label) : 0.0;
    const double value = number(item.value, QStringLiteral("valor do item ") + label);

    const QString qtyText = quantity(qty);
    // The arguments of capacity are the columns already used and the column's own width, out of
    // twelve: the unit price follows 3 + 1 columns and is 3 wide, the discount starts at 7, the
    // value at 9. Changing a width in the row below means changing these too.
    const std::optional<QString> unitText = fittedMoney(unit, EscPosBuilder::capacity(4, 3));
    const std::optional<QString> discountText
        = hasDiscount ? fittedMoney(discount, EscPosBuilder::capacity(7, 2)) : std::optional<QString>(noDiscount);
    const std::optional<QString> valueText = fittedMoney(value, EscPosBuilder::capacity(9, 3));
    // One figure that does not fit moves the whole item to the wide layout, so the columns of a
    // single row stay consistent.
    if (qtyText.size() <= EscPosBuilder::capacity(3, 1) && unitText && discountText && valueText) {
        out.row({{description, 3, Align::Left, false}, {qtyText, 1, Align::Center, false},
            {*unitText, 3, Align::Center, false}, {*discountText, 2, Align::Center, false},
            {*valueText, 3, Align::Right, false}});
        return;
    }

    // Values are never cut: the description gets the line, the values a row of four wide columns.
    const int room = EscPosBuilder::capacity(0, 3);
    // This is the last layout, so a quantity too long even for a quarter of the line fails the
    // receipt, as moneyIn does for the amounts.
    if (qtyText.size() > room)
        throw PrintFailure(tooWide(QStringLiteral("quantidade do item ") + label, qtyText));
    out.row({{description, 12, Align::Left, false}});
    out.row({{qtyText, 3, Align::Center, false},
        {moneyIn(unit, room, QStringLiteral("valor unitário do item ") + label), 3, Align::Center, false},
        {hasDiscount ? moneyIn(discount, room, QStringLiteral("desconto do item ") + label) : noDiscount, 3,
            Align::Center, false},
        {moneyIn(value, room, QStringLiteral("valor do item ") + label), 3, Align::Right, false}});
}

// Label and amount take six columns each; half measures amounts against the same right-hand six,
// so the two must change together.
void totalRow(EscPosBuilder& out, const QString& label, const QString& amount, bool bold)
{
    out.row({{label, 6, Align::Left, bold}, {amount, 6, Align::Right, bold}});
}

QString half(double amount, const QString& what) { return moneyIn(amount, EscPosBuilder::capacity(6, 6), what); }

} // namespace

ReceiptLayout::ReceiptLayout(Clock clock)
    : m_clock(std::move(clock))
{
}

// Builds the receipt strictly in print order, because each call appends to the builder. The
// alignment commands switch the printer's state until the next one, so each centred block is
// followed by a return to the left.
QByteArray ReceiptLayout::bufferDanfe(const ReceiptModel& model) const
{
    // The length is given explicitly, so exactly the three command bytes are taken: ESC, "a" and
    // the digit for the alignment.
    const QByteArray alignCenter("\x1B\x61\x31", 3);
    const QByteArray alignLeft("\x1B\x61\x30", 3);
    const bool cfe = model.kind == ReceiptModel::Kind::CFe;
    // Read once, so that "Data:" and a possible "Data de impressão:" show the same second.
    const QString now = (m_clock ? m_clock() : QDateTime::currentDateTime()).toString(dateTimePattern);

    EscPosBuilder out;
    out.raw(alignCenter);
    out.text(model.tradeName ? *model.tradeName : text(model.name), Align::Center, true);
    out.text(QStringLiteral("CNPJ: ") + TextMasks::formatCnpj(text(model.cnpj)), Align::Center);
    QString street = text(model.street) + QStringLiteral(", ") + text(model.number);
    if (!text(model.complement).isEmpty())
        street += QStringLiteral(" - ") + *model.complement;
    out.text(street, Align::Center);
    out.text(text(model.neighborhood) + QStringLiteral(" - ") + text(model.city) + QLatin1Char('/') + text(model.state),
        Align::Center);
    out.text(
        QStringLiteral("CEP: ") + TextMasks::formatCep(text(model.cep)) + QStringLiteral("  -  ") + text(model.country),
        Align::Center);
    if (!text(model.phone).isEmpty())
        out.text(QStringLiteral("Fone: ") + *model.phone, Align::Center);
    out.raw(alignLeft);
    out.rule();

    out.raw(alignCenter);
    out.text(cfe ? QStringLiteral("Nota Fiscal Eletronica - SAT ") : QStringLiteral("Nota Fiscal Eletronica - NFC-E "),
        Align::Center, true);
    out.raw(alignLeft);
    const QString cpf = text(model.consumerCpf);
    out.text(QStringLiteral("CPF/CNPJ do consumidor: ") + (cpf.isEmpty() ? QStringLiteral("Não informado") : cpf));
    // dhEmi comes first and cfeEmission is the fallback. Trimming makes a blank text count as
    // absent instead of failing as an invalid date.
    QString emission = text(model.dhEmi).trimmed();
    if (emission.isEmpty())
        emission = text(model.cfeEmission).trimmed();
    if (emission.isEmpty())
        out.text(QStringLiteral("Data de impressão: ") + now);
    else
        out.text(QStringLiteral("Data de emissão: ") + emissionDateTime(emission));
    out.rule();
    out.text(QStringLiteral("Nota: ") + text(model.documentNumber));
    out.text(QStringLiteral("Data: ") + now);
    out.rule();

    out.row({{QStringLiteral("DESCRICAO"), 3, Align::Left, true}, {QStringLiteral("QTD"), 1, Align::Center, true},
        {QStringLiteral("VLUN"), 3, Align::Center, true}, {QStringLiteral("DESC"), 2, Align::Center, true},
        {QStringLiteral("VLTOT"), 3, Align::Right, true}});
    // Items are numbered from 1 in messages, matching the order on paper.
    for (size_t i = 0; i < model.items.size(); ++i)
        itemRows(out, model.items[i], QString::number(i + 1));
    out.rule();

    // Counts the item rows, not the units sold: two rows of 5 units each print "2".
    totalRow(out, QStringLiteral("QTD DE ITENS"), quantity(double(model.items.size())), false);
    totalRow(out, QStringLiteral("SUBTOTAL"),
        half(number(model.subtotal, QStringLiteral("subtotal")), QStringLiteral("subtotal")), true);
    totalRow(out, QStringLiteral("DESCONTO"),
        half(number(model.discount, QStringLiteral("desconto")), QStringLiteral("desconto")), false);
    // Compared as written: "0" and "0.0" are printed.
    const QString surcharge = model.surcharge.value_or(QStringLiteral("0.00"));
    if (surcharge != QLatin1String("0.00")) {
        totalRow(out, QStringLiteral("ACRESCIMO"),
            half(number(surcharge, QStringLiteral("acréscimo")), QStringLiteral("acréscimo")), false);
    }
    // As with the surcharge, an absent change counts as "0.00" and its row is left out.
    const QString change = model.change.value_or(QStringLiteral("0.00"));
    if (change != QLatin1String("0.00"))
        totalRow(out, QStringLiteral("TROCO"), half(number(change, QStringLiteral("troco")), QStringLiteral("troco")),
            false);
    totalRow(out, QStringLiteral("TOTAL"),
        half(number(model.amountPaid, QStringLiteral("total")), QStringLiteral("total")), true);
    out.rule();

    // A document without a payment group simply skips this section; only a group that is present
    // but empty is an error.
    if (model.hasPaymentGroup) {
        if (model.payments.empty())
            throw PrintFailure(QStringLiteral("O documento fiscal tem um grupo de pagamento sem formas de pagamento."));
        totalRow(out, QStringLiteral("FORMAS DE PAGAMENTO"), QStringLiteral("VALOR PAGO"), true);
        for (size_t i = 0; i < model.payments.size(); ++i) {
            // The position goes into the message, as in "pagamento 2", since two payments may
            // share a name.
            const QString what = QStringLiteral("pagamento ") + QString::number(i + 1);
            totalRow(out, model.payments[i].name, half(number(model.payments[i].value, what), what), false);
        }
        out.rule();
    }

    out.raw(alignCenter);
    out.text(QStringLiteral("Consulte a autenticidade desta nota fiscal via QR Code"), Align::Center);
    out.text(QStringLiteral("CHAVE DE ACESSO DA NOTA FISCAL"), Align::Center);
    out.text(grouped(model.accessKey), Align::Center, true);
    out.raw(alignCenter);
    out.qrCode(text(model.qrCode));
    out.raw(alignLeft);
    if (!text(model.additionalInfo).isEmpty()) {
        out.rule();
        out.text(*model.additionalInfo, Align::Center);
    }
    // The cut comes after the optional text so that this stays on the same slip, and the reset
    // closes the job before the bytes are taken.
    out.cut();
    out.reset();
    return out.take();
}
