/*
 * Turns products into table cells and keeps their photos by address, so products with the same
 * address share one load. loadPhotos starts the loads for a range of rows, photoArrived records
 * each answer and announces the changed cells, and cell then reports the new state and pixmap
 * through the photo roles. A photo's state is not stored but derived from m_asked and m_photos.
 */
#include "app/views/stock/product_table_model.h"

#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/network_image.h"

#include <QLocale>
#include <QPointer>

#include <cmath>

// The titles follow the order of Column; the empty one heads the button column.
ProductTableModel::ProductTableModel(QObject* parent)
    : StockTableModel({QStringLiteral("Nome"), QStringLiteral("Qtd. Disponível"), QStringLiteral("Qtd. Mínima"),
                          QStringLiteral("Preço"), QString()},
        parent)
{
}

void ProductTableModel::loadPhotos(int firstRow, int rowCount)
{
    // The range is cut to the existing rows: 10 rows from 20 with 23 records visits 20 to 22.
    const int last = qMin(int(records().size()), firstRow + rowCount);
    for (int row = qMax(0, firstRow); row < last; ++row) {
        const QString address = records()[size_t(row)].photoUrl;
        if (m_asked.contains(address))
            continue;
        // Marked before the load starts, so an answer given during the call is not overwritten
        // with false. Failed addresses stay marked too and are not asked for again.
        m_asked.insert(address, false);
        LifetimeGuard self {this};
        NetworkImageLoader::instance().load(address, this, [self, address](const QPixmap& pixmap) {
            if (!self.gone())
                self->photoArrived(address, pixmap);
        });
    }
}

void ProductTableModel::photoArrived(const QString& address, const QPixmap& pixmap)
{
    m_asked.insert(address, true);
    if (!pixmap.isNull())
        m_photos.insert(address, pixmap);
    // Rows are looked up by address when the answer arrives, since the records may have been
    // replaced and several may share the photo.
    for (size_t row = 0; row < records().size(); ++row)
        if (records()[row].photoUrl == address)
            Q_EMIT dataChanged(index(int(row), NameColumn), index(int(row), NameColumn));
}

ProductTableModel::PhotoState ProductTableModel::photoState(const QString& address) const
{
    if (m_photos.contains(address))
        return PhotoState::Ready;
    return m_asked.value(address, false) ? PhotoState::Failed : PhotoState::Loading;
}

QString ProductTableModel::availableText(const std::optional<double>& available)
{
    if (!available || !std::isfinite(*available))
        return QStringLiteral("-");
    const double value = *available;
    // 5 becomes "5.0" and 2.25 stays "2.25"; whole values from 1e15 up take the shortest form
    // instead of a long row of digits.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString ProductTableModel::priceText(const std::optional<QString>& amount)
{
    bool ok = false;
    const double value = amount ? amount->trimmed().toDouble(&ok) : 0.0;
    return QStringLiteral("R$") + Format::moneyWithoutSymbol(ok && std::isfinite(value) ? value : 0.0);
}

QPixmap ProductTableModel::defaultPicture()
{
    // Loaded on the first call; later calls return cheap copies sharing the same pixels.
    static const QPixmap picture(QStringLiteral(":/assets/images/image_default.jpg"));
    return picture;
}

QVariant ProductTableModel::cell(const Product& product, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case NameColumn:
            return product.name.value_or(QString());
        case AvailableColumn:
            return availableText(product.available);
        case MinimumColumn:
            // The product record carries no minimum quantity.
            return QStringLiteral("-");
        case PriceColumn:
            return priceText(product.amount);
        default:
            return {};
        }
    case PhotoStateRole:
        return int(photoState(product.photoUrl));
    case PhotoRole:
        return photo(product.photoUrl);
    default:
        return {};
    }
}
