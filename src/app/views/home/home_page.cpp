/*
 * Assembles the signed-in operator's main page: an app bar, a body holding one section at a time,
 * a status footer, and a drawer laid over them. A drawer tap goes through tap() to onItemTapped(),
 * which checks the right, and on to showSection(), which swaps the view. Connectivity changes and
 * writes of the stored accesses lead to refreshDrawer(), which recomputes the entries from the
 * rights, m_online and m_selectedIndex. While the drawer is open, and briefly after a press closes
 * it, an application-wide event filter watches the page's input.
 */
#include "app/views/home/home_page.h"

#include "app/controllers/login_controller.h"
#include "app/helpers/access_rights.h"
#include "app/helpers/route_names.h"
#include "app/helpers/unit_colors.h"
#include "app/models/unit.h"
#include "app/views/home/change_password_dialog.h"
#include "app/views/home/home_status_bar.h"
#include "platform/async.h"
#include "platform/connectivity.h"
#include "platform/lifetime_guard.h"
#include "platform/local_store.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/svg_image.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "platform/ui/window_control.h"
#include "services/store_keys.h"
#include "services/stored_session.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QStyleHints>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Icon = AppIcons::Icon;

constexpr int appBarHeight = 56;
constexpr double networkLogoHeight = 44.8;
constexpr double assetLogoHeight = 39.2;

const QString assetLogoPath = QStringLiteral(":/assets/images/logo-white.svg");

// The asset logo at the given height, as wide as its proportions make it.
QPixmap assetLogo(double height, qreal dpr)
{
    const QSizeF natural = SvgImage::naturalSize(assetLogoPath);
    // An empty natural size would mean dividing by zero, so the logo falls back to a square.
    // Otherwise the ratio is kept: a 120 x 40 drawing at height 39.2 is 117.6 wide and is rendered
    // at 118 x 39.
    const double width = natural.isEmpty() ? height : height * natural.width() / natural.height();
    return SvgImage::fromResource(assetLogoPath, QSize(int(std::lround(width)), int(std::lround(height))), dpr);
}

// The dark layer behind the open drawer: a press on it closes the drawer and goes no further (the page does
// the closing).
class Scrim : public QWidget {
public:
    explicit Scrim(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("homeDrawerScrim"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Theme::barrier);
    }
};

// Plain palette fills: cheaper than a style sheet per widget, and nothing here needs more.
void fillWith(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // A plain child widget does not paint its Window colour by itself; without this the palette
    // change would not show.
    widget->setAutoFillBackground(true);
}

} // namespace

// The build order carries weight: showSection() needs the body layout, and refreshDrawer() needs
// the drawer's entries, the selected index and m_online, so the refreshes come last.
HomePage::HomePage(int index, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homePage"));
    fillWith(this, Qt::white);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildAppBar());

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("homeBody"));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body, 1);

    m_footerSlot = new QWidget(this);
    m_footerSlot->setObjectName(QStringLiteral("homeFooterSlot"));
    auto* footerLayout = new QVBoxLayout(m_footerSlot);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->addWidget(new HomeStatusBar(m_footerSlot));
    layout->addWidget(m_footerSlot);

    buildDrawer();

    // A page opened on a section the operator may not see falls back to the sales counter.
    m_selectedIndex = index;
    const QString right = HomeSections::rightFor(index);
    if (!right.isEmpty() && !AccessRights::hasAccess(right)) {
        m_selectedIndex = 0;
        showDenied();
    }
    // m_selectedIndex already equals the argument here, but m_section is still null, so
    // showSection() does not return early and builds the first view.
    showSection(m_selectedIndex);

    m_online = Connectivity::instance().isUp();
    connect(&Connectivity::instance(), &Connectivity::changed, this, &HomePage::setOnline);
    m_stopListening = LocalStore::instance().listen(StoreKey::accesses, this, [this] { onAccessesWritten(); });

    refreshAppBar();
    refreshDrawer();
}

// Ends the store subscription through the function that listen() returned. The application event
// filter needs no such step, as Qt drops it when the filtering object is destroyed.
HomePage::~HomePage()
{
    if (m_stopListening)
        m_stopListening();
}

// Creates the bar without its colours, menu icon or logo; these depend on the stored unit and are
// set by refreshAppBar().
QWidget* HomePage::buildAppBar()
{
    m_appBar = new QFrame(this);
    m_appBar->setObjectName(QStringLiteral("homeAppBar"));
    m_appBar->setFixedHeight(appBarHeight);
    auto* row = new QHBoxLayout(m_appBar);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(12);

    m_menuButton = new QToolButton(m_appBar);
    m_menuButton->setObjectName(QStringLiteral("homeMenuButton"));
    m_menuButton->setToolTip(QStringLiteral("Abrir menu"));
    m_menuButton->setCursor(Qt::PointingHandCursor);
    m_menuButton->setIconSize(QSize(24, 24));
    // The radius is half the side, 20 of 40, which makes the hover background a circle.
    const int menuSide = 40;
    m_menuButton->setFixedSize(menuSide, menuSide);
    m_menuButton->setStyleSheet(
        Theme::rule(QStringLiteral("QToolButton"),
            {.borderless = true, .radius = menuSide / 2, .more = QStringLiteral("background: transparent;")})
        + QStringLiteral("QToolButton:hover { background: %1; }").arg(Theme::css(Theme::grey7FAlpha60)));
    connect(m_menuButton, &QToolButton::clicked, this, &HomePage::openDrawer);
    row->addWidget(m_menuButton);

    m_logo = new QLabel(m_appBar);
    m_logo->setObjectName(QStringLiteral("homeLogoLabel"));
    row->addWidget(m_logo);
    row->addStretch(1);
    return m_appBar;
}

// Creates an item, appends it to the drawer and records it in m_entries. The returned reference
// holds as long as the vector does not reallocate; buildDrawer() reserves room for that reason.
HomePage::Entry& HomePage::addEntry(
    HomeDrawerItem::Kind kind, AppIcons::Icon icon, const QString& text, const QString& name, HomeDrawerItem* group)
{
    auto* item = new HomeDrawerItem(kind, icon, text, m_drawer);
    item->setObjectName(name);
    item->setProperty("drawerEntry", true);
    m_drawerLayout->addWidget(item);
    Entry entry;
    entry.item = item;
    entry.group = group;
    m_entries.push_back(entry);
    // The click handler keeps the position rather than a reference, because the caller fills in
    // section, rights and action after this function returns and positions survive a reallocation.
    // Entries must therefore not be removed or reordered.
    const size_t at = m_entries.size() - 1;
    connect(item, &QAbstractButton::clicked, this, [this, at] { tap(m_entries[at]); });
    return m_entries.back();
}

// Adds an entry described by the sections table. The index must exist there, as the result of
// find() is dereferenced at once. The section's right goes into enableRight if the section is
// disabled offline and into showRight otherwise, so a missing right greys out the one kind and
// hides the other.
HomePage::Entry& HomePage::addSection(int index, HomeDrawerItem* group)
{
    const HomeSections::Section& section = *HomeSections::find(index);
    Entry& entry = addEntry(group ? HomeDrawerItem::Kind::Child : HomeDrawerItem::Kind::Entry, section.icon,
        section.title, section.drawerName, group);
    entry.section = index;
    entry.offline = section.offline;
    // A disabled-offline entry stays in the drawer without its right: the right enables it instead.
    (section.offline == Offline::Disabled ? entry.enableRight : entry.showRight) = section.right;
    entry.item->setGreyWhenDimmed(section.offline == Offline::DimmedGrey);
    return entry;
}

void HomePage::buildDrawer()
{
    // Scrim and drawer are direct children of the page and in no layout, so they can cover the app
    // bar and footer; placeDrawer() gives them their geometry.
    m_scrim = new Scrim(this);
    m_scrim->hide();

    m_drawer = new QFrame(this);
    m_drawer->setObjectName(QStringLiteral("homeDrawer"));
    fillWith(m_drawer, Qt::white);
    m_drawer->hide();

    auto* outer = new QVBoxLayout(m_drawer);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(m_drawer);
    scroll->setObjectName(QStringLiteral("homeDrawerScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("homeDrawerList"));
    fillWith(list, Qt::white);
    m_drawerLayout = new QVBoxLayout(list);
    m_drawerLayout->setContentsMargins(0, 12, 0, 12);
    m_drawerLayout->setSpacing(0);
    scroll->setWidget(list);
    outer->addWidget(scroll);

    // References such as finance are used after further entries are added, so the vector must not
    // reallocate while the drawer is built. The calls below add 17 entries; raise this number
    // before going past 20.
    m_entries.reserve(20);
    using K = HomeDrawerItem::Kind;

    // Sections come from the sections table; the drawer only decides their order and their groups.
    addSection(0);
    addSection(1);
    addSection(10);
    addSection(2);
    addSection(3);

    Entry& finance
        = addEntry(K::Group, Icon::Money, QStringLiteral("Financeiro"), QStringLiteral("drawerFinanceGroupItem"));
    finance.offline = Offline::Dimmed;
    addSection(4, finance.item);
    addSection(5, finance.item);

    Entry& stock = addEntry(K::Group, Icon::Storage, QStringLiteral("Estoque"), QStringLiteral("drawerStockGroupItem"));
    // The right sits on the header, and refreshDrawer() hides the header and its children together
    // when it is missing.
    stock.showRight = QStringLiteral("stock");
    HomeDrawerItem* stockGroup = stock.item;
    addSection(6, stockGroup);
    addSection(7, stockGroup);

    Entry& reports
        = addEntry(K::Group, Icon::Receipt, QStringLiteral("Relatórios"), QStringLiteral("drawerReportsGroupItem"));
    reports.showRight = QStringLiteral("reports");
    reports.offline = Offline::Dimmed;
    HomeDrawerItem* reportsGroup = reports.item;
    addSection(8, reportsGroup);
    addSection(9, reportsGroup);

    Entry& profile
        = addEntry(K::Group, Icon::Person, QStringLiteral("Meu Perfil"), QStringLiteral("drawerProfileGroupItem"));
    profile.offline = Offline::Dimmed;
    Entry& password = addEntry(K::Child, Icon::Lock, QStringLiteral("Alterar Senha"),
        QStringLiteral("drawerChangePasswordItem"), profile.item);
    // Entries without a section run their action from tap(), which leaves closing the drawer to
    // the action.
    password.action = [this] { openChangePassword(); };

    Entry& signOutEntry = addEntry(K::Entry, Icon::Exit, QStringLiteral("Sair"), QStringLiteral("drawerSignOutItem"));
    signOutEntry.action = [this] {
        closeDrawer();
        spawn(signOut());
    };

    m_drawerLayout->addStretch(1);
}

// isVisible() also depends on the parents, so a hidden page reports its drawer as closed.
bool HomePage::isDrawerOpen() const { return m_drawer->isVisible(); }

// The scrim is raised before the drawer so that the drawer ends up on top. Focus moves to the
// first entry for keyboard use. Installing a filter that is already installed just moves it to the
// front, so reopening during a press hold does not add it twice.
void HomePage::openDrawer()
{
    placeDrawer();
    m_scrim->show();
    m_scrim->raise();
    m_drawer->show();
    m_drawer->raise();
    if (!m_entries.empty())
        m_entries.front().item->setFocus(Qt::OtherFocusReason);
    // Esc and presses outside the drawer are seen wherever they land on the page.
    qApp->installEventFilter(this);
}

// Also cancels a pending press hold and removes the filter, so a caller that wants a hold must set
// it up afterwards. Calling it with the drawer already closed does no harm.
void HomePage::closeDrawer()
{
    qApp->removeEventFilter(this);
    m_holdPressesUntil = 0;
    m_drawer->hide();
    m_scrim->hide();
}

// Sees every event of the application, so it lets through whatever it has no reason to stop. It
// has two phases: with the drawer closed it may swallow the rest of a double click, and with the
// drawer open it handles Esc and presses on the page. Returning true keeps the event from its
// receiver.
bool HomePage::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Null for receivers that are not widgets, such as the native window object; their events pass
    // through.
    auto* target = qobject_cast<QWidget*>(watched);
    if (m_holdPressesUntil && !isDrawerOpen() && target && (target == this || isAncestorOf(target))
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
            || type == QEvent::MouseButtonRelease)) {
        // The rest of the double click whose first press closed the drawer: it was aimed at the scrim too.
        if (static_cast<QMouseEvent*>(event)->timestamp() <= m_holdPressesUntil)
            return true;
        // The hold is over and the drawer is closed, so the filter has no work left; this event
        // goes on to its receiver.
        qApp->removeEventFilter(this);
        m_holdPressesUntil = 0;
        return QWidget::eventFilter(watched, event);
    }
    if ((type != QEvent::KeyPress && type != QEvent::MouseButtonPress) || !isDrawerOpen())
        return QWidget::eventFilter(watched, event);
    // Dialogs over the page keep their own keys and presses.
    if (!target || (target != this && !isAncestorOf(target)))
        return QWidget::eventFilter(watched, event);
    if (type == QEvent::KeyPress) {
        // Other keys reach the focused widget, so the drawer's entries can be used from the
        // keyboard.
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return QWidget::eventFilter(watched, event);
        closeDrawer();
        return true;
    }
    // A press beside the drawer only closes it: what is under the scrim was not seen. One that nothing in the
    // drawer took (its empty area) does nothing.
    if (target == m_drawer)
        return true;
    // Presses on the drawer's items and scroll area are theirs to handle.
    if (m_drawer->isAncestorOf(target))
        return QWidget::eventFilter(watched, event);
    // This has to come before the hold is set, because closeDrawer() zeroes the time and removes
    // the filter.
    closeDrawer();
    // A press without a time stamp cannot be told from the next one: nothing is held after it.
    if (const quint64 pressedAt = static_cast<QMouseEvent*>(event)->timestamp()) {
        // Time stamps are in milliseconds. With a press at 1000 and an interval of 400 the hold
        // lasts until 1400: a release at 1080 and a double click at 1250 are swallowed, while a
        // press at 1500 passes and ends the hold.
        m_holdPressesUntil = pressedAt + quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        qApp->installEventFilter(this);
    }
    return true;
}

// Covers the whole page with the scrim and gives the drawer its fixed width, or the page's width
// if that is smaller. It runs on each opening and each resize, so the overlay follows the window
// while open.
void HomePage::placeDrawer()
{
    m_scrim->setGeometry(rect());
    m_drawer->setGeometry(0, 0, std::min(HomeDrawerItem::drawerWidth, width()), height());
}

void HomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeDrawer();
}

void HomePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_maximised)
        return;
    // Set before the timer is queued, so the window is maximised once and a size the operator
    // picks later survives the next show.
    m_maximised = true;
    // After the first frame, so the window has been laid out at its start-up size first.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            WindowControl(window()).maximize();
    });
}

// Recolours the bar from the stored unit and picks an icon colour to suit it. Without a unit or a
// primary colour an empty string goes to UnitColors, and an empty logo address leads to the asset
// logo.
void HomePage::refreshAppBar()
{
    // A malformed record gives the defaults, as an absent one does.
    const std::optional<Unit> unit = StoredSession::unit();
    const QColor bar = UnitColors::appBar(unit && unit->primaryColor ? *unit->primaryColor : QString());
    const QColor icons = UnitColors::iconColorOn(bar);
    fillWith(m_appBar, bar);
    m_appBar->setProperty("barColor", bar);
    m_menuButton->setIcon(AppIcons::icon(Icon::Menu, icons, 24));
    m_menuButton->setProperty("iconColor", icons);

    const QString logoUrl = unit && unit->logoUrl ? *unit->logoUrl : QString();
    showLogo(logoUrl);
}

void HomePage::showLogo(const QString& logoUrl)
{
    // The label's logoUrl property records which address was asked for last. On the first call
    // with no address the unset property also reads as empty, so the pixmap test is what lets the
    // asset logo be drawn.
    if (m_logo->property("logoUrl").toString() == logoUrl && !m_logo->pixmap().isNull())
        return;
    m_logo->setProperty("logoUrl", logoUrl);
    const qreal dpr = devicePixelRatioF();
    // Holds a plain pointer to the label, so the load callback below calls it after its QPointer
    // check.
    auto showAsset = [logo = m_logo, dpr] { logo->setPixmap(assetLogo(assetLogoHeight, dpr)); };
    if (logoUrl.isEmpty()) {
        showAsset();
        return;
    }
    // Clears the previous unit's logo, so it is not shown under the new unit while the picture
    // loads.
    m_logo->setPixmap(QPixmap());
    QPointer<QLabel> logo(m_logo);
    NetworkImageLoader::instance().load(logoUrl, m_logo, [logo, logoUrl, dpr, showAsset](const QPixmap& picture) {
        if (!logo || logo->property("logoUrl").toString() != logoUrl)
            return; // a newer unit's logo was asked for meanwhile
        if (picture.isNull()) {
            showAsset(); // an address that cannot be loaded still shows the brand
            return;
        }
        // Scales in device pixels and then sets the ratio, which keeps the logo sharp: at a ratio
        // of 1.5, 44.8 becomes 67.2, rounded to 67 pixels, and is shown about 44.7 units high.
        QPixmap scaled = picture.scaledToHeight(int(std::lround(networkLogoHeight * dpr)), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        logo->setPixmap(scaled);
    });
}

// Recomputes each entry from scratch, so it can be called after any change to the rights, the
// connection, the selection or a group's expansion without knowing what changed.
void HomePage::refreshDrawer()
{
    for (Entry& e : m_entries) {
        HomeDrawerItem* item = e.item;
        const bool granted = e.showRight.isEmpty() || AccessRights::hasAccess(e.showRight);
        bool shown = granted;
        if (e.group) {
            // The search is used without an end check: a group is added to m_entries before its
            // children, so it is found. A child's visibility comes from its group's right and
            // expansion.
            const auto groupEntry
                = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& g) { return g.item == e.group; });
            const bool groupShown = groupEntry->showRight.isEmpty() || AccessRights::hasAccess(groupEntry->showRight);
            shown = groupShown && e.group->isExpanded();
        }
        item->setVisible(shown);

        const bool rightMissing = !e.enableRight.isEmpty() && !AccessRights::hasAccess(e.enableRight);
        // Entries disabled offline need both the connection and their right. The other kinds stay
        // enabled and are dimmed instead, which leaves group headers clickable while offline.
        item->setEnabled(e.offline == Offline::Disabled ? (m_online && !rightMissing) : true);
        item->setTitleFaded(rightMissing);
        item->setDimmed(!m_online && (e.offline == Offline::Dimmed || e.offline == Offline::DimmedGrey));
        item->setSelected(e.section >= 0 && e.section == m_selectedIndex);
    }
}

// Sends a click one of three ways: a group header toggles, a section entry opens its section and
// closes the drawer, and any other entry runs its action. The dimmed test covers section entries
// alone, so an action that needs the connection checks it itself.
void HomePage::tap(const Entry& entry)
{
    HomeDrawerItem* item = entry.item;
    if (item->kind() == HomeDrawerItem::Kind::Group) {
        // Headers open and close even while dimmed.
        item->setExpanded(!item->isExpanded());
        refreshDrawer();
        return;
    }
    if (!item->isEnabled())
        return;
    if (entry.section >= 0) {
        if (item->isDimmed())
            return;
        onItemTapped(entry.section);
        closeDrawer();
        return;
    }
    if (entry.action)
        entry.action();
}

// Asks for the right at the moment of the tap instead of relying on the last drawer refresh. When
// it is denied, the current section and the selection stay as they are.
void HomePage::onItemTapped(int index)
{
    const QString right = HomeSections::rightFor(index);
    if (!right.isEmpty() && !AccessRights::hasAccess(right)) {
        showDenied();
        return;
    }
    showSection(index);
    refreshDrawer();
}

// Replaces the view in the body and records its index. It does not check rights; the callers do
// that first.
void HomePage::showSection(int index)
{
    // The section already shown keeps its view and what is being done in it.
    if (m_section && index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    if (m_section) {
        // deleteLater() acts when control returns to the event loop, so the old view is hidden now
        // to keep it from sharing the body with the new one.
        m_section->hide();
        m_section->deleteLater();
    }
    // A null view stands for the password form, which is built here in its body mode and centred
    // between two stretches.
    QWidget* view = HomeSections::build(index);
    if (!view) {
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("section_ChangePassword"));
        auto* centre = new QVBoxLayout(holder);
        centre->addStretch(1);
        centre->addWidget(new ChangePasswordDialog(ChangePasswordDialog::Mode::Body, holder), 0, Qt::AlignHCenter);
        centre->addStretch(1);
        view = holder;
    }
    view->setParent(m_body);
    m_bodyLayout->addWidget(view);
    // setParent() leaves a widget hidden, so the view has to be shown explicitly.
    view->show();
    m_section = view;
}

// Moves the operator to section 0 if the open section's right has been withdrawn. Sections that
// need no right are left alone.
void HomePage::recheckSection()
{
    const QString right = HomeSections::rightFor(m_selectedIndex);
    if (right.isEmpty() || AccessRights::hasAccess(right))
        return;
    showSection(0);
    showDenied();
}

void HomePage::onAccessesWritten()
{
    // Queued: the rights check drops its cached copy on the same write, and must do so first.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so a write during the refresh queues another pass; several
        // writes before this point share one. The section is rechecked first because
        // refreshDrawer() marks m_selectedIndex, which that check may change.
        m_refreshQueued = false;
        recheckSection();
        refreshAppBar();
        refreshDrawer();
    });
}

void HomePage::setOnline(bool online)
{
    m_online = online;
    refreshDrawer();
}

// The drawer closes either way, but the dialog opens only with a connection, because tap() does
// not hold back a dimmed action entry.
void HomePage::openChangePassword()
{
    closeDrawer();
    if (m_online)
        ChangePasswordDialog::showDialog();
}

// Signs out once at a time and then replaces all routes with the login page. The window is resized
// and centred before the wait; the guard covers the page being destroyed during it.
QCoro::Task<void> HomePage::signOut()
{
    if (m_signingOut)
        co_return;
    m_signingOut = true;
    LifetimeGuard self {this};
    WindowControl control(window());
    control.resizeAndCenter(QSize(800, 800));
    control.show();
    control.focus();
    try {
        co_await LoginController::signOut();
    } catch (...) {
        // Resetting the flag allows another attempt after a failure. It is left set on success, as
        // the page is about to be replaced.
        if (!self.gone())
            self->m_signingOut = false;
        throw; // the operator sees why and stays signed in
    }
    if (self.gone())
        co_return;
    Navigator::instance().replaceAllNamed(Routes::login);
}

void HomePage::showDenied()
{
    SnackbarStyle style;
    style.color = QColor(Qt::red);
    style.durationMs = 2000;
    Navigator::instance().showSnackbar(QString(), QString::fromUtf8(deniedText), style);
}
