/*
 * Exercises LoadState, which hands out a ticket per request and lets only the newest one change
 * the phase. The first tests call begin, show and fail directly; the later ones run
 * LoadState::answer over coroutines that wait on a Gate. Holding a request at its gate lets a test
 * begin a newer one or destroy the state before the reply arrives. Small collecting coroutines
 * then write the result into variables of the test, which waits for them with QTRY_VERIFY so that
 * the event loop keeps running.
 */
#include "platform/lifetime_guard.h"
#include "platform/load_state.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <qcoro/qcorosignal.h>

#include <QThread>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

using Phase = LoadState::Phase;

// Opens when the test says: a request still under way until then.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// Runs at once up to its wait, because a QCoro task starts when it is called. The gate must
// therefore open after this call: a signal emitted earlier would be missed and the request would
// never finish. The failure is thrown after the wait, so it reaches whoever awaits the task and
// not the caller.
QCoro::Task<int> gatedRequest(Gate* gate, int value, bool fails)
{
    co_await qCoro(gate, &Gate::opened);
    if (fails)
        throw std::runtime_error("request failed");
    co_return value;
}

// Notes the thread that frees it; a moved-from one notes nothing.
struct Tracked {
    explicit Tracked(std::shared_ptr<std::atomic<QThread*>> freedOn_)
        : freedOn(std::move(freedOn_))
    {
    }
    // Declaring the moves removes the copies, so one object at a time carries the pointer. Moving
    // a shared_ptr leaves the source null, which is what the destructor tests for.
    Tracked(Tracked&&) = default;
    Tracked& operator=(Tracked&&) = default;
    ~Tracked()
    {
        if (freedOn)
            freedOn->store(QThread::currentThread());
    }
    // Atomic because one thread may store while the test's thread polls, and shared so that the
    // slot lives as long as either side needs it.
    std::shared_ptr<std::atomic<QThread*>> freedOn;
};

QCoro::Task<Tracked> gatedTracked(Gate* gate, std::shared_ptr<std::atomic<QThread*>> freedOn)
{
    co_await qCoro(gate, &Gate::opened);
    co_return Tracked(std::move(freedOn));
}

// Sets done only when the answer came back empty. A result that got through leaves it false, and
// the waiting test times out.
QCoro::Task<void> dropAnswer(QCoro::Task<std::optional<Tracked>> answer, bool* done)
{
    const std::optional<Tracked> kept = co_await std::move(answer);
    *done = !kept.has_value();
}

// With done set, no value and no throw together mean that the reply was dropped silently.
struct Outcome {
    bool done = false;
    bool threw = false;
    std::optional<int> value;
};

// Turns the end of a task into plain fields. The done flag is set last and on both paths, so a
// test that sees it can read the other two. The outcome must outlive the coroutine, which writes
// through the pointer after the gate opens.
QCoro::Task<void> collectAnswer(QCoro::Task<std::optional<int>> answer, Outcome* outcome)
{
    try {
        outcome->value = co_await std::move(answer);
    } catch (const std::exception&) {
        outcome->threw = true;
    }
    outcome->done = true;
}

} // namespace

class TestLoadState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyTheNewestTicketAnswers_data();
    void onlyTheNewestTicketAnswers();
    void eachChangeIsSignalledOnce();
    void guardsRefuseOnceTheOwnerIsGone();
    void answerPassesOnlyTheNewestReply_data();
    void answerPassesOnlyTheNewestReply();
    void supersededResultIsFreedOnAWorker();
    void newerRequestSupersedesTheOlder();
};

void TestLoadState::onlyTheNewestTicketAnswers_data()
{
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("answering"); // which request answers, from 0
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("only request shown") << 1 << 0 << false << true;
    QTest::newRow("only request failed") << 1 << 0 << true << true;
    QTest::newRow("newer of two shown") << 2 << 1 << false << true;
    QTest::newRow("newer of two failed") << 2 << 1 << true << true;
    QTest::newRow("older of two shown") << 2 << 0 << false << false;
    QTest::newRow("older of two failed") << 2 << 0 << true << false;
    QTest::newRow("oldest of three shown") << 3 << 0 << false << false;
    QTest::newRow("middle of three shown") << 3 << 1 << false << false;
}

void TestLoadState::onlyTheNewestTicketAnswers()
{
    QFETCH(int, requests);
    QFETCH(int, answering);
    QFETCH(bool, fails);
    QFETCH(bool, accepted);
    // Starting from Shown makes the move to Loading visible. A refused answer has to leave it
    // there, since the newer request is still under way.
    LoadState state(Phase::Shown);
    std::vector<LoadState::Ticket> tickets;
    for (int i = 0; i < requests; ++i)
        tickets.push_back(state.begin());
    const LoadState::Ticket& ticket = tickets[size_t(answering)];
    QCOMPARE(ticket.isNewest(), accepted);
    QCOMPARE(ticket.isStale(), !accepted);
    // With two requests and number 0 answering, show returns false and the phase stays Loading.
    // With number 1 answering it returns true and the phase moves on.
    QCOMPARE(fails ? state.fail(ticket) : state.show(ticket), accepted);
    QCOMPARE(state.phase(), accepted ? (fails ? Phase::Failed : Phase::Shown) : Phase::Loading);

    // A ticket of another state never answers for this one, even with the same number.
    LoadState other(Phase::Loading);
    QVERIFY(!state.show(other.begin()));
}

void TestLoadState::eachChangeIsSignalledOnce()
{
    LoadState state(Phase::Loading);
    QSignalSpy changes(&state, &LoadState::phaseChanged);
    state.begin();
    LoadState::Ticket ticket = state.begin();
    QCOMPARE(changes.size(), 0); // loading already
    QVERIFY(state.show(ticket));
    QVERIFY(state.show(ticket));
    QCOMPARE(changes.size(), 1);
    ticket = state.begin();
    QVERIFY(state.fail(ticket));
    QVERIFY(state.fail(ticket));
    // Shown, Loading and Failed make three. The repeated show and fail are accepted, yet they
    // signal nothing because the phase is already the one asked for.
    QCOMPARE(changes.size(), 3);
    const QList<Phase> phases {
        changes[0][0].value<Phase>(), changes[1][0].value<Phase>(), changes[2][0].value<Phase>()};
    QCOMPARE(phases, (QList<Phase> {Phase::Shown, Phase::Loading, Phase::Failed}));
}

void TestLoadState::guardsRefuseOnceTheOwnerIsGone()
{
    auto owner = std::make_unique<QObject>();
    const LifetimeGuard guard {owner.get()};
    QVERIFY(!guard.gone());
    QCOMPARE(guard.get(), owner.get());
    owner.reset();
    QVERIFY(guard.gone());
    QCOMPARE(guard.get(), nullptr);
    // A guard that was never given an owner refuses just like one whose owner has been destroyed.
    QVERIFY(LifetimeGuard<QObject>().gone());

    // A ticket outliving its state is neither newest nor stale: nothing may answer through it.
    auto state = std::make_unique<LoadState>();
    const LoadState::Ticket ticket = state->begin();
    state.reset();
    QVERIFY(!ticket.isNewest());
    // Not being stale is therefore no permission to answer; only isNewest is.
    QVERIFY(!ticket.isStale());
    QVERIFY(!LoadState::Ticket().isNewest());
}

void TestLoadState::answerPassesOnlyTheNewestReply_data()
{
    QTest::addColumn<bool>("newerBegun");
    QTest::addColumn<bool>("stateGone");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("passed"); // the reply reaches the caller
    QTest::addColumn<bool>("thrown"); // the failure goes on up
    QTest::addColumn<Phase>("phase");
    QTest::newRow("newest reply") << false << false << false << true << false << Phase::Loading;
    // The answer marks the state Failed before passing the exception on, whereas a good reply
    // leaves it Loading.
    QTest::newRow("newest failure") << false << false << true << false << true << Phase::Failed;
    QTest::newRow("stale reply") << true << false << false << false << false << Phase::Loading;
    QTest::newRow("stale failure") << true << false << true << false << false << Phase::Loading;
    QTest::newRow("reply after the state is gone") << false << true << false << false << false << Phase::Loading;
    // With the state gone, a failure still reaches the caller although a reply would be dropped.
    // The phase column is not read in these two rows.
    QTest::newRow("failure after the state is gone") << false << true << true << false << true << Phase::Loading;
}

void TestLoadState::answerPassesOnlyTheNewestReply()
{
    QFETCH(bool, newerBegun);
    QFETCH(bool, stateGone);
    QFETCH(bool, fails);
    QFETCH(bool, passed);
    QFETCH(bool, thrown);
    QFETCH(Phase, phase);
    auto state = std::make_unique<LoadState>(Phase::Shown);
    Gate gate;
    Outcome outcome;
    QCoro::Task<void> running = collectAnswer(
        LoadState::answer(state->begin(), gatedRequest(&gate, 7, fails), "stale test request"), &outcome);
    if (newerBegun)
        state->begin();
    if (stateGone)
        state.reset();
    QVERIFY(!outcome.done);
    // A stale failure is logged under the given name instead of thrown. The expectation has to be
    // set before the gate opens, and the test fails if the warning never comes.
    if (newerBegun && fails)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("stale test request")));
    Q_EMIT gate.opened();
    QTRY_VERIFY(outcome.done);
    QCOMPARE(outcome.value.has_value(), passed);
    if (passed)
        QCOMPARE(*outcome.value, 7);
    QCOMPARE(outcome.threw, thrown);
    // Showing is the caller's step, once it has put the reply up.
    if (state)
        QCOMPARE(state->phase(), phase);
}

void TestLoadState::supersededResultIsFreedOnAWorker()
{
    // A superseded list of 100,000 records freed on the GUI thread held the window for a good part of a second.
    LoadState state(Phase::Shown);
    Gate gate;
    auto freedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
    bool dropped = false;
    QCoro::Task<void> running
        = dropAnswer(LoadState::answer(state.begin(), gatedTracked(&gate, freedOn), "stale test request"), &dropped);
    // Makes the first request stale while it is still waiting, so its result arrives with nobody
    // to take it.
    state.begin();
    Q_EMIT gate.opened();
    QTRY_VERIFY(dropped);
    // Waited for separately, because the caller can have its empty answer before the worker has
    // freed the result.
    QTRY_VERIFY(freedOn->load() != nullptr);
    QVERIFY(freedOn->load() != QThread::currentThread());
}

void TestLoadState::newerRequestSupersedesTheOlder()
{
    // What a request is told to stop on: a newer request of the same state, never its own showing nor the state's
    // end (a closed screen's request still ends as before).
    auto state = std::make_unique<LoadState>(Phase::Shown);
    const LoadState::Ticket first = state->begin();
    QVERIFY(first.supersession());
    QVERIFY(!first.supersession()->isSuperseded());
    QSignalSpy told(first.supersession().get(), &Supersession::superseded);
    QVERIFY(state->show(first));
    QVERIFY(!first.supersession()->isSuperseded());
    // Beginning the second request tells the first, once. The third tells the second only, so the
    // count for the first stays at 1.
    const LoadState::Ticket second = state->begin();
    QVERIFY(first.supersession()->isSuperseded());
    QCOMPARE(told.size(), 1);
    state->begin();
    QCOMPARE(told.size(), 1);
    QVERIFY(second.supersession()->isSuperseded());
    const LoadState::Ticket last = state->begin();
    state.reset();
    QVERIFY(!last.supersession()->isSuperseded());
}

QTEST_GUILESS_MAIN(TestLoadState)
#include "tst_load_state.moc"
