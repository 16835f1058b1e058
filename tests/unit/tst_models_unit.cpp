/*
 * Pins down how a Unit is read from JSON, which fiscal settings it ends up with, and what leaves
 * it again. One group of tests feeds small JSON bodies through Unit::fromJson and checks either
 * the JsonTypeError or the values read. Another starts from the fixture kFullUnit and follows it
 * through toJson and through the cleaning functions that work on raw JSON, checking that the three
 * credentials are gone and the rest survives. The last covers lists, where one bad record fails
 * the whole read. The tests share constant fixtures only, so they can run in any order.
 */
#include "app/models/unit.h"
#include "json_test_helpers.h"

#include <QtTest>

// Declared before the JSON fixtures: moc does not read past their raw strings reliably.
class TestModelsUnit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wrongKindFailsTheRead_data();
    void wrongKindFailsTheRead();
    void fiscalSettingsAreChosenAndDefaulted_data();
    void fiscalSettingsAreChosenAndDefaulted();
    void printerGettersRefuseNonText();
    void storedFormLeavesCredentialsOut();
    void defaultUnitEnablesNothing();
    void rawUnitsLoseOnlyTheCredentials();
    void unitListFailsAsAWhole();
};

namespace {

Json parseText(const char* text) { return json::parse(QByteArray(text)); }

// The three credential values contain the word SECRET, so a single text search finds a leak under
// any key. A credential added here needs the same word, or that search will miss it. The fiscal
// keys are spelled once in upper case and once in lower case so that both spellings are read, and
// "extra" stands for a key the model does not know.
const char* const kFullUnit = R"({
    "id": 3, "env_id": 2, "name": "Brisanel Centro", "sat_sign_ac": "SIGN-SECRET",
    "federal_tax_id": "12345678000199", "state_tax_id": "123456", "printer_model": "EPSON",
    "state_name": "SP", "csc_id": "1", "csc_token": "CSC-SECRET", "sat_activation_code": "ACT-SECRET",
    "sat_model": "TANCA", "primary_color": "#00374B", "secondary_color": "#FFAA00",
    "logo_url": "https://cdn.example/logo.png", "fiscal": true, "is_using_sat": false, "auto_issue": true,
    "NFCE": {"enabled": true, "emission_mode": "AUTO",
             "post_actions": {"printer_id": "EPSON TM-T20", "print_behavior": "AUTO"}},
    "nfse": {"enabled": false, "emission_mode": "MANUAL"},
    "extra": "kept by the raw copy"
})";

} // namespace

void TestModelsUnit::wrongKindFailsTheRead_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");
    QTest::newRow("full unit") << QString::fromUtf8(kFullUnit) << true;
    QTest::newRow("empty object") << R"({})" << true;
    // For these fields null counts the same as a missing key, so it is not a wrong kind.
    QTest::newRow("every field null") << R"({"id": null, "name": null, "fiscal": null, "NFCE": null})" << true;
    QTest::newRow("id as text") << R"({"id": "3"})" << false;
    // 3.0 is a whole number in value but is still refused: what counts is the kind of number
    // written, not whether it would fit an integer.
    QTest::newRow("id as real") << R"({"id": 3.0})" << false;
    QTest::newRow("env_id as text") << R"({"env_id": "2"})" << false;
    QTest::newRow("name as number") << R"({"name": 7})" << false;
    QTest::newRow("csc_token as number") << R"({"csc_token": 123})" << false;
    QTest::newRow("primary_color as number") << R"({"primary_color": 255})" << false;
    QTest::newRow("fiscal as text") << R"({"fiscal": "true"})" << false;
    QTest::newRow("is_using_sat as integer") << R"({"is_using_sat": 1})" << false;
    QTest::newRow("auto_issue as text") << R"({"auto_issue": "false"})" << false;
    // A wrong kind inside the settings fails the whole unit, not just that block.
    QTest::newRow("settings enabled as text") << R"({"NFCE": {"enabled": "true"}})" << false;
    QTest::newRow("settings emission_mode as number") << R"({"nfse": {"emission_mode": 1}})" << false;
    QTest::newRow("settings post_actions as list") << R"({"NFSE": {"post_actions": []}})" << false;
    // Settings that are not an object are treated as absent, unlike a wrong kind inside them:
    // "NFCE": "yes" reads well, "post_actions": [] does not.
    QTest::newRow("settings as text are just absent") << R"({"NFCE": "yes"})" << true;
    QTest::newRow("settings as list are just absent") << R"({"nfse": [1]})" << true;
    // The list holds a valid unit, yet it is not unwrapped.
    QTest::newRow("not an object") << R"([{"id": 1}])" << false;
}

void TestModelsUnit::wrongKindFailsTheRead()
{
    QFETCH(QString, body);
    QFETCH(bool, ok);
    // Only JsonTypeError turns this to false. Another exception leaves the test instead of passing
    // for a refusal.
    bool read = true;
    try {
        (void)Unit::fromJson(json::parse(body));
    } catch (const JsonTypeError&) {
        read = false;
    }
    QCOMPARE(read, ok);
}

void TestModelsUnit::fiscalSettingsAreChosenAndDefaulted_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("kind");
    // Where this is false the columns after it are filler, because the test returns before
    // comparing them.
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("printerId");
    QTest::addColumn<QString>("printBehavior");

    QTest::newRow("upper case wins over lower case")
        << R"({"NFCE": {"enabled": true, "emission_mode": "MANUAL"}, "nfce": {"enabled": false}})"
        << "nfce" << true << true << "MANUAL"
        << ""
        << "";
    // The key is chosen by being there, not by having a usable value: "NFCE" exists, so its null
    // is taken and "nfce" is never consulted.
    QTest::newRow("upper case null hides a valid lower case") << R"({"NFCE": null, "nfce": {"enabled": true}})"
                                                              << "nfce" << false << false << ""
                                                              << ""
                                                              << "";
    QTest::newRow("upper case empty hides a valid lower case") << R"({"NFSE": {}, "nfse": {"enabled": true}})"
                                                               << "nfse" << false << false << ""
                                                               << ""
                                                               << "";
    QTest::newRow("lower case alone is read")
        << R"({"nfse": {"enabled": true, "post_actions": {"printer_id": "P1", "print_behavior": "MANUAL"}}})"
        << "nfse" << true << true << "AUTO"
        << "P1"
        << "MANUAL";
    QTest::newRow("empty object means no settings") << R"({"NFSE": {}})"
                                                    << "nfse" << false << false << ""
                                                    << ""
                                                    << "";
    QTest::newRow("enabled alone takes the defaults") << R"({"NFSE": {"enabled": true}})"
                                                      << "nfse" << true << true << "AUTO"
                                                      << ""
                                                      << "";
    // An object with three null values is not an empty one, so the settings are present; enabled
    // falls back to false and the mode to AUTO.
    QTest::newRow("null values take the defaults")
        << R"({"NFCE": {"enabled": null, "emission_mode": null, "post_actions": null}})"
        << "nfce" << true << false << "AUTO"
        << ""
        << "";
    // The default replaces a missing or null mode only. An empty string is a value and stays.
    QTest::newRow("empty emission mode is kept") << R"({"NFCE": {"emission_mode": ""}})"
                                                 << "nfce" << true << false << ""
                                                 << ""
                                                 << "";
    QTest::newRow("null printer keys read as empty")
        << R"({"NFCE": {"post_actions": {"printer_id": null, "print_behavior": null}}})"
        << "nfce" << true << false << "AUTO"
        << ""
        << "";
}

void TestModelsUnit::fiscalSettingsAreChosenAndDefaulted()
{
    QFETCH(QString, body);
    QFETCH(QString, kind);
    QFETCH(bool, present);
    QFETCH(bool, enabled);
    QFETCH(QString, mode);
    QFETCH(QString, printerId);
    QFETCH(QString, printBehavior);

    const Unit unit = Unit::fromJson(json::parse(body));
    // Anything other than "nfce" selects nfse, so a new row has to spell its kind exactly.
    const std::optional<FiscalDocConfig>& settings = kind == QLatin1String("nfce") ? unit.nfce : unit.nfse;
    QCOMPARE(settings.has_value(), present);
    if (!settings)
        return;
    QCOMPARE(settings->enabled, enabled);
    QCOMPARE(settings->emissionMode, mode);
    // Holds even when post_actions was null or missing, so the getters below have an object to
    // look in.
    QVERIFY(settings->postActions.is_object());
    QCOMPARE(settings->printerId(), printerId);
    QCOMPARE(settings->printBehavior(), printBehavior);
}

void TestModelsUnit::printerGettersRefuseNonText()
{
    // Reading succeeds although both printer values are of the wrong kind: the contents of
    // post_actions are kept as they came and checked when a getter asks for them.
    const Unit unit
        = Unit::fromJson(parseText(R"({"NFCE": {"post_actions": {"printer_id": 5, "print_behavior": true}}})"));
    QVERIFY(unit.nfce);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, (void)unit.nfce->printerId());
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, (void)unit.nfce->printBehavior());
}

void TestModelsUnit::storedFormLeavesCredentialsOut()
{
    const Unit unit = Unit::fromJson(json::parse(QString::fromUtf8(kFullUnit)));
    // The credentials stay available in memory for this run.
    QCOMPARE(unit.cscToken, QStringLiteral("CSC-SECRET"));
    QCOMPARE(unit.satActivationCode, QStringLiteral("ACT-SECRET"));
    QCOMPARE(unit.satSignAc, QStringLiteral("SIGN-SECRET"));

    const Json stored = unit.toJson();
    // The names are not in alphabetical order, so the comparison fixes the order written as well
    // as the set. csc_id stays, being no credential, and the settings read from "nfse" come out
    // under "NFSE".
    QCOMPARE(keysOf(stored),
        QStringList({"id", "name", "is_using_sat", "env_id", "federal_tax_id", "state_tax_id", "printer_model",
            "state_name", "csc_id", "fiscal", "auto_issue", "sat_model", "primary_color", "secondary_color", "logo_url",
            "NFCE", "NFSE"}));
    const QByteArray text = json::dump(stored);
    QVERIFY(!text.contains("SECRET"));
    QCOMPARE(keysOf(stored["NFCE"]), QStringList({"enabled", "emission_mode", "post_actions"}));
    QCOMPARE(stored["NFCE"]["post_actions"]["printer_id"], Json("EPSON TM-T20"));
    QCOMPARE(stored["NFSE"]["emission_mode"], Json("MANUAL"));

    // Read back, the stored form gives the same unit less its credentials.
    const Unit again = Unit::fromJson(stored);
    QCOMPARE(again.id, unit.id);
    QCOMPARE(again.envId, unit.envId);
    QCOMPARE(again.primaryColor, unit.primaryColor);
    QCOMPARE(again.logoUrl, unit.logoUrl);
    QCOMPARE(again.autoIssue, unit.autoIssue);
    // The credentials come back unset, not as empty text.
    QVERIFY(!again.cscToken && !again.satActivationCode && !again.satSignAc);
    QVERIFY(again.nfce && again.nfce->enabled);
    QCOMPARE(again.nfce->printBehavior(), QStringLiteral("AUTO"));
    QVERIFY(again.nfse && !again.nfse->enabled);
    // Writing the re-read unit gives the same JSON, so repeated saving and loading does not drift.
    QCOMPARE(again.toJson(), stored);
}

void TestModelsUnit::defaultUnitEnablesNothing()
{
    const Unit unit;
    QVERIFY(!unit.nfce);
    QVERIFY(!unit.nfse);
    const Json stored = unit.toJson();
    // The same 17 keys as in the stored form above, written as null instead of being left out. The
    // count also keeps the loop below from passing on an empty object.
    QCOMPARE(stored.size(), std::size_t(17));
    for (const auto& value : stored)
        QVERIFY(value.is_null());
}

void TestModelsUnit::rawUnitsLoseOnlyTheCredentials()
{
    const Json raw = json::parse(QString::fromUtf8(kFullUnit));
    Json list = Json::array();
    list.push_back(raw);
    // Has one credential of the three, so the cleaning must cope with the other two being absent;
    // just {"id":4} is left.
    list.push_back(parseText(R"({"id": 4, "csc_token": "X"})"));

    const Json cleaned = unitsJsonWithoutCredentials(list);
    QCOMPARE(cleaned.size(), std::size_t(2));
    QVERIFY(!json::dump(cleaned).contains("SECRET"));
    QCOMPARE(json::dump(cleaned[1]), QByteArray(R"({"id":4})"));

    // Everything else stays as sent, in the order sent, unknown keys included.
    Json expected = raw;
    // expected is a copy, so raw still holds its credentials when it is cleaned on its own below.
    expected.erase("csc_token");
    expected.erase("sat_activation_code");
    expected.erase("sat_sign_ac");
    QCOMPARE(json::dump(cleaned[0]), json::dump(expected));
    QCOMPARE(json::dump(unitJsonWithoutCredentials(raw)), json::dump(expected));
    // The cleaned list must still be readable as units.
    QCOMPARE(unitsFromJsonArray(cleaned).size(), std::size_t(2));
}

void TestModelsUnit::unitListFailsAsAWhole()
{
    // An empty list is a valid answer, not an error.
    QVERIFY(unitsFromJsonArray(Json::array()).empty());
    const auto units = unitsFromJsonArray(parseText(R"([{"id": 1, "name": "A"}, {"id": 2, "name": "B"}])"));
    QCOMPARE(units.size(), std::size_t(2));
    QCOMPARE(units[1].name, QStringLiteral("B"));

    // The first record is good and the second is not: the call throws and hands back no partial
    // list.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, unitsFromJsonArray(parseText(R"([{"id": 1}, {"id": "2"}])")));
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, unitsFromJsonArray(parseText(R"([{"id": 1}, 2])")));
    // A wrapped list is refused even when empty, so the caller has to take it out of its object
    // first.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, unitsFromJsonArray(parseText(R"({"units": []})")));
}

// Runs without a GUI application, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestModelsUnit)
#include "tst_models_unit.moc"
