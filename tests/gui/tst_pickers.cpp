/*
 * Drives the professional, service and item pickers, and the discount dialog's size, as real
 * widgets in a root window against a fake backend. A test first registers the replies it needs,
 * then opens a dialog through the navigator, waits until it stops loading, and checks the model's
 * rows and the visible labels, or acts with keys and clicks. Fixture and window are rebuilt around
 * each test row, so registered replies do not carry over from one to the next. Tests about timing
 * hold a reply back and release it once the picker is in the state they want.
 */
#include "app/views/sales/discount_dialog.h"
#include "app/widgets/pickers/item_picker.h"
#include "app/widgets/pickers/professional_picker.h"
#include "app/widgets/pickers/service_picker.h"
#include "platform/app_settings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// A null profile or user name leaves the key out of the object altogether, which is how a test
// gets an employee with no profile at all.
Json employee(qint64 id, const char* name, const char* profile, const char* username = nullptr)
{
    Json e = {{"id", id}, {"name", name}};
    if (profile)
        e["profile"] = profile;
    if (username)
        e["username"] = username;
    return e;
}

Json service(qint64 id, const char* name) { return {{"id", id}, {"name", name}, {"amount", "30.00"}}; }

// Reads the rows through the model's display role, so the result is what the list offers after
// filtering and sorting, in order.
QStringList shown(const NamedEntryModel* model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row).data().toString();
    return names;
}

// A label that is missing and one that is hidden both give an empty string. Comparing with an
// empty string therefore checks that no such text is on screen, and comparing with real text also
// proves that the label is visible.
QString label(const QWidget* dialog, const char* name)
{
    auto* found = dialog->findChild<QLabel*>(QString::fromLatin1(name));
    return found && found->isVisible() ? found->text() : QString();
}

// Typed key by key; keys without an ASCII code go in as the keyboard's input method would put them.
void type(QLineEdit* edit, const QString& text)
{
    // Goes one character at a time so the search reacts to each step, as it would for a person
    // typing. In "Zé X" the é is inserted and the other three characters are key clicks.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            edit->insert(QString(c));
    }
}

// Counts from here the replies handled after this point. Each count is raised by a call queued just after its
// reply's effect, so the calls already queued run first.
void markHandledFromNow(BackendFixture& fixture)
{
    QCoreApplication::sendPostedEvents();
    fixture.markHandled();
}

} // namespace

// QtTest runs the private slots as tests, once per row where a slot has a matching _data function,
// with init() and cleanup() around each run.
class TestPickers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void countLine_data();
    void countLine();
    void onlyProfessionalsAreListed();
    void failedFetchShowsTheEmptyText_data();
    void failedFetchShowsTheEmptyText();
    void servicesAreSortedByLowerCasedName();
    void professionalSearch_data();
    void professionalSearch();
    void serviceSearchMatchesTheNameOnly();
    void professionalPickCallsBackThenCloses();
    void serviceClickCallsBackThenCloses();
    void textTypedBeforeTheListArrivesFiltersIt();
    void sizeLimitsFollowTheWindow_data();
    void sizeLimitsFollowTheWindow();
    void barrierTapClosesWithoutAChoice();
    void resultArrivingAfterCloseIsIgnored();
    void longListsScrollWithAGreyHandle_data();
    void longListsScrollWithAGreyHandle();
    void screenshots();

private:
    // Builds the dialog, shows it and returns a pointer the caller does not own. The requires
    // check lets one template serve dialogs with and without a model() method. The model tester is
    // a child of the model, so it lives exactly as long as the model it watches. Tests that expect
    // the dialog to close keep the result in a QPointer.
    template <typename Picker, typename... Args> Picker* open(Args&&... args)
    {
        auto* picker = new Picker(std::forward<Args>(args)...);
        // Qt's model contract, checked from before the list arrives.
        if constexpr (requires { picker->model(); })
            new QAbstractItemModelTester(
                picker->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, picker->model());
        Navigator::instance().showDialog(picker);
        return picker;
    }
    // held: the reply waits for releaseHeld().
    void serveEmployees(const Json& users, bool held = false)
    {
        FakeBackend::Reply reply(200, json::dump(Json {{"users", users}}));
        reply.hang = held;
        m_fx->backend.on("GET", QStringLiteral("/users/employees"), reply);
    }
    void serveServices(const Json& services)
    {
        m_fx->backend.onJson("GET", QStringLiteral("/services"), 200, Json {{"services", services}});
    }

    std::unique_ptr<BackendFixture> m_fx;
    // Turns null if the window is destroyed elsewhere, which keeps the delete in cleanup()
    // harmless.
    QPointer<RootWindow> m_root;
    // One directory for the whole run, removed together with the test object.
    QTemporaryDir m_cache;
};

void TestPickers::init()
{
    // The fixture comes first because the API address set next is read from its backend.
    m_fx = std::make_unique<BackendFixture>();
    AppSettings::current().apiUrl = m_fx->backend.apiUrl();
    m_root = GuiHelpers::showRoot();
    m_fx->signIn(QStringLiteral("tok"), 3);
    NetworkImageLoader::instance().clearMemoryForTests(m_cache.path());
}

void TestPickers::cleanup()
{
    // The window goes before the fixture, so a dialog still open in it is gone before the backend
    // its requests go to.
    delete m_root;
    m_fx.reset();
}

void TestPickers::countLine_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("professionals");
    QTest::addColumn<QString>("services");
    // Zero takes the plural, so the singular belongs to exactly one. The adjective changes with
    // the noun: "disponível" for 1, "disponíveis" for 0 and 12.
    QTest::newRow("none") << 0 << "0 profissionais disponíveis"
                          << "0 serviços disponíveis";
    QTest::newRow("one") << 1 << "1 profissional disponível"
                         << "1 serviço disponível";
    QTest::newRow("twelve") << 12 << "12 profissionais disponíveis"
                            << "12 serviços disponíveis";
}

void TestPickers::countLine()
{
    QFETCH(int, count);
    QFETCH(QString, professionals);
    QFETCH(QString, services);
    // The words are passed with their leading space, and the result has a single space after the
    // number: 1 and " profissional" give "1 profissional disponível".
    QCOMPARE(PickerDialog::countLine(count, QStringLiteral(" profissional"), QStringLiteral(" profissionais")),
        professionals);
    QCOMPARE(PickerDialog::countLine(count, QStringLiteral(" serviço"), QStringLiteral(" serviços")), services);
}

void TestPickers::onlyProfessionalsAreListed()
{
    // One employee for each case of the profile check: the exact value, the same word in lower
    // case, another profile, and no profile. The match is case-sensitive, so Ana alone stays, and
    // the count line gives 1 rather than the 4 received.
    serveEmployees(Json::array({employee(1, "Ana", "PROFESSIONAL"), employee(2, "Bia", "professional"),
        employee(3, "Caio", "OPERATOR"), employee(4, "Duda", nullptr)}));
    auto* picker = open<ProfessionalPicker>(ProfessionalPicker::OnSelected {});
    QTRY_VERIFY(!picker->isLoading());
    QCOMPARE(shown(picker->model()), QStringList {"Ana"});
    QCOMPARE(label(picker, "cardSubtitleLabel"), QStringLiteral("1 profissional disponível"));
    QCOMPARE(label(picker, "cardTitleLabel"), QStringLiteral("Selecionar Profissional"));
}

void TestPickers::failedFetchShowsTheEmptyText_data()
{
    QTest::addColumn<bool>("professionals");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("empty");
    QTest::newRow("professionals") << true << "0 profissionais disponíveis"
                                   << "Nenhum profissional cadastrado";
    QTest::newRow("services") << false << "0 serviços disponíveis"
                              << "Nenhum serviço cadastrado";
}

void TestPickers::failedFetchShowsTheEmptyText()
{
    QFETCH(bool, professionals);
    QFETCH(QString, count);
    QFETCH(QString, empty);
    // Two kinds of failure: an error status with a JSON body, and a success status whose body is
    // not JSON. Both must end the loading state and leave an empty list, with the count line at
    // zero.
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 500, Json {{"message", "falhou"}});
    m_fx->backend.onText("GET", QStringLiteral("/services"), 200, "<html>", "text/html");
    // The two branches have different pointer types, so one is cast to the shared base and the
    // other converts to it.
    PickerDialog* picker = professionals
        ? static_cast<PickerDialog*>(open<ProfessionalPicker>(ProfessionalPicker::OnSelected {}))
        : open<ServicePicker>(ServicePicker::OnSelected {});
    QTRY_VERIFY(!picker->isLoading());
    QCOMPARE(label(picker, "cardSubtitleLabel"), count);
    QCOMPARE(label(picker, "emptyStateLabel"), empty);
}

void TestPickers::servicesAreSortedByLowerCasedName()
{
    // Comparing the names as written would put "Barba" first, since capitals come before small
    // letters in character order. Lower-casing the sort key gives alisamento, Barba, corte, while
    // the names shown keep their capitals.
    serveServices(Json::array({service(1, "corte"), service(2, "Barba"), service(3, "alisamento")}));
    auto* picker = open<ServicePicker>(ServicePicker::OnSelected {});
    QTRY_VERIFY(!picker->isLoading());
    QCOMPARE(shown(picker->model()), (QStringList {"alisamento", "Barba", "corte"}));
    QCOMPARE(label(picker, "cardSubtitleLabel"), QStringLiteral("3 serviços disponíveis"));
    QCOMPARE(label(picker, "cardTitleLabel"), QStringLiteral("Selecionar Serviço"));
}

void TestPickers::professionalSearch_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("empty");
    // "ana" finds Ana Paula by name and Maria by her user name, "mariana". An empty last column
    // means that no empty-state text may be visible.
    QTest::newRow("name or user name") << "ana" << QStringList {"Ana Paula", "Maria"} << QString();
    QTest::newRow("capitals") << "ANA" << QStringList {"Ana Paula", "Maria"} << QString();
    // Accents are not folded: "jose" matches neither the name "José" nor the user name "jsilva".
    QTest::newRow("accents count") << "jose" << QStringList {} << "Nenhum profissional encontrado para \"jose\"";
    QTest::newRow("as typed in the message")
        << "Zé X" << QStringList {} << "Nenhum profissional encontrado para \"Zé X\"";
}

void TestPickers::professionalSearch()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    QFETCH(QString, empty);
    serveEmployees(Json::array({employee(1, "Ana Paula", "PROFESSIONAL", "apaula"),
        employee(2, "Maria", "PROFESSIONAL", "mariana"), employee(3, "José", "PROFESSIONAL", "jsilva")}));
    auto* picker = open<ProfessionalPicker>(ProfessionalPicker::OnSelected {});
    QTRY_VERIFY(!picker->isLoading());
    type(picker->searchEdit(), query);
    // Compared without waiting, so the filter has to be applied by the time the last key has been
    // handled.
    QCOMPARE(shown(picker->model()), expected);
    QCOMPARE(label(picker, "emptyStateLabel"), empty);
    // The count is of the whole list.
    QCOMPARE(label(picker, "cardSubtitleLabel"), QStringLiteral("3 profissionais disponíveis"));
    // Emptying the field must bring the whole list back, since filtering hides entries without
    // dropping them.
    picker->searchEdit()->clear();
    QCOMPARE(shown(picker->model()).size(), 3);
}

void TestPickers::serviceSearchMatchesTheNameOnly()
{
    serveServices(Json::array({service(1, "Corte"), service(2, "Barba")}));
    auto* picker = open<ServicePicker>(ServicePicker::OnSelected {});
    QTRY_VERIFY(!picker->isLoading());
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("BAR"));
    QCOMPARE(shown(picker->model()), QStringList {"Barba"});
    // Added to the text already in the field, making "BARx". The message quotes it with the
    // capitals as typed, although matching ignores case.
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("x"));
    QCOMPARE(label(picker, "emptyStateLabel"), QStringLiteral("Nenhum serviço encontrado para \"BARx\""));
}

void TestPickers::professionalPickCallsBackThenCloses()
{
    // The second entry is written out by hand because it has no name, which the helper always
    // sets. It checks that a nameless professional can still be listed and picked.
    serveEmployees(Json::array({employee(7, "Ana", "PROFESSIONAL"),
        Json {{"id", 8}, {"profile", "PROFESSIONAL"}, {"avatar_url", "http://127.0.0.1:1/a.png"}}}));
    QList<std::tuple<qint64, QString, QString>> picks;
    // Closing destroys the picker, and the QPointer then turns null, so the last check proves
    // destruction and not just hiding.
    QPointer<ProfessionalPicker> picker
        = open<ProfessionalPicker>([&](qint64 id, const QString& name, const QString& avatar) {
              picks.append({id, name, avatar});
          });
    QTRY_VERIFY(!picker->isLoading());
    QCOMPARE(ProfessionalPicker::initialOf(picker->model()->entryAt(1).name), QStringLiteral("?"));
    // Item views take mouse input on their viewport, and visualRect() is in viewport coordinates,
    // so the click is sent there and not to the view itself.
    QListView* view = picker->listView();
    QTest::mouseClick(
        view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(picker->model()->index(1)).center());
    // Checked straight after the click, without waiting: the callback must run within the click,
    // while the closing may finish later.
    QCOMPARE(picks.size(), 1);
    QCOMPARE(picks.first(), std::make_tuple(qint64(8), QString(), QStringLiteral("http://127.0.0.1:1/a.png")));
    QTRY_VERIFY(!picker);
}

void TestPickers::serviceClickCallsBackThenCloses()
{
    serveServices(Json::array({service(4, "Corte")}));
    QList<std::pair<qint64, QString>> picks;
    QPointer<ServicePicker> picker = open<ServicePicker>([&](qint64 id, const QString& name) {
        picks.append({id, name});
    });
    QTRY_VERIFY(!picker->isLoading());
    QListView* view = picker->listView();
    QTest::mouseClick(
        view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(picker->model()->index(0)).center());
    // Comparing the whole list also fails if one click calls back twice.
    QCOMPARE(picks, (QList<std::pair<qint64, QString>> {{4, QStringLiteral("Corte")}}));
    QTRY_VERIFY(!picker);
}

void TestPickers::textTypedBeforeTheListArrivesFiltersIt()
{
    // The list used to arrive whole, whatever the field held by then.
    serveEmployees(Json::array({employee(1, "Ana", "PROFESSIONAL"), employee(2, "Bruno", "PROFESSIONAL")}), true);
    auto* picker = open<ProfessionalPicker>(ProfessionalPicker::OnSelected {});
    QVERIFY(picker->isLoading());
    // The field must have focus on opening, so that a user can type at once without clicking it.
    QVERIFY(picker->searchEdit()->hasFocus());
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("bru"));
    // The request has to reach the backend before the release, or there would be no held reply to
    // let go.
    QTRY_COMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/users/employees")).size(), 1);
    m_fx->backend.releaseHeld();
    QTRY_VERIFY(!picker->isLoading());
    // The text typed during loading filters the list on arrival, leaving Bruno, while the count
    // line still covers both professionals.
    QCOMPARE(shown(picker->model()), QStringList {"Bruno"});
    QCOMPARE(label(picker, "cardSubtitleLabel"), QStringLiteral("2 profissionais disponíveis"));
}

void TestPickers::sizeLimitsFollowTheWindow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<double>("heightFraction");
    QTest::newRow("items") << "items" << 820 << 0.88;
    QTest::newRow("professionals") << "professionals" << 860 << 0.85;
    QTest::newRow("services") << "services" << 560 << 0.85;
    // A fraction of 0.0 marks a dialog whose height is not checked against the window.
    QTest::newRow("discount") << "discount" << 420 << 0.0;
}

void TestPickers::sizeLimitsFollowTheWindow()
{
    QFETCH(QString, kind);
    QFETCH(int, maxWidth);
    QFETCH(double, heightFraction);
    // Replies are set for the three lists whatever the row, and empty ones will do, because the
    // size must not depend on the content.
    m_fx->backend.onJson("GET", QStringLiteral("/items"), 200, Json {{"items", Json::array()}});
    serveEmployees(Json::array());
    serveServices(Json::array());
    QWidget* dialog = nullptr;
    if (kind == QLatin1String("items"))
        dialog = open<ItemPicker>();
    else if (kind == QLatin1String("professionals"))
        dialog = open<ProfessionalPicker>(ProfessionalPicker::OnSelected {});
    else if (kind == QLatin1String("services"))
        dialog = open<ServicePicker>(ServicePicker::OnSelected {});
    else
        dialog = open<DiscountDialog>(nullptr, nullptr, nullptr, 0.0, 100.0, QString());

    // The same dialog stays open through the three sizes, so it has to follow a window that grows
    // and one that narrows again. At these widths the dialog's own limit decides: 1400 - 48 = 1352
    // is above the widest limit, 860. Heights are cut to whole pixels, for example 1000 * 0.85 =
    // 850.
    for (const QSize& window : {QSize(1400, 800), QSize(1900, 1000), QSize(1400, 1200)}) {
        m_root->resize(window);
        // Lets the resize and the layout it triggers be delivered before the dialog is measured.
        QCoreApplication::processEvents();
        QCOMPARE(dialog->width(), std::min(maxWidth, window.width() - 48));
        if (heightFraction > 0)
            QCOMPARE(dialog->height(), int(window.height() * heightFraction));
    }
}

void TestPickers::barrierTapClosesWithoutAChoice()
{
    serveEmployees(Json::array({employee(1, "Ana", "PROFESSIONAL")}));
    int picks = 0;
    QPointer<ProfessionalPicker> picker
        = open<ProfessionalPicker>([&](qint64, const QString&, const QString&) { ++picks; });
    QTRY_VERIFY(!picker->isLoading());
    GuiHelpers::clickBarrier(GuiHelpers::layersWith(QStringLiteral("modalProfessional")).value(0));
    QTRY_VERIFY(!picker);
    // Read after the picker is gone, so a callback made while closing would be counted too.
    QCOMPARE(picks, 0);
}

void TestPickers::resultArrivingAfterCloseIsIgnored()
{
    serveEmployees(Json::array({employee(1, "Ana", "PROFESSIONAL")}), true);
    QPointer<ProfessionalPicker> picker = open<ProfessionalPicker>(ProfessionalPicker::OnSelected {});
    // Closed while the reply is still held, so the picker goes away with its request unanswered.
    picker->findChild<QToolButton*>(QStringLiteral("cardCloseButton"))->click();
    QTRY_VERIFY(!picker);
    // Closing does not keep the request from reaching the backend. Waiting for it here makes sure
    // a held reply exists to be released.
    QTRY_COMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/users/employees")).size(), 1);
    // The reply lands on a picker that is gone.
    markHandledFromNow(*m_fx);
    // Released after the mark, so that this reply is the one counted.
    m_fx->backend.releaseHeld();
    // Waits until the reply has been dealt with. Without it the test could end before the late
    // result had a chance to touch the destroyed picker.
    QVERIFY(m_fx->waitForHandled(1));
}

void TestPickers::longListsScrollWithAGreyHandle_data()
{
    QTest::addColumn<bool>("items");
    QTest::newRow("items") << true;
    QTest::newRow("services") << false;
}

void TestPickers::longListsScrollWithAGreyHandle()
{
    QFETCH(bool, items);
    // Created before the picker and kept to the end of the test, so the scroll bar is measured and
    // drawn in the program's look.
    const GuiHelpers::ProgramLook look;
    Json catalogue = Json::array();
    Json services = Json::array();
    // Forty rows are meant to overflow the list at the window's size, and the wait on the bar's
    // maximum below confirms that they do.
    for (int i = 1; i <= 40; ++i) {
        const std::string name = "Serviço " + std::to_string(i);
        catalogue.push_back({{"id", i}, {"name", name}, {"item_type", "SERVICE"}, {"amount", "10.00"}});
        services.push_back(service(i, name.c_str()));
    }
    m_fx->backend.onJson("GET", QStringLiteral("/items"), 200, Json {{"items", catalogue}});
    serveServices(services);
    PickerDialog* picker = items ? static_cast<PickerDialog*>(open<ItemPicker>())
                                 : static_cast<PickerDialog*>(open<ServicePicker>(ServicePicker::OnSelected {}));
    QTRY_VERIFY(!picker->isLoading());
    auto* list
        = picker->findChild<QListView*>(items ? QStringLiteral("itemListView") : QStringLiteral("serviceListView"));
    QVERIFY(list);
    QScrollBar* bar = list->verticalScrollBar();
    // The range is set by layout, which can come after loading ends, hence a wait and not a plain
    // check.
    QTRY_VERIFY(bar->isVisible() && bar->maximum() > 0);

    QStyleOptionSlider option;
    // QScrollBar's own initStyleOption() is protected, so the option is filled by hand. The style
    // works out the handle's place and length from the range, the page step and the position, so
    // these must match the live bar.
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    QVERIFY(!handle.isEmpty());
    // Fusion's handle was a white block in the track.
    const QColor seen = bar->grab().toImage().pixelColor(handle.center());
    // Lightness runs from 0 to 255 and white is 255, so a limit of 230 rules out a white or nearly
    // white handle. On failure the message gives the colour found.
    QVERIFY2(seen.lightness() < 230,
        qPrintable(QStringLiteral("handle %1,%2,%3").arg(seen.red()).arg(seen.green()).arg(seen.blue())));
    QVERIFY2(bar->width() <= 12, qPrintable(QString::number(bar->width())));
}

void TestPickers::screenshots()
{
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    // An ordinary run without the variable ends here as skipped. QSKIP returns from the function,
    // so nothing is opened or written.
    if (dir.isEmpty())
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    // In the program's own look, style sheet included.
    const GuiHelpers::ProgramLook look;
    // Enough rows for the list to scroll.
    Json items = Json::array();
    Json services = Json::array();
    for (int i = 1; i <= 40; ++i) {
        const std::string name = "Serviço " + std::to_string(i);
        // Odd rows are services and even rows are products, so the picture shows both kinds.
        items.push_back({{"id", i}, {"name", name}, {"item_type", i % 2 ? "SERVICE" : "PRODUCT"}, {"amount", "10.00"}});
        services.push_back(service(i, name.c_str()));
    }
    m_fx->backend.onJson("GET", QStringLiteral("/items"), 200, Json {{"items", items}});
    serveServices(services);
    auto* itemsPicker = open<ItemPicker>();
    QTRY_VERIFY(!itemsPicker->isLoading());
    QTest::qWait(200); // a picture only: lets layout and polish settle, no state to wait on
    // Grabbing the root window takes in the dialog along with what lies behind it. save() returns
    // false if the file cannot be written, for instance when the directory does not exist, and the
    // test then fails.
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("items_picker.png"))));
    // The first picker is closed so that it does not show in the second picture.
    OverlayLayer::closeContaining(itemsPicker);
    auto* servicesPicker = open<ServicePicker>(ServicePicker::OnSelected {});
    QTRY_VERIFY(!servicesPicker->isLoading());
    QTest::qWait(200); // a picture only: lets layout and polish settle, no state to wait on
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("services_picker.png"))));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
