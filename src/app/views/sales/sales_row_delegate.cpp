/*
 * Draws the cells of the sales table and turns mouse events on the action icons into signals. What
 * a cell shows or accepts depends on roles read from its index: the row state first, then the
 * column and the flags of the sale. Painting, clicks and tooltips share detailsRect() and
 * cancelRect(), so an icon, its click area and its tooltip stay together when one of them moves.
 * The signals carry the row within the page, not within the whole result.
 */
#include "app/views/sales/sales_row_delegate.h"

#include "app/views/sales/paged_sales_data_source.h"
#include "app/views/sales/sales_table.h"
#include "app/widgets/app_icons.h"
#include "platform/ui/theme.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int showIconSize = 18;
} // namespace

QRect SalesRowDelegate::detailsRect(const QRect& cell)
{
    return QRect(cell.left() + 8, cell.center().y() - 14, 28, 28);
}

// Starts 40 = 8 + 28 + 4 px into the cell, which leaves a gap of 4 px after the details square.
QRect SalesRowDelegate::cancelRect(const QRect& cell)
{
    return QRect(cell.left() + 40, cell.center().y() - 14, 28, 28);
}

void SalesRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view uses one painter for many cells, so each way out of this method must restore it;
    // otherwise pen, brush and font leak into the next cell.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(r, Theme::blackAlpha8);
    const auto state = PagedSalesDataSource::RowState(index.data(PagedSalesDataSource::StateRole).toInt());
    if (state == PagedSalesDataSource::RowState::Placeholder) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::border);
        // The grey bar keeps 8 px on both sides and stops at 60: a 70 px column gets 54, a 140 px
        // one gets 60. The qMax below keeps it at least 4 px wide in a very narrow column.
        const int w = index.column() == PagedSalesDataSource::StatusColumn ? 4 : qMin(r.width() - 16, 60);
        painter->drawRoundedRect(QRect(r.left() + 8, r.center().y() - 5, qMax(4, w), 10), 4, 4);
        painter->restore();
        return;
    }
    // Rows that are neither placeholder nor sale show nothing but the hover tint.
    if (state != PagedSalesDataSource::RowState::Sale) {
        painter->restore();
        return;
    }
    const int column = index.column();
    if (column == PagedSalesDataSource::StatusColumn) {
        const QColor bar = index.data(PagedSalesDataSource::StatusColorRole).value<QColor>();
        if (bar.isValid())
            painter->fillRect(QRect(r.left() + 4, r.top() + 4, 4, r.height() - 8), bar);
        painter->restore();
        return;
    }
    if (column == PagedSalesDataSource::ActionsColumn) {
        // Cutting 5 px from each side of the 28 px square leaves an 18 px icon, while the whole
        // square stays clickable.
        AppIcons::paint(*painter, QRectF(detailsRect(r).adjusted(5, 5, -5, -5)), AppIcons::Icon::Eye, Theme::primary);
        if (index.data(PagedSalesDataSource::CanCancelRole).toBool())
            AppIcons::paint(
                *painter, QRectF(cancelRect(r).adjusted(5, 5, -5, -5)), AppIcons::Icon::Cancel, Theme::formError);
        painter->restore();
        return;
    }
    QFont font = option.font;
    font.setPixelSize(13);
    font.setBold(column == PagedSalesDataSource::TotalColumn);
    // The font must be set before fontMetrics() is read below, or the text would be shortened for
    // a different size or weight.
    painter->setFont(font);
    painter->setPen(Theme::text);
    const QRect text = r.adjusted(8, 0, -8, 0);
    const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QString value = index.data(Qt::DisplayRole).toString();
    if (column != PagedSalesDataSource::CustomerColumn) {
        painter->drawText(text, int(align), painter->fontMetrics().elidedText(value, Qt::ElideRight, text.width()));
        painter->restore();
        return;
    }
    const bool courtesy = index.data(PagedSalesDataSource::CourtesyRole).toBool();
    const bool points = index.data(PagedSalesDataSource::PointsRole).toBool();
    const int marks = (courtesy ? 1 : 0) + (points ? 1 : 0);
    // Each mark takes 18 + 4 px from the name. In a 140 px cell the text has 124; with both marks
    // 80 remain for the name, and a longer one is elided so that the marks still fit.
    const int room = qMax(0, text.width() - marks * (showIconSize + 4));
    const QString shown = painter->fontMetrics().elidedText(value, Qt::ElideRight, room);
    painter->drawText(QRect(text.left(), text.top(), room, text.height()), int(align), shown);
    int x = text.left() + painter->fontMetrics().horizontalAdvance(shown) + 4;
    const int y = r.center().y() - showIconSize / 2;
    if (courtesy) {
        AppIcons::paint(*painter, QRectF(x, y, showIconSize, showIconSize), AppIcons::Icon::Coin, Theme::warning);
        // Moves on only after a drawn mark, so the points icon takes the first place when there is
        // no courtesy.
        x += showIconSize + 4;
    }
    if (points)
        AppIcons::paint(*painter, QRectF(x, y, showIconSize, showIconSize), AppIcons::Icon::Money, Theme::success);
    painter->restore();
}

QSize SalesRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(80, SalesTable::rowHeight);
}

// Returns true only for mouse events that hit a button; everything else is left to the view. The
// cancel square counts only when the sale can be cancelled, matching what paint() draws.
bool SalesRowDelegate::editorEvent(
    QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (index.column() != PagedSalesDataSource::ActionsColumn
        || PagedSalesDataSource::RowState(index.data(PagedSalesDataSource::StateRole).toInt())
            != PagedSalesDataSource::RowState::Sale)
        return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    int button = 0;
    if (detailsRect(option.rect).contains(at))
        button = 1;
    else if (index.data(PagedSalesDataSource::CanCancelRole).toBool() && cancelRect(option.rect).contains(at))
        button = 2;
    if (button == 0)
        return false;
    if (type == QEvent::MouseButtonPress) {
        // The persistent index follows its row and turns invalid on a model reset, so a release
        // after a reload cannot act on another sale that took the same place.
        m_pressed = index;
        m_pressedButton = button;
        return true;
    }
    // A release acts only on the button and row where the press began. Qt sends a double-click in
    // place of the second press, so it acts by itself; clearing the state then makes the release
    // that follows do nothing.
    const bool act = type == QEvent::MouseButtonDblClick || (m_pressed == index && m_pressedButton == button);
    m_pressed = QPersistentModelIndex();
    m_pressedButton = 0;
    if (act)
        Q_EMIT(button == 1 ? detailsClicked(index.row()) : cancelClicked(index.row()));
    return true;
}

bool SalesRowDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.column() == PagedSalesDataSource::ActionsColumn) {
        if (detailsRect(option.rect).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("Ver detalhes"), view);
            return true;
        }
        if (index.data(PagedSalesDataSource::CanCancelRole).toBool()
            && cancelRect(option.rect).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("Cancelar venda"), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
