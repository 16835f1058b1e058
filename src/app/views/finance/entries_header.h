#pragma once

#include <QHeaderView>

// The header with the in/out icons side by side over the operation column.
class EntriesHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
