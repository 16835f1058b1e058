#include "app/helpers/history_html.h"

#include <QRegularExpression>
#include <QSet>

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

// The end of a tag that starts at `from` (its '<'), quotes respected; -1 when it never ends.
qsizetype historyTagEnd(const QString& html, qsizetype from)
{
    QChar quote;
    for (qsizetype i = from + 1; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i;
        }
    }
    return -1;
}
} // namespace

QString HistoryHtml::sanitize(const QString& html)
{
    static const QRegularExpression entity(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z][a-zA-Z0-9]{1,31});"));
    static const QRegularExpression tagName(QStringLiteral("</?([a-zA-Z][a-zA-Z0-9]*)"));
    QString out;
    out.reserve(html.size());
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
        const qsizetype end = historyTagEnd(html, i);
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
