/*
 * Builds a receipt as one growing byte string of ESC/POS commands and Latin-1 text. text() and
 * row() encode their text, place it with position(), switch the style and end the line with LF;
 * rule() is a text() of dashes. m_align and m_bold mirror what the printer was last told, so
 * style() sends only the changes. That memory outlives take(), which empties the bytes but not the
 * style, so a caller starting a separate document should begin with reset().
 */
#include "platform/printing/escpos_builder.h"

#include "platform/printing/print_failure.h"
#include "platform/printing/receipt_rules.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {
constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;
constexpr char LF = 0x0A;

// The 558 dots of the line divided by its 48 characters.
constexpr double charDots = 11.625;
// Dots kept free at the right end of each column, so that neighbouring texts do not touch.
constexpr double columnMargin = 5.0;

// Position p of the twelve is 46.5 p - 1 dots from the left edge (0 for the first).
double edge(int position) { return position == 0 ? 0.0 : 46.5 * position - 1.0; }

char alignDigit(EscPosBuilder::Align align)
{
    switch (align) {
    case EscPosBuilder::Align::Center:
        return '1';
    case EscPosBuilder::Align::Right:
        return '2';
    case EscPosBuilder::Align::Left:
        break;
    }
    return '0';
}

// Wraps one QR function as GS ( k, a two-byte length with the low byte first, and the parameters.
// For 1003 parameter bytes the length goes out as 235, 3, since 3 * 256 + 235 = 1003.
void qrFunction(QByteArray& out, const QByteArray& parameters)
{
    const qsizetype length = parameters.size();
    out += GS;
    out += '(';
    out += 'k';
    out += char(length % 256);
    out += char(length / 256);
    out += parameters;
}
} // namespace

// Works on whole code points, so a character stored as a surrogate pair becomes one "?", not two.
// The result can be longer than the input ("…" gives three bytes), so lengths must be measured
// after encoding, as row() and qrCode() do.
QByteArray EscPosBuilder::encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // Composed first: an accent sent as a combining mark is one Latin-1 letter, not a letter and a "?".
    for (char32_t c : text.normalized(QString::NormalizationForm_C).toUcs4()) {
        switch (c) {
        case 0x2018:
        case 0x2019:
        case 0x00B4:
            out += '\'';
            continue;
        case 0x00BB:
        case 0x201C:
        case 0x201D:
        case 0x201E:
        case 0x201F:
            out += '"';
            continue;
        case 0x00A0:
            out += ' ';
            continue;
        case 0x2022:
            out += '.';
            continue;
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
        case 0x2015:
        case 0x2212:
            out += '-';
            continue;
        case 0x2026:
            out += "...";
            continue;
        case 0x20AC:
            out += "EUR";
            continue;
        default:
            break;
        }
        // A control byte inside a document text would be a printer command.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            c = U' ';
        // One character the printer cannot show must not cost the customer the whole receipt.
        out += c > 0xFF ? '?' : char(c);
    }
    return out;
}

int EscPosBuilder::capacity(int position, int width)
{
    // For position 0 and width 6 the room is 278 - 5 - 0 = 273 dots, and 273 / 11.625 = 23.48
    // gives 23 characters. The full width of 12 gives 47, not 48, because of the margin. A width
    // of 0 leaves negative room and gives 0.
    const double room = edge(position + width) - columnMargin - edge(position);
    return room <= 0 ? 0 : int(std::floor(room / charDots));
}

void EscPosBuilder::style(Align align, bool bold)
{
    if (align != m_align) {
        m_out += ESC;
        m_out += 'a';
        m_out += alignDigit(align);
        m_align = align;
    }
    if (bold != m_bold) {
        m_out += ESC;
        m_out += 'E';
        m_out += bold ? ReceiptRules::boldOn : ReceiptRules::boldOff;
        m_bold = bold;
    }
    // Not remembered like the other two, so it goes out on each call.
    m_out += FS;
    m_out += '.';
}

void EscPosBuilder::position(double dots)
{
    // Half away from zero, and never left of the paper.
    const long rounded = std::max(0L, std::lround(dots));
    // The distance goes low byte first: 278 dots are sent as 22, 1.
    m_out += ESC;
    m_out += '$';
    m_out += char(rounded % 256);
    m_out += char(rounded / 256);
}

void EscPosBuilder::text(const QString& text, Align align, bool bold)
{
    const QByteArray encoded = encode(text);
    position(0);
    style(align, bold);
    m_out += encoded;
    m_out += LF;
}

void EscPosBuilder::row(const std::vector<Column>& columns)
{
    int total = 0;
    for (const Column& column : columns)
        total += column.width;
    // Checked before anything is written, so a refused row leaves the bytes built so far
    // unchanged.
    if (total != 12 || columns.empty())
        throw PrintFailure(QStringLiteral("Linha do cupom com colunas que não somam 12."));

    int at = 0;
    for (const Column& column : columns) {
        const QByteArray printed = encode(column.text).left(capacity(at, column.width));
        const double left = edge(at);
        // Where the text must start to end at the margin. Five characters in a column of width 3
        // at position 9 start at 557 - 5 - 58.125 = 493.875, sent as 494. Centering takes the
        // midpoint between this and the left edge, 417.5, which gives 456.
        const double rightStart = edge(at + column.width) - columnMargin - printed.size() * charDots;
        switch (column.align) {
        case Align::Left:
            position(left);
            break;
        case Align::Right:
            position(rightStart);
            break;
        case Align::Center:
            position((left + rightStart) / 2.0);
            break;
        }
        style(column.align, column.bold);
        m_out += printed;
        at += column.width;
    }
    m_out += LF;
}

void EscPosBuilder::rule() { text(QString(lineChars, QLatin1Char('-'))); }

void EscPosBuilder::qrCode(const QString& data)
{
    const QByteArray encoded = encode(data);
    // The limit applies to the encoded bytes, and the check comes before any command is written.
    if (encoded.size() > ReceiptRules::qrMaxDataBytes) {
        throw PrintFailure(QStringLiteral("O QR Code tem %1 bytes; a impressora aceita até %2.")
                               .arg(encoded.size())
                               .arg(ReceiptRules::qrMaxDataBytes));
    }
    style(Align::Center, false);
    qrFunction(m_out, QByteArrayLiteral("\x31\x43\x04"));
    qrFunction(m_out, QByteArrayLiteral("\x31\x45\x30"));
    // Only this block carries the data. Its length also counts the three leading bytes, so 100
    // bytes of data announce 103.
    qrFunction(m_out, QByteArrayLiteral("\x31\x50\x30") + encoded);
    qrFunction(m_out, QByteArrayLiteral("\x31\x52\x30"));
    qrFunction(m_out, QByteArrayLiteral("\x31\x51\x30"));
}

void EscPosBuilder::cut()
{
    // Feeds the last printed lines past the cutter, which sits beyond the print head.
    m_out += QByteArray(5, LF);
    m_out += GS;
    m_out += 'V';
    m_out += '0';
}

void EscPosBuilder::reset()
{
    m_out += ESC;
    m_out += '@';
    // ESC @ puts the printer back to its defaults, so the memory must follow. If m_bold stayed
    // true, the next bold text would go out without its ESC E.
    m_align = Align::Left;
    m_bold = false;
}

// Style commands inside `bytes` are not noticed: the next style() still compares with the old
// memory and may leave out a command the printer needs.
void EscPosBuilder::raw(const QByteArray& bytes) { m_out += bytes; }
