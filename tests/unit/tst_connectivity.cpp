/*
 * Checks how Connectivity turns the platform's medium and reachability into up or down, what it
 * answers without a report, and how the test override behaves. The table test calls a static
 * function and leaves the shared instance alone. The other tests use that one instance, so what
 * one leaves behind reaches the next: the test of the first answer is declared before those that
 * load a backend or force a state, and Qt Test runs them in that order.
 */
#include "platform/connectivity.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using Medium = QNetworkInformation::TransportMedium;
using Reach = QNetworkInformation::Reachability;
using OptMedium = std::optional<Medium>;
using OptReach = std::optional<Reach>;

class TestConnectivity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void platformReport_data();
    void platformReport();
    void upBeforeAnyReport();
    void failedCheckLeavesALineAndTheFlag();
    void overrideChangesStateAndSignalsOnlyOnChange();
};

// An empty optional means the platform can't tell, which is not the same as a medium reported as
// Unknown. In these rows a reported medium decides alone, whatever the reachability. Without a
// medium the reachability decides, and with neither the answer is up.
void TestConnectivity::platformReport_data()
{
    QTest::addColumn<OptMedium>("medium");
    QTest::addColumn<OptReach>("reachability");
    QTest::addColumn<bool>("up");
    QTest::newRow("wifi") << OptMedium(Medium::WiFi) << OptReach(Reach::Online) << true;
    // Reachability of the local network alone is enough on a cable.
    QTest::newRow("ethernet") << OptMedium(Medium::Ethernet) << OptReach(Reach::Local) << true;
    QTest::newRow("ethernet, no reachability") << OptMedium(Medium::Ethernet) << OptReach() << true;
    QTest::newRow("cellular is down") << OptMedium(Medium::Cellular) << OptReach(Reach::Online) << false;
    QTest::newRow("bluetooth is down") << OptMedium(Medium::Bluetooth) << OptReach(Reach::Online) << false;
    QTest::newRow("unknown medium, disconnected")
        << OptMedium(Medium::Unknown) << OptReach(Reach::Disconnected) << false;
    // A medium the platform reports but names neither Wi-Fi nor Ethernet (a VPN, "other") is down.
    QTest::newRow("unknown medium, online") << OptMedium(Medium::Unknown) << OptReach(Reach::Online) << false;
    QTest::newRow("unknown medium, no reachability") << OptMedium(Medium::Unknown) << OptReach() << false;
    QTest::newRow("no medium support, disconnected") << OptMedium() << OptReach(Reach::Disconnected) << false;
    // Differs from "unknown medium, online" only in the empty medium, and that turns the answer
    // from down to up.
    QTest::newRow("no medium support, online") << OptMedium() << OptReach(Reach::Online) << true;
    QTest::newRow("nothing can tell") << OptMedium() << OptReach() << true;
}

void TestConnectivity::platformReport()
{
    QFETCH(OptMedium, medium);
    QFETCH(OptReach, reachability);
    QFETCH(bool, up);
    QCOMPARE(Connectivity::upFrom(medium, reachability), up);
}

void TestConnectivity::upBeforeAnyReport()
{
    // The platform is asked only once the event loop runs, so the first answer is "up".
    QVERIFY(Connectivity::instance().isUp());
}

void TestConnectivity::failedCheckLeavesALineAndTheFlag()
{
    // A backend stays loaded for the whole process, so a failed load can't be brought about once
    // there is one.
    if (QNetworkInformation::instance())
        QSKIP("a platform backend is already loaded in this process");
    // Has to be set before the call that logs. It also makes the test fail if the warning doesn't
    // come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Couldn't check connectivity status: .+")));
    QVERIFY(!Connectivity::instance().loadForTests(QStringLiteral("no-such-backend")));
    QVERIFY(Connectivity::instance().isUp());
}

void TestConnectivity::overrideChangesStateAndSignalsOnlyOnChange()
{
    Connectivity& connectivity = Connectivity::instance();
    // Forces a known state before the spy is attached, so a change made here isn't counted.
    connectivity.setOverrideForTests(true);
    QSignalSpy spy(&connectivity, &Connectivity::changed);

    connectivity.setOverrideForTests(false);
    QVERIFY(!connectivity.isUp());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), false);

    // Setting the same state again must not signal, so the count stays at 1.
    connectivity.setOverrideForTests(false);
    QCOMPARE(spy.count(), 1);

    connectivity.setOverrideForTests(true);
    QVERIFY(connectivity.isUp());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), true);

    // Whatever the platform reports, the override holds until it is lifted: the platform is asked now.
    (void)connectivity.loadForTests(QString());
    QVERIFY(connectivity.isUp());
    // The instance outlives this test, and so would the override.
    connectivity.setOverrideForTests(std::nullopt);
}

QTEST_GUILESS_MAIN(TestConnectivity)
#include "tst_connectivity.moc"
