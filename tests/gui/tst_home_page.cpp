/*
 * Drives the home page through its real widgets: the drawer, the section in the body, the app bar
 * and signing out. A test first writes what the page reads from LocalStore ("accesses", "unit"),
 * then opens the page through the Navigator and looks drawer entries up by their visible text.
 * LocalStore, Connectivity and Navigator are shared singletons, so init() and cleanup() put a new
 * fixture, a forced online state and a new window around every test. Changes made to the store or
 * to connectivity while the page is open are part of what is tested: the page has to follow them
 * without being opened again.
 */
#include "app/controllers/tabs_controller.h"
#include "app/helpers/access_rights.h"
#include "app/views/home/change_password_dialog.h"
#include "app/views/home/home_page.h"
#include "platform/connectivity.h"
#include "platform/controller_registry.h"
#include "platform/local_store.h"
#include "platform/secure_store.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/root_window.h"
#include "platform/ui/theme.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>

using GuiHelpers::layersWith;

namespace {

// Rights are a map from name to boolean true, not a list of names. Tests that need one right
// missing take this map and erase a single key, so the outcome can be laid to that right alone.
Json everyRight()
{
    Json a = Json::object();
    for (const char* right :
        {"sales", "customers", "appointments", "entries", "cashiers", "stock", "reports", "tab_permission"})
        a[right] = true;
    return a;
}

// Used before the page opens to set the starting rights, and again while it is open to change
// them. The open page reacts through a queued call, so a check after such a write has to wait or
// let posted events run.
void writeAccesses(const Json& accesses) { LocalStore::instance().set(QStringLiteral("accesses"), accesses); }

// The drawer from top to bottom with its groups opened, headers and children in one list. It is
// compared as an ordered list, so the order here matters as much as the names.
const QStringList allEntries {QStringLiteral("Nova Venda"), QStringLiteral("Vendas"), QStringLiteral("Comandas"),
    QStringLiteral("Clientes"), QStringLiteral("Agendamentos"), QStringLiteral("Financeiro"),
    QStringLiteral("Lançamentos"), QStringLiteral("Caixas"), QStringLiteral("Estoque"), QStringLiteral("Insumos"),
    QStringLiteral("Produtos"), QStringLiteral("Relatórios"), QStringLiteral("Por Profissional"),
    QStringLiteral("Por Item"), QStringLiteral("Meu Perfil"), QStringLiteral("Alterar Senha"), QStringLiteral("Sair")};

// What remains without a single right. "Lançamentos" and "Caixas" stay in the list because a
// missing right disables those two, while other entries that need a right disappear.
const QStringList minimalEntries {QStringLiteral("Nova Venda"), QStringLiteral("Financeiro"),
    QStringLiteral("Lançamentos"), QStringLiteral("Caixas"), QStringLiteral("Meu Perfil"),
    QStringLiteral("Alterar Senha"), QStringLiteral("Sair")};

} // namespace

// Qt Test runs the private slots, with init() before and cleanup() after every test and every data
// row. The helpers stand under plain "private" so that they are not taken for tests.
class TestHomePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void drawerFollowsTheRights_data();
    void drawerFollowsTheRights();
    void groupsStartClosedAndOpenOnTap();
    void escapeAndAPressBesideCloseTheDrawer();
    void newRightsChangeTheDrawerWithoutReopening();
    void offlineDimsTheEntriesThePartsSay();
    void offlineOnlyCountingEntriesStillWork();
    void sectionByIndex_data();
    void sectionByIndex();
    void initialSectionWithoutItsRightFallsBackToTheCounter_data();
    void initialSectionWithoutItsRightFallsBackToTheCounter();
    void rightsLostWhileShowingLeaveTheSection();
    void deniedTapKeepsTheSection();
    void reselectingKeepsTheViewAndSwitchingDropsIt();
    void appBarColourFromTheUnit_data();
    void appBarColourFromTheUnit();
    void appBarLogo_data();
    void appBarLogo();
    void changePasswordOpensOnlyOnline();
    void signOutRemovesOnlyTheTokenAndShowsLogin();

private:
    // The page is asked back from the navigator instead of keeping the pointer from new: the cast
    // gives null if something else ended up as the current page. On success the drawer is already
    // open, so entries can be clicked at once.
    HomePage* openHome(int index)
    {
        Navigator::instance().replaceAll(new HomePage(index));
        auto* home = qobject_cast<HomePage*>(Navigator::instance().currentPage());
        if (home)
            home->openDrawer();
        return home;
    }
    // Matches the exact text and finds hidden entries too, since findChildren does not look at
    // visibility. That lets tests ask about an entry the user cannot see; null means no entry has
    // that text.
    static HomeDrawerItem* item(HomePage* home, const QString& text)
    {
        for (auto* i : home->findChildren<HomeDrawerItem*>()) {
            if (i->text() == text)
                return i;
        }
        return nullptr;
    }
    // The entries a user sees, top to bottom.
    static QList<HomeDrawerItem*> visibleItems(HomePage* home)
    {
        QWidget* drawer = home->findChild<QWidget*>(QStringLiteral("homeDrawer"));
        QList<HomeDrawerItem*> shown;
        for (auto* i : home->findChildren<HomeDrawerItem*>()) {
            // Visibility is asked relative to the drawer, so a closed drawer does not make its
            // entries count as hidden. A child inside a closed group does count as hidden.
            if (i->isVisibleTo(drawer))
                shown.append(i);
        }
        // findChildren follows the object tree, which need not match the screen. Mapping to the
        // drawer gives entries with different parents a common y to sort by.
        std::sort(shown.begin(), shown.end(), [drawer](QWidget* a, QWidget* b) {
            return a->mapTo(drawer, QPoint()).y() < b->mapTo(drawer, QPoint()).y();
        });
        return shown;
    }
    static QStringList titles(const QList<HomeDrawerItem*>& items)
    {
        QStringList out;
        for (auto* i : items)
            out.append(i->text());
        return out;
    }
    // Groups that are already open are skipped, because a click would close them again. Hidden
    // groups are skipped too, so a group that appears after a change of rights needs another call.
    static void expandAll(HomePage* home)
    {
        for (auto* i : home->findChildren<HomeDrawerItem*>()) {
            if (i->kind() == HomeDrawerItem::Kind::Group && i->isVisibleTo(home) && !i->isExpanded())
                QTest::mouseClick(i, Qt::LeftButton);
        }
    }
    // Goes the way a user would: open the drawer, open groups if the entry is inside a closed one,
    // then click. A failed QVERIFY2 in here returns from this helper only; the test is marked
    // failed but the calling function runs on.
    static void click(HomePage* home, const QString& text)
    {
        if (!home->isDrawerOpen())
            home->openDrawer();
        HomeDrawerItem* i = item(home, text);
        QVERIFY2(i, qPrintable(text));
        if (i->kind() == HomeDrawerItem::Kind::Child && !i->isVisible()) {
            // An entry is not asked which group it belongs to, so every closed group is opened.
            // Later checks must therefore not assume that the other groups are still closed.
            for (auto* g : home->findChildren<HomeDrawerItem*>()) {
                if (g->kind() == HomeDrawerItem::Kind::Group && !g->isExpanded())
                    QTest::mouseClick(g, Qt::LeftButton);
            }
        }
        QVERIFY2(i->isVisible(), qPrintable(text));
        QTest::mouseClick(i, Qt::LeftButton);
    }
    // An empty name means there is no section view at all. Otherwise it is the object name, such
    // as "section_SalesPage", which tells the sections apart without knowing their classes.
    static QString sectionName(HomePage* home)
    {
        return home->sectionView() ? home->sectionView()->objectName() : QString();
    }
    // Takes the last snackbar layer if there are several. An empty result stands for no snackbar,
    // so a test can check that nothing was reported.
    static QString snackbarText()
    {
        const QList<OverlayLayer*> bars = layersWith(QStringLiteral("snackbar"));
        if (bars.isEmpty())
            return QString();
        auto* label = bars.last()->findChild<QLabel*>(QStringLiteral("snackbarMessageLabel"));
        return label ? label->text() : QString();
    }

    std::unique_ptr<BackendFixture> m_fixture;
    // A QPointer turns null by itself if the window is destroyed elsewhere, and deleting null does
    // nothing, so cleanup() can delete it without asking.
    QPointer<RootWindow> m_root;
};

void TestHomePage::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    AccessRights::resetForTests();
    // Pins the state to online, so the results do not depend on the network of the machine. Tests
    // that need the offline state switch it themselves.
    Connectivity::instance().setOverrideForTests(true);
    m_root = GuiHelpers::showRoot();
}

void TestHomePage::cleanup()
{
    // The window goes first, while the fixture with its fake back-end still exists, so no widget
    // outlives what it may be talking to. Then nullopt lifts the override rather than forcing
    // either state.
    delete m_root;
    Connectivity::instance().setOverrideForTests(std::nullopt);
    m_fixture.reset();
}

// "shown" lists the visible entries in order. "disabled" lists those among them that cannot be
// used, which here can only be the two finance entries.
void TestHomePage::drawerFollowsTheRights_data()
{
    QTest::addColumn<QByteArray>("accesses");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("disabled");

    const QStringList bothFinance {QStringLiteral("Lançamentos"), QStringLiteral("Caixas")};
    QTest::newRow("no rights") << QByteArray("{}") << minimalEntries << bothFinance;
    // The rights travel as JSON text because the column is a byte array; the test parses them back
    // into a map.
    QTest::newRow("every right") << QByteArray(everyRight().dump().c_str()) << allEntries << QStringList();
    // A stored value that is not a map denies everything, like the rights check does.
    QTest::newRow("accesses a list") << QByteArray(R"(["sales", "stock"])") << minimalEntries << bothFinance;
    QTest::newRow("accesses a text") << QByteArray(R"("sales")") << minimalEntries << bothFinance;
    // An empty byte array is the sign for not writing the key at all, which is a different case
    // from the empty map in the first row.
    QTest::newRow("accesses absent") << QByteArray() << minimalEntries << bothFinance;
    // Only a real boolean true grants a right. The text "true" and the number 1 give the same
    // drawer as no rights.
    QTest::newRow("rights as text and number")
        << QByteArray(R"({"sales": "true", "stock": 1, "entries": "yes"})") << minimalEntries << bothFinance;
    // The one right "stock" brings the header "Estoque" and both its children. "cashiers" enables
    // "Caixas", which leaves "Lançamentos" as the single disabled entry because "entries" is
    // missing.
    QTest::newRow("stock and cashiers only")
        << QByteArray(R"({"stock": true, "cashiers": true})")
        << QStringList {QStringLiteral("Nova Venda"), QStringLiteral("Financeiro"), QStringLiteral("Lançamentos"),
               QStringLiteral("Caixas"), QStringLiteral("Estoque"), QStringLiteral("Insumos"),
               QStringLiteral("Produtos"), QStringLiteral("Meu Perfil"), QStringLiteral("Alterar Senha"),
               QStringLiteral("Sair")}
        << QStringList {QStringLiteral("Lançamentos")};
}

void TestHomePage::drawerFollowsTheRights()
{
    QFETCH(QByteArray, accesses);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, disabled);
    // Empty text is not valid JSON, so the row without stored rights must skip the parse as well
    // as the write.
    if (!accesses.isEmpty())
        writeAccesses(Json::parse(accesses.toStdString()));
    HomePage* home = openHome(0);
    QVERIFY(home);
    expandAll(home);

    const QList<HomeDrawerItem*> items = visibleItems(home);
    QCOMPARE(titles(items), shown);
    QStringList actualDisabled;
    for (auto* i : items) {
        if (!i->isEnabled())
            actualDisabled.append(i->text());
        // Dimming is the sign for being offline. A missing right shows itself through the disabled
        // state and the faded title instead, and the two must not be mixed up.
        QVERIFY2(!i->isDimmed(), qPrintable(i->text()));
    }
    QCOMPARE(actualDisabled, disabled);
    // A missing right fades the finance entry's title, online too.
    for (const QString& title : {QStringLiteral("Lançamentos"), QStringLiteral("Caixas")})
        QCOMPARE(item(home, title)->isTitleFaded(), disabled.contains(title));
}

void TestHomePage::groupsStartClosedAndOpenOnTap()
{
    writeAccesses(Json::object());
    HomePage* home = openHome(0);
    // With no rights and all groups closed, four entries remain: the counter, two group headers
    // and "Sair", which belongs to no group and so stays in sight.
    QCOMPARE(titles(visibleItems(home)),
        (QStringList {QStringLiteral("Nova Venda"), QStringLiteral("Financeiro"), QStringLiteral("Meu Perfil"),
            QStringLiteral("Sair")}));
    QTest::mouseClick(item(home, QStringLiteral("Meu Perfil")), Qt::LeftButton);
    QCOMPARE(titles(visibleItems(home)),
        (QStringList {QStringLiteral("Nova Venda"), QStringLiteral("Financeiro"), QStringLiteral("Meu Perfil"),
            QStringLiteral("Alterar Senha"), QStringLiteral("Sair")}));
    QTest::mouseClick(item(home, QStringLiteral("Meu Perfil")), Qt::LeftButton);
    QVERIFY(!titles(visibleItems(home)).contains(QStringLiteral("Alterar Senha")));
    // Tapping a header is not a choice of section, so two taps on it have left the drawer open.
    QVERIFY(home->isDrawerOpen());
}

void TestHomePage::escapeAndAPressBesideCloseTheDrawer()
{
    writeAccesses(Json::object());
    // The change-password view: a section that opens no card of its own over the page.
    HomePage* home = openHome(11);
    QVERIFY(home->isDrawerOpen());
    // No overlay may lie over the page here, as it could take the Escape key or the press in place
    // of the drawer.
    QVERIFY(layersWith().isEmpty());
    QTest::keyClick(item(home, QStringLiteral("Nova Venda")), Qt::Key_Escape); // the entry that takes the focus
    QVERIFY(!home->isDrawerOpen());

    // A button of the page beside the drawer: the press on the scrim only closes the drawer, the button under it
    // was not seen.
    auto* target = new QPushButton(QStringLiteral("Alvo"), home);
    // Placed by the right edge, away from the drawer: in a page 1400 wide it covers x from 1200 to
    // 1320.
    target->setGeometry(home->width() - 200, home->height() / 2, 120, 40);
    target->show();
    home->openDrawer();
    QVERIFY(home->isDrawerOpen());
    QSignalSpy clicked(target, &QPushButton::clicked);
    // Through the window, as a real click is delivered: to whatever is on top at that point.
    const QPoint beside = target->mapTo(m_root, target->rect().center());
    QTest::mouseClick(m_root->windowHandle(), Qt::LeftButton, {}, beside);
    // The press goes through the window, so the closing is waited for rather than expected on
    // return. The click count is read after that, when the press has been dealt with.
    QTRY_VERIFY(!home->isDrawerOpen());
    QCOMPARE(clicked.count(), 0);
    // (The page maximises its window once shown: the button is placed again where the page now ends.)
    target->move(home->width() - 200, home->height() / 2);
    // Nor does the second click of a double click there: it was aimed at the scrim as the first was.
    home->openDrawer();
    QTest::mouseDClick(m_root->windowHandle(), Qt::LeftButton, {}, target->mapTo(m_root, target->rect().center()));
    QTRY_VERIFY(!home->isDrawerOpen());
    QCOMPARE(clicked.count(), 0);
    // With the drawer closed, the same press reaches the button.
    QTest::mouseClick(m_root->windowHandle(), Qt::LeftButton, {}, target->mapTo(m_root, target->rect().center()));
    // This is the counter-check: it shows that the position is right and the button works, so the
    // zero counts above come from the scrim and not from a press that missed.
    QTRY_COMPARE(clicked.count(), 1);

    // A press inside the drawer leaves it open, on an entry or on its empty area below "Sair".
    home->openDrawer();
    QTest::mouseClick(item(home, QStringLiteral("Meu Perfil")), Qt::LeftButton);
    QVERIFY(home->isDrawerOpen());
    QWidget* drawer = home->findChild<QWidget*>(QStringLiteral("homeDrawer"));
    HomeDrawerItem* signOut = item(home, QStringLiteral("Sair"));
    // A point in the middle of the drawer, 12 pixels above its lower edge. The next check makes
    // sure it lies below "Sair", because otherwise the press would land on that entry and sign
    // out.
    const QPoint below = drawer->mapTo(m_root, QPoint(drawer->width() / 2, drawer->height() - 12));
    QVERIFY(signOut->mapTo(m_root, QPoint(0, signOut->height())).y() < below.y());
    QTest::mouseClick(m_root->windowHandle(), Qt::LeftButton, {}, below);
    QVERIFY2(home->isDrawerOpen(), "a press on the drawer's empty area does nothing");
    // Runs only when the variable names a directory. The helper button is hidden first so that it
    // does not show in the picture.
    if (const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR"); !dir.isEmpty()) {
        m_root->resize(1400, 800);
        target->hide();
        GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("home-drawer"));
    }
    QTest::keyClick(signOut, Qt::Key_Escape);
    QVERIFY(!home->isDrawerOpen());
}

// Uses one and the same page throughout: rights are added and then taken away, and the drawer must
// follow both times.
void TestHomePage::newRightsChangeTheDrawerWithoutReopening()
{
    writeAccesses(Json::object());
    HomePage* home = openHome(0);
    expandAll(home);
    QCOMPARE(titles(visibleItems(home)), minimalEntries);

    // An operator switch at the counter writes the new operator's rights.
    writeAccesses(everyRight());
    QTRY_VERIFY(titles(visibleItems(home)).contains(QStringLiteral("Vendas")));
    // "Estoque" and "Relatórios" were hidden during the first call, so their groups are opened now
    // that they can be seen.
    expandAll(home);
    QCOMPARE(titles(visibleItems(home)), allEntries);
    QVERIFY(item(home, QStringLiteral("Lançamentos"))->isEnabled());

    writeAccesses(Json::object());
    // The list contains "Lançamentos" and "Alterar Senha", which are children. The match therefore
    // also requires that groups already opened stay open when the rights change.
    QTRY_COMPARE(titles(visibleItems(home)), minimalEntries);
    QVERIFY(!item(home, QStringLiteral("Caixas"))->isEnabled());
}

void TestHomePage::offlineDimsTheEntriesThePartsSay()
{
    writeAccesses(everyRight());
    HomePage* home = openHome(0);
    expandAll(home);
    Connectivity::instance().setOverrideForTests(false);
    // A plain check without waiting: the page must know about the change as soon as the override
    // is set.
    QVERIFY(!home->isOnline());

    const QStringList dimmed {QStringLiteral("Vendas"), QStringLiteral("Comandas"), QStringLiteral("Clientes"),
        QStringLiteral("Agendamentos"), QStringLiteral("Financeiro"), QStringLiteral("Relatórios"),
        QStringLiteral("Por Profissional"), QStringLiteral("Por Item"), QStringLiteral("Meu Perfil")};
    // The two finance entries are disabled when offline even though their rights are there. They
    // are not dimmed, so the loop expects an opacity of 1.0 for them, and the disabled colour
    // carries the message.
    const QStringList disabled {QStringLiteral("Lançamentos"), QStringLiteral("Caixas")};
    for (HomeDrawerItem* i : visibleItems(home)) {
        QCOMPARE(i->isDimmed(), dimmed.contains(i->text()));
        QCOMPARE(i->isEnabled(), !disabled.contains(i->text()));
        QCOMPARE(i->titleOpacity(), dimmed.contains(i->text()) ? 0.5 : 1.0);
    }
    QCOMPARE(item(home, QStringLiteral("Lançamentos"))->textColor(), Theme::disabled);
    // Three dimmed entries also turn grey; the schedule keeps its black text.
    QCOMPARE(item(home, QStringLiteral("Vendas"))->textColor(), QColor(Qt::gray));
    QCOMPARE(item(home, QStringLiteral("Clientes"))->textColor(), QColor(Qt::gray));
    QCOMPARE(item(home, QStringLiteral("Agendamentos"))->textColor(), Theme::text87);

    // Back online, everything is as before.
    Connectivity::instance().setOverrideForTests(true);
    // Rights were not touched in between, so coming back online must enable the finance entries
    // again as well as lift the dimming.
    for (HomeDrawerItem* i : visibleItems(home)) {
        QVERIFY2(!i->isDimmed() && i->isEnabled(), qPrintable(i->text()));
    }
}

void TestHomePage::offlineOnlyCountingEntriesStillWork()
{
    writeAccesses(everyRight());
    HomePage* home = openHome(0);
    Connectivity::instance().setOverrideForTests(false);

    // sectionAfter is the section expected once the tap is done. For an entry that does not work
    // offline it is the section that was already there.
    struct Tap {
        QString entry;
        QString sectionAfter;
    };
    // The order matters, as each row starts where the one before ended. "Vendas" leaves the
    // starting counter in place, "Insumos" switches to its own section, and "Comandas" and
    // "Lançamentos" then leave that one standing. "Produtos" switches again, which shows that the
    // refused taps did not block the page.
    const QList<Tap> taps {
        {QStringLiteral("Vendas"), QStringLiteral("section_SalesPage")},
        {QStringLiteral("Insumos"), QStringLiteral("section_Mymaterials")},
        {QStringLiteral("Comandas"), QStringLiteral("section_Mymaterials")},
        {QStringLiteral("Lançamentos"), QStringLiteral("section_Mymaterials")},
        {QStringLiteral("Produtos"), QStringLiteral("section_Products")},
        {QStringLiteral("Por Item"), QStringLiteral("section_Products")},
        {QStringLiteral("Nova Venda"), QStringLiteral("section_SalesPage")},
    };
    for (const Tap& tap : taps) {
        click(home, tap.entry);
        QCOMPARE(sectionName(home), tap.sectionAfter);
    }

    // A dimmed group header still opens and closes.
    HomeDrawerItem* reports = item(home, QStringLiteral("Relatórios"));
    // click() may have opened this group while looking for a child entry, so the state is read
    // first and the tap is expected to reverse it.
    const bool wasOpen = reports->isExpanded();
    QTest::mouseClick(reports, Qt::LeftButton);
    QCOMPARE(reports->isExpanded(), !wasOpen);

    // "Alterar Senha" only closes the drawer while offline.
    click(home, QStringLiteral("Alterar Senha"));
    QVERIFY(!home->isDrawerOpen());
    QVERIFY(layersWith(QStringLiteral("changePasswordModal")).isEmpty());
}

void TestHomePage::sectionByIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("title");
    // The position in this list is the section index, so inserting or moving an entry shifts the
    // numbers. The order is not the one in the drawer: "Comandas" stands third there but has index
    // 10 here.
    const QList<std::pair<const char*, const char*>> sections {{"SalesPage", "Nova Venda"}, {"SalesShow", "Vendas"},
        {"CustomerShow", "Clientes"}, {"ScheduleScreen", "Agendamentos"}, {"Entry", "Lançamentos"},
        {"Cashiers", "Caixas"}, {"Mymaterials", "Insumos"}, {"Products", "Produtos"}, {"Sales", "Por Profissional"},
        {"Item", "Por Item"}, {"OrdersPage", "Comandas"}};
    for (int i = 0; i < int(sections.size()); ++i) {
        QTest::addRow("%d", i) << i << QStringLiteral("section_") + QString::fromLatin1(sections[i].first)
                               << QString::fromUtf8(sections[i].second);
    }
    // 11 is one past the last listed section and -1 lies before the first; both lead to the
    // change-password view. The empty title sends the test into its other branch.
    QTest::newRow("11") << 11 << QStringLiteral("section_ChangePassword") << QString();
    QTest::newRow("-1") << -1 << QStringLiteral("section_ChangePassword") << QString();
}

void TestHomePage::sectionByIndex()
{
    QFETCH(int, index);
    QFETCH(QString, view);
    QFETCH(QString, title);
    // With every right granted no index is refused, so the section shown depends on the index
    // alone. The replies below must be registered before openHome(), because sections start
    // loading when they open.
    writeAccesses(everyRight());
    // The schedule loads when it opens: a back-end that answers keeps its failure snackbar away.
    ApiCore::api = m_fixture->backend.apiUrl();
    m_fixture->backend.onJson("GET", QStringLiteral("/appointments"), 200, Json::parse(R"({"appointments":[]})"));
    m_fixture->backend.onJson("GET", QStringLiteral("/appointments/appointment_blocks"), 200, Json::array());
    m_fixture->backend.onJson("GET", QStringLiteral("/users/employees"), 200, Json::parse(R"({"users":[]})"));
    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 200, Json::parse(R"({"sales":[],"sales_length":0})"));
    // So does the counter: its catalogue and its register check.
    m_fixture->backend.onJson("GET", QStringLiteral("/items"), 200, Json::parse(R"({"items":[]})"));
    m_fixture->backend.onJson(
        "GET", QStringLiteral("/cashiers/check"), 200, Json::parse(R"({"cashier": 1, "entries": [], "sales": []})"));
    m_fixture->backend.onJson("GET", QStringLiteral("/materials"), 200, Json::parse(R"({"materials":[]})"));
    m_fixture->backend.onJson("GET", QStringLiteral("/products"), 200, Json::parse(R"({"products":[]})"));
    m_fixture->backend.onJson("GET", QStringLiteral("/entries"), 200, Json::parse(R"({"entries":[]})"));
    m_fixture->backend.onJson("GET", QStringLiteral("/cashiers"), 200, Json::parse(R"({"cashiers":[]})"));
    m_fixture->backend.onJson(
        "GET", QStringLiteral("/reports/sales_per_professional"), 200, Json::parse(R"({"professionals":[]})"));
    m_fixture->backend.onJson("GET", QStringLiteral("/reports/items_per_professional"), 200,
        Json::parse(R"({"professionals":[],"items":[],"professionals_total":[]})"));
    m_fixture->backend.onJson("GET", QStringLiteral("/tabs"), 200, Json::array());
    HomePage* home = openHome(index);
    // The index is kept as it was given, also for 11 and -1, and is not turned into some default
    // number.
    QCOMPARE(home->selectedIndex(), index);
    QCOMPARE(sectionName(home), view);
    // The tabs page loads when it opens: that load ends here, not in the next case.
    if (auto* orders = ControllerRegistry::instance().find<TabsController>())
        QTRY_VERIFY(!orders->isLoading());
    // An empty text here rules out both a refused section and a failed load reported so far.
    QVERIFY(snackbarText().isEmpty());
    if (!title.isEmpty()) {
        // A section whose screen is not built yet shows its title.
        const QStringList built {QStringLiteral("section_ScheduleScreen"), QStringLiteral("section_SalesPage"),
            QStringLiteral("section_SalesShow"), QStringLiteral("section_CustomerShow"),
            QStringLiteral("section_Mymaterials"), QStringLiteral("section_Products"), QStringLiteral("section_Entry"),
            QStringLiteral("section_Cashiers"), QStringLiteral("section_Sales"), QStringLiteral("section_Item"),
            QStringLiteral("section_OrdersPage")};
        if (!built.contains(view))
            QCOMPARE(home->sectionView()->findChild<QLabel*>(QStringLiteral("sectionTitleLabel"))->text(), title);
        // The drawer marks the entry of the section shown.
        QVERIFY(item(home, title)->isSelected());
    } else {
        // In the body there is no dialog to close.
        auto* modal = home->sectionView()->findChild<ChangePasswordDialog*>();
        QVERIFY(modal);
        // The same dialog class serves in the page body and in an overlay, and the mode decides
        // which buttons it has. In the body, close and cancel are hidden while confirm stays.
        QCOMPARE(modal->mode(), ChangePasswordDialog::Mode::Body);
        QVERIFY(!modal->findChild<QWidget*>(QStringLiteral("changePasswordCloseButton"))->isVisibleTo(modal));
        QVERIFY(!modal->findChild<QWidget*>(QStringLiteral("changePasswordCancelButton"))->isVisibleTo(modal));
        QVERIFY(modal->findChild<QWidget*>(QStringLiteral("changePasswordConfirmButton"))->isVisibleTo(modal));
    }
}

// Pairs a section index with the right it needs. Together with the map of all other rights, a row
// proves that this one right guards the section.
void TestHomePage::initialSectionWithoutItsRightFallsBackToTheCounter_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("missing");
    QTest::newRow("sales list without sales") << 1 << QStringLiteral("sales");
    QTest::newRow("entries without entries") << 4 << QStringLiteral("entries");
    QTest::newRow("tabs without tab_permission") << 10 << QStringLiteral("tab_permission");
    QTest::newRow("products without stock") << 7 << QStringLiteral("stock");
}

void TestHomePage::initialSectionWithoutItsRightFallsBackToTheCounter()
{
    QFETCH(int, index);
    QFETCH(QString, missing);
    Json accesses = everyRight();
    accesses.erase(missing.toStdString());
    writeAccesses(accesses);

    // The open-register dialog's "Cancelar" opens the sales list like this, whatever the rights.
    HomePage* home = openHome(index);
    // The page does not merely show the counter, it also selects index 0, so the refused index
    // leaves no trace in its state.
    QCOMPARE(home->selectedIndex(), 0);
    QCOMPARE(sectionName(home), QStringLiteral("section_SalesPage"));
    QCOMPARE(snackbarText(), QString::fromUtf8(HomePage::deniedText));
    const QList<OverlayLayer*> bars = layersWith(QStringLiteral("snackbar"));
    // The colour is searched for in the form with alpha, which for pure red is "#ffff0000". The
    // style sheet has to spell it that way for this check to pass.
    QVERIFY(bars.last()->content()->styleSheet().contains(QColor(Qt::red).name(QColor::HexArgb)));
}

void TestHomePage::rightsLostWhileShowingLeaveTheSection()
{
    writeAccesses(everyRight());
    HomePage* home = openHome(1);
    QCOMPARE(sectionName(home), QStringLiteral("section_SalesShow"));

    Json accesses = everyRight();
    accesses.erase("sales");
    writeAccesses(accesses);
    // Losing the right throws the user out of the section already open and back to the counter,
    // with the same message as a refused start.
    QTRY_COMPARE(sectionName(home), QStringLiteral("section_SalesPage"));
    QCOMPARE(snackbarText(), QString::fromUtf8(HomePage::deniedText));
    QVERIFY(!item(home, QStringLiteral("Vendas"))->isVisibleTo(home));

    // A section that keeps its right stays put; a value that is not a map takes every right away.
    home->onItemTapped(2);
    // Clears the message of the first refusal before the next part begins.
    Navigator::instance().closeSnackbar();
    // Writes the same rights again, without "sales" but with "customers", so the page checks once
    // more and has no reason to leave.
    writeAccesses(accesses);
    // The page re-checks on a queued call: let it run.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(sectionName(home), QStringLiteral("section_CustomerShow"));
    // A bare text grants nothing, even when it spells the name of the very right that is needed.
    writeAccesses(Json("customers"));
    QTRY_COMPARE(sectionName(home), QStringLiteral("section_SalesPage"));
}

void TestHomePage::deniedTapKeepsTheSection()
{
    writeAccesses(Json::parse(R"({"stock": true})"));
    HomePage* home = openHome(6);
    QCOMPARE(sectionName(home), QStringLiteral("section_Mymaterials"));
    // Called directly because the entry for index 8 is hidden without its right and cannot be
    // clicked. A refused tap keeps the section on show, unlike a refused start, which goes to the
    // counter.
    home->onItemTapped(8);
    QCOMPARE(sectionName(home), QStringLiteral("section_Mymaterials"));
    QCOMPARE(snackbarText(), QString::fromUtf8(HomePage::deniedText));
    // Unguarded indexes need no right.
    home->onItemTapped(12);
    QCOMPARE(sectionName(home), QStringLiteral("section_ChangePassword"));
}

void TestHomePage::reselectingKeepsTheViewAndSwitchingDropsIt()
{
    writeAccesses(everyRight());
    HomePage* home = openHome(0);
    // A QPointer tells both outcomes apart: it still holds the same address if the view was kept,
    // and turns null once the view is destroyed.
    QPointer<QWidget> counter = home->sectionView();
    click(home, QStringLiteral("Nova Venda"));
    // The same pointer means the view was not built anew, so choosing the current section again
    // only closes the drawer.
    QCOMPARE(home->sectionView(), counter.data());
    QVERIFY(!home->isDrawerOpen());

    click(home, QStringLiteral("Clientes"));
    QCOMPARE(sectionName(home), QStringLiteral("section_CustomerShow"));
    // Waits because the old view may be deleted a little later than the new one is shown.
    QTRY_VERIFY(!counter);
    QVERIFY(item(home, QStringLiteral("Clientes"))->isSelected());
    QVERIFY(!item(home, QStringLiteral("Nova Venda"))->isSelected());
}

void TestHomePage::appBarColourFromTheUnit_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QColor>("bar");
    QTest::addColumn<QColor>("icons");
    // The bar colour used when the stored text is empty or cannot be read as a colour; the icons
    // on it are white.
    const QColor fallback(66, 118, 160);
    QTest::newRow("#RRGGBB") << QStringLiteral("#1A2B3C") << QColor::fromRgba(0xFF1A2B3C) << QColor(Qt::white);
    // Icons follow the brightness of the bar: this light yellow needs black ones, where the dark
    // blue above gets white.
    QTest::newRow("light colour") << QStringLiteral("#FFEE58") << QColor::fromRgba(0xFFFFEE58) << QColor(Qt::black);
    QTest::newRow("empty") << QString() << fallback << QColor(Qt::white);
    QTest::newRow("no number") << QStringLiteral("azul") << fallback << QColor(Qt::white);
    QTest::newRow("not hexadecimal") << QStringLiteral("#12ZZ56") << fallback << QColor(Qt::white);
}

void TestHomePage::appBarColourFromTheUnit()
{
    QFETCH(QString, stored);
    QFETCH(QColor, bar);
    QFETCH(QColor, icons);
    Json unit = Json::object();
    unit["id"] = 7;
    unit["name"] = "Centro";
    unit["primary_color"] = stored.toStdString();
    // The unit must be stored before the page opens, since the bar is checked right afterwards
    // without waiting.
    LocalStore::instance().set(QStringLiteral("unit"), unit);
    writeAccesses(Json::object());
    HomePage* home = openHome(0);
    QWidget* appBar = home->findChild<QWidget*>(QStringLiteral("homeAppBar"));
    QCOMPARE(appBar->property("barColor").value<QColor>(), bar);
    QCOMPARE(
        home->findChild<QToolButton*>(QStringLiteral("homeMenuButton"))->property("iconColor").value<QColor>(), icons);
    // The property could be right while the painting is not, so a pixel is read from the rendered
    // bar too: 4 from the right edge, halfway down.
    QCOMPARE(appBar->grab().toImage().pixelColor(appBar->width() - 4, appBar->height() / 2), bar);
}

void TestHomePage::appBarLogo_data()
{
    // The expected height tells the two pictures apart: 39 for the brand logo, 45 for the logo of
    // the unit. A failed download must end in the same picture as having no logo.
    QTest::addColumn<QString>("path"); // served by the fake back-end; empty: no logo address stored
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("height");
    QTest::newRow("no logo: the brand logo") << QString() << 200 << 39;
    QTest::newRow("unit logo from the network") << QStringLiteral("/logo.png") << 200 << 45;
    QTest::newRow("logo that cannot be had: the brand logo") << QStringLiteral("/missing.png") << 404 << 39;
}

void TestHomePage::appBarLogo()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(int, height);
    QTemporaryDir cache;
    // Empties the loader and gives it a temporary directory, so a picture fetched earlier cannot
    // stand in for the download under test.
    NetworkImageLoader::instance().clearMemoryForTests(cache.path());
    QImage picture(120, 60, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // A good status serves the PNG made above. Any other sends a short text with a matching
    // content type, so there is no picture to decode in the failing case.
    FakeBackend::Reply reply(status, status == 200 ? png : QByteArray("no"));
    reply.headers = {{"Content-Type", status == 200 ? "image/png" : "text/plain"}};
    m_fixture->backend.on("GET", path, reply);

    Json unit = Json::object();
    unit["id"] = 7;
    unit["logo_url"] = path.isEmpty() ? std::string() : QString(m_fixture->backend.rootUrl() + path).toStdString();
    LocalStore::instance().set(QStringLiteral("unit"), unit);
    writeAccesses(Json::object());
    HomePage* home = openHome(0);
    auto* logo = home->findChild<QLabel*>(QStringLiteral("homeLogoLabel"));
    // The picture may have to come over the network first, so the label can still be empty when
    // the page opens.
    QTRY_VERIFY(!logo->pixmap().isNull());
    const QPixmap shown = logo->pixmap();
    // A pixmap counts device pixels. On a screen with ratio 2 a logo 45 high has 90 rows, so
    // dividing by the ratio gives the size as laid out.
    QCOMPARE(qRound(shown.height() / shown.devicePixelRatio()), height);
    if (height == 45) // the unit's own picture, in its proportions
        QCOMPARE(qRound(shown.width() / shown.devicePixelRatio()), 90);
    NetworkImageLoader::instance().clearMemoryForTests();
}

void TestHomePage::changePasswordOpensOnlyOnline()
{
    // The rights are empty on purpose: changing the password needs none of them.
    writeAccesses(Json::object());
    HomePage* home = openHome(0);
    click(home, QStringLiteral("Alterar Senha"));
    QVERIFY(!home->isDrawerOpen());
    // Online, the same entry puts the dialog in an overlay layer over the page instead of
    // switching the section. Exactly one layer is expected, so a single click must not open two.
    const QList<OverlayLayer*> dialogs = layersWith(QStringLiteral("changePasswordModal"));
    QCOMPARE(dialogs.size(), 1);
    auto* modal = qobject_cast<ChangePasswordDialog*>(dialogs.first()->content());
    QCOMPARE(modal->mode(), ChangePasswordDialog::Mode::Dialog);
    QVERIFY(modal->findChild<QWidget*>(QStringLiteral("changePasswordCancelButton"))->isVisible());
    // The focus may arrive only after the dialog is shown, so it is waited for. The user can then
    // type the current password without clicking first.
    QTRY_COMPARE(QApplication::focusWidget(), modal->findChild<QWidget*>(QStringLiteral("currentPasswordLineEdit")));
}

void TestHomePage::signOutRemovesOnlyTheTokenAndShowsLogin()
{
    // Everything here must survive signing out. Each key gets a value made from its own name, such
    // as "userId-value", so values swapped between keys would be noticed as well as lost ones.
    const QStringList keys {QStringLiteral("userId"), QStringLiteral("unitId"), QStringLiteral("units"),
        QStringLiteral("unit"), QStringLiteral("operatorId"), QStringLiteral("operatorName"),
        QStringLiteral("operatorPhoto"), QStringLiteral("professionals"), QStringLiteral("primaryColor"),
        QStringLiteral("secondaryColor"), QStringLiteral("saleCategoryID"), QStringLiteral("pickupID"),
        QStringLiteral("complementID"), QStringLiteral("cashierID"), QStringLiteral("sales_source_tab_id")};
    for (const QString& key : keys)
        LocalStore::instance().set(key, Json(key.toStdString() + "-value"));
    writeAccesses(everyRight());
    // The record of a sale left on its way goes with the token.
    LocalStore::instance().set(QStringLiteral("pending_sale"), Json {{"cashier_id", 42}, {"total", "10.00"}});
    m_fixture->setToken(QStringLiteral("tok-123"));
    // "Sair" works offline too.
    Connectivity::instance().setOverrideForTests(false);

    HomePage* home = openHome(3);
    // The page maximises the window shortly after it is shown. Without this wait, the later check
    // that the window is no longer maximised could pass without anything having been undone.
    QTRY_VERIFY(m_root->isMaximized());
    click(home, QStringLiteral("Sair"));
    QTRY_COMPARE(Navigator::instance().currentPage()->objectName(), QStringLiteral("loginPage"));
    // One page left means the home page was replaced and not covered, so there is no way back to
    // it from the login.
    QCOMPARE(Navigator::instance().pageCount(), 1);
    // A new login form: both fields empty.
    for (const char* field : {"loginUserLineEdit", "loginPasswordLineEdit"}) {
        auto* edit = Navigator::instance().currentPage()->findChild<QLineEdit*>(QString::fromLatin1(field));
        QVERIFY2(edit && edit->text().isEmpty(), field);
    }
    QVERIFY(!m_fixture->token().has_value());
    QVERIFY(!LocalStore::instance().contains(QStringLiteral("pending_sale")));
    for (const QString& key : keys)
        QCOMPARE(LocalStore::instance().value(key), Json(key.toStdString() + "-value"));
    // The rights stay in the store after signing out, although the token is gone.
    QCOMPARE(LocalStore::instance().value(QStringLiteral("accesses")), everyRight());
    // 800 x 800 was asked for; the minimum window size holds.
    QVERIFY(!m_root->isMaximized());
    QCOMPARE(m_root->size(), QSize(1400, 800));
}

// Creates the application object and runs the tests. The .moc include below is needed because the
// Q_OBJECT class is defined in this source file and not in a header; without it the class would
// lack its meta-object code.
QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
