/*
 * Shows a searchable list of catalogue items and closes its overlay layer with the catalogue
 * position of the one chosen. The constructor and the search both fill m_shown with positions and
 * then rebuild the list from it, so list row n always stands for m_shown[n]. A click goes back
 * through that mapping to the item. One selectability rule decides both how a row looks and
 * whether a choice is accepted.
 */
#include "app/views/tabs/tab_item_picker.h"

#include "app/helpers/item_rules.h"
#include "app/views/tabs/tab_picker_row_delegate.h"
#include "app/widgets/dialog_icons.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int tabPickerWidth = 700;
constexpr int tabPickerListHeight = 420;

// A component without an "available" value, or with one that does not parse as a decimal, counts
// as 0, so its combo is refused.
double tabPickerStock(const Json& component)
{
    const Json* available = json::find(component, "available");
    return available ? json::parseDecimal(json::textForm(*available)).value_or(0.0) : 0.0;
}

} // namespace

// The picker keeps its own catalogue and hands out positions in it, so the vector must not be
// reordered or shortened afterwards. The delegate has to be set before fillRows() runs, which asks
// it for the row height.
TabItemPicker::TabItemPicker(std::vector<CatalogueItem> catalog, QWidget* parent)
    : QFrame(parent)
    , m_catalog(std::move(catalog))
    , m_search(new QLineEdit(this))
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("tabItemPicker"));
    setFixedWidth(tabPickerWidth);
    // The selector is the object name set above; both must change together or the card loses its
    // white, rounded background.
    setStyleSheet(
        Theme::rule(QStringLiteral("#tabItemPicker"), {.background = Qt::white, .radius = Theme::Radius::sheet}));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);

    m_search->setObjectName(QStringLiteral("pickerSearchEdit"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar item..."));
    m_search->addAction(DialogIcons::icon(DialogIcons::Icon::Search, Theme::disabled, 20), QLineEdit::LeadingPosition);
    m_search->setMinimumHeight(40);
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, &TabItemPicker::showMatching);
    column->addWidget(m_search);

    m_list->setObjectName(QStringLiteral("pickerList"));
    m_list->setItemDelegate(new TabPickerRowDelegate(m_list));
    // The delegate gives each row the same height, which is what this setting requires.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::StyledPanel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // fillRows() takes the enabled flag from rows that may not be chosen, so a click on one stops
    // here.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->flags().testFlag(Qt::ItemIsEnabled))
            trySelect(m_list->row(item));
    });
    column->addWidget(m_list, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("pickerCloseButton"));
    close->setCursor(Qt::PointingHandCursor);
    close->setMinimumHeight(36);
    close->setStyleSheet(Theme::outlinedButton(
        QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::medium, QStringLiteral("0 18px")));
    // No position is passed, which is how a cancelled pick differs from a chosen item.
    connect(close, &QPushButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    footer->addWidget(close);
    column->addLayout(footer);

    // Before any search the first 50 positions are shown unfiltered; a catalogue of 30 gives 0 to
    // 29.
    for (int i = 0; i < int(m_catalog.size()) && i < firstShown; ++i)
        m_shown.push_back(i);
    fillRows();
}

// An item with no component list passes, and so does an empty list. Otherwise one component
// without stock refuses the whole combo: stocks of 3 and 0 give false.
bool TabItemPicker::comboAvailable(const CatalogueItem& item)
{
    if (!item.items)
        return true;
    return std::all_of(
        item.items->begin(), item.items->end(), [](const Json& component) { return tabPickerStock(component) > 0.0; });
}

// The price is tested before the type, so an unreadable one refuses services too. A product with
// no quantity counts as 0 and is refused, while a missing type or one not named here passes.
bool TabItemPicker::isSelectable(const CatalogueItem& item)
{
    if (ItemRules::priceUnreadable(item))
        return false;
    const QString type = item.itemType.value_or(QString());
    if (type == QLatin1String("Product"))
        return item.available.value_or(0.0) > 0.0;
    if (type == QLatin1String("Combo"))
        return comboAvailable(item);
    return true;
}

QString TabItemPicker::availableText(const CatalogueItem& item)
{
    if (!item.available)
        return QStringLiteral("-");
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads "0.3". Very large
    // values come out with an exponent, as "1e+15", and get no ".0" below.
    QString text = QString::number(*item.available, 'g', 15);
    // A real number keeps its decimal part even when whole ("5.0").
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Matches the lowercased text anywhere in the name or the id, so "12" finds ids 12, 112 and 123.
// The limit counts matches, not items looked at, and results keep catalogue order. An empty text
// matches every item with a name or an id, so clearing the search shows up to 80 rows, not the
// first 50.
void TabItemPicker::showMatching(const QString& text)
{
    const QString query = text.toLower();
    m_shown.clear();
    for (int i = 0; i < int(m_catalog.size()) && int(m_shown.size()) < searchShown; ++i) {
        const CatalogueItem& item = m_catalog[size_t(i)];
        const bool byName = item.name && item.name->toLower().contains(query);
        const bool byId = item.id && QString::number(*item.id).contains(query);
        if (byName || byId)
            m_shown.push_back(i);
    }
    fillRows();
}

// Rows are added strictly in m_shown order, since trySelect() looks the item up by row number.
void TabItemPicker::fillRows()
{
    m_list->clear();
    for (int position : m_shown) {
        const CatalogueItem& item = m_catalog[size_t(position)];
        auto* row = new QListWidgetItem(m_list);
        const QString name = item.name && !item.name->isEmpty() ? *item.name : QStringLiteral("Sem nome");
        const double price = item.amount ? Format::readPrice(*item.amount).value_or(0.0) : 0.0;
        row->setData(TabPickerNameRole, name);
        row->setData(TabPickerIdRole,
            QString(QStringLiteral("ID: ") + (item.id ? QString::number(*item.id) : QStringLiteral("-"))));
        // A price that cannot be read became 0.0 above; this text keeps it from being shown as
        // free.
        const QString priceText
            = ItemRules::priceUnreadable(item) ? ItemRules::unreadablePriceText : Format::moneyPoint(price);
        row->setData(
            TabPickerPriceRole, QString(priceText + QStringLiteral(" (") + availableText(item) + QLatin1Char(')')));
        row->setData(TabPickerCatalogRole, position);
        row->setToolTip(name.toHtmlEscaped());
        // Without flags the row is not enabled, which the delegate reads to grey it and the click
        // handler to ignore it.
        if (!isSelectable(item))
            row->setFlags(Qt::NoItemFlags);
    }
    // As tall as its rows (one at least), up to the room the card keeps for the list; a list widget alone
    // would ask for a few rows only.
    const int rowHeight = m_list->itemDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex()).height();
    const int rows = qMax(1, m_list->count()) * rowHeight + 2 * m_list->frameWidth();
    // With rows of 58 pixels, three ask for 174 plus the frame; eight ask for 464, get 420 and
    // scroll.
    m_list->setFixedHeight(qMin(tabPickerListHeight, rows));
}

void TabItemPicker::trySelect(int row)
{
    // The row comes from the caller, so anything outside the rows now shown is ignored.
    if (row < 0 || row >= int(m_shown.size()))
        return;
    const int position = m_shown[size_t(row)];
    if (isSelectable(m_catalog[size_t(position)])) {
        // The result is the catalogue position, not the row: after a search, row 0 may be position
        // 37.
        OverlayLayer::closeContaining(this, position);
        return;
    }
    SnackbarStyle style;
    style.color = Theme::error;
    style.textColor = Qt::white;
    // isSelectable() refuses for price or for stock, so when the price is readable the cause is
    // stock.
    Navigator::instance().showSnackbar(QStringLiteral("Indisponível"),
        ItemRules::priceUnreadable(m_catalog[size_t(position)])
            ? QStringLiteral("O preço deste item no cadastro não é válido.")
            : QStringLiteral("Este item não possui estoque suficiente."),
        style);
}
