/*
 * Paints a cashiers cell and, over it, the icon of the action the model reports for that cell.
 * actionRect settles the place for painting and is static, so the table can use the same answer
 * for the mouse. The hover state is not kept here but read from the ActionTable.
 */
#include "app/views/finance/cashiers_action_delegate.h"

#include "app/views/finance/action_look.h"
#include "app/views/finance/action_table.h"
#include "platform/ui/theme.h"

namespace {

constexpr int cashiersActionMargin = 6;

CashiersModel::Action cashiersAction(const QModelIndex& index)
{
    return CashiersModel::Action(index.data(CashiersModel::ActionRole).toInt());
}

} // namespace

QRect CashiersActionDelegate::actionRect(const QRect& cell, const QModelIndex& index, const QWidget* view)
{
    const CashiersModel::Action action = cashiersAction(index);
    if (action == CashiersModel::NoAction)
        return {};
    return ActionLook::buttonRect(
        ActionLook::cellContents(cell, view), cashiersActionMargin, action == CashiersModel::ReopenAction);
}

void CashiersActionDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The plain cell goes first; painted later, it would cover the icon.
    QStyledItemDelegate::paint(painter, option, index);
    const CashiersModel::Action action = cashiersAction(index);
    // Without a widget there is no style to work out the cell's contents with.
    if (action == CashiersModel::NoAction || !option.widget)
        return;
    const auto* table = qobject_cast<const ActionTable*>(option.widget);
    // In a view that is not an ActionTable the icon is still drawn, just never as hovered.
    const bool hovered = table && table->hoveredAction() == index;
    ActionLook::paintButton(painter, actionRect(option.rect, index, option.widget),
        action == CashiersModel::ReopenAction ? AppIcons::Icon::Reply : AppIcons::Icon::Search, Theme::coolGrey600,
        hovered);
}
