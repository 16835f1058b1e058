/*
 * Paints the drawer entries and runs the page around them. The constructor stacks app bar, body
 * and footer in a layout, while the scrim and the drawer float above it and are positioned by
 * hand. A click goes through tap(), which toggles a group, runs an action or hands a section index
 * to onItemTapped(), where the right is checked before showSection() swaps the view.
 * refreshDrawer() derives the look of all entries from the rights, the network flag, the open
 * groups and the selected index, so each change to one of these must be followed by a call to it.
 * A write to the stored accesses leads to a queued recheck of section, bar and drawer.
 */
#include "app/views/home_page.h"

#include "app/helpers/permissions_helper.h"
#include "app/models/unit.h"
#include "app/routes/pages.h"
#include "app/views/footer.h"
#include "app/views/home_sections.h"
#include "app/views/users/change_password.h"
#include "platform/async.h"
#include "platform/connectivity.h"
#include "platform/local_store.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/svg_image.h"
#include "platform/ui/theme.h"
#include "platform/ui/window_control.h"
#include "services/api_service.h"
#include "services/store_keys.h"

#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Icon = AppIcons::Icon;

constexpr int drawerWidth = 304;
constexpr int appBarHeight = 56;
const QColor selectedColor(17, 88, 113);
const QColor defaultBarColor(66, 118, 160);
const QColor iconGrey(0x44, 0x47, 0x4E);
// The two logo heights are 80% and 70% of the 56-pixel bar: 56 × 0.8 = 44.8 and 56 × 0.7 = 39.2.
constexpr double networkLogoHeight = 44.8;
constexpr double assetLogoHeight = 39.2;

const QString assetLogoPath = QStringLiteral(":/assets/images/logo-white.svg");

// The asset logo at the given height, as wide as its proportions make it.
QPixmap assetLogo(double height, qreal dpr)
{
    // An image of 200 × 50 at height 39.2 becomes 156.8 wide, rounded to 157 × 39. An empty
    // natural size gives a square instead, which also avoids dividing by zero.
    const QSizeF natural = SvgImage::naturalSize(assetLogoPath);
    const double width = natural.isEmpty() ? height : height * natural.width() / natural.height();
    return SvgImage::fromResource(assetLogoPath, QSize(int(std::lround(width)), int(std::lround(height))), dpr);
}

// The dark layer behind the open drawer; a press on it closes the drawer.
class Scrim : public QWidget {
public:
    Scrim(std::function<void()> onPress, QWidget* parent)
        : QWidget(parent)
        , m_onPress(std::move(onPress))
    {
        setObjectName(QStringLiteral("homeDrawerScrim"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Theme::barrier);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Accepting the press keeps it from travelling on to the page, which is the scrim's
        // parent.
        event->accept();
        m_onPress();
    }

private:
    std::function<void()> m_onPress;
};

// Plain palette fills: cheaper than a style sheet per widget, and nothing here needs more.
void fillWith(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Gives nothing when the record is absent, is not a JSON object or cannot be parsed, so callers
// have a single case to handle.
std::optional<Unit> storedUnit()
{
    const std::optional<Json> stored = LocalStore::instance().get(StoreKey::unit);
    if (!stored || !stored->is_object())
        return std::nullopt;
    try {
        return Unit::fromJson(*stored);
    } catch (const std::exception&) {
        return std::nullopt; // a malformed record gives the defaults, as an absent one does
    }
}

// Turns an sRGB channel between 0 and 1 into linear light, as a luminance sum needs: 0.5 becomes
// about 0.214. Small values take the straight part of the curve.
double linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

// ---- HomeDrawerItem ----

HomeDrawerItem::HomeDrawerItem(Kind kind, AppIcons::Icon icon, const QString& text, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_icon(icon)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Reachable with the Tab key, while a mouse click does not move the focus here.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Only changes the look. A dimmed entry stays enabled and still emits clicks, so HomePage::tap()
// decides what such a click may do. Equal values return early because refreshDrawer() sets every
// entry again on each change.
void HomeDrawerItem::setDimmed(bool dimmed)
{
    if (m_dimmed == dimmed)
        return;
    m_dimmed = dimmed;
    update();
}

void HomeDrawerItem::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

// Fades the title alone. The icon keeps its full opacity, unlike with setDimmed().
void HomeDrawerItem::setTitleFaded(bool faded)
{
    if (m_titleFaded == faded)
        return;
    m_titleFaded = faded;
    update();
}

void HomeDrawerItem::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    update();
}

// The order of the tests is the priority: disabled beats selected, and selected beats grey. A
// selected entry that is dimmed therefore keeps the selection colour and is only drawn at half
// opacity.
QColor HomeDrawerItem::textColor() const
{
    if (!isEnabled())
        return Theme::disabled;
    if (m_selected)
        return selectedColor;
    if (m_dimmed && m_greyWhenDimmed)
        return QColor(Qt::gray);
    return Theme::text87;
}

qreal HomeDrawerItem::iconOpacity() const { return m_dimmed ? 0.5 : 1.0; }

qreal HomeDrawerItem::titleOpacity() const { return (m_dimmed || m_titleFaded) ? 0.5 : 1.0; }

// The fixed vertical policy makes 48 the row height; the width may follow the drawer when that is
// narrower.
QSize HomeDrawerItem::sizeHint() const { return QSize(drawerWidth, 48); }

void HomeDrawerItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The highlight is inset from the row: 304 × 48 leaves a rounded box of 288 × 44.
    const QRectF area = QRectF(rect()).adjusted(8, 2, -8, -2);
    if (m_selected) {
        QColor tint = selectedColor;
        tint.setAlpha(28);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(area, 8, 8);
    } else if (m_hovered && isEnabled() && !m_dimmed) {
        // The hover tint appears only on entries that look usable, and the selection tint takes
        // precedence over it.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 12));
        p.drawRoundedRect(area, 8, 8);
    }

    // In a 304-pixel row an entry's icon spans 20 to 42 and its text starts at 60; a child's text
    // starts at 80. The text ends at 284, or at 252 in a group, whose arrow begins at 260.
    const int indent = m_kind == Kind::Child ? 40 : 20;
    const qreal iconSize = 22;
    const QRectF iconRect(indent, (height() - iconSize) / 2.0, iconSize, iconSize);
    QColor iconColor = !isEnabled() ? Theme::disabled : (m_selected ? selectedColor : iconGrey);
    p.setOpacity(iconOpacity());
    AppIcons::paint(p, iconRect, m_icon, iconColor);

    const qreal textLeft = iconRect.right() + 18;
    qreal textRight = width() - 20;
    if (m_kind == Kind::Group) {
        const QRectF chevron(width() - 44, (height() - 20) / 2.0, 20, 20);
        AppIcons::paint(p, chevron, m_expanded ? Icon::ChevronUp : Icon::ChevronDown, iconColor);
        textRight = chevron.left() - 8;
    }

    // Replaces the icon's opacity rather than multiplying with it, so a faded title can stand
    // beside a full icon.
    p.setOpacity(titleOpacity());
    p.setPen(textColor());
    QFont f = font();
    f.setPixelSize(15);
    if (m_selected)
        f.setWeight(QFont::DemiBold);
    p.setFont(f);
    const QRectF textRect(textLeft, 0, textRight - textLeft, height());
    // The text is measured with the same font it is drawn in, since the bolder selected weight is
    // wider and would otherwise be cut off without an ellipsis.
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(f).elidedText(text(), Qt::ElideRight, int(textRect.width())));
}

void HomeDrawerItem::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HomeDrawerItem::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void HomeDrawerItem::changeEvent(QEvent* event)
{
    // Keeps the hand cursor for entries that react; the enabled state is changed from
    // refreshDrawer().
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractButton::changeEvent(event);
}

// ---- HomePage ----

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
    // The stretch factor gives the body all the height that bar and footer leave.
    layout->addWidget(m_body, 1);

    m_footerSlot = new QWidget(this);
    m_footerSlot->setObjectName(QStringLiteral("homeFooterSlot"));
    auto* footerLayout = new QVBoxLayout(m_footerSlot);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->addWidget(new CustomFooter(m_footerSlot));
    layout->addWidget(m_footerSlot);

    // The overlay is not added to the layout, so opening it does not move the page's content.
    buildDrawer();

    // A page opened on a section the operator may not see falls back to the sales counter.
    m_selectedIndex = index;
    // An index outside the sections has no right to check, so the change-password view passes.
    const QString right = HomeSections::rightFor(index);
    if (!right.isEmpty() && !PermissionsHelper::hasAccess(right)) {
        m_selectedIndex = 0;
        showDenied();
    }
    // No view exists yet, so showSection() builds one even though the index is already stored as
    // selected.
    showSection(m_selectedIndex);

    // The current state is read here because the signal reports later changes only; the
    // refreshDrawer() call below relies on it.
    m_online = Connectivity::instance().isUp();
    connect(&Connectivity::instance(), &Connectivity::changed, this, &HomePage::setOnline);
    m_stopListening = LocalStore::instance().listen(StoreKey::accesses, this, [this] { onAccessesWritten(); });

    refreshAppBar();
    refreshDrawer();
}

// The listener captures this page, so it is removed before the page goes away.
HomePage::~HomePage()
{
    if (m_stopListening)
        m_stopListening();
}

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
    m_menuButton->setFixedSize(40, 40);
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; background: transparent; }"
                                               "QToolButton:hover { background: rgba(127,127,127,60); }"));
    connect(m_menuButton, &QToolButton::clicked, this, &HomePage::openDrawer);
    row->addWidget(m_menuButton);

    m_logo = new QLabel(m_appBar);
    m_logo->setObjectName(QStringLiteral("homeLogoLabel"));
    row->addWidget(m_logo);
    row->addStretch(1);
    return m_appBar;
}

// The returned reference points into m_entries, so callers must finish with it before the vector
// reallocates.
HomePage::Entry& HomePage::addEntry(HomeDrawerItem::Kind kind, AppIcons::Icon icon, const QString& text,
    const QString& name, HomeDrawerItem* group)
{
    auto* item = new HomeDrawerItem(kind, icon, text, m_drawer);
    item->setObjectName(name);
    item->setProperty("drawerEntry", true);
    m_drawerLayout->addWidget(item);
    Entry entry;
    entry.item = item;
    entry.group = group;
    m_entries.push_back(entry);
    const size_t at = m_entries.size() - 1;
    // Captures the position, not a reference: callers fill in the entry after this connection is
    // made, and tap() then reads its state at the time of the click.
    connect(item, &QAbstractButton::clicked, this, [this, at] { tap(m_entries[at]); });
    return m_entries.back();
}

void HomePage::buildDrawer()
{
    m_scrim = new Scrim([this] { closeDrawer(); }, this);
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
    // addEntry() appends to this layout, so it has to exist before the first entry.
    m_drawerLayout = new QVBoxLayout(list);
    m_drawerLayout->setContentsMargins(0, 12, 0, 12);
    m_drawerLayout->setSpacing(0);
    scroll->setWidget(list);
    outer->addWidget(scroll);

    // Room for 20 keeps the references from addEntry() valid while the 17 entries below are added.
    // Raise it before adding more than three entries.
    m_entries.reserve(20);
    using K = HomeDrawerItem::Kind;

    // Fills in the fields that section entries share. The position in m_entries is independent of
    // the section index: Comandas selects section 10 but comes third.
    auto section = [this](Entry& e, int index, const QString& showRight, Offline offline) {
        e.section = index;
        e.showRight = showRight;
        e.offline = offline;
    };

    section(addEntry(K::Entry, Icon::Cart, QStringLiteral("Nova Venda"), QStringLiteral("drawerNewSaleItem")), 0,
        QString(), Offline::Acts);
    Entry& sales = addEntry(K::Entry, Icon::Bag, QStringLiteral("Vendas"), QStringLiteral("drawerSalesItem"));
    section(sales, 1, QStringLiteral("sales"), Offline::Dimmed);
    sales.item->setGreyWhenDimmed(true);
    Entry& orders = addEntry(K::Entry, Icon::Clipboard, QStringLiteral("Comandas"), QStringLiteral("drawerOrdersItem"));
    section(orders, 10, QStringLiteral("tab_permission"), Offline::Dimmed);
    orders.item->setGreyWhenDimmed(true);
    Entry& customers
        = addEntry(K::Entry, Icon::People, QStringLiteral("Clientes"), QStringLiteral("drawerCustomersItem"));
    section(customers, 2, QStringLiteral("customers"), Offline::Dimmed);
    customers.item->setGreyWhenDimmed(true);
    section(addEntry(K::Entry, Icon::Calendar, QStringLiteral("Agendamentos"), QStringLiteral("drawerScheduleItem")),
        3, QStringLiteral("appointments"), Offline::Dimmed);

    Entry& finance
        = addEntry(K::Group, Icon::Money, QStringLiteral("Financeiro"), QStringLiteral("drawerFinanceGroupItem"));
    finance.offline = Offline::Dimmed;
    // The group is kept as a widget pointer, which stays valid whatever happens to the entry's
    // place in the vector.
    HomeDrawerItem* financeGroup = finance.item;
    Entry& entries = addEntry(
        K::Child, Icon::List, QStringLiteral("Lançamentos"), QStringLiteral("drawerEntriesItem"), financeGroup);
    // No right to show, but a right to enable: without "entries" the row stays visible in an open
    // group, disabled and with a faded title.
    section(entries, 4, QString(), Offline::Disabled);
    entries.enableRight = QStringLiteral("entries");
    Entry& cashiers = addEntry(
        K::Child, Icon::Register, QStringLiteral("Caixas"), QStringLiteral("drawerCashiersItem"), financeGroup);
    section(cashiers, 5, QString(), Offline::Disabled);
    cashiers.enableRight = QStringLiteral("cashiers");

    Entry& stock = addEntry(K::Group, Icon::Storage, QStringLiteral("Estoque"), QStringLiteral("drawerStockGroupItem"));
    stock.showRight = QStringLiteral("stock");
    stock.offline = Offline::Unchanged;
    HomeDrawerItem* stockGroup = stock.item;
    section(addEntry(K::Child, Icon::Box, QStringLiteral("Insumos"), QStringLiteral("drawerSuppliesItem"), stockGroup),
        6, QStringLiteral("stock"), Offline::Acts);
    section(addEntry(K::Child, Icon::Tag, QStringLiteral("Produtos"), QStringLiteral("drawerProductsItem"), stockGroup),
        7, QStringLiteral("stock"), Offline::Acts);

    Entry& reports
        = addEntry(K::Group, Icon::Receipt, QStringLiteral("Relatórios"), QStringLiteral("drawerReportsGroupItem"));
    reports.showRight = QStringLiteral("reports");
    reports.offline = Offline::Dimmed;
    HomeDrawerItem* reportsGroup = reports.item;
    section(addEntry(K::Child, Icon::Chart, QStringLiteral("Por Profissional"),
                QStringLiteral("drawerReportPerProfessionalItem"), reportsGroup),
        8, QStringLiteral("reports"), Offline::Dimmed);
    section(addEntry(K::Child, Icon::List, QStringLiteral("Por Item"), QStringLiteral("drawerReportPerItemItem"),
                reportsGroup),
        9, QStringLiteral("reports"), Offline::Dimmed);

    Entry& profile
        = addEntry(K::Group, Icon::Person, QStringLiteral("Meu Perfil"), QStringLiteral("drawerProfileGroupItem"));
    profile.offline = Offline::Dimmed;
    Entry& password = addEntry(K::Child, Icon::Lock, QStringLiteral("Alterar Senha"),
        QStringLiteral("drawerChangePasswordItem"), profile.item);
    // No section is set, so tap() runs this action. The entry keeps working offline, where
    // openChangePassword() just closes the drawer.
    password.action = [this] { openChangePassword(); };

    Entry& signOutEntry = addEntry(K::Entry, Icon::Exit, QStringLiteral("Sair"), QStringLiteral("drawerSignOutItem"));
    signOutEntry.action = [this] {
        closeDrawer();
        spawn(signOut());
    };

    // Keeps the rows together at the top when the list is shorter than the drawer.
    m_drawerLayout->addStretch(1);
}

// Also false while the page itself is hidden, since a child widget counts as visible only when its
// parents are.
bool HomePage::isDrawerOpen() const { return m_drawer->isVisible(); }

// The scrim is raised first and the drawer after it. In the other order the scrim would cover the
// drawer and take its clicks. Focus goes to the first entry so the keyboard works at once.
void HomePage::openDrawer()
{
    placeDrawer();
    m_scrim->show();
    m_scrim->raise();
    m_drawer->show();
    m_drawer->raise();
    if (!m_entries.empty())
        m_entries.front().item->setFocus(Qt::OtherFocusReason);
}

void HomePage::closeDrawer()
{
    m_drawer->hide();
    m_scrim->hide();
}

void HomePage::placeDrawer()
{
    m_scrim->setGeometry(rect());
    // A page 1000 wide gets a drawer of 304, and one 250 wide gets 250, so the drawer never sticks
    // out.
    m_drawer->setGeometry(0, 0, std::min(drawerWidth, width()), height());
}

void HomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Runs while the drawer is closed too, which keeps the hidden overlay matched to the page.
    placeDrawer();
}

void HomePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again each time the page reappears; the flag lets only the first one
    // maximise, so a size chosen later is kept.
    if (m_maximised)
        return;
    m_maximised = true;
    // After the first frame, so the window has been laid out at its start-up size first.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            WindowControl(window()).maximize();
    });
}

// Reads a colour from "#RRGGBB", from "0x" hexadecimal or from a signed decimal. "#4276A0" becomes
// "0xff4276A0", an opaque (66, 118, 160), and "-12421472" gives the same colour. Blank or
// unreadable text gives the default bar colour.
QColor HomePage::primaryColorFrom(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('#'), QStringLiteral("0xff"));
    t = t.trimmed();
    if (t.isEmpty())
        return defaultBarColor;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    bool ok = false;
    quint64 value = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = t.mid(2);
        // Sixteen hexadecimal digits are the most that fit in 64 bits; more of them, or none, give
        // the default.
        if (digits.isEmpty() || digits.size() > 16)
            return defaultBarColor;
        value = digits.toULongLong(&ok, 16);
    } else {
        value = t.toULongLong(&ok, 10);
    }
    if (!ok)
        return defaultBarColor;
    if (negative)
        value = ~value + 1; // two's complement, like the low bits of a negative integer
    // Only the low 32 bits count, read as alpha, red, green and blue from the top byte down.
    return QColor::fromRgba(QRgb(quint32(value & 0xFFFFFFFFu)));
}

// At a luminance of about 0.179 black and white contrast equally with the background, so brighter
// bars get black icons. The default bar has about 0.167 and gets white ones. Alpha plays no part.
QColor HomePage::iconColorFor(const QColor& background)
{
    const double luminance = 0.2126 * linear(background.redF()) + 0.7152 * linear(background.greenF())
        + 0.0722 * linear(background.blueF());
    return luminance > 0.179 ? QColor(Qt::black) : QColor(Qt::white);
}

// Reads the stored unit afresh on each call, so a changed unit shows its colour and logo the next
// time this runs: at construction and after a write to the accesses.
void HomePage::refreshAppBar()
{
    const std::optional<Unit> unit = storedUnit();
    const QColor bar = primaryColorFrom(unit && unit->primaryColor ? *unit->primaryColor : QString());
    const QColor icons = iconColorFor(bar);
    fillWith(m_appBar, bar);
    m_appBar->setProperty("barColor", bar);
    m_menuButton->setIcon(AppIcons::icon(Icon::Menu, icons, 24));
    m_menuButton->setProperty("iconColor", icons);

    const QString logoUrl = unit && unit->logoUrl ? *unit->logoUrl : QString();
    showLogo(logoUrl);
}

void HomePage::showLogo(const QString& logoUrl)
{
    // The pixmap test matters at the first call: the unset property reads as an empty address and
    // would match a unit without a logo, leaving the label blank. It also lets an address be asked
    // for again while no picture has arrived.
    if (m_logo->property("logoUrl").toString() == logoUrl && !m_logo->pixmap().isNull())
        return;
    // The property records the latest request, and the load callback compares against it to drop
    // late answers.
    m_logo->setProperty("logoUrl", logoUrl);
    const qreal dpr = devicePixelRatioF();
    auto showAsset = [logo = m_logo, dpr] { logo->setPixmap(assetLogo(assetLogoHeight, dpr)); };
    if (logoUrl.isEmpty()) {
        showAsset();
        return;
    }
    // Clears the previous unit's logo so it is not shown while the new one loads.
    m_logo->setPixmap(QPixmap());
    // The answer may arrive after the label is gone. The guarded pointer is then null, and the
    // callback returns before showAsset() can use its plain pointer.
    QPointer<QLabel> logo(m_logo);
    NetworkImageLoader::instance().load(logoUrl, m_logo, [logo, logoUrl, dpr, showAsset](const QPixmap& picture) {
        if (!logo || logo->property("logoUrl").toString() != logoUrl)
            return; // a newer unit's logo was asked for meanwhile
        if (picture.isNull()) {
            showAsset(); // an address that cannot be loaded still shows the brand
            return;
        }
        // Scaled in device pixels for sharpness: at a ratio of 2, 44.8 becomes 89.6, rounded to
        // 90, and the ratio set on the pixmap makes it appear 45 high.
        QPixmap scaled = picture.scaledToHeight(int(std::lround(networkLogoHeight * dpr)), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        logo->setPixmap(scaled);
    });
}

// Recomputes every entry from scratch and keeps no state of its own, so it can be called at any
// time and in any number.
void HomePage::refreshDrawer()
{
    for (Entry& e : m_entries) {
        HomeDrawerItem* item = e.item;
        const bool granted = e.showRight.isEmpty() || PermissionsHelper::hasAccess(e.showRight);
        bool shown = granted;
        // For a child, the group's right and its open state decide, not the child's own right. A
        // child that needs a different showRight from its group would not be hidden by it.
        if (e.group) {
            // The result is used without an end check, so the group passed to addEntry() must
            // itself be an entry in m_entries.
            const auto groupEntry = std::find_if(
                m_entries.begin(), m_entries.end(), [&](const Entry& g) { return g.item == e.group; });
            const bool groupShown = groupEntry->showRight.isEmpty() || PermissionsHelper::hasAccess(groupEntry->showRight);
            shown = groupShown && e.group->isExpanded();
        }
        item->setVisible(shown);

        const bool rightMissing = !e.enableRight.isEmpty() && !PermissionsHelper::hasAccess(e.enableRight);
        // Only entries marked Disabled are ever switched off, either by the network or by a
        // missing right. Dimmed ones stay enabled and are held back in tap().
        item->setEnabled(e.offline == Offline::Disabled ? (m_online && !rightMissing) : true);
        item->setTitleFaded(rightMissing);
        item->setDimmed(!m_online && e.offline == Offline::Dimmed);
        // Groups and actions carry -1 and are never highlighted. With the change-password view in
        // the body, no entry is.
        item->setSelected(e.section >= 0 && e.section == m_selectedIndex);
    }
}

void HomePage::tap(const Entry& entry)
{
    HomeDrawerItem* item = entry.item;
    if (item->kind() == HomeDrawerItem::Kind::Group) {
        // Headers open and close even while dimmed.
        item->setExpanded(!item->isExpanded());
        // The children's visibility is derived from the expanded flag, so it changes only with
        // this refresh.
        refreshDrawer();
        return;
    }
    if (!item->isEnabled())
        return;
    if (entry.section >= 0) {
        if (item->isDimmed())
            return;
        onItemTapped(entry.section);
        // The drawer closes even when the right was refused, leaving the red message over the
        // unchanged section.
        closeDrawer();
        return;
    }
    if (entry.action)
        entry.action();
}

// Asks for the right at the moment of the tap, since the drawer may have been drawn before the
// rights changed. On refusal the current section and the selection stay.
void HomePage::onItemTapped(int index)
{
    const QString right = HomeSections::rightFor(index);
    if (!right.isEmpty() && !PermissionsHelper::hasAccess(right)) {
        showDenied();
        return;
    }
    showSection(index);
    refreshDrawer();
}

void HomePage::showSection(int index)
{
    // The section already shown keeps its view and what is being done in it.
    if (m_section && index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    if (m_section) {
        // Hidden at once so the old and new views do not share the body, but deleted later because
        // the switch may have started inside one of the old view's own event handlers.
        m_section->hide();
        m_section->deleteLater();
    }
    QWidget* view = HomeSections::build(index);
    // HomeSections has no view for an index outside its range, which is where the change-password
    // form is shown, centred in the body.
    if (!view) {
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("section_ChangePassword"));
        auto* centre = new QVBoxLayout(holder);
        centre->addStretch(1);
        centre->addWidget(new ChangePasswordModal(ChangePasswordModal::Mode::Body, holder), 0, Qt::AlignHCenter);
        centre->addStretch(1);
        view = holder;
    }
    // The body becomes the owner. Setting a parent leaves a widget hidden, hence the explicit
    // show() below.
    view->setParent(m_body);
    m_bodyLayout->addWidget(view);
    view->show();
    m_section = view;
}

// Leaves a section whose right was withdrawn while it was open. Section 0 has no right to check,
// so the fallback cannot be refused in turn.
void HomePage::recheckSection()
{
    const QString right = HomeSections::rightFor(m_selectedIndex);
    if (right.isEmpty() || PermissionsHelper::hasAccess(right))
        return;
    showSection(0);
    showDenied();
}

void HomePage::onAccessesWritten()
{
    // Queued: the rights check drops its cached copy on the same write, and must do so first.
    if (m_refreshQueued)
        return;
    // Several writes before the event loop runs again lead to a single refresh.
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so a write made during the refresh queues another one. The
        // section is rechecked ahead of the drawer, which then highlights the section actually
        // shown.
        m_refreshQueued = false;
        recheckSection();
        refreshAppBar();
        refreshDrawer();
    });
}

// Affects the drawer only; a section that is already open stays when the network goes down.
void HomePage::setOnline(bool online)
{
    m_online = online;
    refreshDrawer();
}

void HomePage::openChangePassword()
{
    closeDrawer();
    if (m_online)
        ChangePasswordModal::showDialog();
}

// Shrinks the window, removes the session token and goes to the login page. The flag ignores a
// second tap while the removal is under way, and is reset only on failure because success replaces
// this page.
QCoro::Task<void> HomePage::signOut()
{
    if (m_signingOut)
        co_return;
    m_signingOut = true;
    // The page can be destroyed while the coroutine waits, so members are touched afterwards only
    // through this pointer.
    QPointer self{this};
    WindowControl control(window());
    control.resizeAndCenter(QSize(800, 800));
    control.show();
    control.focus();
    try {
        // Only the token goes: every other key of the sign-in state stays until the next sign-in.
        co_await ApiService::removeSessionToken();
    } catch (...) {
        if (self)
            self->m_signingOut = false;
        throw; // the operator sees why and stays signed in
    }
    // A page that is already gone must not replace whatever the navigator shows by now.
    if (!self)
        co_return;
    Navigator::instance().replaceAll(Pages::login());
}

void HomePage::showDenied()
{
    SnackbarStyle style;
    style.color = QColor(Qt::red);
    style.durationMs = 2000;
    // The constant is a plain char array with accented letters, so it is decoded explicitly as
    // UTF-8.
    Navigator::instance().showSnackbar(QString(), QString::fromUtf8(deniedText), style);
}
