#pragma once

#include "app/models/product.h"
#include "platform/ui/theme.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPixmap>

#include <optional>
#include <vector>

// The products as rows of the paged table, with the photos as they arrive.
class ProductTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn, AvailableColumn, MinimumColumn, PriceColumn, AdjustColumn, ColumnCount };
    enum class PhotoState { Loading, Ready, Failed };
    enum Role { PhotoStateRole = Qt::UserRole + 1, PhotoRole };

    using QAbstractTableModel::QAbstractTableModel;

    void setProducts(std::vector<Product> products);
    const std::vector<Product>& products() const { return m_products; }
    // Fetches the photos of these rows that are not fetched yet.
    void loadPhotos(int firstRow, int rowCount);
    PhotoState photoState(const QString& address) const;
    QPixmap photo(const QString& address) const { return m_photos.value(address); }

    // "5.0": at least one fractional digit; "-" when the product carries no quantity.
    static QString availableText(const std::optional<double>& available);
    // "R$" and the amount with an empty symbol; an absent or unreadable price is 0.
    static QString priceText(const std::optional<QString>& amount);
    // The picture shown when a photo cannot be had.
    static QPixmap defaultPicture();
    // What a photo shows while it loads.
    static inline const QColor photoGrey = Theme::grey300; // grey 300

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void photoArrived(const QString& address, const QPixmap& pixmap);

    std::vector<Product> m_products;
    QHash<QString, QPixmap> m_photos;
    QHash<QString, bool> m_asked; // true once answered
};
