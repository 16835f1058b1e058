#include "app/helpers/history_html.h"

#include <QRegularExpression>
#include <QSet>

#include <vector>

namespace {
const QSet<QString>& historyKeptTags()
{
    static const QSet<QString> kept {QStringLiteral("b"), QStringLiteral("strong"), QStringLiteral("i"),
        QStringLiteral("em"), QStringLiteral("u"), QStringLiteral("br"), QStringLiteral("p"), QStringLiteral("ul"),
        QStringLiteral("ol"), QStringLiteral("li"), QStringLiteral("span")};
    return kept;
}

bool historyDropsContent(const QString& tag)
{
    return tag == QLatin1String("script") || tag == QLatin1String("style") || tag == QLatin1String("iframe")
        || tag == QLatin1String("object");
}

// Where the tag whose name starts at each position ends ('>' outside quotes), -1 when it never ends. Filled
// from the back in one sweep, so a text full of '<' that never close costs one pass, not one scan per '<'.
std::vector<qsizetype> historyTagEnds(const QString& html)
{
    std::vector<qsizetype> ends(size_t(html.size()) + 1, -1);
    // From position i on: the end when scanning outside quotes, inside "..." and inside '...'.
    qsizetype inDouble = -1;
    qsizetype inSingle = -1;
    for (qsizetype i = html.size() - 1; i >= 0; --i) {
        const QChar c = html.at(i);
        const qsizetype plain = ends[size_t(i) + 1];
        qsizetype here = plain;
        if (c == u'>')
            here = i;
        else if (c == u'"')
            here = inDouble;
        else if (c == u'\'')
            here = inSingle;
        inDouble = c == u'"' ? plain : inDouble;
        inSingle = c == u'\'' ? plain : inSingle;
        ends[size_t(i)] = here;
    }
    return ends;
}
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isHexDigit(QChar c) { return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// How many characters from `from` on pass `test`.
template <typename Test> qsizetype runOf(const QString& text, qsizetype from, Test test)
{
    qsizetype end = from;
    while (end < text.size() && test(text.at(end)))
        ++end;
    return end - from;
}

// The length of the character reference that starts at `from` (its '&'): "&#123;", "&#x1F;" or "&name;"; 0 when
// there is none. Read by hand: a pattern match from every '&' would go over the rest of a long text each time.
qsizetype historyEntityLength(const QString& html, qsizetype from)
{
    const qsizetype size = html.size();
    qsizetype i = from + 1;
    qsizetype run = 0;
    if (i < size && html.at(i) == u'#') {
        ++i;
        if (i < size && (html.at(i) == u'x' || html.at(i) == u'X')) {
            run = runOf(html, i + 1, isHexDigit);
            if (run < 1 || run > 6)
                return 0;
            i += 1 + run;
        } else {
            run = runOf(html, i, isAsciiDigit);
            if (run < 1 || run > 7)
                return 0;
            i += run;
        }
    } else {
        if (i >= size || !isAsciiLetter(html.at(i)))
            return 0;
        run = runOf(html, i + 1, [](QChar c) { return isAsciiLetter(c) || isAsciiDigit(c); });
        if (run < 1 || run > 31)
            return 0;
        i += 1 + run;
    }
    return i < size && html.at(i) == u';' ? i + 1 - from : 0;
}

// The tag name after the '<' (and '/') at `from`, empty when none follows.
QStringView historyTagName(const QString& html, qsizetype from, bool* closing)
{
    qsizetype i = from + 1;
    *closing = i < html.size() && html.at(i) == u'/';
    if (*closing)
        ++i;
    if (i >= html.size() || !isAsciiLetter(html.at(i)))
        return {};
    const qsizetype run = 1 + runOf(html, i + 1, [](QChar c) { return isAsciiLetter(c) || isAsciiDigit(c); });
    return QStringView(html).mid(i, run);
}
} // namespace

QString HistoryHtml::sanitize(const QString& html)
{
    QString out;
    out.reserve(html.size());
    std::vector<qsizetype> tagEnds; // made on the first tag

    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html.at(i);
        if (c == u'&') {
            if (const qsizetype length = historyEntityLength(html, i); length > 0) {
                out += QStringView(html).mid(i, length);
                i += length;
            } else {
                out += QStringLiteral("&amp;");
                ++i;
            }
            continue;
        }
        if (c == u'>') {
            out += QStringLiteral("&gt;");
            ++i;
            continue;
        }
        if (c != u'<') {
            out += c;
            ++i;
            continue;
        }
        if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QStringLiteral("-->"), i + 4);
            i = end < 0 ? html.size() : end + 3;
            continue;
        }
        bool closing = false;
        const QStringView name = historyTagName(html, i, &closing);
        const bool declaration = i + 1 < html.size() && (html.at(i + 1) == u'!' || html.at(i + 1) == u'?');
        if (name.isEmpty() && !declaration) {
            out += QStringLiteral("&lt;");
            ++i;
            continue;
        }
        if (tagEnds.empty())
            tagEnds = historyTagEnds(html);
        // The end of the tag whose '<' is at i, quotes respected.
        const qsizetype end = tagEnds[size_t(i) + 1];
        if (end < 0) {
            // A tag that never closes is text.
            out += QStringLiteral("&lt;");
            ++i;
            continue;
        }
        if (declaration) {
            i = end + 1;
            continue;
        }
        const QString tag = name.toString().toLower();
        i = end + 1;
        if (!closing && historyDropsContent(tag)) {
            const QRegularExpression closer(
                QStringLiteral("</\\s*") + tag + QStringLiteral("\\s*>"), QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch after = closer.match(html, i);
            i = after.hasMatch() ? after.capturedEnd(0) : html.size();
            continue;
        }
        if (!historyKeptTags().contains(tag))
            continue;
        if (tag == QLatin1String("br"))
            out += QStringLiteral("<br>");
        else
            out += (closing ? QStringLiteral("</") : QStringLiteral("<")) + tag + u'>';
    }
    return out;
}
