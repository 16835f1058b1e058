#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// ESC/POS commands for an 80 mm receipt printer (558 dots, 48 characters of 11.625 dots at the normal font).
// Only this builder writes control bytes: every text goes through encode(), which turns control characters
// into spaces and a character outside Latin-1 into "?". A row or a QR code that cannot be sent throws PrintFailure.
class EscPosBuilder {
public:
    enum class Align { Left, Center, Right };

    struct Column {
        QString text;
        int width = 12; // twelfths of the line; a row's widths add up to 12
        Align align = Align::Left;
        bool bold = false;
    };

    static constexpr int lineChars = 48;

    // ESC $ 0 0, the style, the text, LF. A text longer than the line is wrapped by the printer.
    void text(const QString& text, Align align = Align::Left, bool bold = false);
    // Each column placed with ESC $ and cut to what fits in it, then one LF.
    void row(const std::vector<Column>& columns);
    // 48 "-" in the default style.
    void rule();
    void qrCode(const QString& data);
    // Five LF and GS V 0.
    void cut();
    // ESC @; the remembered style is forgotten.
    void reset();
    // Sent as given; the remembered style stays as it was.
    void raw(const QByteArray& bytes);

    const QByteArray& bytes() const { return m_out; }
    QByteArray take() { return std::exchange(m_out, QByteArray()); }

    // The text in Latin-1 after the printer's replacements (quotes, dashes, "…" as "...", "€" as "EUR"), control
    // characters as spaces, any other character outside Latin-1 as "?".
    static QByteArray encode(const QString& text);
    // How many characters fit in a column of `width` twelfths starting at `position`.
    static int capacity(int position, int width);

private:
    void style(Align align, bool bold);
    void position(double dots);

    QByteArray m_out;
    Align m_align = Align::Left;
    bool m_bold = false;
};
