#include "app/widgets/brand_card.h"

#include <QIcon>
#include <QImage>
#include <QVBoxLayout>
#include <QtTest>

// A widget that fills its own ground may lie in the card's rounded corners: the card must still draw them.
class TestBrandCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groundThatFillsItselfLeavesTheCorners_data();
    void groundThatFillsItselfLeavesTheCorners();
};

namespace {
// A dark window holding a card whose body is one widget, flush with the card's sides and `bottomGap` above
// its bottom edge.
struct CardOnDark {
    QWidget window;
    BrandCard* card;
    QWidget* ground;

    CardOnDark(int bottomGap, bool fills)
        : card(new BrandCard(QIcon(), QStringLiteral("Buscar Item"), &window))
        , ground(new QWidget(card))
    {
        window.setAutoFillBackground(true);
        QPalette dark = window.palette();
        dark.setColor(QPalette::Window, QColor(0x33, 0x33, 0x33));
        window.setPalette(dark);
        window.resize(500, 400);
        ground->setBackgroundRole(QPalette::Base);
        ground->setAutoFillBackground(fills);
        card->body()->addWidget(ground, 1);
        card->body()->addSpacing(bottomGap);
        card->setGeometry(40, 30, 420, 340);
        if (fills)
            card->keepOffCorners(ground);
    }
};
} // namespace

void TestBrandCard::groundThatFillsItselfLeavesTheCorners_data()
{
    QTest::addColumn<int>("bottomGap");
    QTest::addColumn<QSize>("resizedTo"); // the card's size once shown, or an empty size to keep it
    QTest::newRow("flush with the bottom") << 0 << QSize();
    QTest::newRow("inside the corners' arc") << 12 << QSize();
    QTest::newRow("clear of the corners") << 24 << QSize();
    QTest::newRow("after the card grows") << 12 << QSize(440, 360);
}

void TestBrandCard::groundThatFillsItselfLeavesTheCorners()
{
    QFETCH(int, bottomGap);
    QFETCH(QSize, resizedTo);
    // The same card with a ground that does not fill: what the corners look like when the card draws them.
    CardOnDark drawn(bottomGap, false);
    CardOnDark filled(bottomGap, true);
    for (CardOnDark* shown : {&drawn, &filled}) {
        shown->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown->window));
        if (!resizedTo.isEmpty())
            shown->card->resize(resizedTo);
    }
    QTRY_COMPARE(filled.ground->size(), drawn.ground->size());
    QCOMPARE(filled.window.grab().toImage(), drawn.window.grab().toImage());
    // The mask leaves out only what the corners do not cover whole: the ground's middle is its own.
    const QRegion mask = filled.ground->mask();
    QVERIFY(mask.isEmpty() || mask.contains(filled.ground->rect().center()));
}

QTEST_MAIN(TestBrandCard)
#include "tst_brand_card.moc"
