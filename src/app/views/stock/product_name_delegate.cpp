/*
 * Draws a table cell as the style's ordinary item without its text, then a square photo and the
 * elided name on top, and emits photoClicked when the left button is released over the photo. The
 * photo's state and pixmap are read from the model's roles at each paint, so the delegate keeps no
 * state of its own. photoRect serves both painting and hit testing.
 */
#include "app/views/stock/product_name_delegate.h"

#include "app/views/stock/product_table_model.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int productPhotoSize = 40;

// The picture scaled to cover the box, its middle kept.
void drawCovering(QPainter& painter, const QRect& box, const QPixmap& picture)
{
    if (picture.isNull())
        return;
    // The crop is worked out at the scaled size and converted back to picture pixels. For a
    // 200x100 picture in a 40x40 box, the scaled size is 80x40, the crop starts at x = 20 and the
    // ratio is 2.5, so the 100x100 square at x = 50 is drawn.
    const QSize scaled = picture.size().scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRect source(
        (scaled.width() - box.width()) / 2, (scaled.height() - box.height()) / 2, box.width(), box.height());
    const double ratioX = double(picture.width()) / scaled.width();
    const double ratioY = double(picture.height()) / scaled.height();
    painter.drawPixmap(QRectF(box), picture,
        QRectF(source.x() * ratioX, source.y() * ratioY, source.width() * ratioX, source.height() * ratioY));
}

} // namespace

QRect ProductNameDelegate::photoRect(const QRect& cell)
{
    // In a 56 px cell starting at 0 the centre is 27, so the photo covers 8 to 47, with 8 px above
    // and below.
    return QRect(cell.left() + 8, cell.center().y() - productPhotoSize / 2 + 1, productPhotoSize, productPhotoSize);
}

void ProductNameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    const QString name = base.text;
    base.text.clear();
    // The style is called directly because QStyledItemDelegate::paint would run initStyleOption
    // again and bring the cleared name back under the photo.
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);
    painter->save();
    const QRect photo = photoRect(option.rect);
    const auto state = ProductTableModel::PhotoState(index.data(ProductTableModel::PhotoStateRole).toInt());
    if (state == ProductTableModel::PhotoState::Ready)
        drawCovering(*painter, photo, index.data(ProductTableModel::PhotoRole).value<QPixmap>());
    else if (state == ProductTableModel::PhotoState::Failed)
        drawCovering(*painter, photo, ProductTableModel::defaultPicture());
    else
        painter->fillRect(photo, ProductTableModel::photoGrey);
    // In a cell from 0 to 299 the photo ends at 47, so the text starts at 64 and is 228 px wide,
    // leaving 8 px on the right.
    const QRect text(
        photo.right() + 1 + 16, option.rect.top(), option.rect.right() - photo.right() - 24, option.rect.height());
    painter->setPen(option.palette.color(QPalette::Text));
    // The font must be set before the name is elided, since the painter's metrics follow it.
    painter->setFont(option.font);
    painter->drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter, painter->fontMetrics().elidedText(name, Qt::ElideRight, text.width()));
    painter->restore();
}

bool ProductNameDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && photoRect(option.rect).contains(mouse->pos())) {
            Q_EMIT photoClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
