#pragma once

#include "app/views/finance/entries_cell_delegate.h"

// Paints "ABERTO" / "FECHADO" as a rounded badge.
class EntriesBadgeDelegate : public EntriesCellDelegate {
public:
    using EntriesCellDelegate::EntriesCellDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
