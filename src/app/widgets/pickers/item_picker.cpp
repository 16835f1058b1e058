#include "app/widgets/pickers/item_picker.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
#include "platform/format.h"
#include "platform/ui/network_image.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr int itemsMaxWidth = 820;
constexpr double itemsHeightFraction = 0.88;
constexpr int itemsComboCeiling = 999;
constexpr double itemsStockWhenAbsent = 10.0;

const QString itemsAllTypes = QStringLiteral("Todos");
const QString itemsProductType = QStringLiteral("Product");
const QString itemsServiceType = QStringLiteral("Service");
const QString itemsComboType = QStringLiteral("Combo");

const QColor itemsTextDark(0x21, 0x21, 0x21);
const QColor itemsTextGrey(0x75, 0x75, 0x75);
const QColor itemsLightGrey(0xE0, 0xE0, 0xE0);
const QColor itemsAddGreen(0x2E, 0x7D, 0x32);

// A component's stock: a number, or a text that reads as one; anything else counts as 0.
double itemsComponentStock(const Json& component)
{
    if (!component.is_object())
        return 0.0;
    auto it = component.find("available");
    if (it == component.end())
        return 0.0;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string())
        return json::parseDecimal(QString::fromStdString(it->get<std::string>())).value_or(0.0);
    return 0.0;
}

QString itemsTypeOf(const CatalogueItem& item) { return item.itemType.value_or(QString()); }
} // namespace

bool ItemRules::comboAvailable(const CatalogueItem& item)
{
    if (!item.items)
        return true;
    return std::all_of(item.items->begin(), item.items->end(),
        [](const Json& component) { return itemsComponentStock(component) > 0.0; });
}

int ItemRules::comboCap(const CatalogueItem& item)
{
    double cap = itemsComboCeiling;
    if (item.items) {
        for (const Json& component : *item.items)
            cap = std::min(cap, std::trunc(itemsComponentStock(component)));
    }
    return int(cap);
}

bool ItemRules::isAvailable(const CatalogueItem& item)
{
    const QString type = itemsTypeOf(item);
    if (type == itemsServiceType)
        return true;
    if (type == itemsProductType)
        return item.available.value_or(0.0) > 0.0;
    if (type == itemsComboType)
        return comboAvailable(item);
    return false;
}

int ItemRules::initialQuantity(const CatalogueItem& item) { return isAvailable(item) ? 1 : 0; }

bool ItemRules::canDecrement(const CatalogueItem& item, int quantity)
{
    if (!isAvailable(item))
        return false;
    const QString type = itemsTypeOf(item);
    if (type == itemsServiceType)
        return quantity > 1;
    return quantity > 0;
}

bool ItemRules::canIncrement(const CatalogueItem& item, int quantity)
{
    if (!isAvailable(item))
        return false;
    const QString type = itemsTypeOf(item);
    if (type == itemsServiceType)
        return true;
    if (type == itemsProductType)
        return quantity < item.available.value_or(0.0); // unrounded: a stock of 2.7 still allows 3
    return quantity < comboCap(item);
}

double ItemRules::price(const CatalogueItem& item)
{
    if (!item.amount)
        return 0.0;
    return Format::readPrice(*item.amount).value_or(0.0);
}

ItemRules::Badge ItemRules::typeBadge(const CatalogueItem& item)
{
    const QString type = itemsTypeOf(item);
    if (type == itemsProductType)
        return {QStringLiteral("Produto"), QColor(0x15, 0x65, 0xC0), QColor(0xE3, 0xF2, 0xFD)};
    if (type == itemsServiceType)
        return {QStringLiteral("Serviço"), QColor(0x2E, 0x7D, 0x32), QColor(0xE8, 0xF5, 0xE9)};
    if (type == itemsComboType)
        return {QStringLiteral("Combo"), QColor(0xE6, 0x51, 0x00), QColor(0xFF, 0xF3, 0xE0)};
    return {type, itemsTextGrey, QColor(0xF5, 0xF5, 0xF5)};
}

std::optional<ItemRules::Badge> ItemRules::availabilityBadge(const CatalogueItem& item)
{
    const QColor grey = itemsTextGrey;
    const QColor greyBack(0xF5, 0xF5, 0xF5);
    const QColor red(0xC6, 0x28, 0x28);
    const QColor redBack(0xFF, 0xEB, 0xEE);
    const QString type = itemsTypeOf(item);
    if (type == itemsProductType) {
        const double stock = item.available.value_or(0.0);
        if (stock > 0.0)
            return Badge {QString::number(qint64(std::trunc(stock))) + QStringLiteral(" em estoque"), grey, greyBack};
        return Badge {QStringLiteral("Sem estoque"), red, redBack};
    }
    if (type == itemsComboType) {
        if (comboAvailable(item))
            return Badge {QStringLiteral("Disponível"), grey, greyBack};
        return Badge {QStringLiteral("Indisponível"), red, redBack};
    }
    return std::nullopt;
}

Json ItemRules::saleRow(const CatalogueItem& item, int quantity)
{
    const double amount = price(item);
    Json row = Json::object();
    row["name"] = json::str(item.name.value_or(QString()));
    row["quantity"] = quantity;
    row["amount"] = amount;
    row["item_id"] = item.id.value_or(0);
    row["item_type"] = json::str(itemsTypeOf(item));
    row["discount"] = 0.0;
    row["subtotal"] = quantity * amount;
    row["point"] = 0;
    row["courtesy"] = item.courtesyId.value_or(0);
    row["discount_reason"] = "";
    row["available"] = item.available.value_or(itemsStockWhenAbsent);
    row["items"] = item.items ? json::array(*item.items) : Json(nullptr);
    return row;
}

ItemCatalogueModel::ItemCatalogueModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void ItemCatalogueModel::setItems(std::vector<CatalogueItem> items)
{
    beginResetModel();
    m_items.clear();
    m_items.reserve(items.size());
    m_shown.clear();
    for (CatalogueItem& item : items) {
        Entry entry;
        entry.foldedName = PickerDialog::folded(item.name.value_or(QString()));
        entry.idText = item.id ? QString::number(*item.id) : QString();
        entry.priceText = Format::money(ItemRules::price(item));
        entry.quantity = ItemRules::initialQuantity(item);
        entry.item = std::move(item);
        m_shown.push_back(int(m_items.size()));
        m_items.push_back(std::move(entry));
    }
    endResetModel();
}

int ItemCatalogueModel::filter(const QString& query, const QString& type)
{
    beginResetModel();
    m_shown.clear();
    const bool anyType = type == itemsAllTypes;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Entry& entry = m_items[i];
        if (!anyType && entry.item.itemType != type)
            continue;
        if (entry.foldedName.contains(query) || entry.idText.contains(query))
            m_shown.push_back(int(i));
    }
    endResetModel();
    return int(m_shown.size());
}

void ItemCatalogueModel::setQuantityAt(int row, int quantity)
{
    m_items[entry(row)].quantity = quantity;
    Q_EMIT dataChanged(index(row), index(row));
}

QPixmap ItemCatalogueModel::photoAt(int row) const
{
    const std::optional<QString>& address = m_items[entry(row)].item.photoUrl;
    if (!address || address->isEmpty())
        return QPixmap();
    auto it = m_photos.constFind(*address);
    if (it != m_photos.constEnd())
        return *it;
    // Asked while painting: the loader may answer at once, so the request waits for the event loop.
    m_pending.insert(*address);
    if (!m_requestScheduled) {
        m_requestScheduled = true;
        QTimer::singleShot(0, const_cast<ItemCatalogueModel*>(this), &ItemCatalogueModel::requestPending);
    }
    return QPixmap();
}

bool ItemCatalogueModel::photoFailedAt(int row) const
{
    const std::optional<QString>& address = m_items[entry(row)].item.photoUrl;
    if (!address || address->isEmpty())
        return true;
    auto it = m_photos.constFind(*address);
    return it != m_photos.constEnd() && it->isNull();
}

void ItemCatalogueModel::requestPending()
{
    m_requestScheduled = false;
    const QSet<QString> pending = std::exchange(m_pending, {});
    for (const QString& address : pending) {
        if (m_photos.contains(address))
            continue;
        NetworkImageLoader::instance().load(address, this, [this, address](const QPixmap& photo) {
            m_photos.insert(address, photo);
            for (size_t row = 0; row < m_shown.size(); ++row) {
                if (m_items[size_t(m_shown[row])].item.photoUrl == address)
                    Q_EMIT dataChanged(index(int(row)), index(int(row)));
            }
        });
    }
}

int ItemCatalogueModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

QVariant ItemCatalogueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    if (role == Qt::DisplayRole)
        return itemAt(index.row()).name.value_or(QString());
    return QVariant();
}

ItemRowDelegate::ItemRowDelegate(ItemPicker* picker, ItemCatalogueModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_picker(picker)
    , m_model(model)
{
}

ItemRowDelegate::Geometry ItemRowDelegate::geometry(const QRect& row, bool saleMode, bool isCombo)
{
    Geometry g;
    const int middle = row.center().y();
    g.thumbnail = QRect(row.left() + 20, middle - 24, 48, 48);
    int right = row.right() - 20;
    if (saleMode) {
        // The slot is kept on every row, so prices and steppers line up down the list.
        if (isCombo)
            g.combo = QRect(right - 32, middle - 16, 32, 32);
        right -= 32 + 8;
        g.add = QRect(right - 104, middle - 17, 104, 34);
        right = g.add.left() - 14;
        g.plus = QRect(right - 30, middle - 15, 30, 30);
        g.quantity = QRect(g.plus.left() - 38, middle - 15, 38, 30);
        g.minus = QRect(g.quantity.left() - 30, middle - 15, 30, 30);
        right = g.minus.left() - 16;
    } else {
        g.chevron = QRect(right - 24, middle - 12, 24, 24);
        right = g.chevron.left() - 12;
    }
    g.price = QRect(right - 110, row.top(), 110, row.height());
    const int textLeft = g.thumbnail.right() + 15;
    g.text = QRect(textLeft, row.top() + 12, std::max(0, g.price.left() - 12 - textLeft), row.height() - 24);
    return g;
}

ItemRowDelegate::Part ItemRowDelegate::partAt(const QRect& row, bool saleMode, bool isCombo, const QPoint& point)
{
    if (!row.contains(point))
        return Part::None;
    const Geometry g = geometry(row, saleMode, isCombo);
    if (saleMode) {
        if (g.minus.contains(point))
            return Part::Minus;
        if (g.plus.contains(point))
            return Part::Plus;
        if (g.add.contains(point))
            return Part::Add;
        if (isCombo && g.combo.contains(point))
            return Part::Combo;
        // Between the stepper's buttons, a tap should not add the entry.
        if (g.quantity.contains(point))
            return Part::None;
    }
    return Part::Row;
}

QSize ItemRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return QSize(400, rowHeight); }

namespace {
void paintItemBadge(QPainter* painter, const QFont& font, const QPoint& at, const ItemRules::Badge& badge, int* advance)
{
    const QFontMetrics metrics(font);
    const QRect box(at.x(), at.y(), metrics.horizontalAdvance(badge.text) + 12, metrics.height() + 4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(badge.background);
    painter->drawRoundedRect(box, 6, 6);
    painter->setPen(badge.foreground);
    painter->setFont(font);
    painter->drawText(box, Qt::AlignCenter, badge.text);
    *advance = box.width() + 6;
}

void paintItemStepButton(QPainter* painter, const QRect& rect, DialogIcons::Icon icon, bool enabled)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(enabled ? Theme::primary : itemsLightGrey);
    painter->drawEllipse(rect);
    DialogIcons::paint(
        *painter, QRectF(rect).adjusted(7, 7, -7, -7), icon, enabled ? QColor(Qt::white) : itemsTextGrey);
}
} // namespace

void ItemRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const CatalogueItem& item = m_model->itemAt(row);
    const bool saleMode = !m_picker->isPickMode();
    const bool isCombo = item.itemType == itemsComboType;
    const bool available = ItemRules::isAvailable(item);
    const int quantity = m_model->quantityAt(row);
    const Geometry g = geometry(option.rect, saleMode, isCombo);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (available && (option.state & QStyle::State_MouseOver))
        painter->fillRect(option.rect, QColor(0xF7, 0xF9, 0xFA));
    painter->setPen(QColor(0xEE, 0xEE, 0xEE));
    painter->drawLine(option.rect.left() + 20, option.rect.bottom(), option.rect.right() - 20, option.rect.bottom());
    painter->setOpacity(available ? 1.0 : 0.45);

    // Thumbnail: the photo, a light square while it loads, the type's icon without one.
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(g.thumbnail), 8, 8);
    const QPixmap photo = m_model->photoAt(row);
    if (!photo.isNull()) {
        painter->save();
        painter->setClipPath(thumb);
        const QSizeF source = photo.deviceIndependentSize();
        const qreal scale = std::max(g.thumbnail.width() / source.width(), g.thumbnail.height() / source.height());
        const QSizeF drawn = source * scale;
        const QPointF centre = QRectF(g.thumbnail).center();
        painter->drawPixmap(QRectF(centre - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), photo,
            QRectF(QPointF(0, 0), photo.size()));
        painter->restore();
    } else {
        painter->fillPath(thumb, QColor(0xF0, 0xF1, 0xF3));
        if (m_model->photoFailedAt(row)) {
            const QRectF iconRect = QRectF(g.thumbnail).adjusted(12, 12, -12, -12);
            if (item.itemType == itemsServiceType)
                DialogIcons::paint(*painter, iconRect, DialogIcons::Icon::Leaf, itemsTextGrey);
            else if (isCombo)
                DialogIcons::paint(*painter, iconRect, DialogIcons::Icon::Layers, itemsTextGrey);
            else
                AppIcons::paint(*painter, iconRect, AppIcons::Icon::Box, itemsTextGrey);
        }
    }

    QFont nameFont = option.font;
    nameFont.setPixelSize(15);
    nameFont.setWeight(QFont::DemiBold);
    painter->setFont(nameFont);
    painter->setPen(itemsTextDark);
    const QFontMetrics nameMetrics(nameFont);
    const QRect nameRect(g.text.left(), g.text.top(), g.text.width(), nameMetrics.height());
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(item.name.value_or(QString()), Qt::ElideRight, nameRect.width()));

    QFont smallFont = option.font;
    smallFont.setPixelSize(12);
    const QFontMetrics smallMetrics(smallFont);
    int x = g.text.left();
    const int y = nameRect.bottom() + 6;
    const QString code = QLatin1Char('#') + (item.id ? QString::number(*item.id) : QString());
    painter->setFont(smallFont);
    painter->setPen(itemsTextGrey);
    painter->drawText(
        QRect(x, y, smallMetrics.horizontalAdvance(code), smallMetrics.height() + 4), Qt::AlignVCenter, code);
    x += smallMetrics.horizontalAdvance(code) + 8;
    int advance = 0;
    paintItemBadge(painter, smallFont, QPoint(x, y), ItemRules::typeBadge(item), &advance);
    x += advance;
    if (const auto badge = ItemRules::availabilityBadge(item))
        paintItemBadge(painter, smallFont, QPoint(x, y), *badge, &advance);

    QFont priceFont = option.font;
    priceFont.setPixelSize(15);
    priceFont.setBold(true);
    painter->setFont(priceFont);
    painter->setPen(Theme::primary);
    painter->drawText(g.price, Qt::AlignRight | Qt::AlignVCenter, m_model->priceTextAt(row));

    if (!saleMode) {
        AppIcons::paint(*painter, QRectF(g.chevron), AppIcons::Icon::ChevronRight,
            available ? itemsTextGrey : QColor(0xBD, 0xBD, 0xBD));
        painter->restore();
        return;
    }

    paintItemStepButton(painter, g.minus, DialogIcons::Icon::Minus, ItemRules::canDecrement(item, quantity));
    paintItemStepButton(painter, g.plus, DialogIcons::Icon::Plus, ItemRules::canIncrement(item, quantity));
    QFont quantityFont = option.font;
    quantityFont.setPixelSize(15);
    quantityFont.setBold(true);
    painter->setFont(quantityFont);
    painter->setPen(quantity != 0 ? itemsTextDark : itemsTextGrey);
    painter->drawText(g.quantity, Qt::AlignCenter, QString::number(quantity));

    const bool canAdd = available && quantity > 0;
    painter->setPen(Qt::NoPen);
    painter->setBrush(canAdd ? itemsAddGreen : itemsLightGrey);
    painter->drawRoundedRect(g.add, 8, 8);
    QFont addFont = option.font;
    addFont.setPixelSize(14);
    addFont.setWeight(QFont::DemiBold);
    painter->setFont(addFont);
    painter->setPen(canAdd ? QColor(Qt::white) : itemsTextGrey);
    painter->drawText(g.add, Qt::AlignCenter, QStringLiteral("Adicionar"));

    if (isCombo) {
        painter->setPen(QPen(QColor(0xE6, 0x51, 0x00), 1.0));
        painter->setBrush(QColor(0xFF, 0xF3, 0xE0));
        painter->drawRoundedRect(QRectF(g.combo).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        AppIcons::paint(
            *painter, QRectF(g.combo).adjusted(6, 6, -6, -6), AppIcons::Icon::List, QColor(0xE6, 0x51, 0x00));
    }
    painter->restore();
}

bool ItemRowDelegate::editorEvent(
    QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const int row = index.row();
    const bool saleMode = !m_picker->isPickMode();
    const Part part
        = partAt(option.rect, saleMode, m_model->itemAt(row).itemType == itemsComboType, mouse->position().toPoint());
    if (part == Part::None)
        return false;
    if (type == QEvent::MouseButtonPress) {
        m_pressedRow = row;
        m_pressedPart = part;
        return true;
    }
    if (type == QEvent::MouseButtonDblClick) {
        // No release follows a double click's second press: a quick second tap on the stepper counts here.
        m_pressedRow = -1;
        if (part == Part::Minus)
            m_picker->decrement(row);
        else if (part == Part::Plus)
            m_picker->increment(row);
        return true;
    }
    const bool same = m_pressedRow == row && m_pressedPart == part;
    m_pressedRow = -1;
    if (!same)
        return true;
    switch (part) {
    case Part::Minus:
        m_picker->decrement(row);
        break;
    case Part::Plus:
        m_picker->increment(row);
        break;
    case Part::Add:
        m_picker->addToSale(row);
        break;
    case Part::Combo:
        m_picker->showComboDetails(row);
        break;
    case Part::Row:
        m_picker->tap(row);
        break;
    case Part::None:
        break;
    }
    return true;
}

bool ItemRowDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        const bool isCombo = m_model->itemAt(index.row()).itemType == itemsComboType;
        if (partAt(option.rect, !m_picker->isPickMode(), isCombo, event->pos()) == Part::Combo) {
            QToolTip::showText(event->globalPos(), comboButtonTip(), view);
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

ItemPicker::ItemPicker(OnPick onPick, QWidget* parent)
    : PickerDialog(DialogIcons::icon(DialogIcons::Icon::Search, Qt::white, 26), QStringLiteral("Buscar Item"),
        QStringLiteral("Nome ou código do item..."), parent)
    , m_onPick(std::move(onPick))
    , m_model(new ItemCatalogueModel(this))
    , m_view(new QListView(this))
    , m_chips(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("modalItems"));

    auto* chips = new QWidget(this);
    auto* chipsLayout = new QHBoxLayout(chips);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    chipsLayout->setSpacing(8);
    const std::pair<QString, QString> types[]
        = {{itemsAllTypes, QStringLiteral("Todos")}, {itemsProductType, QStringLiteral("Produto")},
            {itemsServiceType, QStringLiteral("Serviço")}, {itemsComboType, QStringLiteral("Combo")}};
    for (const auto& [value, label] : types) {
        auto* chip = new QPushButton(label, chips);
        chip->setObjectName(QStringLiteral("chip") + value + QStringLiteral("Button"));
        chip->setCheckable(true);
        chip->setChecked(value == m_type);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #D0D4D9; border-radius: 13px; padding: 0 "
                                           "14px; min-height: 26px; max-height: 26px;"
                                           " background: white; color: #424242; }"
                                           "QPushButton:checked { background: %1; border-color: %1; color: white; }")
                                .arg(Theme::primary.name()));
        m_chips->addButton(chip);
        chipsLayout->addWidget(chip);
        const QString chipType = value;
        connect(chip, &QPushButton::clicked, this, [this, chipType] { setType(chipType); });
    }
    chipsLayout->addStretch(1);
    addToolbar(chips);

    setPlaceholder(new ShimmerPlaceholder(ShimmerPlaceholder::Shape::Rows, 8, this));
    m_view->setObjectName(QStringLiteral("itemListView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new ItemRowDelegate(this, m_model, m_view));
    // One size for every row: the view lays 5,000 entries out without asking each.
    m_view->setUniformItemSizes(true);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setMouseTracking(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setList(m_view);
    connect(m_view, &QListView::activated, this, [this](const QModelIndex& index) { tap(index.row()); });
    setSizeLimits(itemsMaxWidth, itemsHeightFraction);
}

void ItemPicker::setType(const QString& type)
{
    m_type = type;
    for (QAbstractButton* chip : m_chips->buttons())
        chip->setChecked(chip->objectName() == QStringLiteral("chip") + type + QStringLiteral("Button"));
    refilter();
}

void ItemPicker::decrement(int row)
{
    const int quantity = m_model->quantityAt(row);
    if (ItemRules::canDecrement(m_model->itemAt(row), quantity))
        m_model->setQuantityAt(row, quantity - 1);
}

void ItemPicker::increment(int row)
{
    const int quantity = m_model->quantityAt(row);
    if (ItemRules::canIncrement(m_model->itemAt(row), quantity))
        m_model->setQuantityAt(row, quantity + 1);
}

void ItemPicker::addToSale(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const CatalogueItem& item = m_model->itemAt(row);
    if (!ItemRules::isAvailable(item))
        return;
    if (m_onPick) {
        m_onPick(item);
        return;
    }
    const int quantity = m_model->quantityAt(row);
    // Added once: the picker is on its way out.
    if (quantity <= 0 || m_added)
        return;
    m_added = true;
    if (m_addRow)
        m_addRow(ItemRules::saleRow(item, quantity));
    closeCard();
}

void ItemPicker::tap(int row) { addToSale(row); }

void ItemPicker::showComboDetails(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (m_showComboDetails)
        m_showComboDetails(m_model->itemAt(row));
}

void ItemPicker::startLoading()
{
    fetch<std::vector<CatalogueItem>>(ApiService::getItems(), [this](std::optional<std::vector<CatalogueItem>> items) {
        if (items)
            m_model->setItems(std::move(*items));
    });
}

int ItemPicker::applyFilter(const QString& query) { return m_model->filter(query, m_type); }

int ItemPicker::fullCount() const { return m_model->allCount(); }

QString ItemPicker::emptyText(const QString& typed) const
{
    return typed.isEmpty() ? QStringLiteral("Digite para buscar um item") : QStringLiteral("Nenhum item encontrado");
}
