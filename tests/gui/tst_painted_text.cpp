/*
 * Checks that PaintedText::draw() gives the same image as QPainter::drawText() for the same
 * rectangle, flags, font and pen. The first test takes its cases from rows covering alignment,
 * clipping, opacity, translation and pixel ratio, and draws each twice with one object, so that
 * both the fresh and the kept layout are compared. The second keeps one object while font and
 * colour change between draws.
 */
#include "app/widgets/painted_text.h"
#include "support/gui_helpers.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

using GuiHelpers::paintedOnWhite;

// Sized in pixels and not in points, so the text does not grow or shrink with the screen's DPI.
QFont pixelFont(int pixels, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

// A kept line must land where QPainter::drawText(rect, flags, text) puts it, to the pixel, or the rows that use
// it would shift their texts.
class TestPaintedText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void landsWhereDrawTextPutsIt_data();
    void landsWhereDrawTextPutsIt();
    void followsThePaintersFontAndPen();
};

void TestPaintedText::landsWhereDrawTextPutsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QPointF>("moved"); // the painter's translation
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<qreal>("ratio"); // the device pixel ratio

    const QFont name = pixelFont(15, QFont::DemiBold);
    const QFont small = pixelFont(12, QFont::Normal);
    const QFont price = pixelFont(15, QFont::Bold);
    // Combining two alignment values gives a Qt::Alignment, while the flags column is an int;
    // QFETCH needs the stored type to match exactly.
    const int leftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
    QTest::newRow("name, left") << QStringLiteral("Hidratação 123 Corte") << name << QRect(83, 12, 400, 19)
                                << leftMiddle << QPointF(0, 0) << 1.0 << 1.0;
    // No horizontal flag is given here, which for left-to-right text means left.
    QTest::newRow("code in its own advance") << QStringLiteral("#1012") << small << QRect(83, 37, 32, 18)
                                             << int(Qt::AlignVCenter) << QPointF(0, 0) << 1.0 << 1.0;
    QTest::newRow("badge, centred, odd height") << QStringLiteral("Produto") << small << QRect(120, 37, 55, 19)
                                                << int(Qt::AlignCenter) << QPointF(0, 0) << 1.0 << 1.0;
    QTest::newRow("price, right") << QStringLiteral("R$ 1.234,90") << price << QRect(500, 0, 110, 72)
                                  << int(Qt::AlignRight | Qt::AlignVCenter) << QPointF(0, 0) << 1.0 << 1.0;
    // drawText() clips text that outgrows its rectangle unless told otherwise, so the kept line
    // has to cut at the same edges, here on both sides.
    QTest::newRow("wider than its rect, clipped")
        << QStringLiteral("Coloração completa com hidratação") << name << QRect(10, 10, 120, 20) << int(Qt::AlignCenter)
        << QPointF(0, 0) << 1.0 << 1.0;
    QTest::newRow("top and bottom") << QStringLiteral("3 em estoque") << small << QRect(10, 5, 90, 40)
                                    << int(Qt::AlignRight | Qt::AlignBottom) << QPointF(0, 0) << 1.0 << 1.0;
    // The row's shift puts the text at y 235, well away from the origin, so a position kept
    // without regard to the translation would show.
    QTest::newRow("in a moved, dimmed row")
        << QStringLiteral("Adicionar") << pixelFont(14, QFont::DemiBold) << QRect(540, 19, 104, 34)
        << int(Qt::AlignCenter) << QPointF(0, 216) << 0.45 << 1.0;
    // With TextSingleLine the line break counts as a space, so both words stand on one line.
    QTest::newRow("a break, folded on one line")
        << QStringLiteral("Corte\nBarba") << name << QRect(0, 0, 200, 30)
        << int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine) << QPointF(0, 0) << 1.0 << 1.0;
    QTest::newRow("price at pixel ratio 2") << QStringLiteral("R$ 1.234,90") << price << QRect(500, 0, 110, 72)
                                            << int(Qt::AlignRight | Qt::AlignVCenter) << QPointF(0, 0) << 1.0 << 2.0;
    // A shift of 3 at ratio 1.5 is 4.5 device pixels, so the text does not start on a whole one.
    QTest::newRow("badge at pixel ratio 1.5") << QStringLiteral("Produto") << small << QRect(120, 37, 55, 19)
                                              << int(Qt::AlignCenter) << QPointF(3, 0) << 1.0 << 1.5;
    QTest::newRow("trailing space") << QStringLiteral("Kit ") << name << QRect(0, 0, 80, 30)
                                    << int(Qt::AlignRight | Qt::AlignVCenter) << QPointF(0, 0) << 1.0 << 1.0;
}

void TestPaintedText::landsWhereDrawTextPutsIt()
{
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QFETCH(QRect, rect);
    QFETCH(int, flags);
    QFETCH(QPointF, moved);
    QFETCH(qreal, opacity);
    QFETCH(qreal, ratio);
    // Has to hold the rectangles of every row: the furthest reaches x 644 and, once moved by 216,
    // y 269. Text outside would compare equal without being tested.
    const QSize canvas(700, 300);
    const auto setUp = [&](QPainter& p) {
        p.translate(moved);
        p.setOpacity(opacity);
        p.setFont(font);
        p.setPen(QColor(0x1F, 0x29, 0x37));
    };
    const QImage drawn = paintedOnWhite(canvas, ratio, [&](QPainter& p) {
        setUp(p);
        p.drawText(rect, flags, text);
    });
    PaintedText kept;
    for (int pass = 0; pass < 2; ++pass) { // laid out, then from what was kept
        const QImage painted = paintedOnWhite(canvas, ratio, [&](QPainter& p) {
            setUp(p);
            kept.draw(p, rect, flags, text);
        });
        // Exact equality, with no tolerance: one differing pixel fails the row.
        QCOMPARE(painted, drawn);
    }
}

void TestPaintedText::followsThePaintersFontAndPen()
{
    // Shared by all three rounds on purpose: a new object each time would have nothing stale to
    // draw.
    PaintedText kept;
    const QRect rect(10, 10, 200, 30);
    const QString text = QStringLiteral("Escova 7");
    // The second round changes font and colour together. The third returns to the first font in
    // another colour, so neither the last layout nor the first pen may be reused.
    for (const auto& [font, colour] : {std::pair {pixelFont(15, QFont::DemiBold), QColor(Qt::black)},
             std::pair {pixelFont(12, QFont::Normal), QColor(0x25, 0x63, 0xEB)},
             std::pair {pixelFont(15, QFont::DemiBold), QColor(0xDC, 0x26, 0x26)}}) {
        const auto setUp = [&](QPainter& p) {
            p.setFont(font);
            p.setPen(colour);
        };
        const QImage drawn = paintedOnWhite(QSize(240, 60), 1.0, [&](QPainter& p) {
            setUp(p);
            p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
        });
        const QImage painted = paintedOnWhite(QSize(240, 60), 1.0, [&](QPainter& p) {
            setUp(p);
            kept.draw(p, rect, Qt::AlignLeft | Qt::AlignVCenter, text);
        });
        QCOMPARE(painted, drawn);
    }
}

QTEST_MAIN(TestPaintedText)
#include "tst_painted_text.moc"
