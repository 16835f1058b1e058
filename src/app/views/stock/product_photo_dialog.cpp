/*
 * Starts loading a picture on construction and paints a grey area until the answer arrives, then
 * the picture, centred and fitted inside the fixed box.
 */
#include "app/views/stock/product_photo_dialog.h"

#include "app/views/stock/product_table_model.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/network_image.h"

#include <QPainter>
#include <QPointer>

ProductPhotoDialog::ProductPhotoDialog(const QString& address, QSize box, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productPhotoDialog"));
    setFixedSize(box);
    LifetimeGuard self {this};
    NetworkImageLoader::instance().load(address, this, [self](const QPixmap& pixmap) {
        // The answer may come after the dialog was closed and destroyed.
        if (self.gone())
            return;
        self->m_answered = true;
        // A failed load gives a null pixmap; the default picture replaces it so the grey does not
        // stay.
        self->m_picture = pixmap.isNull() ? ProductTableModel::defaultPicture() : pixmap;
        self->update();
    });
}

void ProductPhotoDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), ProductTableModel::photoGrey);
        return;
    }
    // A 400x300 picture in an 800x560 box is shown at 746x560, 27 px from the left.
    const QSize shown = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), m_picture);
}
