/*
 * Shows the tab's items as a table and sends added items, quantity steps and removals to the tabs
 * controller. Just the lines near the visible part are built, with spacing in place of the others;
 * scrolling or resizing past them triggers a rebuild. The items are read from the dialog at each
 * use, so no copy has to be kept in step. A change runs as a coroutine that checks after each wait
 * whether the dialog still exists, and on success asks it to refresh. Buttons know a line by its
 * index, requests by its id.
 */
#include "app/views/tabs/tab_item_edits.h"

#include "app/controllers/tabs_controller.h"
#include "app/helpers/item_rules.h"
#include "app/views/tabs/tab_details_dialog.h"
#include "app/views/tabs/tab_details_look.h"
#include "app/widgets/pickers/item_picker.h"
#include "platform/async.h"
#include "platform/cents.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Captions and cells share these widths, which is what lines the columns up; the name column takes
// the rest.
constexpr int tabDetailsPriceWidth = 110;
constexpr int tabDetailsQtyWidth = 116;
constexpr int tabDetailsSubtotalWidth = 110;
constexpr int tabDetailsDeleteWidth = 34;

} // namespace

TabItemsSection::TabItemsSection(TabDetailsDialog* dialog, QWidget* parent)
    : QObject(dialog)
    , m_dialog(dialog)
{
    // The table lives in the given parent, while this section is a child of the dialog.
    m_itemsBox = new QWidget(parent);
    m_itemsBox->setObjectName(QStringLiteral("orderItemsTable"));
    m_itemsLayout = new QVBoxLayout(m_itemsBox);
    m_itemsLayout->setContentsMargins(0, 0, 0, 0);
    m_itemsLayout->setSpacing(0);
}

void TabItemsSection::rebuildItems()
{
    while (QLayoutItem* item = m_itemsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Gone from the dialog at once; deleted once no event of it is pending.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    // An empty tab gets a placeholder and no header. The line range is left as it was, which is
    // harmless because followScroll also stops on an empty list.
    if (m_dialog->order().items.empty()) {
        auto* empty = new QWidget(m_itemsBox);
        empty->setObjectName(QStringLiteral("orderNoItems"));
        auto* layout = new QVBoxLayout(empty);
        layout->setContentsMargins(0, 18, 0, 18);
        layout->setSpacing(6);
        layout->addWidget(AppIcons::label(AppIcons::Icon::Receipt, Theme::coolGrey400, 36, empty), 0, Qt::AlignHCenter);
        QLabel* text = TextStyle::label(
            QStringLiteral("Nenhum item na comanda"), {}, empty, QStringLiteral("orderNoItemsLabel"));
        text->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::textMuted)));
        layout->addWidget(text, 0, Qt::AlignHCenter);
        m_itemsLayout->addWidget(empty);
        return;
    }
    const bool open = m_dialog->isOpenTab();
    auto columns = [](QHBoxLayout* layout) {
        layout->setContentsMargins(4, 6, 4, 6);
        layout->setSpacing(10);
    };
    auto* head = new QWidget(m_itemsBox);
    auto* headLayout = new QHBoxLayout(head);
    columns(headLayout);
    headLayout->addWidget(
        TextStyle::label(QStringLiteral("Item"), tabDetailsColumnCaptionStyle(0, Qt::AlignLeft), head), 1);
    headLayout->addWidget(TextStyle::label(
        QStringLiteral("Unitário"), tabDetailsColumnCaptionStyle(tabDetailsPriceWidth, Qt::AlignRight), head));
    headLayout->addWidget(TextStyle::label(
        QStringLiteral("Qtd"), tabDetailsColumnCaptionStyle(tabDetailsQtyWidth, Qt::AlignHCenter), head));
    headLayout->addWidget(TextStyle::label(
        QStringLiteral("Subtotal"), tabDetailsColumnCaptionStyle(tabDetailsSubtotalWidth, Qt::AlignRight), head));
    // Stands in for the delete column: 34 for the button plus the 10 of spacing before it, so the
    // captions stay above their cells.
    if (open)
        headLayout->addSpacing(tabDetailsDeleteWidth + headLayout->spacing());
    m_itemsLayout->addWidget(head);
    // The header is measured before lineWindow runs, because visibleLines subtracts its height to
    // find where the lines begin.
    m_headHeight = head->sizeHint().height();
    findScroll();
    // Remembered so that followScroll can tell whether the lines in view are already built.
    m_lineRows = lineWindow();
    const auto [firstLine, lastLine] = m_lineRows;
    // The lines not made keep their place, so the scroll bar spans the whole tab.
    if (firstLine > 0)
        m_itemsLayout->addSpacing(firstLine * m_linePitch);

    for (size_t i = std::size_t(firstLine); i < std::size_t(lastLine); ++i) {
        const TabItem& line = m_dialog->order().items[i];
        // The index counts from the start of the whole list, not of the built range, so the
        // buttons reach the right item.
        const int index = int(i);
        auto* rule = new QFrame(m_itemsBox);
        rule->setFixedHeight(1);
        rule->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::ruleFill)));
        m_itemsLayout->addWidget(rule);

        auto* row = new QWidget(m_itemsBox);
        row->setObjectName(QStringLiteral("orderItemRow"));
        auto* layout = new QHBoxLayout(row);
        columns(layout);
        auto* name = new TabDetailsElidedLabel(line.name, row);
        name->setObjectName(QStringLiteral("orderItemNameLabel"));
        name->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(Theme::css(Theme::text)));
        layout->addWidget(name, 1);
        // An item without a price is shown, and counted in its subtotal, as zero.
        const double unit = line.price.value_or(0.0);
        QLabel* price = TextStyle::label(Format::money(unit), {}, row, QStringLiteral("orderItemPriceLabel"));
        price->setFixedWidth(tabDetailsPriceWidth);
        price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(price);

        auto* qtyBox = new QWidget(row);
        qtyBox->setFixedWidth(tabDetailsQtyWidth);
        auto* qtyLayout = new QHBoxLayout(qtyBox);
        qtyLayout->setContentsMargins(0, 0, 0, 0);
        qtyLayout->setSpacing(6);
        QLabel* quantity
            = TextStyle::label(QString::number(line.quantity), {}, qtyBox, QStringLiteral("orderItemQtyLabel"));
        quantity->setAlignment(Qt::AlignCenter);
        quantity->setMinimumWidth(28);
        quantity->setStyleSheet(QStringLiteral("font-weight: bold;"));
        // A tab that is not open shows the bare quantity, with no buttons to change it.
        if (open) {
            QToolButton* minus
                = tabDetailsRoundButton(DialogIcons::Icon::Minus, QStringLiteral("orderItemMinusButton"), qtyBox);
            QToolButton* plus
                = tabDetailsRoundButton(DialogIcons::Icon::Plus, QStringLiteral("orderItemPlusButton"), qtyBox);
            connect(minus, &QToolButton::clicked, this, [this, index] { changeQty(index, -1); });
            connect(plus, &QToolButton::clicked, this, [this, index] { changeQty(index, +1); });
            qtyLayout->addStretch(1);
            qtyLayout->addWidget(minus);
            qtyLayout->addWidget(quantity);
            qtyLayout->addWidget(plus);
            qtyLayout->addStretch(1);
        } else {
            qtyLayout->addWidget(quantity, 1);
        }
        layout->addWidget(qtyBox);

        QLabel* subtotal = TextStyle::label(
            Cents::lineGross(line.quantity, unit).money(), {}, row, QStringLiteral("orderItemSubtotalLabel"));
        subtotal->setFixedWidth(tabDetailsSubtotalWidth);
        subtotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        subtotal->setStyleSheet(QStringLiteral("font-weight: 600;"));
        layout->addWidget(subtotal);
        if (open) {
            auto* remove = new QToolButton(row);
            remove->setObjectName(QStringLiteral("orderItemRemoveButton"));
            remove->setToolTip(QStringLiteral("Remover item"));
            remove->setIcon(AppIcons::icon(AppIcons::Icon::Trash, Theme::formError, 20));
            remove->setIconSize(QSize(20, 20));
            remove->setFixedSize(tabDetailsDeleteWidth, tabDetailsDeleteWidth);
            remove->setAutoRaise(true);
            remove->setCursor(Qt::PointingHandCursor);
            connect(remove, &QToolButton::clicked, this, [this, index] { removeItem(index); });
            layout->addWidget(remove);
        }
        m_itemsLayout->addWidget(row);
        // One line stands for all: the rule plus the row's height, as names stay on a single line.
        // The spacing and the scroll arithmetic multiply and divide by this pitch, so rows of
        // differing heights would put lines in the wrong place.
        if (index == firstLine)
            m_linePitch = rule->height() + row->sizeHint().height();
    }
    const int count = int(m_dialog->order().items.size());
    if (lastLine < count)
        m_itemsLayout->addSpacing((count - lastLine) * m_linePitch);
}

std::pair<int, int> TabItemsSection::visibleLines() const
{
    const int count = int(m_dialog->order().items.size());
    QScrollArea* scroll = m_scroll.data();
    if (!scroll || !scroll->widget())
        return {0, std::min(count, 8)};
    const int top
        = scroll->verticalScrollBar()->value() - m_itemsBox->mapTo(scroll->widget(), QPoint(0, 0)).y() - m_headHeight;
    // A viewport that has no height yet still counts as one line tall.
    const int bottom = top + std::max(scroll->viewport()->height(), m_linePitch);
    const int first = std::clamp(top / m_linePitch, 0, count);
    // Clamping from first upwards keeps the range valid when the list has shrunk and the bar still
    // points past its end.
    const int last = std::clamp(bottom / m_linePitch + 1, first, count);
    return {first, last};
}

std::pair<int, int> TabItemsSection::lineWindow() const
{
    // What is in view and a screenful either side: a long tab is never laid out whole.
    const auto [first, last] = visibleLines();
    const int count = int(m_dialog->order().items.size());
    const int spare = std::max(8, last - first);
    return {std::max(0, first - spare), std::min(count, last + spare)};
}

void TabItemsSection::findScroll()
{
    // Looked up at rebuild time, when the table may have been placed inside its scroll area. Once
    // found, it is not searched for again; otherwise each rebuild would add another connection to
    // the scroll bar.
    if (m_scroll)
        return;
    for (QWidget* up = m_itemsBox->parentWidget(); up; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            m_scroll = scroll;
            m_viewport = scroll->viewport();
            connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followScroll(); });
            scroll->viewport()->installEventFilter(this);
            return;
        }
    }
}

void TabItemsSection::followScroll()
{
    if (m_dialog->order().items.empty())
        return;
    const auto [first, last] = visibleLines();
    // Scrolling within the spare lines costs nothing; a rebuild comes when the view passes either
    // end of the built range.
    if (first >= m_lineRows.first && last <= m_lineRows.second)
        return;
    rebuildItems();
    // The rebuilt buttons start out enabled, so the dialog has to apply its current state to them
    // again.
    m_dialog->updateEnabled();
}

// The check after a resize waits for the next turn of the event loop, so the rows are not replaced
// in the middle of the resize. The event itself is passed on, not consumed.
bool TabItemsSection::eventFilter(QObject* watched, QEvent* event)
{
    // Compared by its own pointer: the scroll area may already be half destroyed when its viewport's events come.
    if (event->type() == QEvent::Resize && m_viewport && watched == m_viewport)
        QTimer::singleShot(0, this, [this] { followScroll(); });
    return QObject::eventFilter(watched, event);
}

void TabItemsSection::addItem()
{
    if (!m_dialog->tabId() || !m_dialog->isOpenTab() || m_dialog->isBusy())
        return;
    // The task runs on its own from here; its outcome reaches the screen through the dialog's
    // refresh.
    spawn(addItemTask());
}

// Waits for the picker to close and returns the choice, or nothing if it was closed without one.
// The callback is made before the picker exists, so it reaches it through a shared holder filled
// in afterwards; sharing also keeps both holders valid for as long as the callback lives.
QCoro::Task<std::optional<CatalogueItem>> TabItemsSection::pickItemDialog()
{
    auto picked = std::make_shared<std::optional<CatalogueItem>>();
    auto picker = std::make_shared<QPointer<ItemPicker>>();
    auto* items = new ItemPicker([picked, picker](const CatalogueItem& item) {
        *picked = item;
        if (*picker)
            (*picker)->closeCard();
    });
    *picker = items;
    OverlayLayer* layer = Navigator::instance().showDialog(items);
    co_await Navigator::closedResult(layer);
    co_return *picked;
}

QCoro::Task<void> TabItemsSection::addItemTask()
{
    LifetimeGuard self {m_dialog};
    // Much can change while the picker is open, so everything is checked again. The guard comes
    // first: this section is a child of the dialog and goes with it, so no member may be read once
    // it is gone.
    const std::optional<CatalogueItem> item = co_await pickItemDialog();
    if (self.gone() || !item || !item->id || !m_dialog->controller())
        co_return;
    const std::optional<qint64> id = m_dialog->tabId();
    if (!id)
        co_return;
    QPointer<TabsController> ctrl = m_dialog->controller();
    // An item without a type is sent as "Product". On failure the task ends without a refresh and
    // the table stays as it is.
    const bool added = co_await ctrl->addItemToTab(
        *id, *item->id, item->itemType.value_or(QStringLiteral("Product")), ItemRules::price(*item));
    if (self.gone() || !added)
        co_return;
    // The controller has just reloaded the list with the last filters.
    co_await self->refresh(false);
}

// Takes a step, not a total, and checks the index against the current list. At quantity 1 a step
// of -1 would give 0, which is refused: taking a line out is left to removeItem.
void TabItemsSection::changeQty(int line, int step)
{
    if (line < 0 || size_t(line) >= m_dialog->order().items.size() || !m_dialog->isOpenTab() || m_dialog->isBusy())
        return;
    const TabItem& item = m_dialog->order().items[size_t(line)];
    const qint64 quantity = item.quantity + step;
    if (!item.id || quantity <= 0)
        return;
    // The id and quantity go by value, since a refresh may replace the items while the task is
    // waiting.
    spawn(changeQtyTask(*item.id, quantity));
}

QCoro::Task<void> TabItemsSection::changeQtyTask(qint64 lineId, qint64 quantity)
{
    LifetimeGuard self {m_dialog};
    QPointer<TabsController> ctrl = m_dialog->controller();
    // The controller is held weakly and may have gone before the dialog, so it is tested before
    // use.
    if (!ctrl)
        co_return;
    const bool changed = co_await ctrl->updateItemInTab(lineId, quantity);
    if (self.gone() || !changed)
        co_return;
    // Passing false tells the dialog to take its values from the list as it stands, without
    // another reload.
    co_await self->refresh(false);
}

void TabItemsSection::removeItem(int line)
{
    if (line < 0 || size_t(line) >= m_dialog->order().items.size() || !m_dialog->isOpenTab() || m_dialog->isBusy())
        return;
    const TabItem& item = m_dialog->order().items[size_t(line)];
    // A line without an id cannot be named to the back-end, so the click does nothing.
    if (!item.id)
        return;
    spawn(removeItemTask(*item.id));
}

// Follows the same course as changeQtyTask: the line leaves the table through the refresh after a
// successful removal, not before, so a failed request leaves it showing.
QCoro::Task<void> TabItemsSection::removeItemTask(qint64 lineId)
{
    LifetimeGuard self {m_dialog};
    QPointer<TabsController> ctrl = m_dialog->controller();
    if (!ctrl)
        co_return;
    const bool removed = co_await ctrl->removeItemFromTab(lineId);
    if (self.gone() || !removed)
        co_return;
    co_await self->refresh(false);
}
