/*
 * Builds the item search dialog and carries out what its rows are asked to do. Loading fetches the
 * items, turns them into model entries on the spot or on a worker depending on their number, and
 * hands them to the model. Typed queries and the type chips both end in the model's filter, which
 * combines the query with m_type. Taps come back from the row delegate as calls with a row number;
 * ItemRules decides whether a quantity may change, and addToSale either calls the pick callback or
 * passes on a sale row and closes.
 */
#include "app/widgets/pickers/item_picker.h"

#include "app/helpers/item_rules.h"
#include "app/widgets/dialog_icons.h"
#include "app/widgets/pickers/item_row_delegate.h"
#include "app/widgets/shimmer_placeholder.h"
#include "platform/off_thread.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>

#include <utility>

namespace {
constexpr int itemsMaxWidth = 820;
constexpr double itemsHeightFraction = 0.88;

const QString itemsAllTypes = QStringLiteral("Todos");

// A catalogue of up to this many entries costs less made ready on the spot than handed to a worker.
constexpr size_t entriesReadyOnTheSpot = 2000;

using Entries = std::vector<ItemCatalogueModel::Entry>;

// Not a coroutine: no frame holds the worker's lambda (GCC 12 destroys a lambda temporary of a co_await twice).
QCoro::Task<Entries> entriesOnWorker(std::vector<CatalogueItem> items)
{
    // The lambda is mutable so that the captured items can be moved on; a const capture would be
    // copied instead.
    return OffThread::run(
        [items = std::move(items)]() mutable { return ItemCatalogueModel::entriesOf(std::move(items)); });
}

QCoro::Task<Entries> catalogueEntries()
{
    std::vector<CatalogueItem> items = co_await ApiService::getItems();
    // 2000 items are still prepared here, 2001 go to the worker.
    if (items.size() <= entriesReadyOnTheSpot)
        co_return ItemCatalogueModel::entriesOf(std::move(items));
    co_return co_await entriesOnWorker(std::move(items));
}
} // namespace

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
    // The first text is the value given to filter and built into the object name, such as
    // "chipTodosButton"; the second is the label on the chip.
    const std::pair<QString, QString> types[]
        = {{itemsAllTypes, QStringLiteral("Todos")}, {ItemRules::productType, QStringLiteral("Produto")},
            {ItemRules::serviceType, QStringLiteral("Serviço")}, {ItemRules::comboType, QStringLiteral("Combo")}};
    for (const auto& [value, label] : types) {
        auto* chip = new QPushButton(label, chips);
        chip->setObjectName(QStringLiteral("chip") + value + QStringLiteral("Button"));
        chip->setCheckable(true);
        chip->setChecked(value == m_type);
        chip->setCursor(Qt::PointingHandCursor);
        // Round at both ends: half of its 26 px height.
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 13px; padding: 0 "
                                           "14px; min-height: 26px; max-height: 26px;"
                                           " background: %4; color: %2; }"
                                           "QPushButton:checked { background: %3; border-color: %3; color: %4; }")
                                .arg(Theme::css(Theme::fieldBorder), Theme::css(Theme::grey800))
                                .arg(Theme::css(Theme::primary), Theme::css(Qt::white)));
        m_chips->addButton(chip);
        chipsLayout->addWidget(chip);
        const QString chipType = value;
        connect(chip, &QPushButton::clicked, this, [this, chipType] { setType(chipType); });
    }
    chipsLayout->addStretch(1);
    addToolbar(chips);

    setPlaceholder(new ShimmerPlaceholder(ShimmerPlaceholder::Shape::Rows, 8, this));
    m_view->setObjectName(QStringLiteral("itemListView"));
    // A view takes ownership of neither model nor delegate, so the model is a child of the picker
    // and the delegate a child of the view.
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
    // The group is exclusive, so checking the matching chip is what clears the previous one; Qt
    // ignores an attempt to uncheck the current chip directly. After a click the chip is already
    // checked, so the loop matters when setType is called from code.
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

// Unavailable items stop here in both modes. Pick mode then returns before the quantity is looked
// at, so it can pick again and again; sale mode needs a quantity above 0.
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
    // Set before the callback runs, so a second call arriving during it or while the card closes
    // adds nothing.
    m_added = true;
    if (m_addRow)
        m_addRow(ItemRules::saleRow(item, quantity));
    closeCard();
}

// In sale mode a tap on the row therefore adds it just as the add button does, and does nothing at
// quantity 0.
void ItemPicker::tap(int row) { addToSale(row); }

// Availability is not asked here, so the details of an unavailable combo can still be opened.
void ItemPicker::showComboDetails(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (m_showComboDetails)
        m_showComboDetails(m_model->itemAt(row));
}

void ItemPicker::startLoading()
{
    fetch<Entries>(catalogueEntries(), [this](std::optional<Entries> entries) {
        // Without a value the model keeps the entries and quantities it had.
        if (entries)
            m_model->setEntries(std::move(*entries));
    });
}

int ItemPicker::applyFilter(const QString& query) { return m_model->filter(query, m_type); }

int ItemPicker::fullCount() const { return m_model->allCount(); }

QString ItemPicker::emptyText(const QString& typed) const
{
    return typed.isEmpty() ? QStringLiteral("Digite para buscar um item") : QStringLiteral("Nenhum item encontrado");
}
