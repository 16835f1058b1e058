#pragma once

#include "app/views/finance/entries_cell_delegate.h"

// Paints the in/out icon of a row centred in its cell.
class EntriesOperationDelegate : public EntriesCellDelegate {
public:
    using EntriesCellDelegate::EntriesCellDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
