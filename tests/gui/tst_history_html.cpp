/*
 * Runs HTML snippets through the sanitizer and checks each result twice: as the exact markup that
 * is kept, and as the plain text a reader sees once Qt has parsed that markup. The second check
 * catches output that matches as a string but reads differently on screen. The rows cover allowed
 * and dropped tags, escaping, broken markup and very long input.
 */
#include "app/helpers/history_html.h"

#include <QTextDocument>
#include <QtTest>

class TestHistoryHtml : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sanitize_data();
    void sanitize();
};

void TestHistoryHtml::sanitize_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("shown"); // as a rich-text label reads it
    QTest::newRow("bold kept") << "<b>Status</b>: CONFIRMED"
                               << "<b>Status</b>: CONFIRMED"
                               << "Status: CONFIRMED";
    QTest::newRow("image dropped") << "a<img src=\"file:///etc/passwd\">b"
                                   << "ab"
                                   << "ab";
    QTest::newRow("link to its text") << "<a href=\"https://x.example\">ver</a> mais"
                                      << "ver mais"
                                      << "ver mais";
    // Tag names match in either case, and the content goes with the tags, unlike a link, which
    // leaves its text behind.
    QTest::newRow("script dropped with its content") << "a<script>alert('x')</script>b<SCRIPT>x</SCRIPT>c"
                                                     << "abc"
                                                     << "abc";
    QTest::newRow("style and iframe dropped with content") << "<style>p{}</style><iframe src=x>f</iframe>ok"
                                                           << "ok"
                                                           << "ok";
    // The '>' inside class='a>b' does not end the tag. In the plain text the paragraph starts a
    // new block, hence the newline between r and p.
    QTest::newRow("attributes stripped") << "<span style=\"color:red\" onclick=\"x()\">r</span><p class='a>b'>p</p>"
                                         << "<span>r</span><p>p</p>"
                                         << "r\np";
    // A bare '&' is escaped, but the existing &amp; is left as it is, or it would read as "&amp;"
    // on screen.
    QTest::newRow("ampersand and less-than in text") << "A & B < C > D &amp; E"
                                                     << "A &amp; B &lt; C &gt; D &amp; E"
                                                     << "A & B < C > D & E";
    QTest::newRow("comment and declaration dropped") << "<!DOCTYPE html><!-- x -->t"
                                                     << "t"
                                                     << "t";
    QTest::newRow("unclosed tag is text") << "a <b"
                                          << "a &lt;b"
                                          << "a <b";
    // Only the first is a usable reference. 12345678 lies above the highest Unicode code point,
    // 1114111, and the last has no digits, so their ampersands are escaped and they show as typed.
    QTest::newRow("character references")
        << "&#x1F600; &#12345678; &a; &#;"
        << "&#x1F600; &amp;#12345678; &amp;a; &amp;#;" << QStringLiteral("\U0001F600 &#12345678; &a; &#;");
    // A '<' that never closes is text, and the text after it is read again as usual.
    QTest::newRow("unclosed quote, later tag kept") << "a <a \"x> <b>y</b>"
                                                    << "a &lt;a \"x&gt; <b>y</b>"
                                                    << "a <a \"x> y";
    // The first '>' outside quotes is the one of <b>, so the dropped tag runs from <a up to there
    // and swallows <b. Only the closing </b> is left, and it adds nothing to the text.
    QTest::newRow("quoted closer spans a tag") << "<a \"x\" <b>t</b>"
                                               << "t</b>"
                                               << "t";
    QTest::newRow("quoted greater-than in a kept tag") << "<b '>' \"x\">t</b>"
                                                       << "<b>t</b>"
                                                       << "t";
    // Guards the running time as well as the result. Searching to the end of these 100,000
    // characters for each of the 50,000 openings would take about 2.5 billion steps.
    QTest::newRow("many unclosed tags") << QString(QStringLiteral("<a")).repeated(50000)
                                        << QString(QStringLiteral("&lt;a")).repeated(50000)
                                        << QString(QStringLiteral("<a")).repeated(50000);
    QTest::newRow("many unclosed quoted tags")
        << QString(QStringLiteral("<a \"")).repeated(50000) << QString(QStringLiteral("&lt;a \"")).repeated(50000)
        << QString(QStringLiteral("<a \"")).repeated(50000);
    // The self-closing <br/> comes out in the plain form <br>.
    QTest::newRow("lists kept") << "<ul><li>um</li></ul><br/>"
                                << "<ul><li>um</li></ul><br>"
                                << "um\n";
}

void TestHistoryHtml::sanitize()
{
    QFETCH(QString, html);
    QFETCH(QString, kept);
    QFETCH(QString, shown);
    const QString clean = HistoryHtml::sanitize(html);
    QCOMPARE(clean, kept);
    QTextDocument document;
    document.setHtml(clean);
    // Both sides are trimmed, because blocks and line breaks can leave newlines at the end that do
    // not matter here.
    QCOMPARE(document.toPlainText().trimmed(), shown.trimmed());
}

QTEST_MAIN(TestHistoryHtml)
#include "tst_history_html.moc"
