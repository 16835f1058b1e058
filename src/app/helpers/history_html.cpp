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
} // namespace

QString HistoryHtml::sanitize(const QString& html)
{
    static const QRegularExpression entity(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z][a-zA-Z0-9]{1,31});"));
    static const QRegularExpression tagName(QStringLiteral("</?([a-zA-Z][a-zA-Z0-9]*)"));
    QString out;
    out.reserve(html.size());
    std::vector<qsizetype> tagEnds; // made on the first tag

    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html.at(i);
        if (c == u'&') {
            const QRegularExpressionMatch match
                = entity.match(html, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (match.hasMatch()) {
                out += match.captured(0);
                i += match.capturedLength(0);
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
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QStringLiteral("-->"), i + 4);
            i = end < 0 ? html.size() : end + 3;
            continue;
        }
        const QRegularExpressionMatch name
            = tagName.match(html, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        const bool declaration = i + 1 < html.size() && (html.at(i + 1) == u'!' || html.at(i + 1) == u'?');
        if (!name.hasMatch() && !declaration) {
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
        const QString tag = name.captured(1).toLower();
        const bool closing = name.captured(0).startsWith(QLatin1String("</"));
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
