/*
 * Drives ApplicationController against a fake back-end, the local store and a root window, all set
 * up anew by init() for each test. The first tests put values into the store and watch what the
 * getters give: a value found is kept by that controller, an absent one is looked up again, and a
 * setter changes store and cache together. The last ones await changeUnitTask() and check the
 * page, the loading flag, the request sent and the error dialog.
 */
#include "app/controllers/application_controller.h"
#include "platform/app_settings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using GuiHelpers::layersWith;

namespace {
// A controller with a loading flag of its own, as the forgotten-password form has.
class LoadingController : public ApplicationController {
protected:
    // The unit change tests watch isLoading(), so they use this class and not the plain
    // controller.
    bool hasLoadingFlag() const override { return true; }
};

// Builds a unit list as the store holds it: {{5, "Centro"}} becomes [{"id":5,"name":"Centro"}]. It
// starts from an array because a default Json is null, and an empty list has to stay a list.
Json units(std::initializer_list<std::pair<qint64, const char*>> list)
{
    Json out = Json::array();
    for (const auto& [id, name] : list) {
        Json unit = Json::object();
        unit["id"] = id;
        unit["name"] = name;
        out.push_back(unit);
    }
    return out;
}
} // namespace

class TestApplicationController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void readersCacheWhatTheyReadPerInstance();
    void absentKeysGiveNoneAndAreReadAgain();
    void settersWriteTheStoreAndTheCache();
    void unitsThatAreNotAListRaise();
    void changeUnitGoesHomeOnSuccess();
    void changeUnitShowsTheErrorOnFailure_data();
    void changeUnitShowsTheErrorOnFailure();

private:
    std::unique_ptr<BackendFixture> m_fx;
    // A QPointer turns null when its window is destroyed, so the delete in cleanup() also holds
    // when the window has gone before.
    QPointer<RootWindow> m_root;
};

void TestApplicationController::init()
{
    m_fx = std::make_unique<BackendFixture>();
    // The address has to point at the fake back-end before a controller sends its request.
    AppSettings::current().apiUrl = m_fx->backend.apiUrl();
    m_root = GuiHelpers::showRoot();
    m_fx->setToken(QStringLiteral("tok-1"));
}

void TestApplicationController::cleanup()
{
    // The window goes first, while the fixture it was opened on still stands.
    delete m_root;
    m_fx.reset();
}

void TestApplicationController::readersCacheWhatTheyReadPerInstance()
{
    LocalStore& store = LocalStore::instance();
    store.set(QStringLiteral("units"), units({{5, "Centro"}, {6, "Sul"}}));
    store.set(QStringLiteral("unitId"), 5);
    store.set(QStringLiteral("operatorId"), 7);
    store.set(QStringLiteral("professionals"),
        json::parse(QByteArray(R"([{"id": 7, "name": "Ana", "profile": "OPERATOR", "username": "ana"}])")));

    ApplicationController controller;
    // These first reads fill the controller's cache; the checks after the store is rewritten
    // depend on them.
    QCOMPARE(controller.getUnits()->size(), size_t(2));
    QCOMPARE(controller.getUnits()->at(1).name, std::optional<QString>(QStringLiteral("Sul")));
    QCOMPARE(controller.getUnitId(), std::optional<qint64>(5));
    QCOMPARE(controller.getOperatorId(), std::optional<qint64>(7));
    QCOMPARE(controller.getOperators()->front().username, std::optional<QString>(QStringLiteral("ana")));

    // The store changes behind the controller's back, without its setters, so the controller must
    // go on giving 5, 7 and the old lists.
    store.set(QStringLiteral("units"), units({{9, "Norte"}}));
    store.set(QStringLiteral("unitId"), 9);
    store.set(QStringLiteral("operatorId"), 8);
    store.set(QStringLiteral("professionals"), Json::array());
    QCOMPARE(controller.getUnits()->size(), size_t(2));
    QCOMPARE(controller.getUnitId(), std::optional<qint64>(5));
    QCOMPARE(controller.getOperatorId(), std::optional<qint64>(7));
    QCOMPARE(controller.getOperators()->size(), size_t(1));

    // A second instance starts without a cache and sees the new values, which shows that the cache
    // is not shared.
    ApplicationController fresh;
    QCOMPARE(fresh.getUnits()->size(), size_t(1));
    QCOMPARE(fresh.getUnitId(), std::optional<qint64>(9));
    QCOMPARE(fresh.getOperatorId(), std::optional<qint64>(8));
    // A stored empty array is a list with nothing in it, unlike a missing key, which gives no list
    // at all.
    QVERIFY(fresh.getOperators()->empty());
}

void TestApplicationController::absentKeysGiveNoneAndAreReadAgain()
{
    // One controller serves the whole test. Were a miss cached, the reads at the end would still
    // give none.
    ApplicationController controller;
    QVERIFY(!controller.getUnits());
    QVERIFY(!controller.getUnitId());
    QVERIFY(!controller.getOperators());
    QVERIFY(!controller.getOperatorId());

    // A stored null (a sign-in reply without "units") is none as well.
    LocalStore::instance().set(QStringLiteral("units"), Json(nullptr));
    QVERIFY(!controller.getUnits());

    // So is an id beyond qint64, which used to wrap: 2^64-1 read as -1.
    LocalStore::instance().set(QStringLiteral("unitId"), Json(std::numeric_limits<std::uint64_t>::max()));
    // 2^63 is the smallest value out of range, one above the qint64 maximum of
    // 9223372036854775807.
    LocalStore::instance().set(QStringLiteral("operatorId"), Json(std::uint64_t(1) << 63));
    QVERIFY(!controller.getUnitId());
    QVERIFY(!controller.getOperatorId());

    LocalStore::instance().set(QStringLiteral("units"), units({{5, "Centro"}}));
    LocalStore::instance().set(QStringLiteral("unitId"), 5);
    LocalStore::instance().set(QStringLiteral("operatorId"), 7);
    QCOMPARE(controller.getUnits()->size(), size_t(1));
    QCOMPARE(controller.getUnitId(), std::optional<qint64>(5));
    QCOMPARE(controller.getOperatorId(), std::optional<qint64>(7));
}

void TestApplicationController::settersWriteTheStoreAndTheCache()
{
    ApplicationController controller;
    LocalStore::instance().set(QStringLiteral("unitId"), 5);
    // Puts 5 into the cache, so that the later 6 proves that setUnitId() replaced it and did not
    // just fill an empty place.
    QCOMPARE(controller.getUnitId(), std::optional<qint64>(5));
    controller.setUnitId(6);
    controller.setOperatorId(8);
    QCOMPARE(*LocalStore::instance().get(QStringLiteral("unitId")), Json(6));
    // The comparison above would also hold for a stored 6.0, as Json compares numbers by value, so
    // the integer type is checked apart.
    QVERIFY(LocalStore::instance().get(QStringLiteral("unitId"))->is_number_integer());
    QCOMPARE(*LocalStore::instance().get(QStringLiteral("operatorId")), Json(8));
    QCOMPARE(controller.getUnitId(), std::optional<qint64>(6));
    QCOMPARE(controller.getOperatorId(), std::optional<qint64>(8));
}

void TestApplicationController::unitsThatAreNotAListRaise()
{
    LocalStore::instance().set(QStringLiteral("units"), Json("Centro"));
    ApplicationController controller;
    // The wrong type is met by the getter, not by the constructor. It raises, whereas a stored
    // null counts as none.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, controller.getUnits());
}

void TestApplicationController::changeUnitGoesHomeOnSuccess()
{
    // The reply is cut down to a unit with an id and an empty set of accesses, which has to be
    // enough for success.
    Json reply = Json::object();
    reply["unit"] = Json::object();
    reply["unit"]["id"] = 6;
    reply["accesses"] = Json::object();
    m_fx->backend.onJson("POST", QStringLiteral("/users/change_unit"), 200, reply);
    LocalStore::instance().set(QStringLiteral("unitId"), 6);

    LoadingController controller;
    QSignalSpy changed(&controller, &ApplicationController::changed);
    bool loadingSeen = false;
    connect(&controller, &ApplicationController::changed, this,
        [&] { loadingSeen = loadingSeen || controller.isLoading(); });
    QVERIFY(await(controller.changeUnitTask(6)));
    QCOMPARE(Navigator::instance().currentPage()->objectName(), QStringLiteral("homePage"));
    // One notification more or fewer than two during a successful change fails here.
    QCOMPARE(changed.count(), 2);
    QVERIFY(loadingSeen);
    QVERIFY(!controller.isLoading());

    const auto sent = m_fx->backend.requestsTo("POST", QStringLiteral("/users/change_unit"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().header("X-Unit-Id"), QByteArray("6"));
    // The header carries the token from init() bare, with no scheme word before it.
    QCOMPARE(sent.first().header("Authorization"), QByteArray("tok-1"));
}

void TestApplicationController::changeUnitShowsTheErrorOnFailure_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("refused") << 422 << QByteArray(R"({"messages":"Sem acesso à unidade"})");
    // A 200 without a unit must end like a refusal: the status alone does not make the change a
    // success.
    QTest::newRow("reply without a unit") << 200 << QByteArray(R"({"accesses":{}})");
}

void TestApplicationController::changeUnitShowsTheErrorOnFailure()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    m_fx->backend.on("POST", QStringLiteral("/users/change_unit"), FakeBackend::Reply(status, body));
    LoadingController controller;
    // Both kinds of failure come back as false from the task; an exception escaping it would fail
    // the test.
    QVERIFY(!await(controller.changeUnitTask(6)));
    QVERIFY(!controller.isLoading());
    // The page is still the login page, so a failed change does not lead home.
    QCOMPARE(Navigator::instance().currentPage()->objectName(), QStringLiteral("loginPage"));
    const QList<OverlayLayer*> shown = layersWith(QStringLiteral("unitChangeErrorDialog"));
    QCOMPARE(shown.size(), 1);
    QWidget* dialog = shown.first()->content();
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogTitleLabel"))->text(), QStringLiteral("Erro"));
    auto* close = dialog->findChild<QPushButton*>(QStringLiteral("unitChangeErrorCloseButton"));
    QCOMPARE(close->text(), QStringLiteral("Fechar"));
    QTest::mouseClick(close, Qt::LeftButton);
    // Checked without waiting: the dialog has to be gone by the time the click returns.
    QVERIFY(layersWith().isEmpty());
}

// The test class has Q_OBJECT in a .cpp file, so the moc output has to be included here, after the
// class.
QTEST_MAIN(TestApplicationController)
#include "tst_application_controller.moc"
