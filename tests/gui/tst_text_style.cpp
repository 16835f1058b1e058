#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"

#include <QFrame>
#include <QLabel>
#include <QtTest>

// Theme::css is what every style sheet reads its colours through, and TextStyle::label what every text label is
// made by: a wrong alpha or a font set where none was asked would change screens all over.
class TestTextStyle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cssPaintsTheColourItNames_data();
    void cssPaintsTheColourItNames();
    void labelShowsMarkupAsTextAndKeepsWhatItIsNotTold_data();
    void labelShowsMarkupAsTextAndKeepsWhatItIsNotTold();
};

void TestTextStyle::cssPaintsTheColourItNames_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::newRow("opaque brand") << Theme::primary;
    QTest::newRow("opaque grey") << Theme::grey500;
    QTest::newRow("white at 40") << Theme::whiteAlpha40;
    QTest::newRow("white at 183 (was a fraction, 0.72)") << Theme::whiteAlpha183;
    QTest::newRow("black at 138") << Theme::barrier;
    QTest::newRow("a colour given an alpha") << Theme::withAlpha(Theme::formError, 63);
}

void TestTextStyle::cssPaintsTheColourItNames()
{
    QFETCH(QColor, colour);
    // Painted over black, a colour of alpha a comes out as its channels times a / 255: the style sheet must read
    // back the same alpha, not a fraction or 255.
    QFrame back;
    back.setObjectName(QStringLiteral("cssBack"));
    back.resize(8, 8);
    back.setStyleSheet(QStringLiteral("QFrame#cssBack { background: black; }"
                                      "QFrame#cssFront { background: %1; border: none; }")
                           .arg(Theme::css(colour)));
    auto* front = new QFrame(&back);
    front->setObjectName(QStringLiteral("cssFront"));
    front->resize(8, 8);
    const QColor painted = back.grab().toImage().pixelColor(4, 4);
    const auto over = [&](int channel) { return channel * colour.alpha() / 255.0; };
    QVERIFY2(qAbs(painted.red() - over(colour.red())) <= 1, qPrintable(Theme::css(colour)));
    QVERIFY2(qAbs(painted.green() - over(colour.green())) <= 1, qPrintable(Theme::css(colour)));
    QVERIFY2(qAbs(painted.blue() - over(colour.blue())) <= 1, qPrintable(Theme::css(colour)));
}

void TestTextStyle::labelShowsMarkupAsTextAndKeepsWhatItIsNotTold_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("setWeight");
    QTest::addColumn<int>("expectedPixelSize");
    QTest::addColumn<bool>("expectedBold");
    QTest::newRow("nothing told: the parent's font") << 0 << false << 21 << true;
    QTest::newRow("a size only: the parent's weight") << 13 << false << 13 << true;
    QTest::newRow("size and normal weight") << 15 << true << 15 << false;
}

void TestTextStyle::labelShowsMarkupAsTextAndKeepsWhatItIsNotTold()
{
    QFETCH(int, pixelSize);
    QFETCH(bool, setWeight);
    QFETCH(int, expectedPixelSize);
    QFETCH(bool, expectedBold);
    QWidget parent;
    QFont parentFont = parent.font();
    parentFont.setPixelSize(21);
    parentFont.setBold(true);
    parent.setFont(parentFont);

    TextStyle::Style style {.pixelSize = pixelSize, .colour = Theme::textMuted};
    if (setWeight)
        style.weight = QFont::Normal;
    const QString name = QStringLiteral("<img src=\"/etc/passwd\"><b>Ana</b>");
    QLabel* label = TextStyle::label(name, style, &parent, QStringLiteral("customerNameLabel"));

    QCOMPARE(label->objectName(), QStringLiteral("customerNameLabel"));
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), name);
    QCOMPARE(label->font().pixelSize(), expectedPixelSize);
    QCOMPARE(label->font().bold(), expectedBold);
    QCOMPARE(label->styleSheet(), QStringLiteral("color: #6b7280;"));
    // A label the style gives no font (and no colour, so no style sheet) still follows its parent's later changes;
    // one with a style sheet keeps the font it was styled with, as any styled QLabel does.
    if (pixelSize == 0 && !setWeight) {
        QLabel* plain = TextStyle::label(name, {}, &parent, QStringLiteral("plainLabel"));
        parentFont.setPixelSize(25);
        parent.setFont(parentFont);
        QCOMPARE(plain->font().pixelSize(), 25);
    }
}

QTEST_MAIN(TestTextStyle)
#include "tst_text_style.moc"
