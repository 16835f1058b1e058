/*
 * Checks the cached drawing helpers by painting the same thing twice, once with plain strokes and
 * once through PaintedPixmaps, and comparing the two images channel by channel. Each data row sets
 * the painter's translation, and the icon rows also set size, pixel ratio and opacity, with the
 * difference that is allowed. A separate test counts calls of the drawing function to show when
 * shape() draws anew and when it returns what it kept.
 */
#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
#include "app/widgets/painted_pixmaps.h"
#include "platform/ui/theme.h"
#include "support/gui_helpers.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>

namespace {

using GuiHelpers::paintedOnWhite;

// The largest difference of a channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    // One bad pixel decides the result, as nothing is averaged: (10, 20, 30) against (12, 20, 25)
    // gives 5. The loops run over the size of a, so b must not be smaller. Alpha is not compared.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

} // namespace

// The cached artwork must look as the strokes it stands for: same place, same colour, at every pixel ratio.
class TestPaintedPixmaps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void iconBlitLooksLikeItsStrokes_data();
    void iconBlitLooksLikeItsStrokes();
    void shapeIsKeptPerKeySizeAndRatio();
    void ruleBlitLooksLikeItsLine_data();
    void ruleBlitLooksLikeItsLine();
};

void TestPaintedPixmaps::iconBlitLooksLikeItsStrokes_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPointF>("moved"); // the painter's translation
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<int>("tolerance");

    // A shift by whole pixels still allows a blit; the tolerance of 2 out of 255 leaves room for
    // rounding when the cached pixels are blended.
    QTest::newRow("16 px") << 16 << 1.0 << QPointF(3, 5) << 1.0 << 2;
    QTest::newRow("14 px at ratio 2") << 14 << 2.0 << QPointF(0, 0) << 1.0 << 2;
    // Where one blit cannot give the strokes' pixels, they are stroked: the same to the bit.
    QTest::newRow("dimmed row") << 24 << 1.0 << QPointF(0, 0) << 0.45 << 0;
    QTest::newRow("half-pixel move") << 16 << 1.0 << QPointF(0.5, 0) << 1.0 << 0;
}

void TestPaintedPixmaps::iconBlitLooksLikeItsStrokes()
{
    QFETCH(int, side);
    QFETCH(qreal, ratio);
    QFETCH(QPointF, moved);
    QFETCH(qreal, opacity);
    QFETCH(int, tolerance);
    const QRect at(4, 6, side, side);
    // With the icon at (4, 6) this leaves 8 pixels free to the right and below, so the largest
    // shift, (3, 5), keeps it inside the image.
    const QSize canvas(side + 12, side + 14);
    const QColor colour(0x6B, 0x72, 0x80);
    for (AppIcons::Icon icon : {AppIcons::Icon::Mail, AppIcons::Icon::Pencil, AppIcons::Icon::Box}) {
        const auto setUp = [&](QPainter& p) {
            p.translate(moved);
            p.setOpacity(opacity);
        };
        const QImage stroked = paintedOnWhite(canvas, ratio, [&](QPainter& p) {
            setUp(p);
            AppIcons::paint(p, QRectF(at), icon, colour);
        });
        // Twice: the second comes from the cache.
        for (int pass = 0; pass < 2; ++pass) {
            const QImage blitted = paintedOnWhite(canvas, ratio, [&](QPainter& p) {
                setUp(p);
                PaintedPixmaps::drawIcon(p, at, icon, colour);
            });
            // The message is the icon's number, since the loop runs three icons under one row
            // name.
            QVERIFY2(largestDifference(stroked, blitted) <= tolerance, qPrintable(QString::number(int(icon))));
        }
    }
    // The same comparison for the other icon set, which drawIcon() takes through its own Icon
    // type.
    const QImage stroked = paintedOnWhite(canvas, ratio, [&](QPainter& p) {
        p.translate(moved);
        p.setOpacity(opacity);
        DialogIcons::paint(p, QRectF(at), DialogIcons::Icon::Plus, Theme::primary);
    });
    const QImage blitted = paintedOnWhite(canvas, ratio, [&](QPainter& p) {
        p.translate(moved);
        p.setOpacity(opacity);
        PaintedPixmaps::drawIcon(p, at, DialogIcons::Icon::Plus, Theme::primary);
    });
    QVERIFY(largestDifference(stroked, blitted) <= tolerance);
}

void TestPaintedPixmaps::shapeIsKeptPerKeySizeAndRatio()
{
    // Counts how often the drawing function really runs; a pixmap served from the cache leaves it
    // unchanged.
    int drawn = 0;
    const auto fill = [&drawn](const QColor& colour) {
        return [&drawn, colour](QPainter& p) {
            ++drawn;
            // Larger than every size asked for below, so the whole pixmap is filled whatever its
            // size.
            p.fillRect(QRect(0, 0, 100, 100), colour);
        };
    };
    const QPixmap first = PaintedPixmaps::shape(QStringLiteral("test-red"), QSize(10, 6), 1.0, fill(Qt::red));
    const QPixmap again = PaintedPixmaps::shape(QStringLiteral("test-red"), QSize(10, 6), 1.0, fill(Qt::red));
    QCOMPARE(drawn, 1);
    // Equal cache keys mean that both handles share the same pixmap data, not just equal pixels.
    QCOMPARE(again.cacheKey(), first.cacheKey());
    const QPixmap wider = PaintedPixmaps::shape(QStringLiteral("test-red"), QSize(12, 6), 1.0, fill(Qt::red));
    const QPixmap sharper = PaintedPixmaps::shape(QStringLiteral("test-red"), QSize(10, 6), 2.0, fill(Qt::red));
    const QPixmap blue = PaintedPixmaps::shape(QStringLiteral("test-blue"), QSize(10, 6), 1.0, fill(Qt::blue));
    // One drawing for the first red, then one each for the new width, the new ratio and the new
    // key.
    QCOMPARE(drawn, 4);
    QCOMPARE(wider.size(), QSize(12, 6));
    // The size asked for is logical: 10 x 6 at ratio 2 gives 20 x 12 device pixels.
    QCOMPARE(sharper.size(), QSize(20, 12));
    QCOMPARE(sharper.devicePixelRatio(), 2.0);
    QCOMPARE(blue.toImage().pixelColor(5, 3), QColor(Qt::blue));
    QCOMPARE(first.toImage().pixelColor(5, 3), QColor(Qt::red));
}

void TestPaintedPixmaps::ruleBlitLooksLikeItsLine_data()
{
    QTest::addColumn<QPointF>("moved"); // the painter's translation
    QTest::addColumn<QColor>("ground"); // under the rule, as a hovered row's fill
    QTest::newRow("on white") << QPointF(0, 0) << QColor(Qt::white);
    // The rule then runs from x 27 to 286 at y 82, still inside the 320 x 100 image and over the
    // moved fill.
    QTest::newRow("moved by whole pixels, over a fill") << QPointF(7, 72) << QColor(0xEF, 0xF6, 0xFF);
    // Where a blit cannot land on whole pixels the line is stroked.
    QTest::newRow("half-pixel move") << QPointF(0.5, 0) << QColor(Qt::white);
}

void TestPaintedPixmaps::ruleBlitLooksLikeItsLine()
{
    QFETCH(QPointF, moved);
    QFETCH(QColor, ground);
    const QColor colour(0xE5, 0xE7, 0xEB);
    // The fill is painted in both images, so a blit that brought its own background along would
    // show as a difference.
    const auto setUp = [&](QPainter& p) {
        p.translate(moved);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRect(0, 0, 300, 20), ground);
    };
    const QImage stroked = paintedOnWhite(QSize(320, 100), 1.0, [&](QPainter& p) {
        setUp(p);
        p.setPen(colour);
        // drawLine() includes both end points, and the rule takes the same first and last x, so
        // both cover 260 pixels.
        p.drawLine(20, 10, 279, 10);
    });
    const QImage blitted = paintedOnWhite(QSize(320, 100), 1.0, [&](QPainter& p) {
        setUp(p);
        PaintedPixmaps::drawHorizontalRule(p, 20, 279, 10, colour);
    });
    QVERIFY(largestDifference(stroked, blitted) <= 1);
}

QTEST_MAIN(TestPaintedPixmaps)
#include "tst_painted_pixmaps.moc"
