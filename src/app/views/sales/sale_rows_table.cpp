/*
 * Joins SaleRowsModel and SaleRowsDelegate in one table view with a fixed row height and one
 * stretching column. The constructor makes both as children of the table. After that the owner
 * must call rebuild whenever the state's rows or the user's rights change, as neither the table
 * nor the model listens to the state. partRect tells where a button stands, using the delegate's
 * own geometry.
 */
#include "app/views/sales/sale_rows_table.h"

#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHeaderView>

SaleRowsTable::SaleRowsTable(SalesCounterState* state, SaleRowsDelegate::Handler handler, QWidget* parent)
    : QTableView(parent)
    , m_model(new SaleRowsModel(state, this))
{
    setObjectName(QStringLiteral("saleRowsTable"));
    // The model goes in before the header is set up: resize modes and widths of single columns
    // need its sections to exist.
    setModel(m_model);
    setItemDelegate(new SaleRowsDelegate(std::move(handler), this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(6, 0, 6, 0);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    QHeaderView* header = horizontalHeader();
    header->setFixedHeight(rowHeight);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The left padding of 10px equals the delegate's cell padding, so the titles stand over the
    // texts of their columns.
    header->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; border: none;"
                                         " padding-left: 10px; font-weight: bold; font-size: 13px; color: %2; }")
                              .arg(Theme::css(Theme::greyF2), Theme::css(Theme::grey900)));
    header->setMinimumSectionSize(40);
    // Sets all columns at once, so the stretch of Name has to come after it. The fixed columns add
    // up to 655, which leaves Name 345 in a 1000 wide viewport.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(SaleRowsModel::Name, QHeaderView::Stretch);
    const int widths[] = {70, 0, 105, 110, 110, 110, 150};
    for (int column = 0; column < SaleRowsModel::ColumnCount; ++column) {
        if (column != SaleRowsModel::Name)
            header->resizeSection(column, widths[column]);
    }
    setStyleSheet(Theme::rule(QStringLiteral("QTableView"), {.background = Qt::white})
        + Theme::rule(QStringLiteral("QToolTip"),
            {.background = Qt::white,
                .text = Qt::black,
                .border = Qt::black,
                .radius = Theme::Radius::small,
                .padding = QStringLiteral("4px"),
                .more = QStringLiteral("font-size: 13px;")}));
    // The model has already filled itself in its constructor; this call is for the span of an
    // empty sale.
    rebuild();
}

void SaleRowsTable::rebuild()
{
    // The model goes first, as isEmptySale below must speak of the new rows.
    m_model->rebuild();
    // The empty sale's message spans the table; the spans change only when the sale becomes or stops being empty.
    const bool spanned = columnSpan(1, 0) > 1;
    if (m_model->isEmptySale() != spanned) {
        clearSpans();
        if (m_model->isEmptySale())
            setSpan(1, 0, 1, SaleRowsModel::ColumnCount);
    }
}

QRect SaleRowsTable::partRect(int row, SaleRowsDelegate::Part part) const
{
    using Part = SaleRowsDelegate::Part;
    auto cellOf = [&](int column) { return visualRect(m_model->index(row, column)); };
    switch (part) {
    case Part::Minus:
        return SaleRowsDelegate::minusRect(cellOf(SaleRowsModel::Quantity));
    case Part::Plus:
        return SaleRowsDelegate::plusRect(cellOf(SaleRowsModel::Quantity));
    case Part::Combo: {
        const QModelIndex index = m_model->index(row, SaleRowsModel::Name);
        if (!index.data(SaleRowsModel::ComboRole).toBool())
            return {};
        // The painted size again: with another font the rect would not match the icon on screen.
        QFont f = font();
        f.setPixelSize(14);
        return SaleRowsDelegate::comboRect(cellOf(SaleRowsModel::Name), index.data().toString(), f);
    }
    default: {
        // None, or an action the row's mask leaves out, matches no rect below and gives an empty
        // one.
        const int mask = m_model->index(row, SaleRowsModel::Actions).data(SaleRowsModel::ActionsRole).toInt();
        for (const auto& [p, rect] : SaleRowsDelegate::actionRects(cellOf(SaleRowsModel::Actions), mask)) {
            if (p == part)
                return rect;
        }
        return {};
    }
    }
}
