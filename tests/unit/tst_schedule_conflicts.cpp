/*
 * Checks the rules for saving an appointment or a schedule block: which existing records a new
 * entry collides with, how start and end come from a time and a duration, how a stored record is
 * loaded for editing, and which required fields are reported. Most tests pair a table of rows with
 * a short body that fetches one row, calls the scheduling code and compares results. Rows describe
 * times as short texts, which the helpers turn into local date-times or into JSON records. The
 * time zone is pinned once before any row is built, because these date-times are all local.
 */
#include "app/controllers/appointment_save.h"
#include "app/helpers/schedule_conflicts.h"
#include "support/time_zone.h"

#include <QtTest>

namespace {

// "d 10:00": today (2025-03-05) at 10:00 local; "d-1 10:00" the day before, "d+1" the day after.
QDateTime at(const QString& text)
{
    // The text needs exactly this shape, since both parts are indexed unchecked. For "d-1 10:00",
    // dropping the "d" leaves "-1", so the date becomes 2025-03-04; a bare "d" has no number to
    // parse and is handled apart as shift 0.
    const QStringList parts = text.split(u' ');
    const QDate today(2025, 3, 5);
    const int shift = parts[0] == QLatin1String("d") ? 0 : parts[0].mid(1).toInt();
    return QDateTime(today.addDays(shift), QTime::fromString(parts[1], QStringLiteral("HH:mm")));
}

// Local date-times print without an offset, for example 2025-03-05T08:00:00.000. The same form
// shows up in the expected console lines, so changing the format here would break those rows too.
QString local(const QString& text) { return at(text).toString(Qt::ISODateWithMs); }

// Goes through the JSON parser instead of setting fields, so the records under test are read the
// way JSON input is.
Appointment appointment(
    qint64 id, qint64 professional, const QString& from, const QString& to, const char* status = "SCHEDULED")
{
    return Appointment::fromJson(Json {{"id", id}, {"professional_id", professional}, {"status", status},
        {"started_at", local(from).toStdString()}, {"ended_at", local(to).toStdString()},
        {"created_at", "2025-03-01T10:00:00.000Z"}});
}

ScheduleBlock block(
    qint64 id, std::optional<qint64> professional, const QString& from, const QString& to, bool allDay = false)
{
    Json j = {{"id", id}, {"started_at", local(from).toStdString()}, {"ended_at", local(to).toStdString()},
        {"all_day", allDay}};
    // Without a professional the key is left out entirely, which differs from sending 0. The
    // conflict table has a row for each form, and both are expected to act as a global block.
    if (professional)
        j["professional_id"] = *professional;
    return ScheduleBlock::fromJson(j);
}

using Appointments = std::vector<Appointment>;
using Blocks = std::vector<ScheduleBlock>;
using Kind = ScheduleConflicts::Entry::Kind;

} // namespace

// These declarations have to stand at global scope and ahead of the addColumn and QFETCH calls
// that carry the types through the test tables.
Q_DECLARE_METATYPE(Appointments)
Q_DECLARE_METATYPE(Blocks)
Q_DECLARE_METATYPE(ScheduleConflicts::Entry)

class TestScheduleConflicts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot before the other data and test slots, so at() already works in the
    // pinned zone when the tables are filled.
    void initTestCase() { pinLocalTimeZone("America/Sao_Paulo"); }
    // Qt Test ties each data slot to its test by the _data suffix. Column names and types must
    // match the QFETCH lines in the test body, or the fetch fails at run time.
    void conflicts_data();
    void conflicts();
    void derivedTimes_data();
    void derivedTimes();
    void editedRecordLoads_data();
    void editedRecordLoads();
    void durationList();
    void checks_data();
    void checks();
};

void TestScheduleConflicts::conflicts_data()
{
    QTest::addColumn<ScheduleConflicts::Entry>("entry");
    QTest::addColumn<Appointments>("appointments");
    QTest::addColumn<Blocks>("blocks");
    QTest::addColumn<bool>("collides");
    QTest::addColumn<QString>("console");

    // The defaults describe a new, timed appointment. Professional 0 stands for everyone, and the
    // edited id counts only together with its kind.
    auto entry = [](const QString& from, const QString& to, qint64 professional, bool allDay = false,
                     std::optional<qint64> edited = std::nullopt, Kind kind = Kind::Appointment) {
        ScheduleConflicts::Entry e;
        e.start = at(from);
        e.end = at(to);
        e.professionalId = professional;
        e.allDay = allDay;
        e.editedId = edited;
        e.editedKind = kind;
        return e;
    };
    const Appointments none;
    const Blocks noBlocks;

    // Spans are half-open: one ending at 10:30 leaves 10:30 free for the next.
    QTest::newRow("touching spans save") << entry("d 10:00", "d 10:30", 7)
                                         << Appointments {appointment(1, 7, "d 10:30", "d 11:00")} << noBlocks << false
                                         << "";
    // A collision with an appointment is expected to carry an empty console line; the texts in
    // this table belong to collisions with blocks.
    QTest::newRow("same professional overlapping")
        << entry("d 10:00", "d 10:30", 7) << Appointments {appointment(1, 7, "d 10:15", "d 11:00")} << noBlocks << true
        << "";
    QTest::newRow("another professional overlapping")
        << entry("d 10:00", "d 10:30", 7) << Appointments {appointment(1, 8, "d 10:15", "d 11:00")} << noBlocks << false
        << "";
    // The spans are identical, so only the status keeps this from colliding.
    QTest::newRow("canceled overlap saves")
        << entry("d 10:00", "d 10:30", 7) << Appointments {appointment(1, 7, "d 10:00", "d 10:30", "CANCELED")}
        << noBlocks << false << "";
    // 10:15 to 10:45 overlaps the stored 10:00 to 10:30, yet the record must not block its own
    // move: the edited id 56 takes it out of the comparison.
    QTest::newRow("edited record moved within its old span")
        << entry("d 10:15", "d 10:45", 7, false, 56) << Appointments {appointment(56, 7, "d 10:00", "d 10:30")}
        << noBlocks << false << "";
    QTest::newRow("global block refuses any professional")
        << entry("d 10:00", "d 10:30", 9) << none << Blocks {block(3, std::nullopt, "d 09:00", "d 12:00")} << true
        << "CONFLITO: bloqueio GLOBAL existente (id 3) conflita com novo evento";
    QTest::newRow("block of professional 0 is global")
        << entry("d 10:00", "d 10:30", 9) << none << Blocks {block(4, 0, "d 10:20", "d 10:40")} << true
        << "CONFLITO: bloqueio GLOBAL existente (id 4) conflita com novo evento";
    // The all-day flag outweighs the stored hours: 15:00 lies well past the 09:00 end and is still
    // refused. The message quotes the stored start, not midnight.
    QTest::newRow("whole-day block refuses 15:00 of its day")
        << entry("d 15:00", "d 15:30", 7) << none << Blocks {block(5, 7, "d 08:00", "d 09:00", true)} << true
        << "CONFLITO: bloqueio dia inteiro do profissional 7 no dia 2025-03-05T08:00:00.000";
    // The flag is off here, and the entry starts half an hour after the block ends at 23:00. A
    // plain overlap test would let it through, so the refusal must come from the block's length.
    QTest::newRow("23-hour block counts as whole-day")
        << entry("d 23:30", "d+1 00:00", 7) << none << Blocks {block(6, 7, "d 00:00", "d 23:00")} << true
        << "CONFLITO: bloqueio dia inteiro do profissional 7 no dia 2025-03-05T00:00:00.000";
    // The block starts on the day before the entry, so comparing start dates alone would miss it.
    // The expected text also pins that it is reported as whole-day, not partial.
    QTest::newRow("48-hour block from yesterday refuses today 12:00")
        << entry("d 12:00", "d 12:30", 7) << none << Blocks {block(7, 7, "d-1 10:00", "d+1 10:00")} << true
        << "CONFLITO: bloqueio dia inteiro do profissional 7 no dia 2025-03-04T10:00:00.000";
    QTest::newRow("partial block of the professional")
        << entry("d 10:00", "d 10:30", 7) << none << Blocks {block(8, 7, "d 10:25", "d 11:00")} << true
        << "CONFLITO: bloqueio parcial do profissional 7 (id 8) conflita";
    QTest::newRow("block of another professional")
        << entry("d 10:00", "d 10:30", 7) << none << Blocks {block(8, 6, "d 10:00", "d 11:00")} << false << "";
    // Here the entry is the whole-day side. A 30-minute block is then reported with the whole-day
    // wording, using that block's own start.
    QTest::newRow("whole day against a 30-minute block that day")
        << entry("d 00:00", "d 23:55", 7, true, std::nullopt, Kind::Block) << none
        << Blocks {block(9, 7, "d 08:00", "d 08:30")} << true
        << "CONFLITO: bloqueio dia inteiro do profissional 7 no dia 2025-03-05T08:00:00.000";
    QTest::newRow("whole day against a 30-minute block the day before")
        << entry("d 00:00", "d 23:55", 7, true, std::nullopt, Kind::Block) << none
        << Blocks {block(9, 7, "d-1 08:00", "d-1 08:30")} << false << "";
    // The block begins at 23:56, one minute after the entry's 23:55 end. Only comparing by
    // calendar day finds it.
    QTest::newRow("whole day against a block at 23:58 that day")
        << entry("d 00:00", "d 23:55", 7, true, std::nullopt, Kind::Block) << none
        << Blocks {block(9, 7, "d 23:56", "d 23:59")} << true
        << "CONFLITO: bloqueio dia inteiro do profissional 7 no dia 2025-03-05T23:56:00.000";
    // Professional 0 on the entry reaches appointments of every professional, here number 3.
    QTest::newRow("new global block against any appointment")
        << entry("d 10:00", "d 11:00", 0, false, std::nullopt, Kind::Block)
        << Appointments {appointment(1, 3, "d 10:30", "d 10:45")} << noBlocks << true << "";
    QTest::newRow("new global block against a professional's block")
        << entry("d 10:00", "d 11:00", 0, false, std::nullopt, Kind::Block) << none
        << Blocks {block(12, 3, "d 10:30", "d 10:45")} << true
        << "CONFLITO: ao criar BLOQUEIO GLOBAL, existe bloqueio existente (id 12)";
    // Appointments and blocks are numbered separately, so an equal id is not the same record. The
    // edited kind is Appointment, and block 56 therefore still counts; the next row shows the
    // matching kind being skipped.
    QTest::newRow("appointment 56 against block 56") << entry("d 10:00", "d 10:30", 7, false, 56, Kind::Appointment)
                                                     << none << Blocks {block(56, 7, "d 10:00", "d 10:30")} << true
                                                     << "CONFLITO: bloqueio parcial do profissional 7 (id 56) conflita";
    QTest::newRow("block 56 edited within its own span")
        << entry("d 10:05", "d 10:25", 7, false, 56, Kind::Block) << none << Blocks {block(56, 7, "d 10:00", "d 10:30")}
        << false << "";
}

void TestScheduleConflicts::conflicts()
{
    QFETCH(ScheduleConflicts::Entry, entry);
    QFETCH(Appointments, appointments);
    QFETCH(Blocks, blocks);
    QFETCH(bool, collides);
    QFETCH(QString, console);
    const auto found = ScheduleConflicts::find(entry, appointments, blocks);
    // QCOMPARE leaves the function on a mismatch. The console text is compared only when a
    // collision was found, so its value in the other rows has no effect.
    QCOMPARE(found.has_value(), collides);
    if (found)
        QCOMPARE(found->consoleLine, console);
}

void TestScheduleConflicts::derivedTimes_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("duration");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // The start moves to 10:05 first and the duration is added afterwards, giving 10:35 and not
    // 10:37.
    QTest::newRow("10:07 for 00:30") << "10:07" << 30 << "d 10:05"
                                     << "d 10:35";
    QTest::newRow("cell at 14:30") << "14:30" << 15 << "d 14:30"
                                   << "d 14:45";
    // From 00:00 to 23:55 is 23 × 60 + 55 = 1435 minutes, so the constant has to hold that value
    // for this row to pass.
    QTest::newRow("whole day") << "00:00" << AppointmentSave::wholeDayDurationMinutes << "d 00:00"
                               << "d 23:55";
    QTest::newRow("crossing midnight ends the next day") << "23:30" << 60 << "d 23:30"
                                                         << "d+1 00:30";
}

void TestScheduleConflicts::derivedTimes()
{
    QFETCH(QString, time);
    QFETCH(int, duration);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const auto span
        = AppointmentSave::derive(QDate(2025, 3, 5), QTime::fromString(time, QStringLiteral("HH:mm")), duration);
    QCOMPARE(span.start, at(start));
    QCOMPARE(span.end, at(end));
}

void TestScheduleConflicts::editedRecordLoads_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("offered"); // the duration is in the list
    QTest::addColumn<QString>("end"); // the end the form keeps
    QTest::addColumn<bool>("blockMode");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<QString>("reason");
    // The 50 stored minutes are shown as 45, a duration the list offers, while the end stays at
    // 22:20. Duration and span may therefore disagree after loading.
    QTest::newRow("21:30 to 22:20") << "d 21:30"
                                    << "d 22:20"
                                    << "SCHEDULED" << QString() << 45 << true << "d 22:20" << false << false << "";
    // 465 minutes is kept as it is although the list has no 07:45 entry, so a loaded duration need
    // not be one of the offered ones.
    QTest::newRow("7 h 45 min") << "d 08:00"
                                << "d 15:45"
                                << "SCHEDULED" << QString() << 465 << false << "d 15:45" << false << false << "";
    // Seven minutes show as 15, the shortest entry in the list, and the stored end of 10:07
    // survives.
    QTest::newRow("7 minutes") << "d 10:00"
                               << "d 10:07"
                               << "SCHEDULED" << QString() << 15 << true << "d 10:07" << false << false << "";
    // The one row whose stored end is not kept: a negative length falls back to 15 minutes and the
    // end becomes 10:15.
    QTest::newRow("end before start") << "d 10:00"
                                      << "d 09:00"
                                      << "SCHEDULED" << QString() << 15 << true << "d 10:15" << false << false << "";
    // 1435 is no multiple of 15 and must still come through unchanged, with the all-day flag set.
    // The "[BLOCK] " prefix is removed from the note shown in the form.
    QTest::newRow("whole-day block") << "d 00:00"
                                     << "d 23:55"
                                     << "BLOCKED"
                                     << "[BLOCK] Folga" << AppointmentSave::wholeDayDurationMinutes << false
                                     << "d 23:55" << true << true << "Folga";
}

void TestScheduleConflicts::editedRecordLoads()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, status);
    QFETCH(QString, note);
    QFETCH(int, duration);
    QFETCH(bool, offered);
    QFETCH(QString, end);
    QFETCH(bool, blockMode);
    QFETCH(bool, allDay);
    QFETCH(QString, reason);
    // A null QString in the row means the record has no note at all, which is why isNull is tested
    // and not isEmpty.
    Appointment record
        = Appointment::build(56, 7, note.isNull() ? std::nullopt : std::optional(note), status, local(from), local(to));
    if (!blockMode) {
        record.customerId = 3;
        record.serviceId = 4;
    }
    const AppointmentSave::Loaded loaded = AppointmentSave::load(record);
    QCOMPARE(loaded.durationMinutes, duration);
    const auto& list = AppointmentSave::durations();
    // Searching for the expected duration is enough, since the loaded one was just compared equal
    // to it.
    QCOMPARE(std::find(list.begin(), list.end(), duration) != list.end(), offered);
    QCOMPARE(loaded.span.start, at(from));
    QCOMPARE(loaded.span.end, at(end));
    QCOMPARE(loaded.date, at(from).date());
    QCOMPARE(loaded.time, at(from).time());
    QCOMPARE(loaded.blockMode, blockMode);
    QCOMPARE(loaded.allDay, allDay);
    QCOMPARE(loaded.note, reason);
}

void TestScheduleConflicts::durationList()
{
    const auto& list = AppointmentSave::durations();
    // Quarter-hour steps from 00:15 to 12:00 make 48 values; leaving out the five labels checked
    // below gives 43.
    QCOMPARE(list.size(), size_t(43));
    QStringList labels;
    for (int minutes : list)
        labels << AppointmentSave::durationLabel(minutes);
    QCOMPARE(labels.first(), QStringLiteral("00:15"));
    QCOMPARE(labels.last(), QStringLiteral("12:00"));
    const qsizetype at730 = labels.indexOf(QStringLiteral("07:30"));
    // If 07:30 were missing, indexOf would return -1 and this would read the first label, 00:15,
    // so the comparison would still fail.
    QCOMPARE(labels.value(at730 + 1), QStringLiteral("08:00"));
    for (const char* missing : {"07:45", "08:45", "09:45", "10:45", "11:45"})
        QVERIFY2(!labels.contains(QLatin1String(missing)), missing);
}

void TestScheduleConflicts::checks_data()
{
    QTest::addColumn<bool>("blockMode");
    QTest::addColumn<std::optional<qint64>>("professional");
    QTest::addColumn<bool>("customerAndService");
    // Expected messages in the order customer, professional, service; an empty text means that
    // field passed.
    QTest::addColumn<QStringList>("texts");
    const QString customer = QStringLiteral("Selecione um cliente");
    const QString professional = QStringLiteral("Selecione um profissional.");
    const QString service = QStringLiteral("Selecione um serviço.");
    QTest::newRow("empty appointment") << false << std::optional<qint64>() << false
                                       << QStringList {customer, professional, service};
    // Professional 0, meaning everyone, is a choice only blocks may make. An appointment with it
    // gets the same message as one with no professional.
    QTest::newRow("appointment for every professional")
        << false << std::optional<qint64>(0) << true << QStringList {"", professional, ""};
    QTest::newRow("complete appointment") << false << std::optional<qint64>(7) << true << QStringList {"", "", ""};
    QTest::newRow("block for every professional")
        << true << std::optional<qint64>(0) << false << QStringList {"", "", ""};
    // No choice is not the same as 0: a block may cover everyone, but that has to be selected.
    // Customer and service are not asked of a block.
    QTest::newRow("block without professional")
        << true << std::optional<qint64>() << false << QStringList {"", professional, ""};
}

void TestScheduleConflicts::checks()
{
    QFETCH(bool, blockMode);
    QFETCH(std::optional<qint64>, professional);
    QFETCH(bool, customerAndService);
    QFETCH(QStringList, texts);
    AppointmentSave::Draft draft;
    draft.blockMode = blockMode;
    draft.professionalId = professional;
    if (customerAndService) {
        draft.customerId = 3;
        draft.serviceId = 4;
    }
    const AppointmentSave::Checks checks = AppointmentSave::validate(draft);
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE((QStringList {checks.customer, checks.professional, checks.service}), texts);
    // Joining without a separator gives an empty string only when all three texts are empty, which
    // is exactly when the draft must pass.
    QCOMPARE(checks.passed(), texts.join(QString()).isEmpty());
}

// Starts the tests with a core application, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestScheduleConflicts)
#include "tst_schedule_conflicts.moc"
