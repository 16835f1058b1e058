/*
 * Drives the unit selection dialog inside a shown root window against a fake back-end, and checks
 * the text and selection helpers behind it row by row. init() builds the back-end, points the
 * settings at it, shows the window and sets a token; tests that need the dialog then go through
 * open() and find its labels by object name. The stored "unitId" in LocalStore is the state both
 * sides share: tests write it before opening the dialog and read it back after a tap. cleanup()
 * takes the window down before the controllers and the back-end.
 */
#include "app/controllers/application_controller.h"
#include "app/helpers/text_masks.h"
#include "app/views/login/unit_card.h"
#include "app/views/login/unit_selection_dialog.h"
#include "platform/app_settings.h"
#include "platform/controller_registry.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using GuiHelpers::layersWith;

namespace {

// A null pointer becomes an absent value, while "" becomes a present but empty string. The tables
// depend on that difference: an absent name is shown as "Unidade", an empty one as nothing.
std::optional<QString> text(const char* value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

// Arguments left out stay absent in the Unit. An empty logo leaves logoUrl unset instead of
// storing an empty address.
Unit unit(qint64 id, const char* name, const char* cnpj = nullptr, const char* state = nullptr,
    const char* color = nullptr, const QString& logo = QString())
{
    Unit u;
    u.id = id;
    u.name = text(name);
    u.federalTaxId = text(cnpj);
    u.stateName = text(state);
    u.primaryColor = text(color);
    if (!logo.isEmpty())
        u.logoUrl = logo;
    return u;
}

// Encodes a small image in memory, so the logo test serves bytes that really decode as PNG. The
// buffer writes into the byte array through a pointer, so the array is declared first and outlives
// it.
QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestUnitSelection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function, and for the table-driven ones
    // around each data row, so a row starts with a new window and back-end.
    void init();
    void cleanup();
    // Qt Test pairs a slot ending in _data with the slot of the same name without the suffix;
    // renaming one of them alone breaks the pair.
    void federalTaxIdShown_data();
    void federalTaxIdShown();
    void countLine_data();
    void countLine();
    void nameAndInitial_data();
    void nameAndInitial();
    void initialSelection_data();
    void initialSelection();
    void cardsShowTheUnitsAndTheStoredSelection();
    void markupInUnitTextsShowsAsTyped();
    void tapStoresTheIdBeforeTheChangeAndCountsOnce();
    void refusedChangeShowsErrorAndKeepsTheChosenId();
    void logoReplacesTheInitialWhenItLoads();

private:
    // The dialog goes to the Navigator and the caller gets a plain pointer to look at; no test
    // deletes it.
    UnitSelectionDialog* open(std::vector<Unit> units)
    {
        auto* dialog = new UnitSelectionDialog(std::move(units));
        Navigator::instance().showDialog(dialog);
        return dialog;
    }

    // Built anew by init(), so canned replies and recorded requests do not carry over from one
    // test to the next.
    std::unique_ptr<BackendFixture> m_fx;
    // Turns null if the window is destroyed earlier, and deleting null in cleanup() does nothing.
    QPointer<RootWindow> m_root;
    // One folder for the whole run, removed with the test object; init() passes its path to the
    // image loader each time.
    QTemporaryDir m_cache;
};

void TestUnitSelection::init()
{
    m_fx = std::make_unique<BackendFixture>();
    // The fake server listens on a port the system picks, so the address must be written again for
    // each new fixture.
    AppSettings::current().apiUrl = m_fx->backend.apiUrl();
    m_root = GuiHelpers::showRoot();
    m_fx->setToken(QStringLiteral("tok-123"));
    NetworkImageLoader::instance().clearMemoryForTests(m_cache.path());
}

void TestUnitSelection::cleanup()
{
    // The window goes first, while the controllers and the back-end that its widgets may still use
    // exist.
    delete m_root;
    ControllerRegistry::instance().clearForTests();
    m_fx.reset();
}

void TestUnitSelection::federalTaxIdShown_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("bare 14 digits") << text("12345678000195") << QStringLiteral("12.345.678/0001-95");
    QTest::newRow("punctuated") << text("12.345.678/0001-95") << QStringLiteral("12.345.678/0001-95");
    // One digit short of the full 14, so no mask applies and the text comes back as stored.
    QTest::newRow("13 digits") << text("1234567800019") << QStringLiteral("1234567800019");
    // With one digit too many the stored punctuation must survive: the result is the original
    // text, not its bare digits.
    QTest::newRow("15 digits, punctuated") << text("12.345.678/0001-951") << QStringLiteral("12.345.678/0001-951");
    // Eleven digits take the other mask, grouped 3-3-3-2.
    QTest::newRow("11 digits, a CPF") << text("12345678901") << QStringLiteral("123.456.789-01");
    QTest::newRow("empty") << text("") << QString();
    QTest::newRow("absent") << std::optional<QString>() << QString();
}

void TestUnitSelection::federalTaxIdShown()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(QString, shown);
    // An absent value goes in as an empty string, so the "absent" and "empty" rows exercise the
    // same call.
    QCOMPARE(TextMasks::formatFederalTaxId(stored.value_or(QString())), shown);
}

void TestUnitSelection::countLine_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("line");
    // Zero takes the singular and the plural starts at 2, so a plain "count is not 1" rule would
    // fail this row.
    QTest::newRow("0") << 0 << QStringLiteral("0 unidade disponível");
    QTest::newRow("1") << 1 << QStringLiteral("1 unidade disponível");
    QTest::newRow("2") << 2 << QStringLiteral("2 unidades disponíveis");
    QTest::newRow("3") << 3 << QStringLiteral("3 unidades disponíveis");
}

void TestUnitSelection::countLine()
{
    QFETCH(int, count);
    QFETCH(QString, line);
    QCOMPARE(UnitChoice::countLine(count), line);
}

void TestUnitSelection::nameAndInitial_data()
{
    QTest::addColumn<std::optional<QString>>("name");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("shown");
    QTest::newRow("name") << text("centro") << QStringLiteral("C") << QStringLiteral("centro");
    // The upper-casing has to work beyond ASCII, and only for the initial: the shown name keeps
    // its small letter.
    QTest::newRow("accented") << text("ética") << QStringLiteral("É") << QStringLiteral("ética");
    // Empty and absent names share the "?" initial, but only the absent one falls back to
    // "Unidade".
    QTest::newRow("empty") << text("") << QStringLiteral("?") << QString();
    QTest::newRow("absent") << std::optional<QString>() << QStringLiteral("?") << QStringLiteral("Unidade");
}

void TestUnitSelection::nameAndInitial()
{
    QFETCH(std::optional<QString>, name);
    QFETCH(QString, initial);
    QFETCH(QString, shown);
    QCOMPARE(UnitChoice::initialOf(name), initial);
    QCOMPARE(UnitChoice::displayName(name), shown);
}

void TestUnitSelection::initialSelection_data()
{
    QTest::addColumn<std::optional<qint64>>("stored");
    QTest::addColumn<int>("selected");
    QTest::newRow("stored id of the second") << std::optional<qint64>(6) << 1;
    // An id that matches no unit falls back to the first card, just as when nothing is stored.
    QTest::newRow("stored id of none") << std::optional<qint64>(99) << 0;
    QTest::newRow("nothing stored") << std::optional<qint64>() << 0;
}

void TestUnitSelection::initialSelection()
{
    QFETCH(std::optional<qint64>, stored);
    QFETCH(int, selected);
    const std::vector<Unit> units {unit(5, "Centro"), unit(6, "Sul"), unit(7, "Norte")};
    // The result is a position in the list, not an id: a stored 6 among the ids 5, 6 and 7 gives
    // 1.
    QCOMPARE(UnitChoice::initialSelection(units, stored), selected);

    // The dialog reads the stored id itself.
    if (stored)
        LocalStore::instance().set(QStringLiteral("unitId"), *stored);
    UnitSelectionDialog* dialog = open(units);
    QCOMPARE(dialog->selectedIndex(), selected);
    // Exactly one card may be marked: for position 1 the three flags are false, true, false.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(dialog->cards().at(i)->isSelected(), i == selected);
    // Without units there is no first card to fall back to, so the answer is -1 whatever is
    // stored.
    QCOMPARE(UnitChoice::initialSelection({}, stored), -1);
}

void TestUnitSelection::cardsShowTheUnitsAndTheStoredSelection()
{
    LocalStore::instance().set(QStringLiteral("unitId"), 6);
    // The three units cover a complete one, one with a name too long for its card and no state,
    // and one with all its texts absent.
    UnitSelectionDialog* dialog = open({unit(5, "Centro", "12345678000195", "São Paulo", "#112233"),
        unit(6, "Unidade Sul com um nome comprido que não cabe em duas linhas do cartão", "123", nullptr, "#AA0000"),
        unit(7, nullptr)});
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("unitDialogCountLabel"))->text(),
        QStringLiteral("3 unidades disponíveis"));
    const QList<UnitCard*> cards = dialog->cards();
    QCOMPARE(cards.size(), 3);
    QCOMPARE(
        cards[0]->findChild<QLabel*>(QStringLiteral("unitCnpjLabel"))->text(), QStringLiteral("12.345.678/0001-95"));
    QCOMPARE(cards[0]->findChild<QLabel*>(QStringLiteral("unitStateLabel"))->text(), QStringLiteral("São Paulo"));
    // Three digits fit neither mask, so the value is shown as stored.
    QCOMPARE(cards[1]->findChild<QLabel*>(QStringLiteral("unitCnpjLabel"))->text(), QStringLiteral("123"));
    // An absent text has no label at all, rather than an empty one, so findChild() returns null.
    QVERIFY(!cards[1]->findChild<QLabel*>(QStringLiteral("unitStateLabel")));
    QVERIFY(!cards[2]->findChild<QLabel*>(QStringLiteral("unitCnpjLabel")));
    QCOMPARE(cards[2]->findChild<QLabel*>(QStringLiteral("unitNameLabel"))->text(), QStringLiteral("Unidade"));
    QCOMPARE(cards[2]->findChild<UnitAvatar*>()->initial(), QStringLiteral("?"));

    // At most two lines, the second cut with an ellipsis.
    const QString longName = cards[1]->findChild<QLabel*>(QStringLiteral("unitNameLabel"))->text();
    QVERIFY(longName.count(QLatin1Char('\n')) <= 1);
    QVERIFY(longName.endsWith(QChar(0x2026)));

    QVERIFY(cards[1]->isSelected());
    // isVisible() is true only when the parents are shown too, so this check needs the dialog to
    // be on screen in the root window.
    QVERIFY(cards[1]->findChild<QLabel*>(QStringLiteral("unitCheckIcon"))->isVisible());
    QVERIFY(!cards[0]->findChild<QLabel*>(QStringLiteral("unitCheckIcon"))->isVisible());
    // The value is in alpha, red, green, blue order: "#AA0000" with full opacity in front.
    QCOMPARE(cards[1]->color(), QColor::fromRgba(0xFFAA0000));
    // Two cards a row, 14 apart, all inside the dialog's bounds.
    QCOMPARE(cards[0]->width(), 295);
    QCOMPARE(cards[0]->y(), cards[1]->y());
    // With the first card at x = 0, the second would start at 295 + 14 = 309. Two such cards and
    // the gap take 604 of the 680 allowed.
    QCOMPARE(cards[1]->x() - cards[0]->x() - cards[0]->width(), 14);
    // The third card does not fit beside the other two and wraps to the next row.
    QVERIFY(cards[2]->y() > cards[0]->y());
    QVERIFY(dialog->width() <= 680 && dialog->height() <= 600);
}

void TestUnitSelection::markupInUnitTextsShowsAsTyped()
{
    const QString markup = QStringLiteral("<b>x</b>");
    // The same markup goes into name, tax id and state, so each of the three labels is tried.
    UnitSelectionDialog* dialog = open({unit(5, "<b>x</b>", "<b>x</b>", "<b>x</b>"), unit(6, "Sul")});
    UnitCard* card = dialog->cards().at(0);
    const auto* name = card->findChild<QLabel*>(QStringLiteral("unitNameLabel"));
    QCOMPARE(name->text(), markup);
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("unitCnpjLabel"))->text(), markup);
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("unitStateLabel"))->text(), markup);
    // text() returns the raw string even when a label renders it as rich text, so the comparisons
    // above cannot tell the two apart; this check on the labels does.
    QVERIFY(GuiHelpers::labelsArePlain(dialog));
    // The tooltip used to render the name's markup.
    QCOMPARE(GuiHelpers::toolTipAsShown(name), markup);
}

void TestUnitSelection::tapStoresTheIdBeforeTheChangeAndCountsOnce()
{
    // Starting from 5 and tapping the unit with id 7 makes the stored 7 below attributable to the
    // tap.
    LocalStore::instance().set(QStringLiteral("unitId"), 5);
    Json reply = Json::object();
    reply["unit"] = Json::object();
    reply["unit"]["id"] = 7;
    reply["accesses"] = Json::object();
    m_fx->backend.onJson("POST", QStringLiteral("/users/change_unit"), 200, reply);
    UnitSelectionDialog* dialog = open({unit(5, "Centro"), unit(6, "Sul"), unit(7, "Norte")});
    // The card may be destroyed along with the dialog, so it is held by a guarded pointer and
    // tested before the late click.
    QPointer<UnitCard> other = dialog->cards()[1];
    m_fx->markHandled();
    QTest::mouseClick(dialog->cards()[2], Qt::LeftButton);
    // These checks follow the click without a wait, so they see the state while the change request
    // is still open.
    QVERIFY(dialog->isBusy());
    QCOMPARE(dialog->selectedIndex(), 2);
    QCOMPARE(*LocalStore::instance().get(QStringLiteral("unitId")), Json(7));
    QVERIFY2(layersWith(QStringLiteral("unitSelectionDialog")).isEmpty(), "closed before the back-end answers");
    // While busy, a second choice must be refused both through choose() and through a click on
    // another card. The single request counted below confirms it.
    QVERIFY(!dialog->choose(1));
    if (other)
        other->click();

    QTRY_COMPARE(Navigator::instance().currentPage()->objectName(), QStringLiteral("homePage"));
    // The change and the counter's catalogue and register check: all handled.
    QVERIFY(m_fx->waitForHandled(3));
    const auto changes = m_fx->backend.requestsTo("POST", QStringLiteral("/users/change_unit"));
    QCOMPARE(changes.size(), 1);
    // The header names the newly chosen unit, not the 5 stored at the start, so the new id has to
    // be in place before the request is built.
    QCOMPARE(changes.first().header("X-Unit-Id"), QByteArray("7"));
    QVERIFY(ControllerRegistry::instance().isRegistered<ApplicationController>());
}

void TestUnitSelection::refusedChangeShowsErrorAndKeepsTheChosenId()
{
    // The refusal carries its own message, so the test can tell the dialog's fixed text from the
    // back-end's words, which must not appear.
    m_fx->backend.onJson("POST", QStringLiteral("/users/change_unit"), 422,
        json::parse(QByteArray(R"({"messages":"Unidade bloqueada"})")));
    UnitSelectionDialog* dialog = open({unit(5, "Centro"), unit(6, "Sul")});
    QTest::mouseClick(dialog->cards()[1], Qt::LeftButton);
    QTRY_COMPARE(layersWith(QStringLiteral("unitChangeErrorDialog")).size(), 1);
    QWidget* error = layersWith(QStringLiteral("unitChangeErrorDialog")).first()->content();
    QCOMPARE(error->findChild<QLabel*>(QStringLiteral("dialogTitleLabel"))->text(), QStringLiteral("Erro"));
    const QList<QLabel*> labels = error->findChildren<QLabel*>();
    QVERIFY(std::any_of(labels.begin(), labels.end(),
        [](QLabel* l) { return l->text() == QStringLiteral("Não foi selecionar a unidade! Tente novamente!"); }));
    QVERIFY(std::none_of(
        labels.begin(), labels.end(), [](QLabel* l) { return l->text().contains(QLatin1String("bloqueada")); }));
    QCOMPARE(Navigator::instance().currentPage()->objectName(), QStringLiteral("loginPage"));
    // The refusal does not restore the earlier state: the id written by the tap stays.
    QCOMPARE(*LocalStore::instance().get(QStringLiteral("unitId")), Json(6));
    QTest::mouseClick(error->findChild<QPushButton*>(QStringLiteral("unitChangeErrorCloseButton")), Qt::LeftButton);
    // Closing the error leaves no layer open, so the selection dialog does not come back by
    // itself.
    QVERIFY(layersWith().isEmpty());
}

void TestUnitSelection::logoReplacesTheInitialWhenItLoads()
{
    FakeBackend::Reply png(200, pngBytes());
    png.headers = {{"Content-Type", "image/png"}};
    m_fx->backend.on("GET", QStringLiteral("/logos/centro.png"), png);
    // One logo is served, one has no reply configured and gets the fake back-end's 404, and one is
    // a file address; only the first may replace the initial.
    UnitSelectionDialog* dialog
        = open({unit(5, "Centro", nullptr, nullptr, nullptr, m_fx->backend.rootUrl() + "/logos/centro.png"),
            unit(6, "Sul", nullptr, nullptr, nullptr, m_fx->backend.rootUrl() + "/logos/nada.png"),
            unit(7, "Norte", nullptr, nullptr, nullptr, QStringLiteral("file:///etc/passwd"))});
    auto* withLogo = dialog->cards()[0]->findChild<UnitAvatar*>();
    auto* broken = dialog->cards()[1]->findChild<UnitAvatar*>();
    QTRY_VERIFY(withLogo->showsLogo());
    // This shows only that the request reached the server, not that the avatar has dealt with the
    // failed answer, hence the second load below.
    QTRY_COMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/logos/nada.png")).size(), 1);
    // One fetch per address at a time: a second ask is answered only once the first has been handled.
    bool answered = false;
    QObject context;
    NetworkImageLoader::instance().load(
        m_fx->backend.rootUrl() + "/logos/nada.png", &context, [&answered](const QPixmap&) { answered = true; });
    // From here the failed fetch is over, so the initial checked next is the final state and not
    // just one that is still waiting.
    QTRY_VERIFY(answered);
    QVERIFY(!broken->showsLogo());
    QCOMPARE(broken->initial(), QStringLiteral("S"));
    QVERIFY(!dialog->cards()[2]->findChild<UnitAvatar*>()->showsLogo());
}

// Supplies main() with an application object. The moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TestUnitSelection)
#include "tst_unit_selection.moc"
