/*
 * Checks how appointments, schedule blocks, tabs and per-professional reports are read from JSON,
 * written back and searched. One table runs small bodies through each reader and looks only at
 * whether it accepts them; the other tests look at the values that were read. Time checks rest on
 * a local zone fixed before the first test, three hours behind UTC. Tab searches are checked on a
 * single tab, on its prepared search text and on an index over a whole list, and the three must
 * agree.
 */
#include "app/models/appointment.h"
#include "app/models/date_read.h"
#include "app/models/item_per_professional.h"
#include "app/models/sale_per_professional.h"
#include "app/models/schedule_block.h"
#include "app/models/tab.h"
#include "support/time_zone.h"

#include <QtTest>

namespace {
using Reader = std::function<void(const Json&)>;

// Turns the reader's outcome into a yes or no. Only JsonTypeError counts as a refusal; an
// exception of another type passes through, so it can't be taken for an expected false.
bool reads(const QString& body, const Reader& reader)
{
    try {
        reader(json::parse(body));
        return true;
    } catch (const JsonTypeError&) {
        return false;
    }
}
} // namespace

// Lets a reader function be stored in a QVariant, which the test table needs for its first column.
// The macro specializes a Qt template, so it must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Reader)

class TestModelsAgenda : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void recordKinds_data();
    void recordKinds();
    void appointmentHoldsTimesAsSentAndReadsCreationByPattern();
    void appointmentBuiltInCode();
    void blockDefaultsAndTimes();
    void writtenTimes();
    void tabIsOpenOnlyWhenUpperCaseOpen();
    void tabFilter_data();
    void tabFilter();
    void tabListSearch_data();
    void tabListSearch();
    void reportsHoldTheirListsAsSent();
};

// Expected values such as 15:00 UTC being 12:00 local would otherwise depend on the machine's
// zone.
void TestModelsAgenda::initTestCase() { pinLocalTimeZone("America/Sao_Paulo"); }

void TestModelsAgenda::recordKinds_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");

    // The record is dropped: these rows ask only whether reading throws.
    const Reader appointment = [](const Json& j) { (void)Appointment::fromJson(j); };
    // An appointment needs nothing but created_at; even the id may be missing.
    QTest::newRow("appointment minimal") << appointment << R"({"created_at": "2024-05-10T13:45:10.250Z"})" << true;
    QTest::newRow("appointment without created_at") << appointment << R"({"id": 1})" << false;
    // created_at must carry a fraction of a second. The block rows below accept times without one,
    // so the two date rules must not be merged.
    QTest::newRow("appointment created_at without fraction")
        << appointment << R"({"created_at": "2024-05-10T13:45:10Z"})" << false;
    QTest::newRow("appointment id as text")
        << appointment << R"({"id": "1", "created_at": "2024-05-10T13:45:10.250Z"})" << false;
    // started_at is kept as unparsed text, but it still has to be text.
    QTest::newRow("appointment started_at as number")
        << appointment << R"({"started_at": 5, "created_at": "2024-05-10T13:45:10.250Z"})" << false;

    const Reader block = [](const Json& j) { (void)ScheduleBlock::fromJson(j); };
    // Both required times, shared by rows that test another field, so that a refusal there can't
    // come from a missing time.
    const QString span = R"("started_at": "2024-05-10T12:00:00Z", "ended_at": "2024-05-10T13:00:00Z")";
    // + binds tighter than <<, so the body is joined first and enters the row as one value.
    QTest::newRow("block minimal") << block << "{\"id\": 1, " + span + "}" << true;
    QTest::newRow("block without id") << block << "{" + span + "}" << false;
    QTest::newRow("block without start") << block << R"({"id": 1, "ended_at": "2024-05-10T13:00:00Z"})" << false;
    QTest::newRow("block without end") << block << R"({"id": 1, "started_at": "2024-05-10T13:00:00Z"})" << false;
    QTest::newRow("block start not a date") << block << R"({"id": 1, "started_at": "meio-dia",
        "ended_at": "2024-05-10T13:00:00Z"})"
                                            << false;
    QTest::newRow("block all_day as text") << block << "{\"id\": 1, \"all_day\": \"true\", " + span + "}" << false;
    QTest::newRow("block professional as text")
        << block << "{\"id\": 1, \"professional_id\": \"2\", " + span + "}" << false;

    const Reader row = [](const Json& j) { (void)SalePerProfessional::fromJson(j); };
    // JSON numbers keep their kind: 0.0 is a real and 0 an integer. Report totals take reals only,
    // so the next row is refused although the value is equal.
    QTest::newRow("report row real zero") << row << R"({"services_total": 0.0, "products_total": 12.5})" << true;
    QTest::newRow("report row integer zero") << row << R"({"services_total": 0})" << false;
    QTest::newRow("report row text total") << row << R"({"products_total": "12.5"})" << false;
    // An object is refused even when empty, whereas a null list is read as an empty one in
    // reportsHoldTheirListsAsSent().
    QTest::newRow("report row payments not a list") << row << R"({"payments": {}})" << false;

    const Reader items = [](const Json& j) { (void)ItemPerProfessional::fromJson(j); };
    // Here the rule for total is the reverse of the report rows: the integer 3 is read and 3.0 is
    // refused.
    QTest::newRow("items report") << items << R"({"total": 3, "professionals": [], "items": [],
        "professionals_total": []})"
                                  << true;
    QTest::newRow("items report without items")
        << items << R"({"professionals": [], "professionals_total": []})" << false;
    QTest::newRow("items report total as real") << items << R"({"total": 3.0, "professionals": [], "items": [],
        "professionals_total": []})" << false;
}

void TestModelsAgenda::recordKinds()
{
    QFETCH(Reader, reader);
    QFETCH(QString, body);
    QFETCH(bool, ok);
    QCOMPARE(reads(body, reader), ok);
}

void TestModelsAgenda::appointmentHoldsTimesAsSentAndReadsCreationByPattern()
{
    // The first started_at is no date at all and must still come through, since only created_at is
    // parsed.
    const auto list = appointmentsFromJsonArray(Json::parse(
        R"([{"id": 5, "status": "SCHEDULED", "started_at": "amanhã cedo", "ended_at": "2024-05-10T14:00:00.000Z",
             "created_at": "2024-05-10T13:45:10.250Z"},
            {"id": 6, "user_name": "Rita", "changes_to_text": "<b>Status</b>",
             "created_at": "2024-05-09T08:00:00.000-03:00"}])"));
    QCOMPARE(list.size(), std::size_t(2));
    // The empty fallback makes an absent value fail the comparison, with no access to an empty
    // optional.
    QCOMPARE(list[0].startedAt.value_or(QString()), QStringLiteral("amanhã cedo"));
    QCOMPARE(list[0].endedAt.value_or(QString()), QStringLiteral("2024-05-10T14:00:00.000Z"));
    // The zone is ignored: 13:45 as written, not converted from UTC.
    QCOMPARE(list[0].createdAt->time(), QTime(13, 45, 10, 250));
    // Markup in the text is neither stripped nor escaped by the reader.
    QCOMPARE(list[1].changesToText.value_or(QString()), QStringLiteral("<b>Status</b>"));

    // The first element reads well and the second lacks created_at. The error must reach the
    // caller, with no shortened list returned.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError,
        appointmentsFromJsonArray(Json::parse(R"([{"id": 5, "created_at": "2024-05-10T13:45:10.250Z"}, {"id": 6}])")));
}

void TestModelsAgenda::appointmentBuiltInCode()
{
    // The first two arguments are both integers, id and then professional id, so the compiler
    // would not notice a swap. The different values 7 and 2 let the checks below notice it.
    const Appointment a = Appointment::build(7, 2, QStringLiteral("[BLOCK] Almoço"), QStringLiteral("BLOCKED"),
        QStringLiteral("2024-05-10T12:00:00.000"), QStringLiteral("2024-05-10T13:00:00.000"));
    QCOMPARE(a.id.value_or(0), 7);
    QCOMPARE(a.professionalId.value_or(0), 2);
    // An appointment built in code has no creation time, although one read from JSON must have it.
    QVERIFY(!a.customerId && !a.serviceId && !a.createdAt);
    const Json j = a.toJson();
    QCOMPARE(j["status"], Json("BLOCKED"));
    // An absent time is written as a null key, not left out.
    QCOMPARE(j["created_at"], Json(nullptr));
    // An object with sorted keys would begin with "created_at", before "id", so this also checks
    // that keys keep the order they were written in.
    QCOMPARE(j.begin().key(), std::string("id"));
}

void TestModelsAgenda::blockDefaultsAndTimes()
{
    // The first block sends null for its optional fields, which must read as no professional, an
    // empty reason and not all day. Its end has no fraction, which blocks accept.
    const auto blocks = scheduleBlocksFromJsonArray(Json::parse(
        R"([{"id": 1, "started_at": "2024-05-10T15:00:00.000Z", "ended_at": "2024-05-10T16:30:00Z",
             "professional_id": null, "reason": null, "all_day": null},
            {"id": 2, "started_at": "2024-05-10T09:00:00", "ended_at": "2024-05-10T10:00:00",
             "professional_id": 4, "reason": "[BLOCK] Curso", "all_day": true}])"));
    QCOMPARE(blocks.size(), std::size_t(2));
    const ScheduleBlock& utc = blocks[0];
    QVERIFY(!utc.professionalId);
    // A null and an empty QString compare equal, so this accepts either.
    QCOMPARE(utc.reason, QString());
    QVERIFY(!utc.allDay);
    // "Z" names UTC and the block holds it so; 15:00 UTC is noon in São Paulo.
    QCOMPARE(utc.startedAt.timeSpec(), Qt::UTC);
    QCOMPARE(utc.startedAt.time(), QTime(15, 0));
    // QDateTime compares instants, so the UTC value equals local noon. That is why timeSpec() has
    // a check of its own.
    QCOMPARE(utc.startedAt, QDateTime(QDate(2024, 5, 10), QTime(12, 0)));
    QCOMPARE(utc.endedAt.timeSpec(), Qt::UTC);
    QCOMPARE(utc.endedAt.time(), QTime(16, 30));
    // Without a zone the text is local time already.
    QCOMPARE(blocks[1].startedAt, QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    QCOMPARE(blocks[1].startedAt.timeSpec(), Qt::LocalTime);
    QCOMPARE(blocks[1].professionalId.value_or(0), 4);
    QVERIFY(blocks[1].allDay);

    // The record made from a block turns its times into local ones: 15:00 UTC becomes 12:00.
    const ScheduleBlockRecord model = ScheduleBlockRecord::fromBlock(utc);
    QCOMPARE(model.id, 1);
    QCOMPARE(model.start.time(), QTime(12, 0));
    QCOMPARE(model.start.timeSpec(), Qt::LocalTime);
}

void TestModelsAgenda::writtenTimes()
{
    // The 50 milliseconds show that the fraction is padded to three digits: .050, not .50.
    const QDateTime noon(QDate(2024, 5, 10), QTime(12, 0, 0, 50));
    QCOMPARE(dates::toUtcIsoMs(noon), QStringLiteral("2024-05-10T15:00:00.050Z"));
    QCOMPARE(dates::toLocalIsoMs(noon), QStringLiteral("2024-05-10T12:00:00.050"));
    // A UTC value is converted to local before it is written, so both forms of the same instant
    // give the same text.
    QCOMPARE(dates::toLocalIsoMs(noon.toUTC()), QStringLiteral("2024-05-10T12:00:00.050"));
    // What is written reads back as the same instant.
    QCOMPARE(dates::parseIso(dates::toUtcIsoMs(noon)).value(), noon);
    // A value read with "Z" is written back with it, unshifted.
    const QDateTime read = dates::parseIso(QStringLiteral("2024-05-01T13:00:00.000Z")).value();
    // The two text forms differ only in the separator, a space here and a T in the next line.
    QCOMPARE(dates::toDefaultText(read), QStringLiteral("2024-05-01 13:00:00.000Z"));
    QCOMPARE(dates::toIsoText(read), QStringLiteral("2024-05-01T13:00:00.000Z"));
}

// The comparison is case-sensitive, unlike the search, where "open" finds a tab whose status is
// OPEN.
void TestModelsAgenda::tabIsOpenOnlyWhenUpperCaseOpen()
{
    Tab tab;
    tab.status = QStringLiteral("OPEN");
    QVERIFY(tab.isOpen());
    tab.status = QStringLiteral("open");
    QVERIFY(!tab.isOpen());
    tab.status = QStringLiteral("DONE");
    QVERIFY(!tab.isOpen());
}

// The rows search one tab, filled in tabFilter(). Those that expect false mostly join the end of
// one field to the start of the next, which a plain concatenation of the fields would wrongly
// match.
void TestModelsAgenda::tabFilter_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("matches");
    QTest::newRow("empty matches all") << "" << true;
    QTest::newRow("customer name any case") << "ab" << true;
    QTest::newRow("upper-case search") << "ABEL" << true;
    QTest::newRow("professional name") << "bruna" << true;
    QTest::newRow("note") << "sem gelo" << true;
    QTest::newRow("status") << "open" << true;
    QTest::newRow("daily number") << "07" << true;
    // The sale id is searched as text: "12" is found inside 3120.
    QTest::newRow("sale id digits") << "12" << true;
    QTest::newRow("accents count") << "joao" << false;
    // The customer name starts with "AB", so this row would also match if the fields were joined
    // with a space.
    QTest::newRow("not trimmed") << " ab" << false;
    QTest::newRow("nothing") << "xyz" << false;
    QTest::newRow("whole field") << "café sem gelo" << true;
    QTest::newRow("last field to its end") << "3120" << true;
    // "07" is the daily number and "c" the first letter of the note "Café".
    QTest::newRow("daily number into note") << "07c" << false;
    QTest::newRow("note into status") << "geloopen" << false;
    QTest::newRow("status into customer") << "nab" << false;
    // The professional "Bruna" is followed by sale 3120, so only a break between them keeps
    // "bruna3" from matching.
    QTest::newRow("professional into sale id") << "bruna3" << false;
    // The capital dotted İ that ends the customer name folds to two characters, i and U+0307.
    // Field limits must therefore be measured on the folded text, not on the original lengths.
    QTest::newRow("after a field that folds longer") << "i\u0307" << true;
    // The b would come from "Bruna", the next field, so a limit off by one character would let
    // this match.
    QTest::newRow("across a field that folds longer") << "i\u0307b" << false;
}

void TestModelsAgenda::tabFilter()
{
    QFETCH(QString, search);
    QFETCH(bool, matches);
    Tab tab;
    tab.id = QStringLiteral("55");
    tab.dailyNumber = QStringLiteral("07");
    tab.note = QStringLiteral("Café sem gelo");
    tab.status = QStringLiteral("OPEN");
    tab.customerName = QStringLiteral("ABel João İ");
    tab.professionalName = QStringLiteral("Bruna");
    tab.saleId = 3120;
    // Asked before foldSearchText(), so the filter has to work on a tab whose search text was
    // never prepared.
    QCOMPARE(tab.matchesFilter(search), matches);
    // The fold a keystroke reads, made once for the record, gives the same answers.
    tab.foldSearchText();
    QCOMPARE(tab.searchText.contains(TabSearchNeedle(search)), matches);

    // A tab without names or sale still filters, on what it has.
    Tab bare;
    bare.dailyNumber = QStringLiteral("12");
    QCOMPARE(bare.matchesFilter(QStringLiteral("12")), true);
    QCOMPARE(bare.matchesFilter(QStringLiteral("ab")), false);
}

// Expected values are positions in the list of four tabs filled in tabListSearch(), in ascending
// order.
void TestModelsAgenda::tabListSearch_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("empty") << "" << QList<int> {0, 1, 2, 3};
    QTest::newRow("in two tabs") << "ana" << QList<int> {0, 3};
    QTest::newRow("one letter") << "1" << QList<int> {2, 3};
    // The first tab holds this letter in "Café" and twice in "Ana", yet its position appears once.
    QTest::newRow("twice in one tab") << "a" << QList<int> {0, 2, 3};
    QTest::newRow("last field of the last tab") << "ana p" << QList<int> {3};
    QTest::newRow("across fields of a tab") << "openana" << QList<int> {};
    // The first tab ends in "Ana", the second has no text and the third starts with "12": an empty
    // tab between them must not join its neighbours.
    QTest::newRow("across an empty tab") << "ana12" << QList<int> {};
    // Sale 55 ends the third tab and "13" starts the fourth.
    QTest::newRow("across two tabs") << "5513" << QList<int> {};
    // Found in OPEN and DONE. The é of "Café" is another letter and does not count.
    QTest::newRow("past a match across tabs") << "e" << QList<int> {0, 2};
    QTest::newRow("nowhere") << "zz" << QList<int> {};
}

// The whole list laid end to end finds the tabs each tab finds on its own, never a match running into the next tab.
void TestModelsAgenda::tabListSearch()
{
    QFETCH(QString, search);
    QFETCH(QList<int>, expected);
    std::vector<Tab> tabs(4);
    tabs[0].dailyNumber = QStringLiteral("07");
    tabs[0].note = QStringLiteral("Café");
    tabs[0].status = QStringLiteral("OPEN");
    tabs[0].customerName = QStringLiteral("Ana");
    // This tab has nothing to find, so it can appear only for the empty search.
    tabs[1].dailyNumber.clear();
    tabs[2].dailyNumber = QStringLiteral("12");
    tabs[2].status = QStringLiteral("DONE");
    tabs[2].professionalName = QStringLiteral("Bruna");
    tabs[2].saleId = 55;
    tabs[3].dailyNumber = QStringLiteral("13");
    tabs[3].customerName = QStringLiteral("Ana P");
    // Each tab gets its folded text before the index is built over the list.
    for (Tab& tab : tabs)
        tab.foldSearchText();
    TabSearchIndex index;
    index.rebuild(tabs);
    // The same unchanged list goes to rebuild() and matching(), since the results are positions in
    // it.
    const std::vector<size_t> found = index.matching(tabs, TabSearchNeedle(search));
    QCOMPARE(QList<int>(found.begin(), found.end()), expected);
    // Each tab is also asked alone, which ties the index to the answers of matchesFilter().
    for (size_t i = 0; i < tabs.size(); ++i)
        QCOMPARE(tabs[i].matchesFilter(search), expected.contains(int(i)));
}

void TestModelsAgenda::reportsHoldTheirListsAsSent()
{
    // The payments hold a bare 7 beside an object: elements are kept without any check of their
    // kind.
    const auto rows = salesPerProfessionalFromJsonArray(Json::parse(
        R"([{"professional_name": "Rita", "sales_count": 3, "services_total": 0.0, "products_total": 12.5,
             "products_services_total": 12.5, "payments": [{"name": "Pix", "total": 12.5}, 7]},
            {"professional_name": "Bia", "payments": null}])"));
    QCOMPARE(rows.size(), std::size_t(2));
    // The fallback of -1 tells a total of 0.0 from an absent one.
    QCOMPARE(rows[0].servicesTotal.value_or(-1), 0.0);
    QCOMPARE(rows[0].payments, Json::parse(R"([{"name": "Pix", "total": 12.5}, 7])"));
    QVERIFY(rows[1].payments.is_array() && rows[1].payments.empty());
    // 1.5 reads and the integer 1 does not, so the second row alone fails the list.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError,
        salesPerProfessionalFromJsonArray(Json::parse(R"([{"services_total": 1.5}, {"services_total": 1}])")));

    // Item keys can be professionals' names, as "Rita" is here, so items stay raw JSON with no
    // fixed fields.
    const ItemPerProfessional report = ItemPerProfessional::fromJson(Json::parse(
        R"({"total": 2, "professionals": ["Rita"], "items": [{"name": "Corte", "Rita": 2}],
            "professionals_total": [2]})"));
    QCOMPARE(report.total.value_or(0), 2);
    QCOMPARE(report.items[0]["name"], Json("Corte"));
    QCOMPARE(report.toJson()["professionals_total"], Json::parse("[2]"));
}

QTEST_GUILESS_MAIN(TestModelsAgenda)
#include "tst_models_agenda.moc"
