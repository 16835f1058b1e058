#include "app/views/sales/catalogue_tile.h"
#include "app/views/sales/search_tile.h"
#include "platform/off_thread.h"
#include "pool_gate.h"

#include <QFontMetrics>
#include <QtTest>

class TestCatalogueTile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nameTakesTwoLinesAtMost_data();
    void nameTakesTwoLinesAtMost();
    void sheenPaintsWhileEveryWorkerIsBusy();
    void searchTileDrawnAgainAfterAChange_data();
    void searchTileDrawnAgainAfterAChange();
};

namespace {
// The lines as the tile has always cut them: the longest head that fits, back to its last space, and the rest
// elided.
std::pair<QString, QString> cutOneByOne(const QString& name, const QFontMetrics& fm, int width)
{
    if (fm.horizontalAdvance(name) <= width)
        return {name, QString()};
    qsizetype cut = name.size();
    while (cut > 0 && fm.horizontalAdvance(name.left(cut)) > width)
        --cut;
    const qsizetype space = name.left(cut).lastIndexOf(QLatin1Char(' '));
    if (space > 0)
        cut = space;
    return {name.left(cut), fm.elidedText(name.mid(cut).trimmed(), Qt::ElideRight, width)};
}
} // namespace

void TestCatalogueTile::nameTakesTwoLinesAtMost_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tileWidth");
    QTest::newRow("fits") << QStringLiteral("Corte") << 180;
    QTest::newRow("two lines") << QStringLiteral("Corte masculino com barba") << 140;
    QTest::newRow("elided") << QStringLiteral("Hidratação capilar profunda com óleo de argan e queratina") << 160;
    QTest::newRow("one long word") << QStringLiteral("Supercalifragilisticexpialidocious") << 140;
    QTest::newRow("wide tile") << QStringLiteral("Coloração completa com tonalizante e matização") << 200;
}

void TestCatalogueTile::nameTakesTwoLinesAtMost()
{
    QFETCH(QString, name);
    QFETCH(int, tileWidth);
    CatalogueTile tile(name, QString(), QString(), 10.0, {});
    tile.resize(tileWidth, CatalogueTile::cardHeight);
    tile.grab();
    QFont bold = tile.font();
    bold.setBold(true);
    bold.setPixelSize(13);
    const QFontMetrics fm(bold);
    const int width = tileWidth - 1 - 16;
    QCOMPARE(tile.nameLines(), cutOneByOne(name, fm, width));

    // A name of any length: the first line fits, the second is cut.
    CatalogueTile hostile(
        name.repeated(20000 / name.size() + 1) + QString(100000, u'x'), QString(), QString(), 1.0, {});
    hostile.resize(tileWidth, CatalogueTile::cardHeight);
    hostile.grab();
    const auto [first, second] = hostile.nameLines();
    QVERIFY(fm.horizontalAdvance(first) <= width);
    QVERIFY(fm.horizontalAdvance(second) <= width);
    QVERIFY(second.endsWith(QChar(0x2026)));
    QVERIFY(hostile.name().startsWith(first));
}

void TestCatalogueTile::sheenPaintsWhileEveryWorkerIsBusy()
{
    // The counter shows the sheen while its catalogue is read on a worker, and on a machine of one or two cores
    // a long read takes every worker. Qt fills the sheen's clipped gradient in parts on its global pool and waits
    // for them: the workers must not be that pool.
    CatalogueTile tile(QString(), QString(), QString(), 0.0, {});
    tile.resize(180, CatalogueTile::cardHeight);
    tile.setPlaceholderPhase(0.3);
    PoolGate busy(OffThread::pool(), 10000);
    tile.grab();
    QVERIFY2(!busy.openedOnItsOwn(), "the sheen was painted only once the workers were free");
}

void TestCatalogueTile::searchTileDrawnAgainAfterAChange_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("italic");
    QTest::newRow("wider") << QSize(180, 135) << false;
    QTest::newRow("narrower") << QSize(100, 135) << false;
    QTest::newRow("another font") << QSize(140, 135) << true;
}

void TestCatalogueTile::searchTileDrawnAgainAfterAChange()
{
    // The tile keeps what it drew and blits it: after a resize or a new font it must look as a new tile does.
    QFETCH(QSize, size);
    QFETCH(bool, italic);
    QFont font = QApplication::font();
    font.setItalic(italic);
    SearchTile tile({});
    tile.resize(140, 135);
    const QImage before = tile.grab().toImage();
    tile.resize(size);
    tile.setFont(font);
    const QImage after = tile.grab().toImage();
    SearchTile fresh({});
    fresh.resize(size);
    fresh.setFont(font);
    QVERIFY(after != before);
    QCOMPARE(after, fresh.grab().toImage());
}

QTEST_MAIN(TestCatalogueTile)
#include "tst_catalogue_tile.moc"
