/*
 * Checks the process-wide ControllerRegistry, which owns at most one controller per type and hands
 * it out by type. The tests put small local controller types in, look them up through find and
 * isRegistered, and watch their destructors to see when ownership ends: on removal, on replacement
 * or on clearing. Since the registry is shared by the tests, cleanup empties it after each of
 * them.
 */
#include "platform/controller_registry.h"

#include <QPointer>
#include <QtTest>

namespace {

// A QObject, so that a QPointer can notice its destruction.
class CounterController : public QObject {
    Q_OBJECT
public:
    int value = 0;
};

// Controllers need not be QObjects; this one tells when it is destroyed.
struct PlainController {
    explicit PlainController(int* destroyed)
        : destroyed(destroyed)
    {
    }
    // Counts instead of setting a flag, so a second destruction would show as 2.
    ~PlainController() { ++*destroyed; }
    int* destroyed;
};

// A controller whose destructor looks itself up, as a clean-up hook might.
struct SelfCheckingController {
    explicit SelfCheckingController(bool* sawItself)
        : sawItself(sawItself)
    {
    }
    // By the time this runs the registry must have dropped its entry: find then gives null, which
    // differs from this, and the flag becomes false.
    ~SelfCheckingController() { *sawItself = ControllerRegistry::instance().find<SelfCheckingController>() == this; }
    bool* sawItself;
};

} // namespace

class TestControllerRegistry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void putThenFindGivesTheSameInstance();
    void typesAreKeptApart();
    void removeDestroys();
    void putAgainReplacesAndDestroysTheOld();
    void clearDestroysEverything();
    void destroyedControllerIsNoLongerFound();
    void noControllerIsRefused();
};

void TestControllerRegistry::cleanup() { ControllerRegistry::instance().clearForTests(); }

void TestControllerRegistry::putThenFindGivesTheSameInstance()
{
    auto& registry = ControllerRegistry::instance();
    QVERIFY(!registry.isRegistered<CounterController>());
    QCOMPARE(registry.find<CounterController>(), nullptr);

    // The registry takes over the unique_ptr, and the reference it returns is to that same object.
    // The 7 written through the reference is therefore read back through find.
    CounterController& put = registry.put(std::make_unique<CounterController>());
    put.value = 7;
    QVERIFY(registry.isRegistered<CounterController>());
    QCOMPARE(registry.find<CounterController>(), &put);
    QCOMPARE(registry.find<CounterController>()->value, 7);
}

void TestControllerRegistry::typesAreKeptApart()
{
    auto& registry = ControllerRegistry::instance();
    int destroyed = 0;
    registry.put(std::make_unique<PlainController>(&destroyed));
    QVERIFY(registry.isRegistered<PlainController>());
    QVERIFY(!registry.isRegistered<CounterController>());
    QCOMPARE(registry.find<CounterController>(), nullptr);
    // Keyed by the exact type: a base class is a different key.
    QVERIFY(!registry.isRegistered<QObject>());
}

void TestControllerRegistry::removeDestroys()
{
    auto& registry = ControllerRegistry::instance();
    int destroyed = 0;
    registry.put(std::make_unique<PlainController>(&destroyed));
    registry.remove<PlainController>();
    // Destruction happens within remove itself, not at some later point, so the count can be
    // checked right away.
    QCOMPARE(destroyed, 1);
    QVERIFY(!registry.isRegistered<PlainController>());
    registry.remove<PlainController>(); // nothing registered: nothing happens
    QCOMPARE(destroyed, 1);
}

void TestControllerRegistry::putAgainReplacesAndDestroysTheOld()
{
    auto& registry = ControllerRegistry::instance();
    int firstDestroyed = 0;
    int secondDestroyed = 0;
    registry.put(std::make_unique<PlainController>(&firstDestroyed));
    // The second put of a type is no error: it destroys the first controller before returning and
    // leaves the new one in its place.
    PlainController& second = registry.put(std::make_unique<PlainController>(&secondDestroyed));
    QCOMPARE(firstDestroyed, 1);
    QCOMPARE(secondDestroyed, 0);
    QCOMPARE(registry.find<PlainController>(), &second);
}

void TestControllerRegistry::clearDestroysEverything()
{
    auto& registry = ControllerRegistry::instance();
    int destroyed = 0;
    registry.put(std::make_unique<PlainController>(&destroyed));
    // The QPointer watches without owning and turns null once the registry deletes the object.
    QPointer<CounterController> counter = &registry.put(std::make_unique<CounterController>());
    registry.clearForTests();
    QCOMPARE(destroyed, 1);
    QVERIFY(counter.isNull());
    QVERIFY(!registry.isRegistered<PlainController>());
    QVERIFY(!registry.isRegistered<CounterController>());
}

void TestControllerRegistry::destroyedControllerIsNoLongerFound()
{
    // A destructor that consults the registry must not find the half-destroyed object.
    auto& registry = ControllerRegistry::instance();
    // Starts as true, so the check below passes only if the destructor ran and didn't find itself.
    bool sawItself = true;
    registry.put(std::make_unique<SelfCheckingController>(&sawItself));
    registry.remove<SelfCheckingController>();
    QVERIFY(!sawItself);

    // Set back to true because the first half left it false; otherwise the last check would pass
    // without any destructor running.
    sawItself = true;
    registry.put(std::make_unique<SelfCheckingController>(&sawItself));
    // The rule for remove holds here too: an entry leaves the registry before its object is
    // destroyed.
    registry.clearForTests();
    QVERIFY(!sawItself);
}

void TestControllerRegistry::noControllerIsRefused()
{
    // put returns a reference, and a null pointer has no object to refer to, so it throws. The
    // type must stay unregistered afterwards.
    QVERIFY_THROWS_EXCEPTION(
        std::invalid_argument, ControllerRegistry::instance().put(std::unique_ptr<CounterController>()));
    QVERIFY(!ControllerRegistry::instance().isRegistered<CounterController>());
}

QTEST_GUILESS_MAIN(TestControllerRegistry)
#include "tst_controller_registry.moc"
