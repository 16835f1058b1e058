/*
 * Clears the cell's text after the base class has filled it in.
 */
#include "app/views/finance/entries_cell_delegate.h"

void EntriesCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text.clear();
}
