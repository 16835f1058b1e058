/*
 * Checks what the home status bar shows for operator, unit, version, clock and network, reading
 * each label by its object name. The tests put state into the LocalStore and Connectivity
 * singletons, build a HomeStatusBar and compare its texts, first as built and then after later
 * changes. Connectivity changes must show at once, while store changes wait for the footer's
 * one-second timer. Both singletons live as long as the program, so init() resets the store and
 * forces the online state before each test, and cleanup() removes the footer and the override.
 */
#include "app/views/home/home_status_bar.h"
#include "platform/app_info.h"
#include "platform/connectivity.h"
#include "platform/local_store.h"
#include "support/gui_helpers.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// QTest carries column values in a QVariant, so addColumn and QFETCH need Json to be a known
// metatype.
Q_DECLARE_METATYPE(Json)

namespace {
// The tests often pick id 8, the second entry, so that code which simply took the first operator
// would fail.
Json professionals()
{
    Json list = Json::array();
    list.push_back(Json {{"id", 7}, {"name", "Ana Souza"}, {"profile", "OPERATOR"}});
    list.push_back(Json {{"id", 8}, {"name", "Bruno Lima"}, {"profile", "OPERATOR"}});
    return list;
}

// These ids share no value with the operators' ids, so a lookup in the other list finds nothing.
Json units()
{
    Json list = Json::array();
    list.push_back(Json {{"id", 3}, {"name", "Centro"}});
    list.push_back(Json {{"id", 4}, {"name", "Shopping Norte"}});
    return list;
}
} // namespace

class TestHomeStatusBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void lineShowsTheStoredState_data();
    void lineShowsTheStoredState();
    void versionAndClock();
    void networkStateFollowsConnectivity();
    void storeWritesShowAtTheNextTick();

private:
    // A missing footer or label gives a marker text instead of a null dereference, so the
    // comparison fails and its message names the label.
    QString text(const char* name) const
    {
        auto* label = m_footer ? m_footer->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QStringLiteral("<no label %1>").arg(QString::fromLatin1(name));
    }

    QTemporaryDir m_dir;
    // Turns null when the footer is deleted, so cleanup() can delete it whether or not the test
    // has built one.
    QPointer<HomeStatusBar> m_footer;
};

void TestHomeStatusBar::init()
{
    // QtTest runs init() before each data row as well, so what one row stored is gone before the
    // next.
    LocalStore::instance().resetForTests(m_dir.filePath(QStringLiteral("store.json")));
    // Forced, so the result does not depend on the network of the machine running the test.
    Connectivity::instance().setOverrideForTests(true);
}

void TestHomeStatusBar::cleanup()
{
    // The footer goes first, so it is no longer there when the override changes below.
    delete m_footer;
    Connectivity::instance().setOverrideForTests(std::nullopt);
}

void TestHomeStatusBar::lineShowsTheStoredState_data()
{
    QTest::addColumn<Json>("stored");
    QTest::addColumn<QString>("operatorText");
    QTest::addColumn<QString>("unitText");

    // Both ids point at the second entry of their list.
    QTest::newRow("operator and unit") << Json {{"professionals", professionals()}, {"operatorId", 8},
        {"units", units()}, {"unitId", 4}}
                                       << QStringLiteral("Usuário: Bruno Lima")
                                       << QStringLiteral("Unidade: Shopping Norte");
    // The prefixes stay when there is nothing to put after them.
    QTest::newRow("nothing stored") << Json::object() << QStringLiteral("Usuário: ") << QStringLiteral("Unidade: ");
    // An operator id that is set but not found gets a fallback text. Id 99 is in neither of the
    // two records.
    QTest::newRow("unknown operator id") << Json {{"professionals", professionals()}, {"operatorId", 99}}
                                         << QStringLiteral("Usuário: Operador não encontrado")
                                         << QStringLiteral("Unidade: ");
    QTest::newRow("operator id without a list")
        << Json {{"operatorId", 7}} << QStringLiteral("Usuário: Operador não encontrado")
        << QStringLiteral("Unidade: ");
    // No operator chosen is not the same as one not found: the text stays empty, without the
    // fallback.
    QTest::newRow("list without an operator id")
        << Json {{"professionals", professionals()}} << QStringLiteral("Usuário: ") << QStringLiteral("Unidade: ");
    // Units have no fallback text: id 5 is not among 3 and 4, and the label shows its prefix
    // alone.
    QTest::newRow("unit id matching no unit")
        << Json {{"units", units()}, {"unitId", 5}} << QStringLiteral("Usuário: ") << QStringLiteral("Unidade: ");
    // Names the back-end left out used to read "null".
    QTest::newRow("records without names") << Json {{"professionals", Json::array({Json {{"id", 7}}})},
        {"operatorId", 7}, {"units", Json::array({Json {{"id", 3}}})}, {"unitId", 3}}
                                           << QStringLiteral("Usuário: ") << QStringLiteral("Unidade: ");
    // Unreadable lists used to throw out of the refresh and take the program down with them.
    QTest::newRow("unreadable lists") << Json {{"professionals", "Ana"}, {"operatorId", 7},
        {"units", Json::array({1, 2})}, {"unitId", 3}}
                                      << QStringLiteral("Usuário: Operador não encontrado")
                                      << QStringLiteral("Unidade: ");
    // Used to be rendered: a heading resized the bar, an image tag made the program read local files.
    const Json markup = Json::array({Json {{"id", 7}, {"name", "<b>x</b>"}}});
    QTest::newRow("markup in the names") << Json {{"professionals", markup}, {"operatorId", 7},
        {"units", Json::array({Json {{"id", 3}, {"name", "<b>x</b>"}}})}, {"unitId", 3}}
                                         << QStringLiteral("Usuário: <b>x</b>") << QStringLiteral("Unidade: <b>x</b>");
}

void TestHomeStatusBar::lineShowsTheStoredState()
{
    QFETCH(Json, stored);
    QFETCH(QString, operatorText);
    QFETCH(QString, unitText);
    // An empty object runs this loop zero times, which leaves the store as init() reset it.
    for (const auto& [key, value] : stored.items())
        LocalStore::instance().set(QString::fromStdString(key), value);
    // Built after the writes, and no event loop runs before the comparisons, so the constructor
    // itself must fill the labels.
    m_footer = new HomeStatusBar;
    QCOMPARE(text("footerOperatorLabel"), operatorText);
    QCOMPARE(text("footerUnitLabel"), unitText);
    // QLabel::text() returns the string as it was set, rendered or not, so the comparisons above
    // cannot tell shown tags from rendered ones.
    QVERIFY(GuiHelpers::labelsArePlain(m_footer));
}

void TestHomeStatusBar::versionAndClock()
{
    m_footer = new HomeStatusBar;
    QCOMPARE(text("footerVersionLabel"), QStringLiteral("Versão: ") + AppInfo::version());
    // With an empty version the comparison above would still hold, both sides being the bare
    // prefix.
    QVERIFY(!AppInfo::version().isEmpty());
    // Only the shape is checked: comparing with the current time could fail when the minute turns
    // between the two readings.
    static const QRegularExpression clock(QStringLiteral("^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}$"));
    QVERIFY2(clock.match(text("footerClockLabel")).hasMatch(), qPrintable(text("footerClockLabel")));
}

void TestHomeStatusBar::networkStateFollowsConnectivity()
{
    m_footer = new HomeStatusBar;
    QCOMPARE(text("footerNetworkLabel"), QStringLiteral("Online"));
    // No event loop runs before the next comparison, so the label must change within this call.
    Connectivity::instance().setOverrideForTests(false);
    QCOMPARE(text("footerNetworkLabel"), QStringLiteral("Ofline"));
    QVERIFY(!m_footer->isConnected());
    Connectivity::instance().setOverrideForTests(true);
    QCOMPARE(text("footerNetworkLabel"), QStringLiteral("Online"));

    // A footer opened while the network is down starts offline.
    Connectivity::instance().setOverrideForTests(false);
    // Deleted here because cleanup() reaches only the footer that m_footer points to last.
    delete m_footer;
    m_footer = new HomeStatusBar;
    QCOMPARE(text("footerNetworkLabel"), QStringLiteral("Ofline"));
}

void TestHomeStatusBar::storeWritesShowAtTheNextTick()
{
    LocalStore& store = LocalStore::instance();
    store.set(QStringLiteral("professionals"), professionals());
    store.set(QStringLiteral("operatorId"), 7);
    store.set(QStringLiteral("units"), units());
    store.set(QStringLiteral("unitId"), 3);
    m_footer = new HomeStatusBar;
    m_footer->show();
    QCOMPARE(text("footerOperatorLabel"), QStringLiteral("Usuário: Ana Souza"));
    // It ticks every second; the test makes the ticks come quicker instead of waiting them out.
    const QList<QTimer*> timers = m_footer->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    // Only direct children are searched, so a timer deeper inside a child widget is not counted.
    // With exactly one, first() is surely the tick.
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers.first()->interval(), 1000);
    QVERIFY(timers.first()->isActive());
    timers.first()->setInterval(20);

    // The operator switch at the counter and a unit change, without reopening the footer.
    store.set(QStringLiteral("operatorId"), 8);
    // Both ids are written before the event loop runs again, so the tick that brings the new
    // operator must bring the new unit too, and the unit needs no wait of its own.
    store.set(QStringLiteral("unitId"), 4);
    QTRY_COMPARE(text("footerOperatorLabel"), QStringLiteral("Usuário: Bruno Lima"));
    QCOMPARE(text("footerUnitLabel"), QStringLiteral("Unidade: Shopping Norte"));

    // Bad data written meanwhile gives the fallback at the next tick; the footer keeps running.
    store.set(QStringLiteral("professionals"), Json {{"id", 8}});
    // An object stands where a list belongs. The operator id is still 8, so the lookup runs and
    // finds nobody.
    QTRY_COMPARE(text("footerOperatorLabel"), QStringLiteral("Usuário: Operador não encontrado"));
    store.set(QStringLiteral("professionals"), professionals());
    // The recovery shows that the timer went on ticking after the bad data.
    QTRY_COMPARE(text("footerOperatorLabel"), QStringLiteral("Usuário: Bruno Lima"));
}

QTEST_MAIN(TestHomeStatusBar)
#include "tst_home_status_bar.moc"
