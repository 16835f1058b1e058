/*
 * Draws the clickable link or icon button of an entries cell and tells where it sits. Both paint()
 * and the table's click area go through actionRect(), so what is drawn and what reacts cover the
 * same place. The action itself comes from the model's ActionRole, and a cell without one takes
 * the normal painting.
 */
#include "app/views/finance/entries_action_delegate.h"

#include "app/views/finance/action_look.h"
#include "app/views/finance/action_table.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int entriesActionMargin = 4;

// A cell that returns nothing for the role converts to 0, which is NoAction.
EntriesModel::Action entriesAction(const QModelIndex& index)
{
    return EntriesModel::Action(index.data(EntriesModel::ActionRole).toInt());
}

} // namespace

QRect EntriesActionDelegate::actionRect(const QRect& cell, const QModelIndex& index, const QWidget* view)
{
    switch (entriesAction(index)) {
    case EntriesModel::SaleLinkAction:
        return ActionLook::linkRect(
            ActionLook::cellContents(cell, view), index.data(Qt::DisplayRole).toString(), view->font());
    case EntriesModel::SaleSearchAction:
    case EntriesModel::DeleteAction:
        return ActionLook::buttonRect(ActionLook::cellContents(cell, view), entriesActionMargin, false);
    case EntriesModel::NoAction:
        break;
    }
    return {};
}

void EntriesActionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const EntriesModel::Action action = entriesAction(index);
    if (action == EntriesModel::NoAction) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and separator, without its text.
    QStyleOptionViewItem cell = option;
    // Fills the copy from the model, text included. The text is kept for the link before it is
    // cleared, or the style would draw it as well.
    initStyleOption(&cell, index);
    const QString text = cell.text;
    cell.text.clear();
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
    // The link's place depends on the view's font, so without a view the cell gets just its
    // background.
    if (!view)
        return;
    const auto* table = qobject_cast<const ActionTable*>(view);
    const bool hovered = table && table->hoveredAction() == index;
    const QRect rect = actionRect(option.rect, index, view);
    if (action == EntriesModel::SaleLinkAction)
        ActionLook::paintLink(painter, rect, text, view->font(), hovered);
    else if (action == EntriesModel::SaleSearchAction)
        ActionLook::paintButton(painter, rect, AppIcons::Icon::Search, Theme::textMuted, hovered);
    else
        ActionLook::paintButton(painter, rect, AppIcons::Icon::Close, Theme::formError, hovered);
}
